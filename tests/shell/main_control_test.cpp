/*
 * Tests the shell's main-control layer. The first tests cover its pure helpers, which format
 * messages, compose the window title, clamp the window position and name picture lists. The
 * fixture tests build CMainControl on a headless platform over a temporary game folder, after
 * writing the list files it reads. Counts and defaults can be checked as soon as construction
 * ends, and missing lists have been reported by then. CheckEnvironment runs the colour,
 * screen-size, single-copy and seed steps, and tests call CreateMainWindow only after it succeeds.
 * Message boxes are recorded, so tests check their captions, texts and buttons and can choose the
 * answer.
 */
#include "shell/main_control.h"

#include <gtest/gtest.h>

#include "base/random.h"
#include "persist/system_file.h"
#include "platform/text_codec.h"
#include "test_game_folder.h"

namespace qvx {
namespace {

using testing::RecordingMessageBoxes;
using testing::TestGameFolder;

TEST(FormatNumberMessage, SubstitutesOnlyNumbers) {
  struct Case {
    const char* text;
    std::initializer_list<int> numbers;
    const char* expected;
  };
  // Only %d takes a number and %% gives one '%'. Other directives stay as text, surplus
  // placeholders stay as written, and a lone trailing '%' is kept.
  const Case cases[] = {
      {"%dbit", {16}, "16bit"},
      {"%dx%d!", {800, 600}, "800x600!"},
      {"100%% %d", {7}, "100% 7"},
      {"%s %n %x %d", {1}, "%s %n %x 1"},  // printf directives in game data stay text
      {"%d %d", {3}, "3 %d"},              // more placeholders than numbers
      {"trailing %", {1}, "trailing %"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumberMessage(c.text, c.numbers), c.expected) << c.text;
  }
}

TEST(FormatNumberMessage, KeepsDoubleByteCharactersWhole) {
  // 0x83 0x64 is a double-byte character whose second byte is 'd'; a '%' before its lead byte
  // must not join with that 'd'.
  std::string text = "%\x83\x64";
  EXPECT_EQ(FormatNumberMessage(text, {5}), text);
  // The formatter works on CP932 bytes, so the text is converted to CP932 first and the result
  // converted back for comparison.
  std::string japanese = Cp932FromUtf8Literal("画面サイズを%dx%d以上に設定してください");
  EXPECT_EQ(Cp932ToUtf8(FormatNumberMessage(japanese, {1024, 768})), "画面サイズを1024x768以上に設定してください");
}

TEST(ComposeWindowTitle, VersionFormatting) {
  struct Case {
    int flag, high, middle, low, lowOff, middleOff;
    const char* expected;
  };
  // With every part zero, flag 1 adds nothing; flag 2 always adds the version, and 0 or -1 never
  // do. The number is high+1, then middle, then low written directly after it: high 3, middle 10,
  // low 1 gives "v4.101". lowNotPrinted drops low, and middleNotPrinted drops both middle and low.
  const Case cases[] = {
      {1, 0, 0, 0, 0, 0, "Game"},        // flag 1 with no version adds nothing
      {2, 0, 0, 0, 0, 0, "Game v1.00"},  // flag 2 always adds
      {1, 0, 2, 5, 0, 0, "Game v1.25"},  // low follows middle without a separator
      {1, 0, 2, 5, 1, 0, "Game v1.2"},  {1, 0, 2, 5, 0, 1, "Game v1"}, {1, 3, 10, 1, 0, 0, "Game v4.101"},
      {0, 3, 1, 1, 0, 0, "Game"},       {-1, 3, 1, 1, 0, 0, "Game"},
  };
  for (const Case& c : cases) {
    TitleSettings s;
    s.title = "Game";
    s.versionMessage = "v";
    s.addVersionFlag = c.flag;
    s.high = c.high;
    s.middle = c.middle;
    s.low = c.low;
    s.lowNotPrinted = c.lowOff;
    s.middleNotPrinted = c.middleOff;
    EXPECT_EQ(ComposeWindowTitle(s), c.expected) << c.flag << " " << c.high << c.middle << c.low;
  }
}

TEST(ClampWindowPosition, KeepsTheWindowOnTheDesktop) {
  struct Case {
    int x, y, expectedX, expectedY;
  };
  // Game 800x600, outer 806x631, desktop 1920x1080.
  const Case cases[] = {
      {100, 100, 100, 100},    {1120, 480, 1120, 480},  // flush: x + 800 == 1920 does not pass the edge
      {1121, 481, 1114, 449},                           // passing the edge places the outer window flush with it
      {5000, 5000, 1114, 449}, {-50, -20, 0, 0},
  };
  for (const Case& c : cases) {
    int x = c.x, y = c.y;
    // The outer window is 6 wider and 31 taller than the game area. The edge test uses the game
    // size, so 1120 + 800 = 1920 stays put. Once past the edge, the outer window goes flush with
    // it: 1920 - 806 = 1114 and 1080 - 631 = 449.
    ClampWindowPosition(&x, &y, 806, 631, 800, 600, 1920, 1080);
    EXPECT_EQ(x, c.expectedX) << c.x;
    EXPECT_EQ(y, c.expectedY) << c.y;
  }
  int x = 10, y = 10;
  // When the window cannot fit, the position becomes 0,0, never negative.
  ClampWindowPosition(&x, &y, 806, 631, 800, 600, 640, 480);  // desktop smaller than the window
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

// From 100 up, the tens become a letter counted from 'A': 123 has tens 12, and 12 - 10 = 2 gives
// 'C'; 256 has tens 25, giving 'P'.
TEST(PictureListName, NumbersAndLetters) {
  EXPECT_EQ(PictureListName(1), "spt\\cglist01.xtx");
  EXPECT_EQ(PictureListName(42), "spt\\cglist42.xtx");
  EXPECT_EQ(PictureListName(99), "spt\\cglist99.xtx");
  EXPECT_EQ(PictureListName(100), "spt\\cglistA0.xtx");
  EXPECT_EQ(PictureListName(123), "spt\\cglistC3.xtx");
  EXPECT_EQ(PictureListName(256), "spt\\cglistP6.xtx");
}

class MainControlTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the game folder and the box recorder exist before
  // the platform is created.
  MainControlTest() : platform_(CreateHeadlessPlatform()) {}
  TestGameFolder folder_;
  RecordingMessageBoxes boxes_;
  std::unique_ptr<Platform> platform_;
};

TEST_F(MainControlTest, PictureListCountStopsAtFirstGap) {
  // replace(3, 1, "/") turns the "spt\\" separator into '/', so the file is written under spt.
  // Lists 1 to 7 and 9 are written, leaving 8 missing.
  for (int n = 1; n <= 7; ++n) folder_.WriteList(PictureListName(n).replace(3, 1, "/"), "a b\n");
  folder_.WriteList("spt/cglist09.xtx", "a b\n");
  CMainControl control(*platform_);
  // Counting stops at the first missing number, so list 9 is ignored. The count is also given to
  // the system file's layout.
  EXPECT_EQ(control.GetPictureListCount(), 7);
  EXPECT_EQ(control.GetSystemFile()->GetLayout().pictureListCount, 7);
}

TEST_F(MainControlTest, NoPictureListsCountsAsTwenty) {
  CMainControl control(*platform_);
  // With no lists at all, the count falls back to 20 rather than 0.
  EXPECT_EQ(control.GetPictureListCount(), 20);
}

TEST_F(MainControlTest, ScriptCountFromProjectList) {
  folder_.WriteList("spt/project.xtx", "sys start chapter1\n");
  CMainControl control(*platform_);
  // Each blank-separated name in the project list counts as one script.
  EXPECT_EQ(control.GetScriptCount(), 3);
  EXPECT_EQ(control.GetSystemFile()->GetLayout().scriptCount, 3);
}

TEST_F(MainControlTest, MissingListsGiveDefaults) {
  CMainControl control(*platform_);
  EXPECT_EQ(control.GetWindowSizeX(), 800);
  EXPECT_EQ(control.GetWindowSizeY(), 600);
  // 64 is the script count used when the project list is missing.
  EXPECT_EQ(control.GetScriptCount(), 64);
  // Both missing lists were reported, then the missing system file.
  ASSERT_EQ(boxes_.captions.size(), 3u);
  EXPECT_EQ(boxes_.captions[0], "file not found");
  EXPECT_EQ(boxes_.captions[1], "file not found");
  EXPECT_NE(boxes_.texts[2].find("sysfile.sav"), std::string::npos);
  ASSERT_TRUE(control.CheckEnvironment());
  ASSERT_TRUE(control.CreateMainWindow());
  EXPECT_EQ(Cp932ToUtf8(control.GetWindowTitle()), "qvx標準プログラム");
}

TEST_F(MainControlTest, ColourDepthCheckFormatsOnlyTheNumber) {
  folder_.WriteList("init/mainControl.xtx", "needBpp 64\nbppErrorMessage %dbit-%s-%n\n");
  folder_.WriteList("init/game.xtx", "frameTime 50\n");
  CMainControl control(*platform_);
  EXPECT_FALSE(control.CheckEnvironment());
  ASSERT_FALSE(boxes_.texts.empty());
  // Only %d is replaced: 64 goes in, and %s and %n stay literal.
  EXPECT_EQ(boxes_.texts.back(), "64bit-%s-%n");
  EXPECT_EQ(boxes_.buttons.back(), MessageBoxButtons::kOk);  // must abort by default
  EXPECT_FALSE(control.IsStarted());
}

TEST_F(MainControlTest, NonFatalCheckAsksAndNoContinues) {
  folder_.WriteList("init/mainControl.xtx", "needBpp 64\nbppErrorMustAbortFlag 0\n");
  folder_.WriteList("init/game.xtx", "frameTime 50\n");
  CMainControl control(*platform_);
  boxes_.answer = MessageBoxAnswer::kNo;
  // Answering No still lets CheckEnvironment return true.
  EXPECT_TRUE(control.CheckEnvironment());
  EXPECT_EQ(boxes_.buttons.back(), MessageBoxButtons::kYesNo);
  // Without a bppErrorMessage, the default text gets the required depth.
  EXPECT_EQ(boxes_.texts.back(), "64bitカラー以上に設定してください");
}

TEST_F(MainControlTest, ScreenSizeCheck) {
  folder_.WriteList("init/mainControl.xtx", "windowSizeX 16000\nwindowSizeY 9000\n");
  folder_.WriteList("init/game.xtx", "frameTime 50\n");
  CMainControl control(*platform_);
  EXPECT_FALSE(control.CheckEnvironment());
  EXPECT_EQ(boxes_.texts.back(), "画面サイズを16000x9000以上に設定してください");
}

TEST_F(MainControlTest, SecondCopyIsRefused) {
  folder_.WriteList("init/mainControl.xtx", "mutexName OneCopyOnly\n");
  folder_.WriteList("init/game.xtx", "frameTime 50\n");
  CMainControl first(*platform_);
  ASSERT_TRUE(first.CheckEnvironment());
  std::unique_ptr<Platform> second = CreateHeadlessPlatform();
  CMainControl copy(*second);
  // While the first control holds the mutex named in mainControl.xtx, a second control on another
  // platform fails CheckEnvironment.
  EXPECT_FALSE(copy.CheckEnvironment());
  EXPECT_EQ(boxes_.texts.back(), "二重起動はできません");
}

TEST_F(MainControlTest, RandomSeedSetting) {
  folder_.WriteList("init/mainControl.xtx", "initRandomSeed 5\nmutexName SeedTest\n");
  folder_.WriteList("init/game.xtx", "frameTime 50\n");
  SeedRandom(5);
  // The expected values come from seed 5. The generator is then moved to seed 99, so a match shows
  // that CheckEnvironment reseeded from initRandomSeed.
  int expected[3] = {Random(), Random(), Random()};
  SeedRandom(99);
  CMainControl control(*platform_);
  ASSERT_TRUE(control.CheckEnvironment());
  EXPECT_EQ(Random(), expected[0]);
  EXPECT_EQ(Random(), expected[1]);
  EXPECT_EQ(Random(), expected[2]);
}

// The seed a run starts from: a --seed given to the run wins over "initRandomSeed"; where the game asks
// for a seed from the time (-1), a headless run takes its fixed seed instead.
TEST_F(MainControlTest, RunSeedAndHeadlessSeedChooseTheRandomSequence) {
  struct Case {
    int initRandomSeed;
    std::optional<uint32_t> runSeed;
    std::optional<uint32_t> inPlaceOfTime;
    uint32_t expectedSeed;
  };
  const Case cases[] = {
      {-1, std::nullopt, 7u, 7u},  // no time in a headless run
      {-1, 9u, 7u, 9u},            // --seed wins over the headless seed
      {5, 9u, std::nullopt, 9u},   // --seed wins over the game's own seed
      {5, std::nullopt, 7u, 5u},   // a game's own seed stays in a headless run
      {-1, 0u, std::nullopt, 0u},  // seed 0 is a seed like any other
  };
  folder_.WriteList("init/game.xtx", "frameTime 50\n");
  for (const Case& c : cases) {
    folder_.WriteList("init/mainControl.xtx",
                      "initRandomSeed " + std::to_string(c.initRandomSeed) + "\nmutexName RunSeedTest\n");
    SeedRandom(c.expectedSeed);
    const int expected[3] = {Random(), Random(), Random()};
    SeedRandom(c.expectedSeed + 12345u);  // anything but the expected seed
    MainControlOptions options;
    options.randomSeed = c.runSeed;
    options.seedInPlaceOfTime = c.inPlaceOfTime;
    CMainControl control(*platform_, options);
    ASSERT_TRUE(control.CheckEnvironment());
    // Matching the first three values shows which seed CheckEnvironment chose.
    for (int value : expected) EXPECT_EQ(Random(), value) << "initRandomSeed " << c.initRandomSeed;
  }
}

TEST_F(MainControlTest, SavedWindowPositionIsClampedToTheDesktop) {
  folder_.WriteList("init/mainControl.xtx", "mutexName PlaceTest\n");
  folder_.WriteList("init/game.xtx", "frameTime 50\n");
  CMainControl control(*platform_);
  // The saved position is set before CheckEnvironment and CreateMainWindow, which take it from
  // here. 100000 lies past the right edge and -40 above the top.
  control.GetSystemFile()->SetInt(sysfile::kWindowX, 100000);
  control.GetSystemFile()->SetInt(sysfile::kWindowY, -40);
  ASSERT_TRUE(control.CheckEnvironment());
  ASSERT_TRUE(control.CreateMainWindow());
  DisplayInfo display = platform_->window->QueryDisplay();
  int x = -1, y = -1;
  platform_->window->GetPosition(&x, &y);
  // The outer width is the 800-wide game area plus a frame on each side, so the window ends flush
  // with the right edge of the virtual desktop.
  EXPECT_EQ(x, display.virtualWidth - (800 + 2 * display.frameWidth));
  EXPECT_EQ(y, 0);
}

}  // namespace
}  // namespace qvx
