// The additive blitters: the source added to the target with saturation, and a colour-offset copy
// of the source (each channel moved up or down, held to 0..255) laid over the target.
#pragma once

#include "graphics/basic_blitters.h"

namespace qvx {

// D = min(255, D + S) per byte.
class CAddBlt {
 public:
  virtual ~CAddBlt() = default;
  void Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t) const;
};

// O = max(0, min(255, S + positive part) - negative part) per byte, with the signed offsets for red,
// green and blue (the fourth byte moves by 0). With useTransparency and a mask (s.mask set): M = 0
// leaves D, M = 255 gives D = O, else D = (O * M + D * (255 - M)) >> 8. With useTransparency and no
// mask: pixels equal to the picture's first pixel are left, others D = O. Without useTransparency
// every pixel D = O.
class CColorAddBlt {
 public:
  virtual ~CColorAddBlt() = default;
  void Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t, bool useTransparency, int red, int green,
            int blue) const;
};

// The colour offset of one pixel (offsets beyond +-255 act as +-255).
uint32_t ColorOffsetPixel(uint32_t s, int red, int green, int blue);

}  // namespace qvx
