// The colour blitters: a flat colour painted through the mask's shape, a grey-scale copy, and the
// luminance transfer used for tinting (one pixel's colour carried at another pixel's brightness).
#pragma once

#include <cstdint>

#include "graphics/basic_blitters.h"

namespace qvx {

// D = red << 16 | green << 8 | blue (each held to 0..255) wherever the mask byte differs from the
// mask's first (top-left) byte; elsewhere D is left. Needs the mask.
class CShapeBlt {
 public:
  virtual ~CShapeBlt() = default;
  void Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t, int red, int green, int blue) const;
};

// One grey value G written to red, green and blue.
// - 32-bit with a mask (s.mask set): G = (29 * blue + 150 * green + 76 * red) >> 8; M = 0 left,
//   M = 255 D = G, else D = (G * M + D * (255 - M)) >> 8 per byte.
// - 32-bit without a mask: G = the green byte; with useTransparency pixels equal to the first pixel
//   are left.
// - 8-bit (s.palette set, s.pixels indexes): G = the green byte of palette[index]; with
//   useTransparency indexes equal to the first index are left.
class CGreyBlt {
 public:
  virtual ~CGreyBlt() = default;
  void Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t, bool useTransparency, bool eightBit) const;
};

// Luminance transfer. Per pixel, level L = the mask byte when s.mask is set, else `level` (held to
// 0..255); L = 0 leaves the pixel. Y(P) = (3736 * blue + 19234 * green + 9798 * red) >> 15, held to
// 0..255. The colour donor is the screen pixel D and the luminance donor the source S (swapped
// with swap). ratio = (Y(luminance donor) * reciprocal[Y(colour donor)]) >> 8; each byte of the
// colour donor becomes R = (byte * ratio) >> 7, which may exceed 255. For L != 255, R is mixed with
// the screen pixel: (((R * L) >> 7) + ((D * (255 - L)) >> 7)) >> 1. Each byte is held to 0..255
// only at the end.
class CYUVChangeBlt {
 public:
  CYUVChangeBlt();
  virtual ~CYUVChangeBlt() = default;
  void Draw(const BlitRect& r, const BlitSource& s, const BlitTarget& t, bool swap, int level) const;
  // reciprocal[i] = 32767 / i, reciprocal[0] = 32767.
  int Reciprocal(int i) const { return reciprocal_[i & 0xFF]; }

 private:
  int32_t reciprocal_[256];
};

}  // namespace qvx
