// The cross-fade blitters: whole-screen fades between two pictures (or a picture and the screen),
// and one masked picture dissolving into another in place.
#pragma once

#include "graphics/basic_blitters.h"

namespace qvx {

// Whole-target fades, D = (A * wA + B * wB) >> 8 per byte with wA = (100 - percent) * 256 / 100 and
// wB = percent * 256 / 100 (percent held to 0..100). Each source is a target-sized window of its
// picture at its own offset; the caller makes sure the window lies inside the picture.
class COverrapBlt {
 public:
  virtual ~COverrapBlt() = default;
  // A = picture a at (ax, ay), B = picture b at (bx, by).
  void CrossFade(const BlitSource& a, int ax, int ay, const BlitSource& b, int bx, int by, int percent,
                 const BlitTarget& t) const;
  // A = the target itself, B = picture b at (bx, by).
  void ScreenFade(const BlitSource& b, int bx, int by, int percent, const BlitTarget& t) const;
};

// Picture A (r's source, with its mask) dissolving into picture B (its mask too, source point
// (bx, by) matching r's source point) over the target. fA = (percentA * 256 + 50) / 100 and fB
// likewise, percentages held to 0..100. Per pixel with mask bytes mA, mB: both 0 leave D; the
// weight of A is 0 for mA = 0, fA / 256 for mA = 255, else mA * fA / 65536 (B likewise); the target
// keeps 1 - (weight A + weight B), never below 0. Weights are held in 1/16384 units and each term
// is ((byte * 4) * weight) >> 16; the sum is held to 0..255.
class CChangeTransLucentBlt {
 public:
  virtual ~CChangeTransLucentBlt() = default;
  void Draw(const BlitRect& r, const BlitSource& a, const BlitSource& b, int bx, int by, const BlitTarget& t,
            int percentA, int percentB) const;
};

}  // namespace qvx
