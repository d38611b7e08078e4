// The run profile: its arithmetic on a clock the test moves, and the file `qvx --profile` writes for
// a headless playthrough of the sample game.
#include "shell/run_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "headless_run.h"
#include "json_value.h"
#include "test_game_folder.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;
using testing::JsonReader;
using testing::JsonValue;

int64_t fakeNow = 0;
int64_t FakeClock() { return fakeNow; }
constexpr int64_t kMs = 1000000;

TEST(DurationStatistics, NearestRankPercentiles) {
  struct Case {
    std::vector<int64_t> samples;
    int64_t p50, p95, p99, max, total;
  };
  std::vector<int64_t> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i);  // unsorted on purpose
  const Case cases[] = {
      {{}, 0, 0, 0, 0, 0},
      {{7}, 7, 7, 7, 7, 7},
      {{3, 1, 2}, 2, 3, 3, 3, 6},
      {hundred, 50, 95, 99, 100, 5050},
      // One slow frame among twenty: p95 is the 19th sample, not the slow one.
      {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 90}, 1, 1, 90, 90, 109},
  };
  for (const Case& c : cases) {
    DurationStatistics s = Summarize(c.samples);
    EXPECT_EQ(s.p50, c.p50) << c.samples.size();
    EXPECT_EQ(s.p95, c.p95) << c.samples.size();
    EXPECT_EQ(s.p99, c.p99) << c.samples.size();
    EXPECT_EQ(s.max, c.max) << c.samples.size();
    EXPECT_EQ(s.total, c.total) << c.samples.size();
  }
}

// Parsed JSON of a profile, failing the test when it is not valid.
JsonValue ParseProfile(const std::string& text) {
  std::optional<JsonValue> json = JsonReader::Parse(text);
  EXPECT_TRUE(json.has_value()) << text;
  return json.value_or(JsonValue{});
}

double Number(const JsonValue& object, const std::string& name) {
  const JsonValue* value = object.Find(name);
  EXPECT_TRUE(value != nullptr && value->IsNumber()) << name;
  return value != nullptr ? value->number : NAN;
}

TEST(RunProfile, PhasesAndPartsAddUp) {
  fakeNow = 1000 * kMs;
  RunProfile profile(&FakeClock);
  fakeNow += 3 * kMs;
  profile.EndStartupPhase("lists");
  fakeNow += 10 * kMs;
  profile.EndStartupPhase("graphics");
  fakeNow += 2 * kMs;
  profile.AddMessageTime(1 * kMs);  // window messages before the first frame count as its input

  // First frame: 2 ms modes, 5 ms effects, 1 ms present, 0.5 ms left over.
  profile.BeginFrame(16);
  fakeNow += 2 * kMs;
  profile.EndPart(FramePart::kModes);
  fakeNow += 5 * kMs;
  profile.EndPart(FramePart::kEffects);
  fakeNow += 1 * kMs;
  profile.EndPart(FramePart::kPresent);
  fakeNow += kMs / 2;
  profile.EndFrame();
  EXPECT_TRUE(profile.IsStartupOver());
  // 3 + 10 + 2 before the loop, 8.5 for the first frame (the message time was inside the 2 ms).
  EXPECT_EQ(profile.StartupNanoseconds(), 23 * kMs + kMs / 2);
  profile.EndStartupPhase("late");  // ignored: start-up is over

  // Second frame over its 16 ms budget: 20 ms of scripts, a part ended twice adds up.
  profile.BeginFrame(16);
  fakeNow += 12 * kMs;
  profile.EndPart(FramePart::kScripts);
  fakeNow += 8 * kMs;
  profile.EndPart(FramePart::kScripts);
  profile.EndFrame();
  EXPECT_EQ(profile.FrameCount(), 2);

  JsonValue json = ParseProfile(profile.ToJson());
  const JsonValue* startup = json.Find("startup");
  ASSERT_NE(startup, nullptr);
  EXPECT_DOUBLE_EQ(Number(*startup, "to_first_frame_ms"), 23.5);
  const JsonValue* phases = startup->Find("phases");
  ASSERT_TRUE(phases != nullptr && phases->IsArray());
  std::vector<std::string> names;
  std::vector<double> ms;
  for (const JsonValue& phase : phases->items) {
    names.push_back(phase.Find("name") ? phase.Find("name")->text : "");
    ms.push_back(Number(phase, "ms"));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"lists", "graphics", "loop start", "first frame"}));
  EXPECT_EQ(ms, (std::vector<double>{3, 10, 2, 8.5}));

  const JsonValue* frames = json.Find("frames");
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(Number(*frames, "count"), 2);
  EXPECT_EQ(Number(*frames, "over_budget"), 1);
  EXPECT_EQ(Number(*frames, "budget_ms"), 16);
  const JsonValue* frame = frames->Find("frame");
  ASSERT_NE(frame, nullptr);
  EXPECT_DOUBLE_EQ(Number(*frame, "max_ms"), 20);
  EXPECT_DOUBLE_EQ(Number(*frame, "total_ms"), 29.5);  // 9.5 (with the message) + 20
  const JsonValue* parts = frames->Find("parts");
  ASSERT_NE(parts, nullptr);
  const struct {
    const char* part;
    double totalMs;
  } expected[] = {{"input", 1}, {"modes", 2}, {"effects", 5}, {"present", 1}, {"scripts", 20}, {"other", 0.5}};
  for (const auto& e : expected) {
    const JsonValue* part = parts->Find(e.part);
    ASSERT_NE(part, nullptr) << e.part;
    EXPECT_DOUBLE_EQ(Number(*part, "total_ms"), e.totalMs) << e.part;
  }
  EXPECT_NE(profile.Summary().find("1 over the 16 ms budget"), std::string::npos) << profile.Summary();
}

TEST(RunProfile, PartsOutsideAFrameAreIgnored) {
  fakeNow = 0;
  RunProfile profile(&FakeClock);
  fakeNow = 5 * kMs;
  profile.EndPart(FramePart::kEffects);
  profile.EndFrame();
  EXPECT_EQ(profile.FrameCount(), 0);
  EXPECT_FALSE(profile.IsStartupOver());
  EXPECT_TRUE(JsonReader::Parse(profile.ToJson()).has_value()) << profile.ToJson();
}

// A headless playthrough of the sample game with --profile: the file is valid JSON with every
// start-up phase and every frame part, and the parts add up to the frames.
TEST(RunProfileFile, SamplePlaythroughProfileHasItsShape) {
  testing::TestGameFolder folder;  // keeps the run's save folder out of the user's
  const fs::path path = folder.root() / "profile.json";
  testing::QvxRun run = testing::RunSampleHeadless(600, {}, "--profile " + testing::ShellQuote(path.string()));
  ASSERT_TRUE(run.ok()) << run.output;
  EXPECT_NE(run.output.find("qvx profile: first frame at "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("600 frames"), std::string::npos) << run.output;

  JsonValue json = ParseProfile(testing::ReadWholeFile(path));
  const JsonValue* startup = json.Find("startup");
  ASSERT_NE(startup, nullptr);
  const JsonValue* phases = startup->Find("phases");
  ASSERT_TRUE(phases != nullptr && phases->IsArray());
  std::vector<std::string> names;
  double phaseSum = 0;
  for (const JsonValue& phase : phases->items) {
    names.push_back(phase.Find("name") ? phase.Find("name")->text : "");
    const double ms = Number(phase, "ms");
    EXPECT_GE(ms, 0) << names.back();
    phaseSum += ms;
  }
  for (const char* expected : {"command line", "platform", "lists", "system file", "window", "graphics", "scripts",
                               "sound", "fonts", "floating layers", "modes", "first mode", "loop start"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  }
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "first frame");
  const double toFirstFrame = Number(*startup, "to_first_frame_ms");
  EXPECT_GT(toFirstFrame, 0);
  // Each phase is rounded to a microsecond.
  EXPECT_NEAR(phaseSum, toFirstFrame, 0.001 * static_cast<double>(names.size()));

  const JsonValue* frames = json.Find("frames");
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(Number(*frames, "count"), 600);
  EXPECT_GT(Number(*frames, "budget_ms"), 0);
  const JsonValue* frame = frames->Find("frame");
  const JsonValue* parts = frames->Find("parts");
  ASSERT_TRUE(frame != nullptr && parts != nullptr && parts->IsObject());
  auto checkOrder = [](const JsonValue& s, const std::string& what) {
    const double p50 = Number(s, "p50_ms"), p95 = Number(s, "p95_ms"), p99 = Number(s, "p99_ms");
    const double max = Number(s, "max_ms"), total = Number(s, "total_ms");
    EXPECT_LE(0, p50) << what;
    EXPECT_LE(p50, p95) << what;
    EXPECT_LE(p95, p99) << what;
    EXPECT_LE(p99, max) << what;
    EXPECT_LE(max, total) << what;
  };
  checkOrder(*frame, "frame");
  double partSum = 0;
  std::vector<std::string> partNames;
  for (const auto& [name, stats] : parts->members) {
    partNames.push_back(name);
    checkOrder(stats, name);
    partSum += Number(stats, "total_ms");
  }
  EXPECT_EQ(partNames, (std::vector<std::string>{"input", "modes", "effects", "print", "overlays", "present", "scripts",
                                                 "switch", "other"}));
  EXPECT_NEAR(partSum, Number(*frame, "total_ms"), 0.001 * static_cast<double>(partNames.size()));
  // The sample's frames draw pictures: the effect layers take time in some frame.
  EXPECT_GT(Number(*parts->Find("effects"), "max_ms"), 0);
}

}  // namespace
}  // namespace qvx
