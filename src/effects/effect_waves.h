// Waves: a band of rows wavering like heat haze (22) and a raster wave over the whole screen (23).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "effects/common_effect.h"

namespace qvx {

// The haze's row loop: each of n pixels of `dst` becomes, per colour byte,
// (D x 40960 >> 16) + (S x 24576 >> 16) saturated at 255 (5/8 of itself plus 3/8 of the same pixel
// of `src`); byte 3 is kept. The plain loop is the reference; the fast one (SSE2 where the build
// has it, else the plain one) gives the same bytes. `src` must not overlap `dst`.
using HazeRow = void (*)(uint32_t* dst, const uint32_t* src, size_t n);
void HazeRowPlain(uint32_t* dst, const uint32_t* src, size_t n);
HazeRow FastHazeRow();

// 22: a band of p3 rows from row p2 sways sideways by three cosines; each pixel becomes 5/8 of itself
// plus 3/8 of the pixel its row's offset points at. p5, p6 and p7 scale the cosines' amplitudes
// (p8, p11, p14), spatial factors (p9, p12, p15) and speeds (p10, p13, p16) in percent; the strength
// ramps up over the first p4 frames.
class CEffectKagerou : public CatalogueEffect<22> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
  // The offset of screen row `row` at the layer's counter (held to -W .. W: a farther source lies
  // outside the row in any case).
  int RowOffset(const EffectLayer& layer, int row) const;

 private:
  std::vector<uint32_t> row_;  // the row before blending, the source of the displaced copy
};

// 23: every row shifts sideways by a cosine whose amplitude runs from p2 to p3 pixels (period p5,
// mode p4); the pixels the shift uncovers turn black. Nothing moves while the amplitude is below one
// pixel.
class CEffectRaster : public CatalogueEffect<23> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

}  // namespace qvx
