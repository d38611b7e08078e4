/*
 * Measures a run's real time in two stages that share one moving mark, lastMark_. First come
 * start-up phases, each closed by EndStartupPhase. Then come frames, where BeginFrame resets the
 * mark and each EndPart charges the time since the mark to one part. The first EndFrame closes
 * start-up for good, and later phase calls are ignored. Per-part times and frame totals are kept
 * as raw samples, and ToJson and Summary sort copies of them into nearest-rank percentiles on
 * every call.
 */
#include "shell/run_profile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace qvx {
namespace {

constexpr const char* kPartNames[kFramePartCount] = {"input",   "modes",   "effects", "print", "overlays",
                                                     "present", "scripts", "switch",  "other"};

// Milliseconds with three decimals, from nanoseconds.
std::string Milliseconds(int64_t nanoseconds) {
  char text[48];
  // For example, 1,234,567 ns prints as "1.235".
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(nanoseconds) / 1e6);
  return text;
}

std::string StatisticsJson(const DurationStatistics& s) {
  return "{\"p50_ms\": " + Milliseconds(s.p50) + ", \"p95_ms\": " + Milliseconds(s.p95) +
         ", \"p99_ms\": " + Milliseconds(s.p99) + ", \"max_ms\": " + Milliseconds(s.max) +
         ", \"total_ms\": " + Milliseconds(s.total) + "}";
}

// The sample at the nearest rank of percentile p (1..100) in a sorted set.
int64_t NearestRank(const std::vector<int64_t>& sorted, int p) {
  const size_t n = sorted.size();
  // Integer ceiling: with 10 samples, p95 gives (950 + 99) / 100 = 10, the largest sample, and p50
  // gives 5, the fifth. The clamp to 1..n keeps the index in range, and Summarize never calls this
  // with no samples.
  size_t rank = (n * static_cast<size_t>(p) + 99) / 100;  // ceil(p / 100 * n)
  if (rank < 1) rank = 1;
  return sorted[std::min(rank, n) - 1];
}

}  // namespace

const char* FramePartName(FramePart part) {
  const int index = static_cast<int>(part);
  // Values outside the table give "?" instead of an index past its end.
  return index >= 0 && index < kFramePartCount ? kPartNames[index] : "?";
}

int64_t SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

DurationStatistics Summarize(std::vector<int64_t> samples) {
  DurationStatistics s;
  if (samples.empty()) return s;
  std::sort(samples.begin(), samples.end());
  s.count = static_cast<int64_t>(samples.size());
  s.p50 = NearestRank(samples, 50);
  s.p95 = NearestRank(samples, 95);
  s.p99 = NearestRank(samples, 99);
  s.max = samples.back();
  for (int64_t v : samples) s.total += v;
  return s;
}

// created_ is read from the clock before lastMark_ copies it, which holds by their declaration
// order, so the first start-up phase is timed from construction.
RunProfile::RunProfile(NanosecondClock clock) : clock_(clock), created_(clock()), lastMark_(created_) {}

void RunProfile::EndStartupPhase(const char* name) {
  if (startupOver_) return;
  const int64_t now = Now();
  phases_.push_back({name, now - lastMark_});
  lastMark_ = now;
}

void RunProfile::AddMessageTime(int64_t nanoseconds) {
  // Zero and negative durations are dropped, so they cannot lower the next frame's input time.
  if (nanoseconds > 0) pendingMessages_ += nanoseconds;
}

void RunProfile::BeginFrame(int budgetMs) {
  // The first frame closes one last phase, "loop start", covering the gap from the previous phase
  // to the loop.
  if (!startupOver_) EndStartupPhase("loop start");
  inFrame_ = true;
  budgetMs_ = budgetMs;
  current_.fill(0);
  // Message time gathered since the last frame is charged to this frame's input part and then
  // cleared.
  current_[static_cast<int>(FramePart::kInput)] = pendingMessages_;
  pendingMessages_ = 0;
  frameStart_ = Now();
  // Moving the mark to the frame start makes the first EndPart measure from here, not from the
  // previous frame's end.
  lastMark_ = frameStart_;
}

void RunProfile::EndPart(FramePart part) {
  if (!inFrame_) return;
  const int index = static_cast<int>(part);
  if (index < 0 || index >= kFramePartCount) return;
  const int64_t now = Now();
  // This adds instead of setting, so a part ended twice in one frame gets both spans.
  current_[index] += now - lastMark_;
  lastMark_ = now;
}

void RunProfile::EndFrame() {
  if (!inFrame_) return;
  // Time no part claimed goes to kOther, and this also moves lastMark_ to the frame's end, which
  // the first-frame phase below reads.
  EndPart(FramePart::kOther);
  inFrame_ = false;
  int64_t total = 0;
  for (int i = 0; i < kFramePartCount; ++i) {
    parts_[i].push_back(current_[i]);
    total += current_[i];
  }
  frameTotals_.push_back(total);
  // The budget is converted to ns: 16 ms is 16,000,000 ns, so a 17 ms total counts, and a budget
  // of 0 or less counts nothing. The total includes message time from before the frame, so it can
  // exceed the step's own duration.
  if (budgetMs_ > 0 && total > int64_t{budgetMs_} * 1000000) ++overBudget_;
  lastBudgetMs_ = budgetMs_;
  if (!startupOver_) {
    // The first frame's span becomes the last phase, and start-up is the time from construction to
    // the end of that frame.
    phases_.push_back({"first frame", lastMark_ - frameStart_});
    startupOver_ = true;
    startupTotal_ = lastMark_ - created_;
  }
}

std::string RunProfile::ToJson() const {
  std::string json = "{\n  \"startup\": {\n    \"phases\": [";
  for (size_t i = 0; i < phases_.size(); ++i) {
    json += i == 0 ? "\n" : ",\n";
    json += "      {\"name\": \"" + phases_[i].name + "\", \"ms\": " + Milliseconds(phases_[i].nanoseconds) + "}";
  }
  json += "\n    ],\n    \"to_first_frame_ms\": " + Milliseconds(StartupNanoseconds()) + "\n  },\n";
  // Only the most recent frame's budget is reported, though each frame passes its own.
  json += "  \"frames\": {\n    \"count\": " + std::to_string(FrameCount()) +
          ",\n    \"budget_ms\": " + std::to_string(lastBudgetMs_) +
          ",\n    \"over_budget\": " + std::to_string(overBudget_) +
          ",\n    \"frame\": " + StatisticsJson(Summarize(frameTotals_)) + ",\n    \"parts\": {";
  for (int i = 0; i < kFramePartCount; ++i) {
    json += i == 0 ? "\n" : ",\n";
    json += std::string("      \"") + kPartNames[i] + "\": " + StatisticsJson(Summarize(parts_[i]));
  }
  json += "\n    }\n  }\n}\n";
  return json;
}

std::string RunProfile::Summary() const {
  const DurationStatistics frames = Summarize(frameTotals_);
  // The percentiles here come from frame totals only; per-part figures appear only in ToJson.
  return "qvx profile: first frame at " + Milliseconds(StartupNanoseconds()) + " ms; " + std::to_string(FrameCount()) +
         " frames, p50 " + Milliseconds(frames.p50) + " ms, p99 " + Milliseconds(frames.p99) + " ms, max " +
         Milliseconds(frames.max) + " ms, " + std::to_string(overBudget_) + " over the " +
         std::to_string(lastBudgetMs_) + " ms budget";
}

}  // namespace qvx
