// The sample's choices as a player meets them: headless playthroughs with scripted clicks and keys
// through the opening scene to the crossroads (sample/scripts/crossroads.qvs). Each way of the
// choice of three is taken once (by the mouse, by the cursor keys with Enter); the timed choice
// falls to its default when nobody chooses and takes the click when somebody does. The script's
// variables at the end say which branches ran: route (101) is 11, 12 or 13 for the three ways,
// count (100) 1 for "走って帰る" and 2 for the default "木の下で待つ". Screenshots show the window
// hidden by a right click, the cursor on the row the keys moved to and the time limit's bar.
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

// The value of variable `n` in a state dump (0 when the dump does not list it).
int Variable(const std::string& json, int n) {
  std::string key = "\"" + std::to_string(n) + "\": ";
  size_t at = json.find(key);
  return at == std::string::npos ? 0 : std::stoi(json.substr(at + key.size()));
}

// Clicks through the opening scene: four messages, its own choice ("すぐに行く", the first row), its
// answer, and the first message of the crossroads, whose choice of three then opens by frame 290.
constexpr char kToTheCrossroads[] =
    "40 click 400 100\n80 click 400 100\n120 click 400 100\n160 click 400 100\n"
    "190 move 300 438\n200 click 300 438\n240 click 400 100\n280 click 400 100\n";

// The rows of the choice window (sample/init/SelectMessage.xtx): the question at y 392, the choices
// 34 below each other; the cursor runs from x 50 to 710, from 3 above the text for 30 rows.
constexpr int kRowCentreY[] = {392 + 34 - 3 + 15, 392 + 68 - 3 + 15, 392 + 102 - 3 + 15};

struct Playthrough {
  const char* name;
  std::string input;  // after kToTheCrossroads
  int route;
  int count;
};

class SelectSampleTest : public ::testing::Test {
 protected:
  // Runs the sample for 520 frames; the state dump at the end.
  std::string Run(const std::string& name, const std::string& input, const std::string& shots = "") {
    fs::path inputPath = folder_.root() / (name + ".txt");
    std::ofstream(inputPath) << kToTheCrossroads << input;
    fs::path state = folder_.root() / (name + ".json");
    testing::QvxRun run =
        testing::RunSampleHeadless(520, inputPath, "--dump-state " + testing::ShellQuote(state.string()) + " " + shots);
    EXPECT_TRUE(run.ok()) << run.output;
    return testing::ReadWholeFile(state);
  }

  testing::TestGameFolder folder_;
};

TEST_F(SelectSampleTest, EveryWayOfTheCrossroadsAndTheTimedChoice) {
  auto click = [](int frame, int row) {
    return std::to_string(frame - 5) + " move 300 " + std::to_string(kRowCentreY[row]) + "\n" + std::to_string(frame) +
           " click 300 " + std::to_string(kRowCentreY[row]) + "\n";
  };
  // After the way's message (clicked on at 340) and the warning (380), the timed choice is open
  // from frame 381; without a click it times out about 106 frames later.
  const std::string onwards = "340 click 400 100\n380 click 400 100\n";
  const Playthrough runs[] = {
      {"left_by_mouse", click(300, 0) + onwards, 11, 2},
      {"straight_by_keys", "300 key Down\n303 key Down\n306 key Enter\n" + onwards, 12, 2},
      // Down past the last row stays there; Up and Down again; then the timed choice is clicked.
      {"right_by_keys_then_run",
       "300 key Down\n302 key Down\n304 key Down\n306 key Down\n308 key Up\n310 key Down\n"
       "312 key Enter\n350 click 400 100\n390 click 400 100\n" +
           click(412, 0),
       13, 1},
  };
  for (const Playthrough& run : runs) {
    SCOPED_TRACE(run.name);
    std::string state = Run(run.name, run.input);
    EXPECT_EQ(Variable(state, 101), run.route) << state;
    EXPECT_EQ(Variable(state, 100), run.count) << state;
  }
}

TEST_F(SelectSampleTest, CursorFollowsTheKeysAndTheBarShrinks) {
  fs::path onRow = folder_.root() / "row.png";
  fs::path early = folder_.root() / "early.png";
  fs::path late = folder_.root() / "late.png";
  fs::path hidden = folder_.root() / "hidden.png";
  // A right click hides the choices and another shows them again (no choice is made by either).
  Run("shots",
      "294 click 400 100 right\n297 click 400 100 right\n300 key Down\n303 key Down\n306 key Enter\n"
      "340 click 400 100\n380 click 400 100\n",
      "--shot 295:" + testing::ShellQuote(hidden.string()) + " --shot 305:" + testing::ShellQuote(onRow.string()) +
          " --shot 400:" + testing::ShellQuote(early.string()) + " --shot 460:" + testing::ShellQuote(late.string()));
  // The window's light rim along its top edge (y 372..375) is there only while shown.
  auto rim = [](int r, int g, int b) { return r > 180 && g > 200 && b > 240; };
  EXPECT_LT(testing::CountPixels(testing::LoadScreenshot(hidden), 100, 372, 700, 376, rim), 50);
  // The cursor's light bar lies on the second way's row only.
  RgbaImage image = testing::LoadScreenshot(onRow);
  ASSERT_EQ(image.width, 800);
  EXPECT_GT(testing::CountPixels(image, 100, 372, 700, 376, rim), 600);
  auto light = [](int r, int g, int b) { return b > 200 && g > 170 && r > 110 && r < 235; };
  const int rowTop[] = {kRowCentreY[0] - 15, kRowCentreY[1] - 15, kRowCentreY[2] - 15};
  EXPECT_GT(testing::CountPixels(image, 300, rowTop[1], 700, rowTop[1] + 30, light), 2000);
  EXPECT_LT(testing::CountPixels(image, 300, rowTop[0], 700, rowTop[0] + 30, light), 100);
  EXPECT_LT(testing::CountPixels(image, 300, rowTop[2], 700, rowTop[2] + 30, light), 100);

  // The time limit's bar (50, 568, 700 x 8) runs from green to red and shortens from the right.
  auto barLength = [](const RgbaImage& shot, bool* greenish) {
    int length = 0, green = 0, red = 0;
    for (int x = 50; x < 750; ++x) {
      uint32_t c = shot.pixels[static_cast<size_t>(571) * shot.width + x];
      int r = static_cast<int>(c >> 16 & 0xFF), g = static_cast<int>(c >> 8 & 0xFF), b = static_cast<int>(c & 0xFF);
      if (b < 40 && r + g > 200) {
        ++length;
        green += g;
        red += r;
      }
    }
    *greenish = green > red;
    return length;
  };
  bool earlyGreen = false, lateGreen = true;
  int earlyLength = barLength(testing::LoadScreenshot(early), &earlyGreen);
  int lateLength = barLength(testing::LoadScreenshot(late), &lateGreen);
  EXPECT_GT(earlyLength, 500);
  EXPECT_LT(lateLength, earlyLength - 200);
  EXPECT_GT(lateLength, 50);
  EXPECT_TRUE(earlyGreen);
  EXPECT_FALSE(lateGreen);
}

}  // namespace
}  // namespace qvx
