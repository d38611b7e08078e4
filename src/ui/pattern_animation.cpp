/*
 * Maps an animation type, a pattern count, a speed and a frame counter to the pattern shown, the
 * one after it and how much of the current one still shows, and moves the counter on by one frame.
 * KindOf turns a type into three flags, and all three public functions go through it and through
 * AnimationCycle, so they agree on the cycle length and on where the holding types stop. The
 * caller keeps the counter: it computes the frame from it, draws, then passes it to
 * AdvancePatternCounter.
 */
#include "ui/pattern_animation.h"

#include <algorithm>

namespace qvx {
namespace {

struct Kind {
  bool backAndForth = false;
  bool holding = false;
  bool fading = false;
};

Kind KindOf(int type) {
  // Types 5..8 take the flags of type minus 4 plus fading; type 0 gets no flags, like 1. For
  // example, type 8 gives base 4, so it is back-and-forth, holding and fading.
  if (type < 0 || type > 8) type = 1;
  Kind kind;
  kind.fading = type >= 5;
  int base = kind.fading ? type - 4 : type;
  kind.backAndForth = base == 3 || base == 4;
  kind.holding = base == 2 || base == 4;
  return kind;
}

// A place k in the cycle as a pattern: in the back-and-forth types k >= P means 2P - 2 - k.
int PatternAt(const Kind& kind, int patterns, int k) {
  // With P = 4 the cycle is 6, so k = 0..5 gives 0,1,2,3,2,1; for holding type 4 the counter stops
  // at k = 6, which gives 0. The clamp covers P = 1, where k = 1 would give -1.
  if (kind.backAndForth && k >= patterns) k = 2 * patterns - 2 - k;
  return std::clamp(k, 0, patterns - 1);
}

}  // namespace

int AnimationCycle(int type, int patterns) {
  patterns = std::max(patterns, 1);
  if (KindOf(type).backAndForth) return std::max(2 * patterns - 2, 1);
  return patterns;
}

PatternFrame ComputePatternFrame(int type, int patterns, int speed, int counter) {
  patterns = std::max(patterns, 1);
  speed = std::max(speed, 1);
  counter = std::max(counter, 0);
  const Kind kind = KindOf(type);
  const int cycle = AnimationCycle(type, patterns);
  int current = counter / speed;
  int next = current + 1;
  if (kind.holding) {
    // Both stop at the end: the last pattern for type 2, pattern 0 for type 4.
    int last = kind.backAndForth ? cycle : patterns - 1;
    current = std::min(current, last);
    next = std::min(next, last);
  } else {
    current %= cycle;
    next %= cycle;
  }
  PatternFrame frame;
  frame.current = PatternAt(kind, patterns, current);
  frame.next = PatternAt(kind, patterns, next);
  // The fade goes from 100 at the first frame of a pattern down by 100/speed each frame: speed 4,
  // counter 5 gives (4 - 1) * 100 / 4 = 75.
  frame.percent = kind.fading ? (speed - counter % speed) * 100 / speed : 100;
  return frame;
}

int AdvancePatternCounter(int type, int patterns, int speed, int counter) {
  speed = std::max(speed, 1);
  // For example, type 1 with 3 patterns at speed 2: end is 6, and counter 5 goes to 6, which wraps
  // to 0. A holding type stays at 6 instead.
  const long long end = static_cast<long long>(AnimationCycle(type, patterns)) * speed;
  long long next = static_cast<long long>(std::max(counter, 0)) + 1;
  if (next >= end) next = KindOf(type).holding ? end : 0;
  return static_cast<int>(std::min<long long>(next, 0x7FFFFFFF));
}

}  // namespace qvx
