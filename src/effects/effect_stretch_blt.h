// Scaled drawing of the layer picture about a pivot (65).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "effects/common_effect.h"

namespace qvx {

// 65: The whole layer picture scaled from p6 % x p7 % to p4 % x p5 % (period p9, mode p8), its
// pivot (width / 2 + p2, height / 2 + p3) placed at the screen centre moved by the destination
// origin. Drawing mode p10: 0 opaque, 1 colour key, 2 mask blended at the opacity o that runs from
// p12 to p11 percent (period p14, mode p13); see StretchBltWeight. Other modes draw as 0.
class CEffectStretchBlt : public CatalogueEffect<65> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;

 private:
  // The source column of every destination column and the source row of every destination row
  // drawn (-1: outside the picture), kept between frames to spare the allocation.
  std::vector<int> columns_;
  std::vector<int> rows_;
  std::array<uint16_t, 256> weights_{};
};

// The weight (0..256) of a source pixel with mask byte `mask` at opacity `opacity` (0..256, 256 the
// whole picture): (a x opacity) >> 8 with a = mask + (mask >> 7), so mask 0 leaves the screen,
// mask 255 at opacity 256 copies the picture and every weight between blends. Mode 2 is this
// weight at opacity 256; below 256 it is mode 3, the mask blend scaled by the opacity.
constexpr uint32_t StretchBltWeight(uint32_t mask, uint32_t opacity) { return ((mask + (mask >> 7)) * opacity) >> 8; }

// Per byte (S x w + D x (256 - w)) >> 8, i.e. D + (S - D) x w / 256 rounded down: weight 0 leaves
// D, 256 gives S.
constexpr uint32_t StretchBltBlend(uint32_t source, uint32_t screen, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t redBlue = (((source & 0xFF00FFu) * weight + (screen & 0xFF00FFu) * keep) >> 8) & 0xFF00FFu;
  const uint32_t alphaGreen = (((source >> 8) & 0xFF00FFu) * weight + ((screen >> 8) & 0xFF00FFu) * keep) & 0xFF00FF00u;
  return redBlue | alphaGreen;
}

// One destination row of the masked modes: `count` pixels, each taking source pixel
// source[columns[x]] with mask byte mask[columns[x]] (a column of -1 leaves the pixel) weighted by
// weights[mask byte] (StretchBltWeight at this frame's opacity): weight 0 leaves the pixel, 256
// copies the source, others blend. Plain C++: an SSE2 row measured no faster, the gather of source
// pixels and mask bytes by column dominating.
struct StretchBltMaskRow {
  const uint32_t* source = nullptr;
  const uint8_t* mask = nullptr;
  const int* columns = nullptr;
  const uint16_t* weights = nullptr;  // 256 entries
  uint32_t* dst = nullptr;
  int count = 0;
};
void StretchBltMaskRowPlain(const StretchBltMaskRow& row);

}  // namespace qvx
