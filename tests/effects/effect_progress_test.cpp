#include "effects/effect_progress.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

struct ProgressCase {
  int frame, total, from, to, period, mode;
  int expected;
};

TEST(EffectProgressTest, TimingsShapesAndReversal) {
  const ProgressCase cases[] = {
      // The plain ramp, reversed (mode 100: from 100 down to 0) and squared (shape 2, mode 30).
      {5, 10, 0, 100, 0, 0, 50},
      {5, 10, 0, 100, 0, 100, 50},
      {2, 10, 0, 100, 0, 100, 80},
      {5, 10, 0, 100, 0, 30, 25},
      {5, 10, 0, 100, 0, 130, 75},  // reversed and squared: 100 - 25
      // Shape 4 (square root) and shape 5 (cosine ease).
      {1, 4, 0, 100, 0, 60, 50},
      {2, 4, 0, 100, 0, 75, 50},
      {1, 4, 0, 100, 0, 75, 15},  // (1 - cos(pi / 4)) / 2 = 0.146
      // Shapes 1, 3 and 6 leave the fraction as it is.
      {1, 4, 0, 100, 0, 15, 25},
      {1, 4, 0, 100, 0, 45, 25},
      // Timing 0 (and 1, 11 .. 14): nothing for `period` frames, then a ramp over the rest.
      {2, 10, 0, 100, 4, 0, 0},
      {7, 10, 0, 100, 4, 0, 50},
      {7, 10, 0, 100, 4, 1, 50},
      {7, 10, 0, 100, 4, 14, 50},
      // 2: a ramp over `period` frames, then held.
      {2, 10, 0, 100, 4, 2, 50},
      {5, 10, 0, 100, 4, 2, 100},
      // 3: up over `period` frames, then down over the rest.
      {2, 10, 0, 100, 4, 3, 50},
      {4, 10, 0, 100, 4, 3, 100},
      {7, 10, 0, 100, 4, 3, 50},
      // 4: trapezoid.
      {1, 10, 0, 100, 2, 4, 50},
      {5, 10, 0, 100, 2, 4, 100},
      {9, 10, 0, 100, 2, 4, 50},
      // 5: triangle wave of half period 4; 6: the inverted wave.
      {2, 20, 0, 100, 4, 5, 50},
      {4, 20, 0, 100, 4, 5, 100},
      {6, 20, 0, 100, 4, 5, 50},
      {8, 20, 0, 100, 4, 5, 0},
      {0, 20, 0, 100, 4, 6, 100},
      {4, 20, 0, 100, 4, 6, 0},
      {6, 20, 0, 100, 4, 6, 50},
      // 7: saw tooth up; 8: saw tooth down.
      {3, 20, 0, 100, 4, 7, 75},
      {4, 20, 0, 100, 4, 7, 0},
      {1, 20, 0, 100, 4, 8, 75},
      {0, 20, 0, 100, 4, 8, 100},
      // 9: triangles for 4 x 2 frames, then one last triangle over the 8 frames left.
      {2, 16, 0, 100, 2, 9, 100},
      {3, 16, 0, 100, 2, 9, 50},
      {8, 16, 0, 100, 2, 9, 0},
      {10, 16, 0, 100, 2, 9, 50},
      {12, 16, 0, 100, 2, 9, 100},
      {14, 16, 0, 100, 2, 9, 50},
      // 10: saw tooth for 2 x 2 frames, then a ramp over the rest.
      {1, 12, 0, 100, 2, 10, 50},
      {4, 12, 0, 100, 2, 10, 0},
      {8, 12, 0, 100, 2, 10, 50},
      // Frames outside 0..total are clamped; a total of 0 counts as 1; negative periods as 0.
      {-5, 10, 0, 100, 0, 0, 0},
      {99, 10, 0, 100, 0, 0, 100},
      {0, 0, 0, 100, 0, 0, 0},
      {1, 0, 0, 100, 0, 0, 100},
      {5, 10, 0, 100, -3, 0, 50},
      // The result is rounded by adding 0.5 and truncating toward zero.
      {5, 10, 0, -100, 0, 0, -49},
      {1, 3, 0, 100, 0, 0, 33},
      {2, 3, 0, 100, 0, 0, 67},
      // Large values stay in range.
      {5, 10, -2000000000, 2000000000, 0, 0, 0},
  };
  for (const ProgressCase& c : cases) {
    EXPECT_EQ(EffectProgress(c.frame, c.total, c.from, c.to, c.period, c.mode), c.expected)
        << "frame " << c.frame << " total " << c.total << " " << c.from << " -> " << c.to << " period " << c.period
        << " mode " << c.mode;
  }
}

}  // namespace
}  // namespace qvx
