// The sample game's window buttons as a player sees them in headless runs: the option button above
// the message window on every page, the skip-film button only once the script has enabled it (before
// the last page of the opening), the option button lit while the pointer is on it, and the skip-film
// button used: the click does not also turn the page, the game fast-forwards to the choice; in the
// choice the option button is shown and clicked without disturbing the choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/png_file.h"
#include "shell/headless_run.h"
#include "shell/test_game_folder.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

struct Box {
  int x0, y0, x1, y1;
};

// Where sample/init/optionButton.xtx and skipFilmButton.xtx put the buttons (96 x 26 each).
constexpr Box kOption = {684, 340, 780, 366};
constexpr Box kSkipFilm = {580, 340, 676, 366};

// Plate colours of sample/pictures/make_window_buttons.py (normal and pointed states, shaded).
bool IsOptionPlate(int r, int g, int b) { return b > 120 && b > r + 50 && g > r + 15; }
bool IsPointedOptionPlate(int r, int g, int b) { return IsOptionPlate(r, g, b) && b > 170; }
bool IsSkipPlate(int r, int g, int b) { return r > 100 && r > g + 50 && b > g + 20; }

class SampleWindowButtonsTest : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& text) {
    fs::path path = folder_.root() / name;
    std::ofstream(path) << text;
    return path;
  }
  // Runs the sample headless with the input and the shots; false with the output when it failed.
  static bool Run(const fs::path& input, int frames, const std::string& shots, std::string* output) {
    testing::QvxRun run = testing::RunSampleHeadless(frames, input, shots);
    *output = run.output;
    return run.ok();
  }
  static RgbaImage Load(const fs::path& path) { return testing::LoadScreenshot(path); }
  template <typename Test>
  static int Count(const RgbaImage& image, Box box, Test test) {
    return testing::CountPixels(image, box.x0, box.y0, box.x1, box.y1, test);
  }
  static int Area(Box box) { return (box.x1 - box.x0) * (box.y1 - box.y0); }

  testing::TestGameFolder folder_;  // the user folder (and so the system file) lives inside it
};

TEST_F(SampleWindowButtonsTest, OptionButtonOnEveryPageSkipFilmOnlyOnceEnabled) {
  // Pages 1..3 are clicked through; the script enables skip-film before page 4. The pointer rests on
  // the option button at the end.
  fs::path input = Write("pages.txt", "40 click 400 300\n80 click 400 300\n120 click 400 300\n150 move 720 350\n");
  const fs::path page2 = folder_.root() / "page2.png", page4 = folder_.root() / "page4.png",
                 pointed = folder_.root() / "pointed.png";
  std::string output;
  ASSERT_TRUE(Run(input, 160,
                  "--shot 60:" + testing::ShellQuote(page2.string()) + " --shot 145:" +
                      testing::ShellQuote(page4.string()) + " --shot 158:" + testing::ShellQuote(pointed.string()),
                  &output))
      << output;

  const RgbaImage two = Load(page2), four = Load(page4), lit = Load(pointed);
  ASSERT_EQ(two.width, 800);
  EXPECT_GT(Count(two, kOption, IsOptionPlate), Area(kOption) / 3) << "the option button on page 2";
  EXPECT_LT(Count(two, kSkipFilm, IsSkipPlate), Area(kSkipFilm) / 20)
      << "no skip-film button before the script enables it";
  EXPECT_GT(Count(four, kOption, IsOptionPlate), Area(kOption) / 3);
  EXPECT_GT(Count(four, kSkipFilm, IsSkipPlate), Area(kSkipFilm) / 3) << "the skip-film button on page 4";
  EXPECT_LT(Count(four, kOption, IsPointedOptionPlate), Area(kOption) / 20) << "not pointed at yet";
  EXPECT_GT(Count(lit, kOption, IsPointedOptionPlate), Area(kOption) / 3) << "lit under the pointer";
}

TEST_F(SampleWindowButtonsTest, SkipFilmButtonFastForwardsToTheChoice) {
  // On page 4 the skip-film button is clicked: its click runs four frames, then the game
  // fast-forwards and stops at the choice, where the button is gone.
  fs::path input = Write("skip.txt", "40 click 400 300\n80 click 400 300\n120 click 400 300\n150 click 620 352\n");
  const fs::path clicked = folder_.root() / "clicked.png", after = folder_.root() / "after.png";
  std::string output;
  ASSERT_TRUE(
      Run(input, 185,
          "--shot 152:" + testing::ShellQuote(clicked.string()) + " --shot 180:" + testing::ShellQuote(after.string()),
          &output))
      << output;
  const RgbaImage during = Load(clicked), choice = Load(after);
  // While the click runs the page stays (its name plate still shows "ナツメ" in orange) and the
  // button is drawn in its clicked (amber) state.
  auto amber = [](int r, int g, int b) { return r > 200 && g > 130 && g < 200 && b < 100; };
  EXPECT_GT(Count(during, kSkipFilm, amber), Area(kSkipFilm) / 3) << "clicked state";
  constexpr Box kNameArea = {60, 386, 200, 416};
  auto orangeName = [](int r, int g, int b) { return r > 200 && g > 110 && g < 200 && b < 140; };
  EXPECT_GT(Count(during, kNameArea, orangeName), 20) << "the click did not turn the page";
  EXPECT_LT(Count(choice, kSkipFilm, IsSkipPlate), Area(kSkipFilm) / 20) << "used: gone";
  EXPECT_LT(Count(choice, kSkipFilm, amber), Area(kSkipFilm) / 20);
}

TEST_F(SampleWindowButtonsTest, OptionButtonInTheChoiceLeavesTheChoiceWorking) {
  // The choice mode shows and polls the option button too. The sample has no system menu yet: the
  // click runs its clicked state and the choice goes on; the first choice is then taken.
  fs::path input = Write("choice.txt",
                         "40 click 400 300\n80 click 400 300\n120 click 400 300\n160 click 400 300\n"
                         "190 click 720 352\n210 click 200 440\n");
  const fs::path clicked = folder_.root() / "clicked.png", after = folder_.root() / "after.png";
  std::string output;
  ASSERT_TRUE(
      Run(input, 260,
          "--shot 192:" + testing::ShellQuote(clicked.string()) + " --shot 255:" + testing::ShellQuote(after.string()),
          &output))
      << output;
  const RgbaImage during = Load(clicked), taken = Load(after);
  auto amber = [](int r, int g, int b) { return r > 200 && g > 130 && g < 200 && b < 100; };
  constexpr Box kNameArea = {60, 386, 200, 416};
  auto orangeName = [](int r, int g, int b) { return r > 200 && g > 110 && g < 200 && b < 140; };
  EXPECT_GT(Count(during, kOption, amber), Area(kOption) / 3) << "the option button clicked in the choice";
  EXPECT_LT(Count(during, kNameArea, orangeName), 20) << "the choice window is up, no name plate";
  EXPECT_GT(Count(taken, kNameArea, orangeName), 20) << "the choice was taken: Natsume speaks again";
  EXPECT_GT(Count(taken, kOption, IsOptionPlate), Area(kOption) / 3) << "back to its normal state";
}

}  // namespace
}  // namespace qvx
