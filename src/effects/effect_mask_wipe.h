// The wipe through a mask picture (60): bright areas of the mask change first.
#pragma once

#include <array>
#include <cstdint>

#include "effects/common_effect.h"

namespace qvx {

// 60: The picture of layer p2 (or the saved screen when p8 != 0) replaces this layer's picture (or
// the saved screen when p7 != 0) through the picture of layer p3, softness p4. Each picture is
// placed at its layer's destination origin (the saved screen at (0, 0)) and must be at least the
// screen's size; the screen pixels that all three cover are drawn. The progress q runs from p10 to
// p9 percent (period p6, mode p5). Nothing is drawn when p2 (unless p8 != 0) or p3 names no layer.
class CEffectMaskWipe : public CatalogueEffect<60> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

// The weight of the after picture (0..255) for every mask byte M at progress q (percent) and
// softness d: P = q x (256 d + 256) / 100 held to 0 .. 256 d + 256, weight = M d + P - 256 d held
// to 0..255. A negative softness counts as 0, so the progress range is never empty.
// The same function is kept twice: as a table for the plain row, and as a clamped line for the
// vector row, weight = clamp(slope x clamp(M - start, -1, reach) + offset, 0, 255), whose terms fit
// 16-bit lanes for any softness (a slope above 256 changes nothing once clamped).
struct MaskWipeWeights {
  std::array<uint8_t, 256> table{};
  int16_t start = 0;
  int16_t slope = 0;
  int16_t offset = 0;
  int16_t reach = 0;
};
MaskWipeWeights MakeMaskWipeWeights(int64_t percent, int64_t softness);

// One row of `count` pixels: every byte becomes ((256 - v) x before + v x after) >> 8 with v the
// weight of the same byte of the mask pixel. The plain row is the reference; the vector row (SSE2,
// four pixels a step) gives the same bytes, and is the plain row where the build has no SSE2.
void MaskWipeRowPlain(const MaskWipeWeights& weights, const uint32_t* before, const uint32_t* after,
                      const uint32_t* mask, uint32_t* dst, int count);
void MaskWipeRowVector(const MaskWipeWeights& weights, const uint32_t* before, const uint32_t* after,
                       const uint32_t* mask, uint32_t* dst, int count);

}  // namespace qvx
