// The sample game's scene as a player sees it: headless playthroughs with scripted clicks. The
// second message page (name, red colour markup, ruby over kanji, the player's name) is compared
// with a stored picture; a second playthrough with the skip key held passes the messages read in the
// first and stops at the first unread one.
//
// After a deliberate change of the sample's look, QVX_UPDATE_GOLDEN=1 writes the stored picture anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/name_list.h"
#include "graphics/png_file.h"
#include "persist/system_file.h"
#include "shell/headless_run.h"
#include "shell/test_game_folder.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

using testing::LoadScreenshot;
using testing::ReadWholeFile;
using testing::ShellQuote;

// Runs the sample headless; false with the output when it failed.
bool RunSample(const fs::path& input, int frames, const std::string& shots, std::string* output) {
  testing::QvxRun run = testing::RunSampleHeadless(frames, input, shots);
  *output = run.output;
  return run.ok();
}

struct Box {
  int x0, y0, x1, y1;
};

// Pixels of a region that pass a colour test.
template <typename Test>
int CountPixels(const RgbaImage& image, Box box, Test test) {
  return testing::CountPixels(image, box.x0, box.y0, box.x1, box.y1, test);
}

// Where the sample's message mode puts things (sample/init/PrintMessage.xtx).
constexpr Box kNameArea = {60, 386, 200, 416};
constexpr Box kFirstLine = {48, 448, 760, 474};
constexpr Box kRubyAboveFirstWordOfLineTwo = {48, 472, 100, 483};
// The part of the message box that holds the name and the text (the sample's pictures keep to the
// right of it).
constexpr Box kTextArea = {24, 384, 540, 560};
// The pictogram "#心" after the 16 cells of the second line (its picture comes from the sample's
// pictogram sheet, which is compared by the font tests, not here).
constexpr Box kPictogramCell = {48 + 16 * 25, 480, 48 + 17 * 25 + 2, 510};

bool IsOrangeName(int r, int g, int b) { return r > 200 && g > 110 && g < 200 && b < 140; }
bool IsBlueName(int r, int g, int b) { return b > 200 && r < 170 && g > 150; }

class SampleMessageTest : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& text) {
    fs::path path = folder_.root() / name;
    std::ofstream(path) << text;
    return path;
  }
  testing::TestGameFolder folder_;  // the user folder (and so the system file) lives inside it
};

TEST_F(SampleMessageTest, SecondPageShowsNameColourRubyAndThePlayersName) {
  // Page 1 is complete by frame 40; the click moves on to page 2, which is complete by frame 75.
  fs::path input = Write("clicks.txt", "40 click 400 300\n");
  fs::path shot = folder_.root() / "page2.png";
  std::string output;
  ASSERT_TRUE(RunSample(input, 80, "--shot 75:" + ShellQuote(shot.string()), &output)) << output;
  RgbaImage image = LoadScreenshot(shot);
  ASSERT_EQ(image.width, 800);
  ASSERT_EQ(image.height, 600);

  // The speaker's name in its colour from spt\namecol.xtx.
  EXPECT_GT(CountPixels(image, kNameArea, IsOrangeName), 40);
  // "#赤桜#白" in the first line: red text, and white text around it.
  EXPECT_GT(CountPixels(image, kFirstLine, [](int r, int g, int b) { return r > 200 && g < 90 && b < 90; }), 30);
  EXPECT_GT(CountPixels(image, kFirstLine, [](int r, int g, int b) { return r > 230 && g > 230 && b > 230; }), 300);
  // The ruby over "大木" at the start of the second line: small light text in the gap above it.
  EXPECT_GT(CountPixels(image, kRubyAboveFirstWordOfLineTwo,
                        [](int r, int g, int b) { return r > 180 && g > 180 && b > 180; }),
            10);

  // A pictogram is drawn in its cell.
  EXPECT_GT(CountPixels(image, kPictogramCell, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }), 20);

  // The text of the message box against the stored picture. The box is translucent, so what lies
  // under it may change with the sample's pictures: the comparison takes the lit pixels (text, ruby,
  // name) of the text area only. Glyph edges may differ a little between font builds: 2% may differ.
  fs::path golden = fs::path(QVX_SOURCE_DIR) / "tests" / "scenario" / "data" / "sample_message_page2.png";
  if (std::getenv("QVX_UPDATE_GOLDEN") != nullptr) {
    fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "stored picture written: " << golden;
  }
  RgbaImage expected = LoadScreenshot(golden);
  ASSERT_EQ(expected.width, image.width);
  ASSERT_EQ(expected.height, image.height);
  auto lit = [](uint32_t c) { return std::max({c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF}) > 200; };
  int different = 0, litPixels = 0;
  for (int y = kTextArea.y0; y < kTextArea.y1; ++y) {
    for (int x = kTextArea.x0; x < kTextArea.x1; ++x) {
      if (x >= kPictogramCell.x0 && x < kPictogramCell.x1 && y >= kPictogramCell.y0 && y < kPictogramCell.y1) continue;
      size_t i = static_cast<size_t>(y) * 800 + x;
      litPixels += lit(expected.pixels[i]);
      different += lit(image.pixels[i]) != lit(expected.pixels[i]);
    }
  }
  EXPECT_GT(litPixels, 2000);
  EXPECT_LE(different, litPixels / 50) << different << " pixels differ of " << litPixels << " lit";
}

TEST_F(SampleMessageTest, SkipPassesReadMessagesAndStopsAtTheFirstUnreadOne) {
  // First playthrough: pages 1 and 2 are read (clicked through), page 3 (Yuu) is shown, not read.
  fs::path first = Write("first.txt", "40 click 400 300\n80 click 400 300\n");
  std::string output;
  ASSERT_TRUE(RunSample(first, 100, "", &output)) << output;
  // The read marks in the saved system file: script "start" (number 1), messages 1 and 2.
  {
    std::string project = ReadWholeFile(fs::path(QVX_SAMPLE_GAME_DIR) / "spt" / "project.xtx");
    CNameList scripts;
    scripts.LoadFromBytes(reinterpret_cast<const uint8_t*>(project.data()), project.size());
    ASSERT_EQ(std::string(scripts.GetToken(1)), "start");
    std::string bytes = ReadWholeFile(folder_.dataHome() / "qvx" / "qvx-sample" / "sav" / "sysfile.sav");
    CCommonSystemFile file;
    file.SetScriptCount(scripts.GetCount());
    file.ComputeFlagLayout();
    ASSERT_TRUE(file.LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        << file.LastLoadError();
    EXPECT_TRUE(file.IsMessageRead(1, 1));
    EXPECT_TRUE(file.IsMessageRead(1, 2));
    EXPECT_FALSE(file.IsMessageRead(1, 3));
  }

  // Second playthrough in the same user folder with the skip key held from frame 10: it passes the
  // two read pages and stops at page 3, whose speaker's name is blue.
  fs::path hold = Write("hold.txt", "10 keydown Ctrl\n");
  fs::path shot = folder_.root() / "skipped.png";
  output.clear();
  ASSERT_TRUE(RunSample(hold, 60, "--shot 55:" + ShellQuote(shot.string()), &output)) << output;
  RgbaImage image = LoadScreenshot(shot);
  EXPECT_GT(CountPixels(image, kNameArea, IsBlueName), 40);
  EXPECT_EQ(CountPixels(image, kNameArea, IsOrangeName), 0);

  // A fresh player: skip switched on over the unread page 1 passes just that one and stops at page 2.
  fs::remove_all(folder_.dataHome());
  output.clear();
  ASSERT_TRUE(RunSample(hold, 60, "--shot 55:" + ShellQuote(shot.string()), &output)) << output;
  image = LoadScreenshot(shot);
  EXPECT_GT(CountPixels(image, kNameArea, IsOrangeName), 40);
  EXPECT_GT(CountPixels(image, kFirstLine, [](int r, int g, int b) { return r > 200 && g < 90 && b < 90; }), 30)
      << "page 2 (with the red word) is shown";
}

}  // namespace
}  // namespace qvx
