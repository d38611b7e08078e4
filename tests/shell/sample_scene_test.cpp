// The sample's layer scene played headless: screenshots at chosen frames show the background, the
// masked characters, the one that glides in, the translucent glass panel and the colour-offset disc.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/png_file.h"
#include "headless_run.h"
#include "test_game_folder.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

struct Shot {
  RgbaImage image;
  uint32_t At(int x, int y) const { return image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFF; }
};

int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// One headless run serves every test of the suite.
class SampleSceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new testing::TestGameFolder;
    output_ = new std::string;
    const int frames[] = {3, 10, 40};
    std::string shots;
    for (int f : frames) shots += " --shot " + std::to_string(f) + ":" + testing::ShellQuote(ShotPath(f).string());
    const fs::path state = folder_->root() / "state.json";
    testing::QvxRun run =
        testing::RunSampleHeadless(45, {}, shots + " --dump-state " + testing::ShellQuote(state.string()));
    *output_ = run.output;
    exitCode_ = run.exitCode;
    state_ = new std::string(testing::ReadWholeFile(state));
  }
  static void TearDownTestSuite() {
    delete folder_;
    delete output_;
    delete state_;
  }
  void SetUp() override {
    ASSERT_EQ(exitCode_, 0) << *output_;
    Load(3, &shots_[0]);
    Load(10, &shots_[1]);
    Load(40, &shots_[2]);
  }
  static fs::path ShotPath(int frame) { return folder_->root() / ("scene" + std::to_string(frame) + ".png"); }
  void Load(int frame, Shot* shot) {
    shot->image = testing::LoadScreenshot(ShotPath(frame));
    ASSERT_EQ(shot->image.width, 800) << *output_;
    ASSERT_EQ(shot->image.height, 600);
  }

  static testing::TestGameFolder* folder_;
  static std::string* output_;
  static inline std::string* state_ = nullptr;  // the state dump written at the end
  static inline int exitCode_ = -1;
  Shot shots_[3];  // frames 3, 10, 40
};

testing::TestGameFolder* SampleSceneTest::folder_ = nullptr;
std::string* SampleSceneTest::output_ = nullptr;

constexpr uint32_t kFace = 0xF0C8A0;  // the second character's face and coat (lossless picture)
constexpr uint32_t kCoat = 0x289646;

TEST_F(SampleSceneTest, BackgroundAndStandingCharacters) {
  const Shot& last = shots_[2];
  // The background (packed JPEG): dark blue sky at the top.
  EXPECT_GT(Channel(last.At(400, 0), 0), 0x50);
  EXPECT_LT(Channel(last.At(400, 0), 16), 0x40);
  // The logo on layer 4 at (240, 60): a letter pixel is warm; the sky between the letters shows
  // through its mask.
  EXPECT_GT(Channel(last.At(240 + 40 + 2, 60 + 18 + 30), 16), 0xE0);
  EXPECT_LT(Channel(last.At(240 + 4, 60 + 4), 16), 0x80);
  // The hero on layer 5 at (600, 260): the face is light, the corner of its picture shows the sky.
  EXPECT_GT(Channel(last.At(680, 320), 16), 0xE0);
  EXPECT_EQ(last.At(680, 320), shots_[0].At(680, 320));
}

TEST_F(SampleSceneTest, SecondCharacterGlidesToItsPlace) {
  // It glides from (0, 0) to (260, 300) over 20 frames, from the frame step that ran the script on:
  // the screenshot of frame 10 shows it after 9 frames of its glide, at (117, 135). In its picture
  // the coat starts at row 90 and spans columns 14..106 on row 150; the face's left edge is column 28
  // on row 50.
  const Shot& moving = shots_[1];
  EXPECT_EQ(moving.At(117 + 14, 135 + 150), kCoat);
  EXPECT_NE(moving.At(117 + 13, 135 + 150), kCoat);
  EXPECT_EQ(moving.At(117 + 60, 135 + 90), kCoat);
  EXPECT_NE(moving.At(117 + 60, 135 + 89), kCoat);
  EXPECT_EQ(moving.At(117 + 60, 135 + 75), kFace);
  // At rest from frame 21 on.
  const Shot& last = shots_[2];
  EXPECT_EQ(last.At(260 + 28, 300 + 50), kFace);
  EXPECT_NE(last.At(260 + 27, 300 + 50), kFace);
  EXPECT_EQ(last.At(260 + 60, 300 + 75), kFace);
  EXPECT_NE(moving.At(260 + 60, 300 + 75), kFace);
}

TEST_F(SampleSceneTest, GlassPanelIsTranslucent) {
  // (150, 300) lies under the glass once it stands at (40, 220); at frame 3 only the background is there.
  const uint32_t background = shots_[0].At(150, 300);
  const uint32_t blended = shots_[2].At(150, 300);
  const int glass[3] = {200, 240, 255};
  const int shifts[3] = {16, 8, 0};
  for (int i = 0; i < 3; ++i) {
    const int expected = (glass[i] * 128 + Channel(background, shifts[i]) * 128) >> 8;
    EXPECT_NEAR(Channel(blended, shifts[i]), expected, 1)
        << "channel " << i << " background " << std::hex << background;
  }
  EXPECT_NE(blended, background);
}

TEST_F(SampleSceneTest, DiscIsBrightenedByItsColourOffsets) {
  // The disc (100, 60, 20) at (420, 200) with offsets (100, 100, 40): its centre shows (200, 160, 60)
  // from the first frames on.
  EXPECT_EQ(shots_[2].At(500, 280), 0xC8A03Cu);
  EXPECT_EQ(shots_[0].At(500, 280), 0xC8A03Cu);
}

TEST_F(SampleSceneTest, StateDumpListsEveryLayer) {
  // One line a layer: the glide has ended (idle, its 20 frames counted), the glass stays translucent,
  // the disc holds its offsets, and the layers the scene leaves alone are idle without a picture.
  const char* lines[] = {
      R"({"layer": 6, "active": 1, "picture": "ta\\ta_friend", "effect": 0, "counter": 20, "total": 20})",
      R"({"layer": 8, "active": 1, "picture": "ef\\ef_glass", "effect": 8, "counter": 30, "total": 30})",
      R"({"layer": 9, "active": 1, "picture": "ef\\ef_glow", "effect": 99, "counter": 0, "total": 0})",
      R"({"layer": 12, "active": 0, "picture": "", "effect": 0, "counter": 0, "total": 0})",
  };
  for (const char* line : lines) EXPECT_NE(state_->find(line), std::string::npos) << line << "\n" << *state_;
  size_t layers = 0;
  for (size_t at = state_->find("{\"layer\": "); at != std::string::npos; at = state_->find("{\"layer\": ", at + 1)) {
    ++layers;
  }
  EXPECT_EQ(layers, 16u);
}

}  // namespace
}  // namespace qvx
