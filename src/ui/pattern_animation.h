// The pattern animation shared by buttons and the game mouse: which pattern shows for a counter,
// which comes next, how far the current one has faded, and how the counter moves on.
//
// Types: 0 and 1 run 0 .. P-1 and repeat; 2 runs once and holds the last; 3 runs 0 .. P-1 .. 1 and
// repeats; 4 runs 0 .. P-1 .. 1 once and ends on 0; 5..8 are 1..4 with each pattern fading into
// the next over its frames. Pattern counts and speeds below 1 count as 1, unknown types as 1, so
// nothing here divides by zero.
#pragma once

namespace qvx {

struct PatternFrame {
  int current = 0;
  int next = 0;
  int percent = 100;  // share of the current pattern
};

// Patterns in one cycle: P, or 2P - 2 (at least 1) for the back-and-forth types.
int AnimationCycle(int type, int patterns);
PatternFrame ComputePatternFrame(int type, int patterns, int speed, int counter);
// The counter after one drawn frame: +1, wrapping at cycle x speed, or stopping there for the
// holding types.
int AdvancePatternCounter(int type, int patterns, int speed, int counter);

}  // namespace qvx
