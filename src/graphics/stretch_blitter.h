// The scaling blitter: a source rectangle drawn into a destination rectangle of another size with
// nearest-lower sampling. A negative source width or height runs backwards from the source start
// and so mirrors the picture. Unlike the other blitters it takes the unclipped rectangles and clips
// them itself; all position arithmetic is 64-bit.
#pragma once

#include <cstdint>

#include "graphics/basic_blitters.h"

namespace qvx {

struct StretchRequest {
  int dstX = 0;
  int dstY = 0;
  int dstW = 0;
  int dstH = 0;
  int srcX = 0;
  int srcY = 0;
  int srcW = 0;
  int srcH = 0;
  int percent = 100;
  bool useTransparency = false;
};

// What survives the checks and the clipping: the visible destination rectangle and the 16.16
// source position of its first pixel, with the steps per destination pixel.
struct StretchPlan {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // visible destination, right and bottom exclusive
  int64_t posX = 0, posY = 0;          // 16.16 source position at (x0, y0)
  int64_t stepX = 0, stepY = 0;        // 16.16, integer part rounded toward minus infinity
};

// False when nothing is drawn: the picture size is not positive, the source start lies outside the
// picture, a source size is 0, the source rectangle leaves the picture, a destination size is not
// positive, or nothing of the destination is inside the target's clip rectangle.
bool PlanStretch(const StretchRequest& q, const BlitSource& s, const BlitTarget& t, StretchPlan* plan);

// Modes: without useTransparency D = S; with it and no mask (s.mask null) pixels equal to the first
// pixel are skipped and the others copied, or at a percent other than 100 weighted by w = e; with a
// mask M = 0 is skipped, M = 255 copied and others weighted by w = M, or at a percent other than
// 100 by w = (e * M) >> 8. Weighted: D = ((S * w) >> 8) + ((D * (255 - w)) >> 8). Destination pixels
// whose source position falls outside the picture are left.
class CStretchBlt {
 public:
  virtual ~CStretchBlt() = default;
  // False when nothing was in range (see PlanStretch).
  bool Draw(const StretchRequest& q, const BlitSource& s, const BlitTarget& t) const;
};

// The same drawing one pixel at a time, straight from the rule (the reference for the tests).
void StretchPlain(const StretchRequest& q, const BlitSource& s, const BlitTarget& t);

}  // namespace qvx
