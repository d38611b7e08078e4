// The headless window: its queue, its scripted input, and that the input makes the very messages the
// SDL adapter makes for the same actions.
#include "platform/headless/headless_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_messages.h"
#include "window_message_support.h"

namespace qvx {
namespace {

std::vector<WindowMessage> Drain(Window& window) {
  std::vector<WindowMessage> out;
  WindowMessage message;
  while (window.PeekMessage(&message)) out.push_back(message);
  return out;
}

WindowSpec Spec800x600() {
  WindowSpec spec;
  spec.titleCp932 = "qvx";
  spec.x = 40;
  spec.y = 30;
  return spec;
}

// Feeds SDL events to the adapter the way the SDL window does, with the modifier state SDL would
// report for mouse events.
class SdlSide {
 public:
  SdlSide() { context_.viewport = FitGameViewport(800, 600, 800, 600, 800, 600, false); }
  void Send(const SDL_Event& event) { adapter_.Translate(event, context_, &messages_); }
  void SetModifiers(uint16_t modifiers) { context_.modifiers = modifiers; }
  const std::vector<WindowMessage>& messages() const { return messages_; }

 private:
  SdlMessageAdapter adapter_;
  SdlInputContext context_;
  std::vector<WindowMessage> messages_;
};

TEST(HeadlessWindow, ScriptedInputMakesTheSameMessagesAsTheSdlAdapter) {
  using namespace test_events;
  HeadlessWindow headless;
  ASSERT_TRUE(headless.Create(Spec800x600()));
  SdlSide sdl;

  // Move, press left, drag off the window, release there.
  headless.InjectMouseMove(100, 200);
  sdl.Send(Motion(100, 200));
  headless.InjectButton(0, true);
  sdl.Send(Button(true, SDL_BUTTON_LEFT, 100, 200));
  headless.InjectMouseMove(-30, 700);
  sdl.Send(Motion(-30, 700, SDL_BUTTON_LMASK));
  headless.InjectButton(0, false);
  sdl.Send(Button(false, SDL_BUTTON_LEFT, -30, 700));
  // Back inside; wheel both ways; right and middle buttons.
  headless.InjectMouseMove(5, 6);
  sdl.Send(Motion(5, 6));
  headless.InjectWheel(2);
  sdl.Send(Wheel(2, 5, 6));
  headless.InjectWheel(-1);
  sdl.Send(Wheel(-1, 5, 6));
  headless.InjectButton(1, true);
  sdl.Send(Button(true, SDL_BUTTON_RIGHT, 5, 6));
  headless.InjectButton(2, true);
  sdl.Send(Button(true, SDL_BUTTON_MIDDLE, 5, 6));
  headless.InjectButton(2, false);
  sdl.Send(Button(false, SDL_BUTTON_MIDDLE, 5, 6));
  headless.InjectButton(1, false);
  sdl.Send(Button(false, SDL_BUTTON_RIGHT, 5, 6));
  // Shift and Ctrl held while the mouse moves; a letter; Enter with repeat.
  headless.InjectKey(win::VK_LSHIFT, true);
  sdl.Send(Key(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT));
  headless.InjectKey(win::VK_CONTROL, true);
  sdl.Send(Key(true, SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_LSHIFT | KMOD_RCTRL));
  sdl.SetModifiers(KMOD_LSHIFT | KMOD_RCTRL);
  headless.InjectMouseMove(7, 8);
  sdl.Send(Motion(7, 8));
  headless.InjectKey(win::VK_CONTROL, false);
  sdl.Send(Key(false, SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_LSHIFT));
  headless.InjectKey(win::VK_SHIFT, false);
  sdl.Send(Key(false, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0));
  sdl.SetModifiers(0);
  headless.InjectKeyPress('Q');
  sdl.Send(Key(true, SDL_SCANCODE_Q, SDLK_q));
  sdl.Send(Key(false, SDL_SCANCODE_Q, SDLK_q));
  headless.InjectKey(win::VK_RETURN, true);
  sdl.Send(Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN));
  headless.InjectKey(win::VK_RETURN, true);
  sdl.Send(Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN, 0, true));
  headless.InjectKey(win::VK_RETURN, false);
  sdl.Send(Key(false, SDL_SCANCODE_RETURN, SDLK_RETURN));
  // Alt+Enter.
  headless.InjectKey(win::VK_MENU, true);
  sdl.Send(Key(true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT));
  headless.InjectKeyPress(win::VK_RETURN);
  sdl.Send(Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT));
  sdl.Send(Key(false, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT));
  headless.InjectKey(win::VK_MENU, false);
  sdl.Send(Key(false, SDL_SCANCODE_LALT, SDLK_LALT, 0));
  // Typed text: "aあ" in CP932 on one side, UTF-8 on the other.
  headless.InjectText("a\x82\xA0");
  sdl.Send(Text("a\xE3\x81\x82"));

  std::vector<WindowMessage> fromHeadless = Drain(headless);
  EXPECT_EQ(fromHeadless, sdl.messages());
  EXPECT_GT(fromHeadless.size(), 30u);
}

TEST(HeadlessWindow, TracksTheCursorAndThePhysicalButtons) {
  HeadlessWindow window;
  ASSERT_TRUE(window.Create(Spec800x600()));
  int x = 0;
  int y = 0;
  EXPECT_FALSE(window.GetCursorPosition(&x, &y));  // nobody has placed it yet
  window.InjectMouseMove(-50, 900);
  ASSERT_TRUE(window.GetCursorPosition(&x, &y));
  EXPECT_EQ(x, -50);
  EXPECT_EQ(y, 900);

  window.InjectButton(0, true);
  EXPECT_TRUE(window.IsMouseButtonDown(0));
  EXPECT_FALSE(window.IsMouseButtonDown(1));
  Drain(window);
  // Released outside the window with nobody passing the release on: no message, but the state is up.
  window.SetPhysicalButton(0, false);
  EXPECT_FALSE(window.IsMouseButtonDown(0));
  EXPECT_EQ(window.QueuedMessageCount(), 0u);
  // Messages go on reporting what they last told: the left button is still held for them.
  window.InjectMouseMove(10, 10);
  std::vector<WindowMessage> out = Drain(window);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back().message, win::WM_MOUSEMOVE);
  EXPECT_EQ(out.back().wparam, win::MK_LBUTTON);
  EXPECT_FALSE(window.IsMouseButtonDown(7));
}

TEST(HeadlessWindow, WarpingTheCursorMovesItAndReportsTheMove) {
  HeadlessWindow window;
  ASSERT_TRUE(window.Create(Spec800x600()));
  window.WarpCursor(320, 240);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(window.GetCursorPosition(&x, &y));
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);
  std::vector<WindowMessage> out = Drain(window);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), (WindowMessage{win::WM_MOUSEMOVE, 0, MakePointParam(320, 240)}));
}

TEST(HeadlessWindow, QueueIsFirstInFirstOutAndDestroyQueuesWmDestroyOnce) {
  HeadlessWindow window;
  EXPECT_FALSE(window.Exists());
  ASSERT_TRUE(window.Create(Spec800x600()));
  EXPECT_FALSE(window.Create(Spec800x600()));
  window.PostMessage({win::WM_CLOSE, 0, 0});
  window.InjectKey('A', true);
  window.Destroy();
  window.Destroy();
  EXPECT_FALSE(window.Exists());
  // The quit message the window procedure posts after WM_DESTROY still arrives.
  window.PostMessage({win::WM_QUIT, 0, 0});
  // Input after the window is gone makes nothing.
  window.InjectKey('B', true);
  window.InjectMouseMove(1, 1);
  window.InjectText("x");
  std::vector<WindowMessage> expected = {
      {win::WM_CLOSE, 0, 0}, {win::WM_KEYDOWN, 'A', 1}, {win::WM_DESTROY, 0, 0}, {win::WM_QUIT, 0, 0}};
  EXPECT_EQ(Drain(window), expected);
}

TEST(HeadlessWindow, KeepsWhatTheEngineAskedFor) {
  DisplayInfo display;
  display.bitsPerPixel = 16;
  display.virtualWidth = 1024;
  display.virtualHeight = 768;
  HeadlessWindow window(display);
  EXPECT_EQ(window.QueryDisplay().bitsPerPixel, 16);
  EXPECT_EQ(window.QueryDisplay().virtualWidth, 1024);

  WindowSpec spec = Spec800x600();
  spec.titleCp932 = "\x83\x65\x83\x58\x83\x67";  // katakana "tesuto"
  ASSERT_TRUE(window.Create(spec));
  EXPECT_EQ(window.GetTitle(), spec.titleCp932);
  EXPECT_TRUE(window.IsVisible());
  int x = 0;
  int y = 0;
  window.GetPosition(&x, &y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  window.Move(60, 70);
  window.GetPosition(&x, &y);
  EXPECT_EQ(x, 60);
  EXPECT_EQ(y, 70);
  window.Focus();
  window.Focus();
  EXPECT_TRUE(window.IsActive());
  window.InjectFocus(false);
  EXPECT_FALSE(window.IsActive());
  window.SetFullScreen(true);
  EXPECT_TRUE(window.IsFullScreen());
  window.ShowSystemCursor(false);
  EXPECT_FALSE(window.IsSystemCursorShown());
  std::vector<WindowMessage> expected = {
      {win::WM_MOVE, 0, MakePointParam(60, 70)}, {win::WM_ACTIVATEAPP, 1, 0}, {win::WM_ACTIVATEAPP, 0, 0}};
  EXPECT_EQ(Drain(window), expected);
}

TEST(HeadlessWindow, CloseButtonAsksTheGameToClose) {
  HeadlessWindow window;
  ASSERT_TRUE(window.Create(Spec800x600()));
  window.InjectClose();
  WindowMessage message;
  ASSERT_TRUE(window.PeekMessage(&message));
  EXPECT_EQ(message.message, win::WM_CLOSE);
  EXPECT_TRUE(window.Exists());  // closing is the game's decision
}

TEST(HeadlessPlatform, BundlesAVirtualClockAHeadlessWindowAndConsoleBoxes) {
  std::unique_ptr<Platform> platform = CreateHeadlessPlatform();
  ASSERT_NE(platform, nullptr);
  EXPECT_TRUE(platform->headless);
  EXPECT_NE(dynamic_cast<HeadlessWindow*>(platform->window.get()), nullptr);
  EXPECT_NE(dynamic_cast<ConsoleMessageBoxes*>(platform->messageBoxes.get()), nullptr);
  uint32_t before = platform->clock->NowMs();
  platform->clock->SleepMs(250);
  EXPECT_EQ(platform->clock->NowMs() - before, 250u);
}

}  // namespace
}  // namespace qvx
