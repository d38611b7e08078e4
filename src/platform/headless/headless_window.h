// An in-memory window for tests and automated runs: it keeps what was asked of it, queues messages,
// and takes scripted input that becomes the same messages the SDL back end makes. The window's client
// area is the game screen at 1:1, so window and game coordinates are the same.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>

#include "platform/input_messages.h"
#include "platform/window.h"

namespace qvx {

class HeadlessWindow : public Window {
 public:
  explicit HeadlessWindow(const DisplayInfo& display = DisplayInfo{}) : display_(display) {}

  DisplayInfo QueryDisplay() override { return display_; }
  bool Create(const WindowSpec& spec) override;
  bool Exists() const override { return exists_; }
  void Destroy() override;

  void SetTitle(std::string_view titleCp932) override { titleCp932_ = titleCp932; }
  void Show() override { visible_ = true; }
  void Hide() override { visible_ = false; }
  // Gives the window the focus; WM_ACTIVATEAPP 1 when it did not have it.
  void Focus() override;
  bool IsActive() const override { return active_; }

  void SetFullScreen(bool fullScreen) override { fullScreen_ = fullScreen; }
  bool IsFullScreen() const override { return fullScreen_; }
  // Moves the window; WM_MOVE with the new position when it changed.
  void Move(int x, int y) override;
  void GetPosition(int* x, int* y) const override;

  bool PeekMessage(WindowMessage* message) override;
  void PostMessage(const WindowMessage& message) override { queue_.push_back(message); }

  // False until the cursor was first placed (InjectMouseMove or WarpCursor).
  bool GetCursorPosition(int* x, int* y) const override;
  bool IsMouseButtonDown(int button) const override;
  // Places the cursor and queues the WM_MOUSEMOVE the move makes.
  void WarpCursor(int gameX, int gameY) override { InjectMouseMove(gameX, gameY); }
  void ShowSystemCursor(bool show) override { cursorShown_ = show; }

  // Scripted input. Every call queues what the SDL back end would queue for the same input.
  // The cursor moves to (x, y) in game coordinates (may be off the screen): WM_SETCURSOR when on the
  // screen, then WM_MOUSEMOVE with the held buttons and modifiers.
  void InjectMouseMove(int gameX, int gameY);
  // A button (0 left, 1 right, 2 middle) goes down or up at the cursor: WM_xBUTTONDOWN/UP.
  void InjectButton(int button, bool down);
  // A button changes physically without any message, as a release outside the window does when the
  // window system does not pass it on. IsMouseButtonDown sees it.
  void SetPhysicalButton(int button, bool down);
  // A key (virtual-key code) goes down or up. A second down without an up is an auto-repeat. The
  // left and right Shift, Ctrl and Alt codes count as VK_SHIFT, VK_CONTROL and VK_MENU, and their
  // state drives WM_SYSKEYDOWN (Alt), MK_SHIFT and MK_CONTROL.
  void InjectKey(int virtualKey, bool down);
  // A key press and release.
  void InjectKeyPress(int virtualKey);
  // Wheel steps at the cursor, positive away from the user: WM_MOUSEWHEEL with 120 per step.
  void InjectWheel(int steps);
  // Typed CP932 text: one WM_CHAR per byte.
  void InjectText(std::string_view cp932);
  // The window's close button: WM_CLOSE.
  void InjectClose() { queue_.push_back({win::WM_CLOSE, 0, 0}); }
  // Another application takes or gives back the focus: WM_ACTIVATEAPP.
  void InjectFocus(bool active);

  // What the engine asked for, for tests.
  const WindowSpec& GetSpec() const { return spec_; }
  const std::string& GetTitle() const { return titleCp932_; }
  bool IsVisible() const { return visible_; }
  bool IsSystemCursorShown() const { return cursorShown_; }
  size_t QueuedMessageCount() const { return queue_.size(); }
  void SetDisplay(const DisplayInfo& display) { display_ = display; }

 private:
  HeldModifiers Modifiers() const;
  uint64_t MouseKeys() const { return MouseKeyBits(messageButtons_, Modifiers()); }
  bool IsOnScreen(int x, int y) const;

  DisplayInfo display_;
  WindowSpec spec_;
  std::string titleCp932_;
  bool exists_ = false;
  bool visible_ = false;
  bool active_ = false;
  bool fullScreen_ = false;
  bool cursorShown_ = true;
  int x_ = 0;
  int y_ = 0;
  bool cursorKnown_ = false;
  int cursorX_ = 0;
  int cursorY_ = 0;
  unsigned messageButtons_ = 0;   // buttons as the messages told them
  unsigned physicalButtons_ = 0;  // buttons as they are
  std::array<bool, 256> keysDown_{};
  std::deque<WindowMessage> queue_;
};

}  // namespace qvx
