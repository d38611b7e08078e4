// The time limit's bar, colour, frames and digits as geometry: what is left of the bar in each
// direction, the colour running from start to end, the frame runs (plain and cross-faded), where a
// frame lies in its picture, and picture counts of 0 or 1 that must not divide by zero.
#include "scenario/choice_timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/name_list.h"
#include "graphics/dwq_format.h"
#include "graphics/graphics_startup.h"
#include "graphics/screen.h"
#include "shell/test_game_folder.h"

namespace qvx {
namespace {

TEST(ChoiceTimerTest, BarKeepsItsSidePerDirection) {
  struct Case {
    int direction;
    TimerBarRect expected;
  };
  // A 100 x 40 bar at (10, 20) with a quarter of the time left.
  const TimerTenths quarter = ToTimerTenths(2500, 10000);
  const Case cases[] = {
      {0, {10, 50, 100, 10, 0, 30}},  // the bottom stays
      {1, {10, 20, 25, 40, 0, 0}},    // the left stays
      {2, {10, 20, 100, 10, 0, 0}},   // the top stays
      {3, {85, 20, 25, 40, 75, 0}},   // the right stays
      {7, {10, 20, 25, 40, 0, 0}},    // unknown: as the left
  };
  for (const Case& c : cases) {
    TimerBarRect r = ComputeTimerBar(10, 20, 100, 40, c.direction, quarter);
    EXPECT_EQ(r.x, c.expected.x) << c.direction;
    EXPECT_EQ(r.y, c.expected.y) << c.direction;
    EXPECT_EQ(r.width, c.expected.width) << c.direction;
    EXPECT_EQ(r.height, c.expected.height) << c.direction;
    EXPECT_EQ(r.srcX, c.expected.srcX) << c.direction;
    EXPECT_EQ(r.srcY, c.expected.srcY) << c.direction;
  }
  // Full at the start, empty at the end.
  EXPECT_EQ(ComputeTimerBar(0, 0, 100, 40, 1, ToTimerTenths(5000, 5000)).width, 100);
  EXPECT_EQ(ComputeTimerBar(0, 0, 100, 40, 1, ToTimerTenths(0, 5000)).width, 0);
  // A limit under a tenth of a second still divides by at least 1.
  EXPECT_EQ(ComputeTimerBar(0, 0, 100, 40, 1, ToTimerTenths(50, 50)).width, 0);
}

TEST(ChoiceTimerTest, ColourRunsFromStartToEnd) {
  EXPECT_EQ(TimerChannel(0, 255, ToTimerTenths(5000, 5000)), 0);
  EXPECT_EQ(TimerChannel(0, 255, ToTimerTenths(2500, 5000)), 127);
  EXPECT_EQ(TimerChannel(0, 255, ToTimerTenths(0, 5000)), 255);
  EXPECT_EQ(TimerChannel(255, 0, ToTimerTenths(0, 5000)), 0);
  // Time left past the limit (a restored value) counts as the start.
  EXPECT_EQ(TimerChannel(0, 255, ToTimerTenths(9000, 5000)), 0);
}

TEST(ChoiceTimerTest, FrameRuns) {
  // Type 3: the last frame at the start, frame 0 at the end.
  EXPECT_EQ(TimerFrame(5, ToTimerTenths(5000, 5000)), 4);
  EXPECT_EQ(TimerFrame(5, ToTimerTenths(2000, 5000)), 2);
  EXPECT_EQ(TimerFrame(5, ToTimerTenths(0, 5000)), 0);
  EXPECT_EQ(TimerFrame(0, ToTimerTenths(3000, 5000)), 0);
  // Type 4: 5 frames over 50 tenths, a step of 12 tenths.
  TimerBlend b = TimerBlendFrame(5, ToTimerTenths(3000, 5000));
  EXPECT_EQ(b.frame, 2);
  EXPECT_EQ(b.next, 3);
  EXPECT_EQ(b.percent, (12 - 30 % 12) * 100 / 12);
  b = TimerBlendFrame(5, ToTimerTenths(5000, 5000));
  EXPECT_EQ(b.frame, 4);
  EXPECT_EQ(b.next, 4);
  // One frame (or none): no step between frames, and no division by zero.
  for (int frames : {0, 1}) {
    b = TimerBlendFrame(frames, ToTimerTenths(2000, 5000));
    EXPECT_EQ(b.frame, 0);
    EXPECT_EQ(b.next, 0);
  }
}

TEST(ChoiceTimerTest, FramePlaceInColumnsAndRows) {
  int x = -1, y = -1;
  TimerFramePlace(5, 32, 16, 128, &x, &y);  // four columns
  EXPECT_EQ(x, 32);
  EXPECT_EQ(y, 16);
  TimerFramePlace(3, 0, 16, 128, &x, &y);  // a frame width of 0: one column
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 48);
  TimerFramePlace(2, 200, 10, 100, &x, &y);  // frames wider than the picture: one column
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 20);
}

TEST(ChoiceTimerTest, FractionDisplayMatchesItsDigits) {
  EXPECT_EQ(1234 % 1000 / TimerFractionDivisor(3), 2);    // tenths, one digit
  EXPECT_EQ(1234 % 1000 / TimerFractionDivisor(4), 23);   // hundredths, two digits
  EXPECT_EQ(1234 % 1000 / TimerFractionDivisor(5), 234);  // thousandths, three digits
}

// The timer drawn into a small screen from pictures written into a test game folder.
class ChoiceTimerDrawTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 80, kHeight = 40;
  void SetUp() override { ASSERT_TRUE(InitGraphics(kWidth, kHeight, GraphicsSettings{})); }
  void TearDown() override { ShutdownGraphics(); }

  // A picture of `columns` x `rows` cells of w x h, cell k filled with colour(k), fully opaque.
  template <typename Colour>
  void WritePicture(const std::string& name, int columns, int rows, int w, int h, Colour colour) {
    dwq::Picture32 picture;
    picture.width = columns * w;
    picture.height = rows * h;
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    picture.mask.assign(picture.pixels.size(), 255);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        picture.pixels[static_cast<size_t>(y) * picture.width + x] = colour(y / h * columns + x / w);
      }
    }
    std::vector<uint8_t> bytes = dwq::WritePlain24(picture, {});
    folder_.WriteBytes("dwq/sys/" + name + ".dwq", std::string(bytes.begin(), bytes.end()));
  }
  void Prepare(ChoiceTimer* timer, const std::string& setup) {
    CNameList list;
    list.LoadFromBytes(reinterpret_cast<const uint8_t*>(setup.data()), setup.size());
    SelectMessageSettings settings;
    settings.Read(list);
    timer->Prepare(settings);
    std::fill(GetScreenBuffer(), GetScreenBuffer() + kWidth * kHeight, 0u);
  }
  uint32_t Pixel(int x, int y) { return GetScreenBuffer()[y * kWidth + x]; }

  testing::TestGameFolder folder_;
};

TEST_F(ChoiceTimerDrawTest, ColourBarFillsWhatIsLeftInItsColour) {
  ChoiceTimer timer;
  Prepare(&timer,
          "timerPrintType 1\r\ntimerPrintX 10\r\ntimerPrintY 5\r\ntimerPicSizeX 40\r\ntimerPicSizeY 4\r\n"
          "timerBarHoukou 3\r\n");
  timer.Draw(2500, 10000);
  // A quarter left, kept at the right: x 40..49; three quarters of the way from green to red.
  EXPECT_EQ(Pixel(40, 5), 0xBF4000u);
  EXPECT_EQ(Pixel(49, 8), 0xBF4000u);
  EXPECT_EQ(Pixel(39, 5), 0u);
  EXPECT_EQ(Pixel(45, 9), 0u);
}

TEST_F(ChoiceTimerDrawTest, FramesAndTheirCrossFade) {
  // Four 8 x 4 frames in two columns and two rows; frame k is (k + 1) x 0x300000.
  WritePicture("timer", 2, 2, 8, 4, [](int k) { return static_cast<uint32_t>(k + 1) * 0x300000u; });
  ChoiceTimer timer;
  const std::string frames =
      "fileNameTimer timer\r\ntimerPicSizeX 8\r\ntimerPicSizeY 4\r\ntimerPicNumber 4\r\n"
      "timerPrintX 2\r\ntimerPrintY 3\r\n";
  Prepare(&timer, "timerPrintType 3\r\n" + frames);
  struct Case {
    int left;
    int frame;
  };
  for (const Case& c : {Case{5000, 3}, Case{2600, 2}, Case{1200, 0}, Case{0, 0}}) {
    timer.Draw(c.left, 5000);
    EXPECT_EQ(timer.GetLastFrame(), c.frame) << c.left;
    EXPECT_EQ(Pixel(5, 4), static_cast<uint32_t>(c.frame + 1) * 0x300000u) << c.left;
  }
  // Type 4 over 50 tenths and 4 frames: a step of 16 tenths. At 24 tenths, frame 1 at 50 % over frame 2.
  Prepare(&timer, "timerPrintType 4\r\n" + frames);
  timer.Draw(2400, 5000);
  EXPECT_EQ(timer.GetLastFrame(), 1);
  const int red = static_cast<int>(Pixel(5, 4) >> 16);
  EXPECT_GT(red, 0x60 + 8);
  EXPECT_LT(red, 0x90 - 8);
}

TEST_F(ChoiceTimerDrawTest, SecondsAndFractionInDigits) {
  // Ten 4 x 4 digit glyphs; glyph d is (d + 1) x 0x101010.
  WritePicture("digits", 10, 1, 4, 4, [](int d) { return static_cast<uint32_t>(d + 1) * 0x101010u; });
  ChoiceTimer timer;
  Prepare(&timer,
          "timerPrintType 0\r\ntimerTimePrintFlag 4\r\nfileNameTimerTime digits\r\n"
          "timerTimeFontSizeX 4\r\ntimerTimeFontSizeY 4\r\ntimerTimeKeta 3\r\ntimerTimeUpzeroFlag 1\r\n"
          "timerTimePrintX 0\r\ntimerTimePrintY 0\r\ntimerTimePrintY2 10\r\ntimerTimeUpzeroFlag2 1\r\n");
  timer.Draw(12345, 20000);
  auto digitAt = [&](int x, int y) { return static_cast<int>((Pixel(x + 1, y + 1) & 0xFF) / 0x10) - 1; };
  // "012" seconds, then hundredths "34" at x = 3 x 4, y = 10.
  EXPECT_EQ(digitAt(0, 0), 0);
  EXPECT_EQ(digitAt(4, 0), 1);
  EXPECT_EQ(digitAt(8, 0), 2);
  EXPECT_EQ(digitAt(12, 10), 3);
  EXPECT_EQ(digitAt(16, 10), 4);
}

}  // namespace
}  // namespace qvx
