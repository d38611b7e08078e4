/*
 * Keeps the headless window's state in members and turns each scripted Inject call into the
 * messages the SDL adapter would build, using the shared helpers from input_messages. Messages go
 * to the end of a queue that PeekMessage drains oldest first. Cursor, buttons and held keys are
 * updated even while no window exists, but their messages are queued only while one does. Two
 * button sets are kept: the one the messages reported, which feeds the MK_* bits, and the physical
 * one, which IsMouseButtonDown reads.
 */
#include "platform/headless/headless_window.h"

#include <vector>

#include "platform/close_signals.h"

namespace qvx {
namespace {

// Only engine buttons 0 to 2 count; the button calls ignore any other number, and
// IsMouseButtonDown reads it as up.
bool IsEngineButton(int button) { return button >= kMouseLeft && button <= kMouseMiddle; }

// The side-specific modifier codes count as the plain ones, as the SDL adapter reports them.
int PlainKey(int virtualKey) {
  switch (virtualKey) {
    case win::VK_LSHIFT:
    case win::VK_RSHIFT:
      return win::VK_SHIFT;
    case win::VK_LCONTROL:
    case win::VK_RCONTROL:
      return win::VK_CONTROL;
    case win::VK_LMENU:
    case win::VK_RMENU:
      return win::VK_MENU;
    default:
      return virtualKey;
  }
}

}  // namespace

// A second Create while the window exists fails and keeps the first spec. A full-screen window
// sits at the origin whatever the spec says. The window starts visible but not active, so the
// first Focus or InjectFocus queues WM_ACTIVATEAPP 1.
bool HeadlessWindow::Create(const WindowSpec& spec) {
  if (exists_) return false;
  spec_ = spec;
  titleCp932_ = spec.titleCp932;
  fullScreen_ = spec.fullScreen;
  x_ = spec.fullScreen ? 0 : spec.x;
  y_ = spec.fullScreen ? 0 : spec.y;
  exists_ = true;
  visible_ = true;
  return true;
}

// Messages queued earlier stay in the queue ahead of WM_DESTROY. The focus is dropped without a
// WM_ACTIVATEAPP 0.
void HeadlessWindow::Destroy() {
  if (!exists_) return;
  exists_ = false;
  visible_ = false;
  active_ = false;
  queue_.push_back({win::WM_DESTROY, 0, 0});
}

void HeadlessWindow::Focus() {
  if (!exists_ || active_) return;
  active_ = true;
  queue_.push_back(ActivateAppMessage(true));
}

void HeadlessWindow::InjectFocus(bool active) {
  // Only a real change of focus queues a message, and only while the window exists.
  if (!exists_ || active_ == active) return;
  active_ = active;
  queue_.push_back(ActivateAppMessage(active));
}

void HeadlessWindow::Move(int x, int y) {
  // A full-screen window ignores moves. Otherwise the position is stored even without a window,
  // but WM_MOVE is queued only while one exists.
  if (fullScreen_ || (x == x_ && y == y_)) return;
  x_ = x;
  y_ = y;
  if (exists_) queue_.push_back(MoveMessage(x, y));
}

void HeadlessWindow::GetPosition(int* x, int* y) const {
  *x = x_;
  *y = y_;
}

bool HeadlessWindow::PeekMessage(WindowMessage* message) {
  // Each peek checks for a close signal and turns it into a WM_CLOSE at the end of the queue, so
  // it arrives after every message already waiting.
  if (TakeCloseSignal()) queue_.push_back({win::WM_CLOSE, 0, 0});
  if (queue_.empty()) return false;
  *message = queue_.front();
  queue_.pop_front();
  return true;
}

bool HeadlessWindow::GetCursorPosition(int* x, int* y) const {
  if (!cursorKnown_) return false;
  *x = cursorX_;
  *y = cursorY_;
  return true;
}

bool HeadlessWindow::IsMouseButtonDown(int button) const {
  // Reads the physical set, so a release made with SetPhysicalButton shows here while the mouse
  // messages still report the button held.
  return IsEngineButton(button) && (physicalButtons_ & MouseButtonBit(button)) != 0;
}

HeldModifiers HeadlessWindow::Modifiers() const {
  HeldModifiers held;
  // Only the plain codes are read, since InjectKey stores the left and right variants under them.
  held.shift = keysDown_[win::VK_SHIFT];
  held.control = keysDown_[win::VK_CONTROL];
  held.alt = keysDown_[win::VK_MENU];
  return held;
}

bool HeadlessWindow::IsOnScreen(int x, int y) const {
  // Half-open bounds from the game size in the spec: with a width of 640, x = 639 is on the screen
  // and x = 640 is off it.
  return x >= 0 && y >= 0 && x < spec_.gameWidth && y < spec_.gameHeight;
}

void HeadlessWindow::InjectMouseMove(int gameX, int gameY) {
  cursorKnown_ = true;
  // The stored cursor is already clamped, so after a move to 40000 GetCursorPosition reports
  // 32767.
  cursorX_ = ClampToPointRange(gameX);
  cursorY_ = ClampToPointRange(gameY);
  if (!exists_) return;
  if (IsOnScreen(cursorX_, cursorY_)) queue_.push_back(SetCursorMessage(win::WM_MOUSEMOVE));
  queue_.push_back(MouseMoveMessage(MouseKeys(), cursorX_, cursorY_));
}

void HeadlessWindow::InjectButton(int button, bool down) {
  if (!IsEngineButton(button)) return;
  // Both button sets change before the message is built, so the MK_* bits show the state after the
  // change: a left down carries MK_LBUTTON and a left up does not.
  SetPhysicalButton(button, down);
  if (down) {
    messageButtons_ |= MouseButtonBit(button);
  } else {
    messageButtons_ &= ~MouseButtonBit(button);
  }
  if (!exists_) return;
  queue_.push_back(MouseButtonMessage(button, down, MouseKeys(), cursorX_, cursorY_));
}

void HeadlessWindow::SetPhysicalButton(int button, bool down) {
  if (!IsEngineButton(button)) return;
  if (down) {
    physicalButtons_ |= MouseButtonBit(button);
  } else {
    physicalButtons_ &= ~MouseButtonBit(button);
  }
}

void HeadlessWindow::InjectKey(int virtualKey, bool down) {
  int key = PlainKey(virtualKey);
  // Only codes 1 to 254 are tracked, the same range AppendKeyMessages accepts.
  if (key <= 0 || key >= 255) return;
  bool repeat = down && keysDown_[key];
  // The key state is updated before Modifiers is read, so an Alt down already counts as Alt held
  // and its lparam gets bit 29, while the Alt release does not.
  keysDown_[key] = down;
  if (!exists_) return;
  std::vector<WindowMessage> messages;
  AppendKeyMessages(key, down, repeat, Modifiers(), &messages);
  queue_.insert(queue_.end(), messages.begin(), messages.end());
}

void HeadlessWindow::InjectKeyPress(int virtualKey) {
  // Both messages go into the queue at once, so the engine sees the down and the up in one pass
  // over the queue.
  InjectKey(virtualKey, true);
  InjectKey(virtualKey, false);
}

void HeadlessWindow::InjectWheel(int steps) {
  // Zero steps queue nothing.
  if (!exists_ || steps == 0) return;
  queue_.push_back(MouseWheelMessage(steps, MouseKeys(), cursorX_, cursorY_));
}

void HeadlessWindow::InjectText(std::string_view cp932) {
  if (!exists_) return;
  std::vector<WindowMessage> messages;
  // The bytes are passed on as they are; this does not check that they form valid CP932.
  AppendCharMessages(cp932, &messages);
  queue_.insert(queue_.end(), messages.begin(), messages.end());
}

}  // namespace qvx
