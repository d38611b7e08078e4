/*
 * Keeps each mouse button's held, held-last-frame and pressed flags; SetButton records presses,
 * and EndFrame, once per frame, copies held into held-before and clears presses.
 */
#include "base/input_state.h"

namespace qvx {

void CMouseStatus::SetButton(int button, bool down) {
  if (!Valid(button)) return;
  held_[button] = down ? 1 : 0;
  // Pressed is never cleared on release here, so a press and release within one frame still reads
  // as pressed until EndFrame.
  if (down) pressed_[button] = 1;
}

void CMouseStatus::SetHeld(int button, bool down) {
  if (!Valid(button)) return;
  held_[button] = down ? 1 : 0;
}

void CMouseStatus::Reset(bool full) {
  for (int b = 0; b < kMouseButtons; ++b) {
    heldBefore_[b] = 1;
    pressed_[b] = 0;
    if (full) held_[b] = 0;
  }
  if (full) {
    x_ = 0;
    y_ = 0;
    wheel_ = 0;
  }
}

void CMouseStatus::EndFrame(const std::array<bool, kMouseButtons>& physicalDown) {
  for (int b = 0; b < kMouseButtons; ++b) {
    heldBefore_[b] = held_[b];
    pressed_[b] = 0;
    if (held_[b] && !physicalDown[b]) held_[b] = 0;
  }
}

}  // namespace qvx
