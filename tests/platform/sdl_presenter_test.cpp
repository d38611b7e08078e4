// The SDL screen presenter on SDL's dummy video driver, where only the software renderer exists: what
// it draws is read back from the window through the renderer.
#include "platform/sdl/sdl_presenter.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_window.h"
#include "window_message_support.h"

namespace qvx {
namespace {

// Never black, different in every pixel of a small screen and for every `seed`.
uint32_t PatternPixel(int x, int y, uint32_t seed) {
  // Multiplying x and y by different odd constants and folding in the seed, then xoring the high
  // bits down at the next line, spreads neighbouring coordinates and seeds apart.
  uint32_t v = (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u) ^ (seed * 97u);
  v ^= v >> 13;
  // The mask keeps 24 colour bits and the OR sets the low bit of each channel, so the result is
  // never 0; e.g. v = 0 gives 0x010101. The scaling test relies on this to tell game pixels from
  // the black letterbox, which reads back as 0.
  return (v & 0x00FFFFFF) | 0x00010101;
}

// Each test gets a fresh SDL platform. Start opens the window first and then the presenter,
// because the presenter's Create fails without a window. screen_ is the game buffer that tests
// fill and hand to CopyToSurface.
class SdlPresenterTest : public testing::Test {
 protected:
  void SetUp() override {
    // The variable must be set before CreateSdlPlatform starts SDL video, so that the dummy driver
    // is chosen.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform_ = CreateSdlPlatform();
    ASSERT_NE(platform_, nullptr) << SDL_GetError();
    // dynamic_cast yields null if the platform holds other window or presenter types, which the
    // asserts below turn into a failed setup.
    window_ = dynamic_cast<SdlWindow*>(platform_->window.get());
    presenter_ = dynamic_cast<CScreenPresenter*>(platform_->presenter.get());
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(presenter_, nullptr);
  }

  void Start(int width, int height) {
    WindowSpec spec;
    spec.titleCp932 = "presenter";
    spec.gameWidth = width;
    spec.gameHeight = height;
    // The window must exist before presenter_->Create, which needs it.
    ASSERT_TRUE(window_->Create(spec));
    ASSERT_TRUE(presenter_->Create(width, height));
    width_ = width;
    height_ = height;
    // The buffer has two rows more than the screen. Fill writes only the first height_ rows, so
    // the two extra rows stay zero.
    screen_.assign(static_cast<size_t>(width) * (height + 2), 0);
  }

  void Fill(uint32_t seed) {
    for (int y = 0; y < height_; ++y) {
      // Row-major with a stride of width_, the same layout ExpectShown indexes.
      for (int x = 0; x < width_; ++x) screen_[static_cast<size_t>(y) * width_ + x] = PatternPixel(x, y, seed);
    }
  }

  // The window's whole drawable area, as 0x00RRGGBB.
  std::vector<uint32_t> ReadWindow(int* outWidth = nullptr, int* outHeight = nullptr) {
    int w = 0;
    int h = 0;
    // The renderer's output size is the window's drawable area in pixels, which may differ from
    // the game size once the window is resized.
    EXPECT_EQ(SDL_GetRendererOutputSize(presenter_->GetRenderer(), &w, &h), 0);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    // RGB888 is 32 bits per pixel, so the pitch is w * 4. A null rectangle reads the whole target.
    EXPECT_EQ(SDL_RenderReadPixels(presenter_->GetRenderer(), nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), w * 4), 0)
        << SDL_GetError();
    // The top byte of RGB888 carries no colour, so it is cleared to compare against PatternPixel's
    // 24-bit values.
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;
    if (outWidth != nullptr) *outWidth = w;
    if (outHeight != nullptr) *outHeight = h;
    return pixels;
  }

  // Presents a whole frame, then checks that the window shows exactly `expected` at 1:1.
  void ExpectShown(const std::vector<uint32_t>& expected) {
    int w = 0;
    int h = 0;
    std::vector<uint32_t> shown = ReadWindow(&w, &h);
    // A 1:1 comparison only makes sense while the window is exactly the game size, which it is
    // right after Start.
    ASSERT_EQ(w, width_);
    ASSERT_EQ(h, height_);
    int wrong = 0;
    // Reporting stops after five wrong pixels so that one bad frame does not flood the log.
    for (int y = 0; y < height_ && wrong < 5; ++y) {
      for (int x = 0; x < width_ && wrong < 5; ++x) {
        size_t i = static_cast<size_t>(y) * width_ + x;
        if (shown[i] != expected[i]) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows " << std::hex << shown[i] << ", expected "
                        << expected[i];
          ++wrong;
        }
      }
    }
  }

  // Draining also lets the window process pending SDL events such as a resize, which the viewport
  // tests need before they query the fit.
  std::vector<WindowMessage> Drain() {
    std::vector<WindowMessage> out;
    WindowMessage message;
    while (window_->PeekMessage(&message)) out.push_back(message);
    return out;
  }

  // platform_ owns the window and the presenter. The two raw pointers are borrowed views that are
  // valid only while platform_ lives.
  std::unique_ptr<Platform> platform_;
  SdlWindow* window_ = nullptr;
  CScreenPresenter* presenter_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> screen_;
};

TEST_F(SdlPresenterTest, SdlPlatformComesWithTheScreenPresenter) {
  // No renderer exists until Create succeeds on a window.
  EXPECT_EQ(presenter_->GetRenderer(), nullptr);
  Start(40, 30);
  EXPECT_NE(presenter_->GetRenderer(), nullptr);
  EXPECT_EQ(presenter_->GetWidth(), 40);
  EXPECT_EQ(presenter_->GetHeight(), 30);
}

TEST_F(SdlPresenterTest, CreateNeedsTheWindowAndASaneSize) {
  // Fails because the window has not been created yet.
  EXPECT_FALSE(presenter_->Create(800, 600));
  WindowSpec spec;
  ASSERT_TRUE(window_->Create(spec));
  // Zero width, negative height and INT_MAX width are each rejected.
  EXPECT_FALSE(presenter_->Create(0, 600));
  EXPECT_FALSE(presenter_->Create(800, -1));
  EXPECT_FALSE(presenter_->Create(INT_MAX, 600));
  // None of the failed calls left a renderer behind.
  EXPECT_EQ(presenter_->GetRenderer(), nullptr);
  EXPECT_TRUE(presenter_->Create(800, 600));
}

TEST_F(SdlPresenterTest, FullCopyShowsTheWholeScreen) {
  Start(131, 77);
  Fill(1);
  // A null list with count 0 and the last argument true uploads the whole buffer.
  presenter_->CopyToSurface(screen_.data(), nullptr, 0, true);
  presenter_->PresentToWindow(false);
  ExpectShown(screen_);
}

TEST_F(SdlPresenterTest, OnlyTheGivenRectanglesAreUploaded) {
  Start(131, 77);
  Fill(1);
  presenter_->CopyToSurface(screen_.data(), nullptr, 0, true);
  std::vector<uint32_t> shown = screen_;
  // Widths 1..67 at odd and even positions and heights: each frame the whole screen buffer changes,
  // but only the rectangle may reach the window.
  for (int w = 1; w <= 67; ++w) {
    SCOPED_TRACE(w);
    // x = (w*7) % (132 - w) lies in 0..131-w, so the rectangle fits horizontally; e.g. w = 67
    // gives 469 % 65 = 14, ending at 81. y lies in 0..59 and h in 1..17, so y + h is at most 76,
    // inside 77 rows.
    PresentRect rect{(w * 7) % (131 - w + 1), (w * 5) % 60, w, 1 + (w * 3) % 17};
    // Repainting the whole buffer with a new seed means any pixel uploaded outside the rectangle
    // would show a wrong value.
    Fill(100 + w);
    presenter_->CopyToSurface(screen_.data(), &rect, 1, false);
    presenter_->PresentToWindow(false);
    // The expected picture changes only inside the rectangle; everything else keeps what earlier
    // frames left.
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
      for (int x = rect.x; x < rect.x + rect.w; ++x)
        shown[static_cast<size_t>(y) * 131 + x] = PatternPixel(x, y, 100 + w);
    }
    ExpectShown(shown);
    // Later widths would fail for the same cause, so the loop stops at the first failing one.
    if (HasFailure()) break;
  }
}

TEST_F(SdlPresenterTest, SeveralRectanglesOfOneFrameAllLand) {
  Start(64, 40);
  Fill(1);
  presenter_->CopyToSurface(screen_.data(), nullptr, 0, true);
  std::vector<uint32_t> shown = screen_;
  Fill(2);
  // The rectangles touch the right column, the bottom row and the top edge, and two lie in the
  // middle. None overlap, so the order they are applied in does not matter.
  PresentRect rects[] = {{1, 1, 3, 3}, {60, 0, 4, 40}, {0, 39, 64, 1}, {9, 9, 17, 5}};
  presenter_->CopyToSurface(screen_.data(), rects, 4, false);
  presenter_->PresentToWindow(false);
  for (const PresentRect& r : rects) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) shown[static_cast<size_t>(y) * 64 + x] = PatternPixel(x, y, 2);
    }
  }
  ExpectShown(shown);
}

// Expected clips on a 50x30 screen: {-5,-3,10,8} spans x -5..4 and y -3..4, so it keeps {0,0,5,5}.
// {INT_MIN,7,INT_MAX,1} ends at x = -1 and {INT_MIN+1,...} ends at 0, so both upload nothing.
// {-1,7,INT_MAX,1} ends at INT_MAX-1 and clips to the full row. Cases such as {INT_MAX,...} would
// overflow int if x + w were computed directly, and must still upload nothing.
TEST_F(SdlPresenterTest, RectanglesReachingOutsideAreClipped) {
  struct Case {
    PresentRect given;
    PresentRect uploaded;  // w == 0: nothing
  };
  const Case cases[] = {
      {{-5, -3, 10, 8}, {0, 0, 5, 5}},
      {{45, 25, 100, 100}, {45, 25, 5, 5}},
      {{-100, 10, 1000, 2}, {0, 10, 50, 2}},
      {{50, 0, 10, 10}, {0, 0, 0, 0}},
      {{0, 30, 10, 10}, {0, 0, 0, 0}},
      {{-10, -10, 10, 10}, {0, 0, 0, 0}},
      {{5, 5, 0, 3}, {0, 0, 0, 0}},
      {{5, 5, -3, 3}, {0, 0, 0, 0}},
      {{5, 5, 3, INT_MIN}, {0, 0, 0, 0}},
      {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {0, 0, 0, 0}},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 0, 0}},
      {{INT_MIN, 7, INT_MAX, 1}, {0, 0, 0, 0}},
      {{INT_MIN + 1, 7, INT_MAX, 1}, {0, 0, 0, 0}},
      {{-1, 7, INT_MAX, 1}, {0, 7, 50, 1}},
      {{3, 4, INT_MAX, INT_MAX}, {3, 4, 47, 26}},
  };
  Start(50, 30);
  // Bumping the seed for every case makes each frame differ everywhere from the one before, so a
  // stray upload is visible.
  uint32_t seed = 1;
  Fill(seed);
  presenter_->CopyToSurface(screen_.data(), nullptr, 0, true);
  std::vector<uint32_t> shown = screen_;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.given.x << ", " << c.given.y << ", " << c.given.w << ", " << c.given.h);
    Fill(++seed);
    presenter_->CopyToSurface(screen_.data(), &c.given, 1, false);
    presenter_->PresentToWindow(false);
    const PresentRect& u = c.uploaded;
    // When w and h are 0 both loops are empty, and the window must still show the previous frame
    // unchanged.
    for (int y = u.y; y < u.y + u.h; ++y) {
      for (int x = u.x; x < u.x + u.w; ++x) shown[static_cast<size_t>(y) * 50 + x] = PatternPixel(x, y, seed);
    }
    ExpectShown(shown);
  }
}

// Expected fits for 64x48. At 200x100 the scale is min(3.125, 2.083) = 2.083, giving 133x100 at
// left (200-133)/2 = 33. With integer scaling it floors to 2, giving 128x96 at (36, 2). At 191x144
// the fractional fit is 191x143 (48*2.984 = 143.25), while the integer fit floors 2.98 to 2,
// giving 128x96 at (31, 24). At 48x48 the scale is 0.75 and no whole number fits, so both modes
// give 48x36 at top 6.
TEST_F(SdlPresenterTest, ScalesSharplyIntoALetterboxedViewport) {
  struct Case {
    int windowWidth;
    int windowHeight;
    bool integer;
    int left;
    int top;
    int width;
    int height;
  };
  // Game screen 64x48 (4:3).
  const Case cases[] = {
      {64, 48, false, 0, 0, 64, 48},
      {64, 48, true, 0, 0, 64, 48},
      {128, 96, false, 0, 0, 128, 96},
      {128, 96, true, 0, 0, 128, 96},
      {200, 100, false, 33, 0, 133, 100},
      {200, 100, true, 36, 2, 128, 96},
      {100, 200, false, 0, 62, 100, 75},
      {100, 200, true, 18, 76, 64, 48},
      {150, 150, true, 11, 27, 128, 96},
      {192, 144, true, 0, 0, 192, 144},
      {191, 144, true, 31, 24, 128, 96},
      {191, 144, false, 0, 0, 191, 143},
      // Smaller than the game: no whole-number scale fits, so both shrink the same way.
      {48, 48, true, 0, 6, 48, 36},
      {48, 48, false, 0, 6, 48, 36},
  };
  Start(64, 48);
  Fill(7);
  presenter_->CopyToSurface(screen_.data(), nullptr, 0, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight << (c.integer ? " integer" : ""));
    presenter_->SetIntegerScaling(c.integer);
    // The window is resized directly, and Drain then lets the window see the resize event.
    SDL_SetWindowSize(window_->GetSdlWindow(), c.windowWidth, c.windowHeight);
    Drain();
    // Before the next present the mouse already maps through the fit for the new size.
    GameViewport automatic = window_->GetGameViewport();
    EXPECT_EQ(automatic.left, c.left);
    EXPECT_EQ(automatic.width, c.width);
    // The present computes the viewport it draws into.
    presenter_->PresentToWindow(false);
    const GameViewport& v = presenter_->GetLastViewport();
    EXPECT_EQ(v.left, c.left);
    EXPECT_EQ(v.top, c.top);
    EXPECT_EQ(v.width, c.width);
    EXPECT_EQ(v.height, c.height);
    // After the present, the window's mouse mapping is the same rectangle the presenter drew.
    GameViewport mapped = window_->GetGameViewport();
    EXPECT_EQ(mapped.left, v.left);
    EXPECT_EQ(mapped.top, v.top);
    EXPECT_EQ(mapped.width, v.width);
    EXPECT_EQ(mapped.height, v.height);

    int w = 0;
    int h = 0;
    std::vector<uint32_t> shown = ReadWindow(&w, &h);
    ASSERT_EQ(w, c.windowWidth);
    ASSERT_EQ(h, c.windowHeight);
    int wrong = 0;
    for (int y = 0; y < h && wrong < 5; ++y) {
      for (int x = 0; x < w && wrong < 5; ++x) {
        uint32_t pixel = shown[static_cast<size_t>(y) * w + x];
        bool inside = x >= v.left && x < v.left + v.width && y >= v.top && y < v.top + v.height;
        if (!inside) {
          if (pixel != 0) {
            ADD_FAILURE() << "letterbox pixel (" << x << ", " << y << ") is " << std::hex << pixel;
            ++wrong;
          }
          continue;
        }
        // Both sides being multiples of the game size means a whole scale; e.g. 128x96 gives scale
        // 2, and window pixel (41, 5) in that viewport maps to game pixel ((41-36)/2, (5-2)/2) =
        // (2, 1).
        if (v.width % 64 == 0 && v.height % 48 == 0) {
          // Whole-number scale: every window pixel is exactly its game pixel, no blending.
          int scale = v.width / 64;
          uint32_t expected = PatternPixel((x - v.left) / scale, (y - v.top) / scale, 7);
          if (pixel != expected) {
            ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << pixel << ", expected " << expected;
            ++wrong;
          }
        } else if (pixel == 0) {
          ADD_FAILURE() << "game pixel (" << x << ", " << y << ") is black";
          ++wrong;
        }
      }
    }
  }
}

TEST_F(SdlPresenterTest, NonIntegerScaleOnlyRepeatsGamePixels) {
  // 64x48 into 200x100: 133x100, a scale of about 2.08. Nearest neighbour shows nothing but game
  // pixels, each row of the window a run of the game row it samples.
  Start(64, 48);
  Fill(3);
  presenter_->CopyToSurface(screen_.data(), nullptr, 0, true);
  // 200x100 gives the 133x100 fit traced in the scaling test above.
  SDL_SetWindowSize(window_->GetSdlWindow(), 200, 100);
  Drain();
  presenter_->PresentToWindow(true);
  const GameViewport& v = presenter_->GetLastViewport();
  ASSERT_EQ(v.width, 133);
  int w = 0;
  std::vector<uint32_t> shown = ReadWindow(&w);
  // Every ninth row of the viewport is sampled rather than all 100.
  for (int y = v.top; y < v.top + v.height; y += 9) {
    int gameY = -1;
    // The row's first pixel is matched against column 0 of each game row to learn which game row
    // it samples.
    for (int gy = 0; gy < 48 && gameY < 0; ++gy) {
      if (shown[static_cast<size_t>(y) * w + v.left] == PatternPixel(0, gy, 3)) gameY = gy;
    }
    ASSERT_GE(gameY, 0) << "window row " << y << " starts with no game pixel";
    int gameX = 0;
    for (int x = v.left; x < v.left + v.width; ++x) {
      uint32_t pixel = shown[static_cast<size_t>(y) * w + x];
      // Moving right, a pixel that no longer matches the current game column must be the next
      // column. The assert below then fails if a column was skipped or a foreign colour appears.
      if (pixel != PatternPixel(gameX, gameY, 3)) ++gameX;
      ASSERT_LT(gameX, 64);
      ASSERT_EQ(pixel, PatternPixel(gameX, gameY, 3)) << "window pixel (" << x << ", " << y << ")";
    }
    // Ending on column 63 proves all 64 game columns appear in order. At this scale each column is
    // a run of 2 or 3 window pixels.
    EXPECT_EQ(gameX, 63);
  }
}

TEST_F(SdlPresenterTest, IntegerScalingReachesTheWindowsMouseMapping) {
  Start(64, 48);
  SDL_SetWindowSize(window_->GetSdlWindow(), 200, 100);
  Drain();
  // No present follows, so the window's mapping changes as soon as integer scaling is switched on:
  // 200x100 floors to scale 2, giving 128 wide at left 36.
  presenter_->SetIntegerScaling(true);
  EXPECT_TRUE(presenter_->IsIntegerScaling());
  GameViewport v = window_->GetGameViewport();
  EXPECT_EQ(v.width, 128);
  EXPECT_EQ(v.left, 36);
  // The change is drawn at the next frame: the game is asked to repaint.
  std::vector<WindowMessage> messages = Drain();
  EXPECT_NE(std::find(messages.begin(), messages.end(), WindowMessage{win::WM_PAINT, 0, 0}), messages.end());
}

TEST_F(SdlPresenterTest, DeviceResetUploadsTheWholeScreenAgainAndAsksForARepaint) {
  Start(50, 30);
  Fill(1);
  presenter_->CopyToSurface(screen_.data(), nullptr, 0, true);
  presenter_->PresentToWindow(false);
  Drain();
  // Both SDL reset events must trigger a repaint request and a full re-upload.
  for (uint32_t type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
    SCOPED_TRACE(type);
    SDL_Event reset{};
    reset.type = type;
    ASSERT_EQ(SDL_PushEvent(&reset), 1);
    std::vector<WindowMessage> messages = Drain();
    EXPECT_NE(std::find(messages.begin(), messages.end(), WindowMessage{win::WM_PAINT, 0, 0}), messages.end());
    // A new texture holds nothing yet: even a frame with one small rectangle fills it whole.
    Fill(type);
    PresentRect small{2, 2, 1, 1};
    presenter_->CopyToSurface(screen_.data(), &small, 1, false);
    presenter_->PresentToWindow(false);
    // Only a 1x1 rectangle was given, yet the whole new buffer must show. The first copy after a
    // reset uploads everything.
    ExpectShown(screen_);
    EXPECT_NE(presenter_->GetRenderer(), nullptr);
  }
}

TEST_F(SdlPresenterTest, DestroyingTheWindowFirstReleasesTheRenderer) {
  Start(50, 30);
  window_->Destroy();
  // Destroying the window also drops the presenter's renderer.
  EXPECT_EQ(presenter_->GetRenderer(), nullptr);
  Fill(1);
  // With no renderer, these calls still must return so that the test can go on.
  presenter_->CopyToSurface(screen_.data(), nullptr, 0, true);
  presenter_->PresentToWindow(true);
  // A new window takes a new presenter.
  WindowSpec spec;
  spec.gameWidth = 50;
  spec.gameHeight = 30;
  ASSERT_TRUE(window_->Create(spec));
  // The new window needs a fresh presenter Create before anything shows.
  ASSERT_TRUE(presenter_->Create(50, 30));
  presenter_->CopyToSurface(screen_.data(), nullptr, 0, true);
  presenter_->PresentToWindow(false);
  ExpectShown(screen_);
}

TEST_F(SdlPresenterTest, NothingShowsUntilTheFirstCopy) {
  Start(50, 30);
  presenter_->PresentToWindow(false);
  // Before any CopyToSurface the window reads back as black in every pixel.
  ExpectShown(std::vector<uint32_t>(50 * 30, 0));
}

}  // namespace
}  // namespace qvx
