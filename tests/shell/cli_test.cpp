// The qvx program as a user runs it: headless playthroughs of the sample game, the second-copy guard
// and the command line's answers to bad arguments.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "graphics/png_file.h"
#include "headless_run.h"
#include "persist/system_file.h"
#include "platform/text_codec.h"
#include "shell/command_line.h"
#include "test_game_folder.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

using RunResult = testing::QvxRun;
using testing::ReadWholeFile;
using testing::RunQvx;
using testing::ShellQuote;

class CliTest : public ::testing::Test {
 protected:
  testing::TestGameFolder folder_;  // redirects the XDG folders for the child processes too
  std::string sample_ = ShellQuote(QVX_SAMPLE_GAME_DIR);
  fs::path SystemFilePath() const { return folder_.dataHome() / "qvx" / "qvx-sample" / "sav" / "sysfile.sav"; }
};

TEST_F(CliTest, HeadlessRunLeavesADefaultSystemFile) {
  RunResult run = RunQvx("--headless --frames 100 " + sample_);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(fs::exists(SystemFilePath())) << run.output;
  std::string bytes = ReadWholeFile(SystemFilePath());
  ASSERT_EQ(bytes.size(), 58432u);
  EXPECT_EQ(bytes[32], 10);  // block count
  EXPECT_EQ(bytes.substr(80, 15), "SYSTEM DATA    ");
}

TEST_F(CliTest, SecondCopyIsRefusedWhileTheFirstRuns) {
  pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    execl(QVX_EXE, QVX_EXE, "--headless", "--frames", "100000000", QVX_SAMPLE_GAME_DIR, static_cast<char*>(nullptr));
    _exit(127);
  }
  // Wait until the first copy has written its system file: by then it holds the lock.
  for (int i = 0; i < 500 && !fs::exists(SystemFilePath()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  RunResult second = RunQvx("--headless --frames 5 " + sample_);
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  EXPECT_EQ(second.exitCode, 3) << second.output;
  EXPECT_NE(second.output.find("二重起動はできません"), std::string::npos) << second.output;
}

// Without a display server (no DISPLAY, no WAYLAND_DISPLAY) the game does not start invisibly: it says
// so and ends with 1, unless the player chose a video driver or runs headless.
TEST_F(CliTest, NoDisplayEndsWithAHint) {
  const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
  struct Case {
    std::string environment;
    std::string arguments;
    int exitCode;
  };
  const Case cases[] = {
      {noDisplay, "--frames 5 " + sample_, 1},
      {noDisplay + " DISPLAY= WAYLAND_DISPLAY=", "--frames 5 " + sample_, 1},
      {noDisplay, "--headless --frames 5 " + sample_, 0},
      {"-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", "--frames 5 " + sample_, 0},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder_.dataHome());
    RunResult run = RunQvx(c.arguments, c.environment);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.environment << "\n" << run.output;
    const bool hinted = run.output.find("no display: use --headless") != std::string::npos;
    EXPECT_EQ(hinted, c.exitCode == 1) << c.environment << "\n" << run.output;
  }
}

// SIGTERM, SIGINT and SIGHUP close the game the normal way: the close handling keeps the player's names
// (the sample's defaults) in the system file, the file is saved (the sample ships a first one, so
// nothing is written before) and the exit code is 0.
TEST_F(CliTest, CloseSignalsTakeTheNormalClosePath) {
  const fs::path shot = folder_.root() / "running.png";
  const std::string shotOption = "1:" + shot.string();
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    fs::remove_all(folder_.dataHome());
    fs::remove(shot);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child starts with the default handling whatever the test runner ignores.
      for (int s : {SIGTERM, SIGINT, SIGHUP}) std::signal(s, SIG_DFL);
      execl(QVX_EXE, QVX_EXE, "--headless", "--frames", "100000000", "--shot", shotOption.c_str(), QVX_SAMPLE_GAME_DIR,
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // The shot of frame 1 shows that the frames are running.
    for (int i = 0; i < 3000 && !fs::exists(shot); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(shot)) << "signal " << signalNumber;
    EXPECT_FALSE(fs::exists(SystemFilePath())) << "signal " << signalNumber;
    ASSERT_EQ(kill(child, signalNumber), 0);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 3000 && ended == 0; ++i) {
      ended = waitpid(child, &status, WNOHANG);
      if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "signal " << signalNumber << ": the game did not end";
      continue;
    }
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << signalNumber << " ended the game without its close path";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << signalNumber;
    const std::string bytes = ReadWholeFile(SystemFilePath());
    ASSERT_GE(bytes.size(), sysfile::kGivenName + sysfile::kNameSize);
    EXPECT_EQ(bytes.substr(sysfile::kFamilyName, 5), Cp932FromUtf8Literal("春日") + std::string(1, '\0'))
        << "signal " << signalNumber;
  }
}

TEST_F(CliTest, SameInputGivesTheSamePictures) {
  fs::path input = folder_.root() / "input.txt";
  std::ofstream(input) << "3 move 100 100\n5 click 400 300\n8 key Space\n12 wheel 1\n";
  std::string shots[2];
  for (int run = 0; run < 2; ++run) {
    fs::path shot = folder_.root() / ("shot" + std::to_string(run) + ".png");
    fs::remove_all(folder_.dataHome());
    RunResult r = RunQvx("--headless --frames 20 --input " + ShellQuote(input.string()) +
                         " --shot 8:" + ShellQuote(shot.string()) + " " + sample_);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    shots[run] = ReadWholeFile(shot);
  }
  EXPECT_FALSE(shots[0].empty());
  EXPECT_EQ(shots[0], shots[1]);
}

// The value of variable `n` in a state dump (0 when the dump does not list it).
int DumpedVariable(const std::string& json, int n) {
  std::string key = "\"" + std::to_string(n) + "\": ";
  size_t at = json.find(key);
  return at == std::string::npos ? 0 : std::stoi(json.substr(at + key.size()));
}

int32_t FieldOf(const std::string& bytes, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

TEST_F(CliTest, SameInputGivesTheSameDateAndSystemFile) {
  fs::path input = folder_.root() / "input.txt";
  std::ofstream(input) << "40 click 400 100\n80 click 400 100\n";
  std::string states[2], systemFiles[2];
  for (int run = 0; run < 2; ++run) {
    fs::remove_all(folder_.dataHome());
    fs::path state = folder_.root() / ("state" + std::to_string(run) + ".json");
    RunResult r = RunQvx("--headless --frames 120 --input " + ShellQuote(input.string()) + " --dump-state " +
                         ShellQuote(state.string()) + " " + sample_);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    states[run] = ReadWholeFile(state);
    systemFiles[run] = ReadWholeFile(SystemFilePath());
  }
  // The sample's control script notes the start's date and time: the virtual clock's fixed default.
  EXPECT_EQ(DumpedVariable(states[0], 103), 20241002) << states[0];
  EXPECT_EQ(DumpedVariable(states[0], 104), 120000) << states[0];
  EXPECT_EQ(states[0], states[1]);
  // The system file's date is the virtual one, saved at the end of the run.
  ASSERT_EQ(systemFiles[0].size(), sysfile::kFileSize);
  ASSERT_EQ(systemFiles[1].size(), sysfile::kFileSize);
  const int32_t date[] = {2024, 10, 2, 3, 12, 0};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(FieldOf(systemFiles[0], sysfile::kSaveDateTime + 4 * i), date[i]) << i;
  // Only the identifier, random by design, differs between the two files.
  EXPECT_NE(systemFiles[0].substr(sysfile::kUniqueId, 16), systemFiles[1].substr(sysfile::kUniqueId, 16));
  for (std::string& bytes : systemFiles) bytes.replace(sysfile::kUniqueId, 16, 16, '\0');
  EXPECT_TRUE(systemFiles[0] == systemFiles[1]);
}

TEST_F(CliTest, LocalTimeOptionSetsTheVirtualDate) {
  fs::path state = folder_.root() / "state.json";
  RunResult r = RunQvx("--headless --local-time 2023-12-31T23:59:59 --frames 60 --dump-state " +
                       ShellQuote(state.string()) + " " + sample_);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string json = ReadWholeFile(state);
  EXPECT_EQ(DumpedVariable(json, 103), 20231231) << json;
  EXPECT_EQ(DumpedVariable(json, 104), 235959) << json;
  // Three seconds of frames later the year has turned when the system file is saved.
  std::string bytes = ReadWholeFile(SystemFilePath());
  ASSERT_EQ(bytes.size(), sysfile::kFileSize);
  const int32_t date[] = {2024, 1, 1, 1, 0, 0};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(FieldOf(bytes, sysfile::kSaveDateTime + 4 * i), date[i]) << i;
}

// The sample game with the sparkling pointer, whose particles fly off at random speeds: the frames
// show which random numbers the run drew.
class SeedTest : public CliTest {
 protected:
  void SetUp() override {
    fs::copy(QVX_SAMPLE_GAME_DIR, game_, fs::copy_options::recursive);
    std::ofstream(game_ / "init" / "gameMouse.xtx", std::ios::app) << "specialMode 2\n";
    std::ofstream(input_) << "2 move 400 300\n6 move 420 310\n";
  }
  // The screen after frame 12 of a headless run with the extra arguments.
  std::string Shot(const std::string& extra) {
    const fs::path shot = folder_.root() / ("shot" + std::to_string(shots_++) + ".png");
    fs::remove_all(folder_.dataHome());
    RunResult r = RunQvx("--headless --frames 12 --input " + ShellQuote(input_.string()) +
                         " --shot 12:" + ShellQuote(shot.string()) + " " + extra + " " + ShellQuote(game_.string()));
    EXPECT_EQ(r.exitCode, 0) << extra << "\n" << r.output;
    return ReadWholeFile(shot);
  }
  fs::path game_ = folder_.root() / "sparkles";
  fs::path input_ = folder_.root() / "input.txt";
  int shots_ = 0;
};

TEST_F(SeedTest, SameSeedGivesTheSameFrames) {
  const std::string first = Shot("--seed 7");
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(Shot("--seed 7") == first);
  // The sparkles do depend on the seed, so the equal pictures above are no accident.
  EXPECT_FALSE(Shot("--seed 8") == first);
}

TEST_F(SeedTest, HeadlessRunWithoutSeedUsesTheFixedSeed) {
  // The sample game asks for a seed from the time ("initRandomSeed -1").
  const std::string unseeded = Shot("");
  ASSERT_FALSE(unseeded.empty());
  EXPECT_TRUE(Shot("--seed " + std::to_string(kHeadlessRandomSeed)) == unseeded);
  EXPECT_FALSE(Shot("--seed " + std::to_string(kHeadlessRandomSeed + 1)) == unseeded);
}

TEST(SeedOption, AcceptsUnsigned32BitNumbersOnly) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t value;
  };
  const Case cases[] = {
      {"0", true, 0},           {"42", true, 42}, {"4294967295", true, 4294967295u},
      {"4294967296", false, 0}, {"-1", false, 0}, {"+1", false, 0},
      {"", false, 0},           {" 1", false, 0}, {"12a", false, 0},
      {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    uint32_t value = 99;
    EXPECT_EQ(ParseSeedOption(c.text, &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(LocalTimeOption, AcceptsRealDatesOnly) {
  struct Case {
    const char* text;
    bool ok;
    LocalDateTime expected;
  };
  const Case cases[] = {
      {"2024-02-29", true, {2024, 2, 29, 0, 0, 0, 0, 0}},
      {"1999-12-31T23:59:59", true, {1999, 12, 31, 23, 59, 59, 0, 0}},
      {"2023-02-29", false, {}},
      {"2024-13-01", false, {}},
      {"2024-01-01T24:00:00", false, {}},
      {"2024-1-1", false, {}},
      {"2024-01-01 12:00:00", false, {}},
      {"2024-01-01T12:00", false, {}},
      {"2024-01-01T12:00:00Z", false, {}},
      {"+024-01-01", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    LocalDateTime parsed{1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(ParseLocalTimeOption(c.text, &parsed), c.ok) << c.text;
    if (c.ok) {
      EXPECT_TRUE(parsed == c.expected) << c.text;
    }
  }
}

TEST_F(CliTest, StateDumpShowsTheClick) {
  fs::path input = folder_.root() / "click.txt";
  std::ofstream(input) << "4 click 123 45\n";
  fs::path state = folder_.root() / "state.json";
  RunResult r = RunQvx("--headless --frames 10 --input " + ShellQuote(input.string()) + " --dump-state " +
                       ShellQuote(state.string()) + " " + sample_);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string json = ReadWholeFile(state);
  EXPECT_NE(json.find("\"frames\": 10"), std::string::npos) << json;
  EXPECT_NE(json.find("\"mouseX\": 123"), std::string::npos) << json;
  EXPECT_NE(json.find("\"mouseY\": 45"), std::string::npos) << json;
  // The sample's control script counted to 3 and noted the visit before its first message.
  EXPECT_NE(json.find("\"100\": 3"), std::string::npos) << json;
  EXPECT_NE(json.find("\"102\": 1"), std::string::npos) << json;
  EXPECT_NE(json.find("\"mode\": 10"), std::string::npos) << json;
}

TEST_F(CliTest, SamplePlaythroughShowsItsPictures) {
  fs::path shot = folder_.root() / "sample.png";
  RunResult r = RunQvx("--headless --frames 12 --shot 10:" + ShellQuote(shot.string()) + " " + sample_);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string bytes = ReadWholeFile(shot);
  RgbaImage image;
  std::string error;
  ASSERT_TRUE(DecodePngToRgba(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                              &image, &error))
      << error;
  ASSERT_EQ(image.width, 800);
  ASSERT_EQ(image.height, 600);
  auto at = [&](int x, int y) { return image.pixels[static_cast<size_t>(y) * 800 + x] & 0xFFFFFF; };
  auto red = [](uint32_t c) { return (c >> 16) & 0xFF; };
  auto blue = [](uint32_t c) { return c & 0xFF; };
  // The background (packed JPEG): the sky is dark blue at the top, including the very first row.
  EXPECT_GT(blue(at(400, 0)), 0x50u);
  EXPECT_LT(red(at(400, 0)), 0x40u);
  // The logo (loose PNG with alpha) at (240, 60): its letters are warm, the sky between them is not.
  EXPECT_GT(red(at(240 + 40 + 2, 60 + 18 + 30)), 0xE0u);
  // The character (packed JPEG with a soft mask) at (600, 260): the face is light.
  EXPECT_GT(red(at(680, 320)), 0xE0u);
}

TEST_F(CliTest, BadArguments) {
  fs::path empty = folder_.root() / "empty";
  fs::create_directories(empty);
  struct Case {
    std::string arguments;
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {"--frames 0 " + sample_, 2, "--frames"},
      {"--frames", 2, "--frames"},
      {"--bogus " + sample_, 2, "unknown option"},
      {"--headless --shot 5 " + sample_, 2, "--shot"},
      {"--input x.txt " + sample_, 2, "--headless"},
      {"--headless --input /nonexistent/input.txt " + sample_, 2, "input file"},
      {"/nonexistent/game", 2, "not a folder"},
      {ShellQuote(empty.string()), 1, "not a game folder"},
      {sample_ + " " + sample_, 2, "only one game folder"},
      {"--local-time 2024-01-01 " + sample_, 2, "--local-time needs --headless"},
      {"--headless --local-time 2023-02-29 " + sample_, 2, "--local-time"},
      {"--headless --local-time", 2, "--local-time"},
      {"--headless --seed -5 " + sample_, 2, "--seed takes a whole number"},
      {"--headless --seed 4294967296 " + sample_, 2, "--seed takes a whole number"},
      {"--headless --seed", 2, "--seed needs a number"},
      {"--headless --profile", 2, "--profile"},
      {"--headless --frames 2 --profile /nonexistent/folder/profile.json " + sample_, 1, "could not write the profile"},
  };
  for (const Case& c : cases) {
    RunResult r = RunQvx(c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << "\n" << r.output;
  }
  RunResult help = RunQvx("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("usage: qvx"), std::string::npos);
}

}  // namespace
}  // namespace qvx
