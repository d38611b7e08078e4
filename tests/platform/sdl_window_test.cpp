// The SDL window on SDL's dummy video driver: no display needed, but the real SDL event queue.
#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_message_boxes.h"
#include "window_message_support.h"

namespace qvx {
namespace {

// Each test gets a fresh SDL platform on the dummy driver. window_ is borrowed from platform_ and
// lives only as long as it does.
class SdlWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform_ = CreateSdlPlatform();
    ASSERT_NE(platform_, nullptr) << SDL_GetError();
    window_ = dynamic_cast<SdlWindow*>(platform_->window.get());
    ASSERT_NE(window_, nullptr);
  }

  // The position 20,10 set here is what PositionIsTheClientArea reads back. No size is set, so
  // Create falls back on the spec's defaults.
  bool CreateWindow(bool fullScreen = false) {
    WindowSpec spec;
    spec.titleCp932 = "qvx\x95\x57\x8F\x80";  // "qvx標準"
    spec.x = 20;
    spec.y = 10;
    spec.fullScreen = fullScreen;
    return window_->Create(spec);
  }

  std::vector<WindowMessage> Drain() {
    std::vector<WindowMessage> out;
    WindowMessage message;
    while (window_->PeekMessage(&message)) out.push_back(message);
    return out;
  }

  std::unique_ptr<Platform> platform_;
  SdlWindow* window_ = nullptr;
};

TEST(SdlPlatform, IsNullWhenNoVideoDriverCanStart) {
  // A driver name SDL cannot start makes platform creation fail.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  EXPECT_EQ(CreateSdlPlatform(), nullptr);
  // The failed attempt must leave SDL video shut down again, so that the retry below starts from
  // scratch.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  // And SDL can still start afterwards.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // The returned platform is destroyed at the end of this statement.
  EXPECT_NE(CreateSdlPlatform(), nullptr);
}

TEST_F(SdlWindowTest, PlatformBundlesTheSystemClockAndSdlBoxes) {
  EXPECT_FALSE(platform_->headless);
  EXPECT_NE(dynamic_cast<SystemClock*>(platform_->clock.get()), nullptr);
  EXPECT_NE(dynamic_cast<SdlMessageBoxes*>(platform_->messageBoxes.get()), nullptr);
}

TEST_F(SdlWindowTest, DisplayCountsAThirtyTwoBitDesktopAsThirtyTwoBits) {
  // The dummy desktop is XRGB8888: 24 colour bits in 32-bit pixels, which the game must see as 32.
  DisplayInfo display = window_->QueryDisplay();
  EXPECT_EQ(display.bitsPerPixel, 32);
  EXPECT_EQ(display.virtualLeft, 0);
  EXPECT_EQ(display.virtualTop, 0);
  // The dummy driver's desktop is expected at the origin with a 1024x768 size.
  EXPECT_EQ(display.virtualWidth, 1024);
  EXPECT_EQ(display.virtualHeight, 768);
}

TEST_F(SdlWindowTest, CreatesAVisibleResizableWindowWithTheConvertedTitle) {
  ASSERT_TRUE(CreateWindow());
  EXPECT_TRUE(window_->Exists());
  // A second Create while a window exists fails.
  EXPECT_FALSE(CreateWindow());
  SDL_Window* sdl = window_->GetSdlWindow();
  ASSERT_NE(sdl, nullptr);
  uint32_t flags = SDL_GetWindowFlags(sdl);
  EXPECT_EQ(flags & SDL_WINDOW_HIDDEN, 0u);
  EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);
  EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_FALSE(window_->IsFullScreen());
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(sdl, &w, &h);
  // CreateWindow sets no size, so this is the size Create makes from the spec's defaults.
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_STREQ(SDL_GetWindowTitle(sdl), "qvx標準");
  // SetTitle also takes CP932 and converts it to UTF-8 for SDL.
  window_->SetTitle("\x83\x65\x83\x58\x83\x67");
  EXPECT_STREQ(SDL_GetWindowTitle(sdl), "テスト");
}

TEST_F(SdlWindowTest, FullScreenIsDesktopFullScreen) {
  ASSERT_TRUE(CreateWindow(true));
  uint32_t flags = SDL_GetWindowFlags(window_->GetSdlWindow());
  // SDL_WINDOW_FULLSCREEN_DESKTOP includes the FULLSCREEN bit, so the whole mask is compared
  // rather than checked for any bit.
  EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, static_cast<uint32_t>(SDL_WINDOW_FULLSCREEN_DESKTOP));
  EXPECT_TRUE(window_->IsFullScreen());
  window_->SetFullScreen(false);
  EXPECT_FALSE(window_->IsFullScreen());
  EXPECT_EQ(SDL_GetWindowFlags(window_->GetSdlWindow()) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(SdlWindowTest, PostedMessagesComeBeforePendingSdlEvents) {
  ASSERT_TRUE(CreateWindow());
  Drain();
  uint32_t id = SDL_GetWindowID(window_->GetSdlWindow());
  SDL_Event close = test_events::WindowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0, id);
  ASSERT_EQ(SDL_PushEvent(&close), 1);
  // Both messages are posted after the SDL close event was pushed, yet they are drained first. The
  // SDL close then arrives as a third message, a second WM_CLOSE.
  window_->PostMessage({win::WM_APP_MOVIE_EVENT, 5, 6});
  window_->PostMessage({win::WM_CLOSE, 0, 0});
  std::vector<WindowMessage> expected = {{win::WM_APP_MOVIE_EVENT, 5, 6}, {win::WM_CLOSE, 0, 0}, {win::WM_CLOSE, 0, 0}};
  EXPECT_EQ(Drain(), expected);
}

TEST_F(SdlWindowTest, MouseEventsMapThroughThePresentersViewport) {
  ASSERT_TRUE(CreateWindow());
  Drain();
  uint32_t id = SDL_GetWindowID(window_->GetSdlWindow());
  // The presenter draws the game at half size, offset by (100, 50).
  window_->SetGameViewport(100, 50, 400, 300);
  SDL_Event motion = test_events::Motion(300, 200, 0, id);
  SDL_Event press = test_events::Button(true, SDL_BUTTON_LEFT, 99, 49, id);
  SDL_Event wheel = test_events::Wheel(1, 500, 350);
  wheel.wheel.windowID = id;
  ASSERT_EQ(SDL_PushEvent(&motion), 1);
  ASSERT_EQ(SDL_PushEvent(&press), 1);
  ASSERT_EQ(SDL_PushEvent(&wheel), 1);
  // The expected points fit (window - offset + 0.5) * 2; e.g. (300, 200) gives (200.5*2, 150.5*2)
  // = (401, 301). Points left of or above the viewport come out negative and are not clamped. The
  // wheel's step of 120 and MK_LBUTTON reflect one notch with the left button still held from the
  // press.
  std::vector<WindowMessage> expected = {
      {win::WM_SETCURSOR, 0, (0x0200 << 16) | 1},
      {win::WM_MOUSEMOVE, 0, MakePointParam(401, 301)},
      {win::WM_LBUTTONDOWN, win::MK_LBUTTON, MakePointParam(-1, -1)},
      {win::WM_MOUSEWHEEL, (uint64_t{120} << 16) | win::MK_LBUTTON, MakePointParam(801, 601)},
  };
  EXPECT_EQ(Drain(), expected);

  // Without the presenter's rectangle the window fits the game itself (here 1:1).
  window_->ClearGameViewport();
  SDL_Event again = test_events::Motion(300, 200, 0, id);
  ASSERT_EQ(SDL_PushEvent(&again), 1);
  std::vector<WindowMessage> out = Drain();
  ASSERT_FALSE(out.empty());
  // With no viewport set and an 800x600 window for an 800x600 game, window and game points
  // coincide.
  EXPECT_EQ(out.back().lparam, MakePointParam(300, 200));
}

TEST_F(SdlWindowTest, DestroyQueuesWmDestroyOnceAndDropsLaterEvents) {
  ASSERT_TRUE(CreateWindow());
  Drain();
  uint32_t id = SDL_GetWindowID(window_->GetSdlWindow());
  window_->Destroy();
  // A second Destroy is a no-op: only one WM_DESTROY comes out.
  window_->Destroy();
  EXPECT_FALSE(window_->Exists());
  EXPECT_EQ(window_->GetSdlWindow(), nullptr);
  SDL_Event motion = test_events::Motion(1, 1, 0, id);
  // This SDL event targets the destroyed window's id and is dropped, while the posted WM_QUIT
  // still arrives.
  ASSERT_EQ(SDL_PushEvent(&motion), 1);
  window_->PostMessage({win::WM_QUIT, 0, 0});
  std::vector<WindowMessage> expected = {{win::WM_DESTROY, 0, 0}, {win::WM_QUIT, 0, 0}};
  EXPECT_EQ(Drain(), expected);
  int x = 0;
  int y = 0;
  // With no window there is no cursor position to report.
  EXPECT_FALSE(window_->GetCursorPosition(&x, &y));
}

TEST_F(SdlWindowTest, PositionIsTheClientArea) {
  ASSERT_TRUE(CreateWindow());
  int x = 0;
  int y = 0;
  window_->GetPosition(&x, &y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 10);
  // Zero frame and caption sizes mean the reported position is that of the client area itself.
  EXPECT_EQ(window_->QueryDisplay().frameWidth, 0);
  EXPECT_EQ(window_->QueryDisplay().captionHeight, 0);
  window_->Move(200, 150);
  window_->GetPosition(&x, &y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 150);
  // Full screen keeps the framed position for later.
  window_->SetFullScreen(true);
  window_->Move(0, 0);
  window_->SetFullScreen(false);
  window_->GetPosition(&x, &y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 150);
}

}  // namespace
}  // namespace qvx
