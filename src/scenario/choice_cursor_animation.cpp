/*
 * Drives the cursor pattern from one frame counter: Configure sets the counts and resets, Step
 * advances and wraps the counter, and Update derives the pattern, the next pattern and the fade
 * share from it.
 */
#include "scenario/choice_cursor_animation.h"

#include <algorithm>

namespace qvx {

void ChoiceCursorAnimation::Configure(int patterns, int framesPerPattern, bool reverse) {
  patterns_ = std::max(1, patterns);
  frames_ = std::max(1, framesPerPattern);
  reverse_ = reverse;
  Reset();
}

// With 4 patterns reversed the period is 6, and Mirror turns raw steps 0..5 into patterns 0, 1, 2,
// 3, 2, 1.
int ChoiceCursorAnimation::GetPeriod() const { return std::max(1, reverse_ ? 2 * patterns_ - 2 : patterns_); }

void ChoiceCursorAnimation::Reset() {
  counter_ = 0;
  Update();
}

void ChoiceCursorAnimation::Step() {
  const int64_t wrap = static_cast<int64_t>(GetPeriod()) * frames_;
  counter_ = (counter_ + 1) % wrap;
  Update();
}

void ChoiceCursorAnimation::Update() {
  const int period = GetPeriod();
  const int raw = static_cast<int>(counter_ / frames_);
  pattern_ = Mirror(raw);
  next_ = Mirror((raw + 1) % period);
  // The share falls across a pattern's frames: with 4 frames per pattern, counter 5 gives 100 - 1
  // * 100 / 4 = 75.
  percent_ = 100 - static_cast<int>(counter_ % frames_ * 100 / frames_);
}

}  // namespace qvx
