// The choice cursor's pattern animation: a counter running over the patterns (forward, or forward
// then back), each shown for a number of frames, with the share of the current pattern for the
// cross-fade to the next.
#pragma once

#include <cstdint>

namespace qvx {

class ChoiceCursorAnimation {
 public:
  // patterns and framesPerPattern are held to at least 1; reverse runs 0..n-1..1.
  void Configure(int patterns, int framesPerPattern, bool reverse);
  // Pattern 0 at 100 %.
  void Reset();
  // One frame: the counter grows and wraps at period x frames per pattern.
  void Step();

  int GetPattern() const { return pattern_; }
  int GetNext() const { return next_; }
  int GetPercent() const { return percent_; }
  int64_t GetCounter() const { return counter_; }
  // Patterns shown in one run: n, or 2n - 2 when reversing (at least 1).
  int GetPeriod() const;

 private:
  void Update();
  int Mirror(int p) const { return reverse_ && p >= patterns_ ? 2 * patterns_ - 2 - p : p; }

  int patterns_ = 8;
  int frames_ = 1;
  bool reverse_ = false;
  int64_t counter_ = 0;
  int pattern_ = 0, next_ = 0, percent_ = 100;
};

}  // namespace qvx
