/*
 * Turns a frame into a value between `from` and `to`. Fraction maps the frame, already clamped to
 * 0 .. total, to a 0 .. 1 fraction by the timing. EffectProgress then bends that fraction by the
 * shape and interpolates between the ends.
 */
#include "effects/effect_progress.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qvx {
namespace {

// Divides by at least 1, so a zero or negative span gives a finite result instead of infinity.
double Ratio(double a, double b) { return a / std::max(1.0, b); }

double Fraction(int timing, double f, double total, double v, double w) {
  switch (timing) {
    case 2:
      return f >= v ? 1.0 : Ratio(f, v);
    case 3:
      return f < v ? Ratio(f, v) : Ratio(total - f, total - v);
    case 4:
      if (f < v) return Ratio(f, v);
      if (f < total - v) return 1.0;
      return Ratio(total - f, v);
    case 5: {
      double g = std::fmod(f, 2 * w);
      return g < w ? g / w : (2 * w - g) / w;
    }
    case 6: {
      double g = std::fmod(f, 2 * w);
      return g < w ? (w - g) / w : (g - w) / w;
    }
    case 7:
      return std::fmod(f, w) / w;
    case 8:
      return (w - std::fmod(f, w)) / w;
    case 9: {
      if (f < 4 * w) {
        double g = std::fmod(f, 2 * w);
        return g < w ? g / w : (2 * w - g) / w;
      }
      // One last triangle over the frames left: up over half of them, down over the rest.
      double rest = total - 4 * w;
      // Example: total 25, w 5 leaves rest 5 and half 2, so the last triangle rises over 2 frames
      // and falls over 3.
      double half = std::floor(rest / 2);
      double g = f - 4 * w;
      return g < half ? Ratio(g, half) : Ratio(rest - g, rest - half);
    }
    case 10:
      if (f < 2 * w) return std::fmod(f, w) / w;
      return Ratio(f - 2 * w, total - 2 * w);
    default:  // 0, 1 and 11 .. 14: a ramp that starts after `period` frames
      return f < v ? 0.0 : Ratio(f - v, total - v);
  }
}

}  // namespace

int EffectProgress(int frame, int total, int from, int to, int period, int mode) {
  const double totalFrames = std::max(1, total);
  const double f = std::clamp(static_cast<double>(frame), 0.0, totalFrames);
  const double v = std::max(0, period);
  // w is at least 1, so the wave timings never divide or take fmod by zero. v may stay 0, because
  // the ramps divide only through Ratio.
  const double w = std::max(1.0, v);
  double a = from, b = to;
  if (mode < 0) mode = 0;
  if (mode >= 100) std::swap(a, b);
  const int m = mode % 100;
  // Example: mode 137 swaps the ends, then m = 37 gives timing 7 (saw tooth) and shape 2 (square).
  const int timing = m % 15, shape = m / 15;
  double fraction = std::clamp(Fraction(timing, f, totalFrames, v, w), 0.0, 1.0);
  switch (shape) {
    case 2:
      fraction = fraction * fraction;
      break;
    case 4:
      fraction = std::sqrt(fraction);
      break;
    case 5:
      fraction = (1 - std::cos(std::numbers::pi * fraction)) / 2;
      break;
    default:
      break;
  }
  // Adding 0.5 before truncating rounds half up for non-negative results: from 0 to 10 at fraction
  // 0.25 gives 2.5 + 0.5, so 3.
  double result = a + (b - a) * fraction + 0.5;
  result = std::clamp(result, -2147483648.0, 2147483647.0);
  return static_cast<int>(result);  // truncated toward zero
}

}  // namespace qvx
