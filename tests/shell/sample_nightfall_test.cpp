// The sample's effects scene (sample/scripts/nightfall.qvs) played headless: clicks take the story
// through the opening and the crossroads, then the scene runs by its waits alone, so each of its
// steps lies at a fixed frame. Screenshots are compared with the scene's lossless picture sources
// (sample/pictures/make_effect_sources.py): the heat haze moves only its band, the eye cels lie on
// the heroine's face, the lightning's flash frames are white, the mask wipe at half time shows night
// where the mask is bright and day where it is dark, the closing iris has its colour in the corners
// and the scene in its centre, and the run ends on the fill the iris leaves (effect 54).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "graphics/png_file.h"
#include "headless_run.h"
#include "test_game_folder.h"

namespace qvx {
namespace {

namespace fs = std::filesystem;

// Through the opening (four messages, its choice, its answer), the crossroads (its first way, that
// way's message, the warning, the timed choice's first option, its answer). The last click, at frame
// 450, ends the story's messages; the scene's first commands run on frame 451.
constexpr char kClicksToTheScene[] =
    "40 click 400 100\n80 click 400 100\n120 click 400 100\n160 click 400 100\n"
    "190 move 300 438\n200 click 300 438\n240 click 400 100\n280 click 400 100\n"
    "295 move 300 441\n300 click 300 441\n340 click 400 100\n380 click 400 100\n"
    "407 move 300 441\n412 click 300 441\n450 click 400 100\n";
constexpr int kSceneStart = 451;

// The scene's steps by its waits: an effect set on frame F (after that frame's drawing) shows its
// counter c on frame F + c, from counter 1 on.
constexpr int kHaze = kSceneStart + 49;         // the haze at full strength (from its counter 20 on)
constexpr int kBeforeBlink = kSceneStart + 30;  // the blinking, set on S + 1, waits 30 frames
constexpr int kHalfShut = kSceneStart + 32;     // cel 0 on S + 31 .. S + 34
constexpr int kShut = kSceneStart + 36;         // cel 1 on S + 35 .. S + 38
constexpr int kAfterBlink = kSceneStart + 39;
constexpr int kFlashStart = kSceneStart + 60;   // the flash is set: white on its even counters
constexpr int kWipeHalf = kSceneStart + 148;    // set on S + 118: counter 30 of 60
constexpr int kBeforeIris = kSceneStart + 257;  // the night street after the zoom
constexpr int kIrisMiddle = kSceneStart + 279;  // set on S + 258: counter 21 of 40
constexpr int kFillHeld = kSceneStart + 314;    // the fill, before the morning fades in on S + 318
constexpr int kLastFrame = kFillHeld;

// Screen areas that other things cover: the heroine (layer 5 at (320, 180), 160 x 320), the game
// mouse resting at (400, 100), the option button over the window and the message window itself.
struct Box {
  int x0, y0, x1, y1;
  bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};
constexpr Box kHeroine = {320, 180, 480, 500};
constexpr Box kPointer = {396, 96, 436, 140};
constexpr Box kButtons = {570, 334, 790, 372};
constexpr int kWindowTop = 420;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kIrisColour = 0x140A28;  // (20, 10, 40)
constexpr int kIrisX = 400, kIrisY = 240;
constexpr int kEyesX = 376, kEyesY = 227, kCelW = 48, kCelH = 16;  // the eye layer's destination

uint32_t At(const RgbaImage& image, int x, int y) {
  return image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFF;
}

RgbaImage LoadSource(const char* name) {
  return testing::LoadScreenshot(fs::path(QVX_SOURCE_DIR) / "sample" / "pictures" / name);
}

// Calls `check` for every pixel of the screen outside the pointer and the option button.
void ForUncovered(const std::function<void(int, int)>& check) {
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      if (!kPointer.Contains(x, y) && !kButtons.Contains(x, y)) check(x, y);
    }
  }
}

// One headless run serves every test of the suite.
class SampleNightfallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new testing::TestGameFolder;
    shots_ = new std::map<int, RgbaImage>;
    const fs::path input = folder_->root() / "clicks.txt";
    std::ofstream(input) << kClicksToTheScene;
    std::string shots;
    for (int f : {kHaze, kBeforeBlink, kHalfShut, kShut, kAfterBlink, kWipeHalf, kBeforeIris, kIrisMiddle, kFillHeld}) {
      shots += " --shot " + std::to_string(f) + ":" + testing::ShellQuote(ShotPath(f).string());
    }
    for (int f = kFlashStart + 1; f <= kFlashStart + 8; ++f) {
      shots += " --shot " + std::to_string(f) + ":" + testing::ShellQuote(ShotPath(f).string());
    }
    const fs::path state = folder_->root() / "state.json";
    testing::QvxRun run =
        testing::RunSampleHeadless(kLastFrame, input, shots + " --dump-state " + testing::ShellQuote(state.string()));
    output_ = new std::string(run.output);
    exitCode_ = run.exitCode;
    state_ = new std::string(testing::ReadWholeFile(state));
  }
  static void TearDownTestSuite() {
    delete folder_;
    delete shots_;
    delete output_;
    delete state_;
  }
  void SetUp() override { ASSERT_EQ(exitCode_, 0) << *output_; }

  static fs::path ShotPath(int frame) { return folder_->root() / ("frame" + std::to_string(frame) + ".png"); }
  // The screenshot of a frame, loaded once.
  static const RgbaImage& Shot(int frame) {
    auto it = shots_->find(frame);
    if (it == shots_->end()) it = shots_->emplace(frame, testing::LoadScreenshot(ShotPath(frame))).first;
    EXPECT_EQ(it->second.width, 800) << "frame " << frame;
    EXPECT_EQ(it->second.height, 600);
    return it->second;
  }

  static inline testing::TestGameFolder* folder_ = nullptr;
  static inline std::map<int, RgbaImage>* shots_ = nullptr;
  static inline std::string* output_ = nullptr;
  static inline std::string* state_ = nullptr;  // the state dump at the end of the run
  static inline int exitCode_ = -1;
};

TEST_F(SampleNightfallTest, HeatHazeSwaysOnlyItsBand) {
  // The band is rows 250 .. 469; the heroine lies above the haze's layer and stays whole.
  const RgbaImage& shot = Shot(kHaze);
  const RgbaImage day = LoadSource("bg_street.png");
  ASSERT_EQ(day.width, 800);
  int aboveChanged = 0, bandChanged = 0;
  for (int y = 0; y < kWindowTop; ++y) {
    for (int x = 0; x < 800; ++x) {
      if (kHeroine.Contains(x, y) || kPointer.Contains(x, y) || kButtons.Contains(x, y)) continue;
      const bool changed = At(shot, x, y) != At(day, x, y);
      (y < 250 ? aboveChanged : bandChanged) += changed ? 1 : 0;
    }
  }
  EXPECT_EQ(aboveChanged, 0);
  // The windows' edges move and blend with their copies on every row of the band that has them.
  EXPECT_GT(bandChanged, 3000);
}

TEST_F(SampleNightfallTest, EyeCelsLieOnTheHeroinesFace) {
  // The cels are drawn opaque at the eye layer's destination, so the shots show them byte for byte.
  const RgbaImage sheet = LoadSource("ef_eyes.png");
  ASSERT_EQ(sheet.width, 2 * kCelW);
  ASSERT_EQ(sheet.height, kCelH);
  const auto showsCel = [&](const RgbaImage& shot, int cel) {
    for (int y = 0; y < kCelH; ++y) {
      for (int x = 0; x < kCelW; ++x) {
        if (At(shot, kEyesX + x, kEyesY + y) != At(sheet, cel * kCelW + x, y)) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(showsCel(Shot(kHalfShut), 0));
  EXPECT_TRUE(showsCel(Shot(kShut), 1));
  // Between blinks her picture's own open eyes show: the left eye's centre (picture (65, 55)) is dark.
  for (int frame : {kBeforeBlink, kAfterBlink}) {
    SCOPED_TRACE(frame);
    const RgbaImage& open = Shot(frame);
    EXPECT_FALSE(showsCel(open, 0));
    EXPECT_FALSE(showsCel(open, 1));
    const uint32_t eye = At(open, 320 + 65, 180 + 55);
    EXPECT_LT(eye >> 16 & 0xFF, 80u);
    EXPECT_LT(eye >> 8 & 0xFF, 80u);
  }
}

TEST_F(SampleNightfallTest, LightningFlashFramesAreWhite) {
  // Counters 2, 4 and 6 fill the screen (over the message window too: the flash is on layer 15), and
  // counter 8 ends it in a white fill; the odd counters show the street.
  const RgbaImage day = LoadSource("bg_street.png");
  for (int frame = kFlashStart + 1; frame <= kFlashStart + 8; ++frame) {
    SCOPED_TRACE(frame);
    const RgbaImage& shot = Shot(frame);
    const bool white = (frame - kFlashStart) % 2 == 0;  // the counter is even
    int notWhite = 0;
    ForUncovered([&](int x, int y) { notWhite += At(shot, x, y) != kWhite ? 1 : 0; });
    if (white) {
      EXPECT_EQ(notWhite, 0);
    } else {
      EXPECT_EQ(At(shot, 100, 50), At(day, 100, 50));
      EXPECT_GT(notWhite, 400000);
    }
  }
}

TEST_F(SampleNightfallTest, MaskWipeAtHalfTimeShowsNightWhereTheMaskIsBright) {
  // Softness 4 at 50 %: the weight is v = 4 M - 384 held to 0 .. 255, so a mask byte of 160 or
  // more gives 255, (day + 255 night) >> 8 for each byte, and 96 or less gives 0, the day picture.
  const RgbaImage& shot = Shot(kWipeHalf);
  const RgbaImage day = LoadSource("bg_street.png"), night = LoadSource("bg_night.png"),
                  mask = LoadSource("ef_dusk.png");
  const auto mostlyNight = [&](int x, int y) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      out |= (((At(day, x, y) >> shift & 0xFF) + 255 * (At(night, x, y) >> shift & 0xFF)) >> 8) << shift;
    }
    return out;
  };
  int nights = 0, days = 0, wrong = 0;
  for (int y = 0; y < kWindowTop; ++y) {
    for (int x = 0; x < 800; ++x) {
      if (kHeroine.Contains(x, y) || kPointer.Contains(x, y) || kButtons.Contains(x, y)) continue;
      const uint32_t m = At(mask, x, y) & 0xFF;
      if (m >= 160) {
        ++nights;
        wrong += At(shot, x, y) != mostlyNight(x, y) ? 1 : 0;
      } else if (m <= 96) {
        ++days;
        wrong += At(shot, x, y) != At(day, x, y) ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(nights, 100000);
  EXPECT_GT(days, 10000);
  // The sky's top row is night and the kerb's row day, and the two pictures differ there.
  EXPECT_NE(At(day, 100, 10), At(night, 100, 10));
  EXPECT_NE(At(day, 100, 410), At(night, 100, 410));
}

TEST_F(SampleNightfallTest, IrisHasItsColourInTheCornersAndTheSceneInItsCentre) {
  const RgbaImage& before = Shot(kBeforeIris);
  const RgbaImage& iris = Shot(kIrisMiddle);
  // The radius at counter 21: 540 - 540 x 21 / 40 rounded half away from zero, 256. The centre row
  // is filled up to column 400 - 256 and from 400 + 256 on.
  constexpr int radius = 256;
  EXPECT_EQ(At(iris, kIrisX - radius, kIrisY), kIrisColour);
  EXPECT_NE(At(iris, kIrisX - radius + 1, kIrisY), kIrisColour);
  EXPECT_EQ(At(iris, kIrisX + radius, kIrisY), kIrisColour);
  EXPECT_NE(At(iris, kIrisX + radius - 1, kIrisY), kIrisColour);
  // Beyond the radius (and a pixel of rounding) the colour, over the message window as well; inside
  // it the scene as it stood before the iris (the eyes left out: she may be blinking).
  int outsideWrong = 0, insideWrong = 0, inside = 0;
  ForUncovered([&](int x, int y) {
    const double d = std::hypot(x - kIrisX, y - kIrisY);
    if (d > radius + 1) {
      outsideWrong += At(iris, x, y) != kIrisColour ? 1 : 0;
    } else if (d < radius - 1 && !(y >= kEyesY && y < kEyesY + kCelH && x >= kEyesX && x < kEyesX + kCelW)) {
      ++inside;
      insideWrong += At(iris, x, y) != At(before, x, y) ? 1 : 0;
    }
  });
  EXPECT_EQ(outsideWrong, 0);
  EXPECT_EQ(insideWrong, 0);
  EXPECT_GT(inside, 150000);
  for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}}) EXPECT_EQ(At(iris, x, y), kIrisColour);
}

TEST_F(SampleNightfallTest, RunEndsOnTheFillTheIrisLeaves) {
  // The whole screen is the iris colour, and the state dump names the layers as the scene left them:
  // the iris became a fill (54), the wipe holds at its end, the night and the mask stay hidden
  // buffers, the eyes keep blinking and the zoom is gone.
  int notFill = 0;
  const RgbaImage& shot = Shot(kFillHeld);
  ForUncovered([&](int x, int y) { notFill += At(shot, x, y) != kIrisColour ? 1 : 0; });
  EXPECT_EQ(notFill, 0);
  const char* lines[] = {
      R"({"layer": 15, "active": 1, "picture": "", "effect": 54, "counter": 40, "total": 40})",
      R"({"layer": 0, "active": 1, "picture": "bg\\bg_street", "effect": 60, "counter": 60, "total": 60})",
      R"({"layer": 2, "active": 1, "picture": "bg\\bg_night", "effect": 66, "counter": 1, "total": 1})",
      R"({"layer": 3, "active": 1, "picture": "ef\\ef_dusk", "effect": 66, "counter": 1, "total": 1})",
      R"({"layer": 6, "active": 1, "picture": "ef\\ef_eyes", "effect": 98,)",
      R"({"layer": 10, "active": 0,)",
  };
  for (const char* line : lines) EXPECT_NE(state_->find(line), std::string::npos) << line << "\n" << *state_;
  // Only the iris's layer fills.
  size_t fills = 0;
  for (size_t at = state_->find("\"effect\": 54,"); at != std::string::npos;
       at = state_->find("\"effect\": 54,", at + 1)) {
    ++fills;
  }
  EXPECT_EQ(fills, 1u);
}

}  // namespace
}  // namespace qvx
