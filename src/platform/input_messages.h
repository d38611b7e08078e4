// The shapes of the input and window messages, written once so that the SDL adapter and the headless
// back end's scripted input produce exactly the same messages. Coordinates are game-screen pixels.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/win_messages.h"

namespace qvx {

// Mouse buttons as the engine numbers them.
constexpr int kMouseLeft = 0;
constexpr int kMouseRight = 1;
constexpr int kMouseMiddle = 2;

// The modifier keys held while an input message is made.
struct HeldModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
};

// The MK_* bits of a mouse message: the held buttons (bit i = engine button i) and Shift/Ctrl.
uint64_t MouseKeyBits(unsigned heldButtons, const HeldModifiers& modifiers);
constexpr unsigned MouseButtonBit(int button) { return 1u << button; }

// Limits a coordinate to what a 16-bit message field can carry, so that a far-off position reads as
// far off instead of wrapping around (65535 would read as -1).
int ClampToPointRange(int64_t value);
// MakePointParam after clamping both coordinates.
int64_t ClampedPointParam(int64_t x, int64_t y);

WindowMessage MouseMoveMessage(uint64_t mouseKeys, int gameX, int gameY);
// WM_LBUTTONDOWN ... WM_MBUTTONUP; `mouseKeys` holds the buttons as they are after the change.
WindowMessage MouseButtonMessage(int button, bool down, uint64_t mouseKeys, int gameX, int gameY);
// WM_MOUSEWHEEL: WHEEL_DELTA per step (positive away from the user) in the signed high 16 bits of
// wparam, the MK_* bits in the low 16 bits, the cursor in lparam.
WindowMessage MouseWheelMessage(int steps, uint64_t mouseKeys, int gameX, int gameY);
// What the window system asks before a mouse message inside the client area.
WindowMessage SetCursorMessage(uint32_t mouseMessage);

// Key messages for one key event: WM_KEYDOWN/UP, or WM_SYSKEYDOWN/UP for Alt itself, F10 and keys
// pressed while Alt is held (without Ctrl), as the window system does. A non-system key down of
// Backspace, Tab, Enter or Escape is followed by its WM_CHAR, as TranslateMessage would add it.
// lparam: repeat count 1, bit 29 while Alt is held, bit 30 for a repeat or a release, bit 31 for a
// release. Keys outside 1..254 make no message.
void AppendKeyMessages(int virtualKey, bool down, bool repeat, const HeldModifiers& modifiers,
                       std::vector<WindowMessage>* out);

// One WM_CHAR per byte of CP932 text (a double-byte character arrives as lead byte, then trail byte).
void AppendCharMessages(std::string_view cp932, std::vector<WindowMessage>* out);
// Typed UTF-8 text: each character converted to CP932 on its own; characters without a CP932 form
// and control characters are dropped.
void AppendTextMessages(std::string_view utf8, std::vector<WindowMessage>* out);

WindowMessage MoveMessage(int clientX, int clientY);
WindowMessage SizeMessage(uint64_t kind, int clientWidth, int clientHeight);
WindowMessage ActivateAppMessage(bool active);

}  // namespace qvx
