// The translucent blitters: the source laid over the target at a percentage, every pixel, skipping
// the colour key, or weighted by the mask as well. Percentages are taken in 256ths
// (PercentTo256: held to 0..100 first). The rectangle is already clipped.
#pragma once

#include "graphics/basic_blitters.h"

namespace qvx {

// D = (S * e + D * (256 - e)) >> 8 per byte, every pixel.
class CTransLucentBlt {
 public:
  virtual ~CTransLucentBlt() = default;
  void Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t, int percent) const;
};

// The same rule as CTransLucentBlt (the second whole-picture translucent put uses it).
class CTransLucentBlt0 {
 public:
  virtual ~CTransLucentBlt0() = default;
  void Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t, int percent) const;
};

// As CTransLucentBlt, pixels equal to the picture's first pixel left.
class CTransLucentBlt2 {
 public:
  virtual ~CTransLucentBlt2() = default;
  void Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t, int percent) const;
};

// Mask times percent: M = 0 leaves D; M = 255 as CTransLucentBlt; otherwise a = (M * e) >> 8 and
// D = (S * a + D * (255 - a)) >> 8. Needs the mask.
class CTransLucentBlt3 {
 public:
  virtual ~CTransLucentBlt3() = default;
  void Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t, int percent) const;
};

}  // namespace qvx
