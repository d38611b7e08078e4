// Zooms of a screen-sized layer picture: growing from a rectangle to the whole screen (36) and
// zooming into a rectangle (37). Both draw only a 32-bit layer picture of exactly the screen's size
// and write every pixel they draw themselves, so nothing lands outside the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "effects/common_effect.h"

namespace qvx {

// 36: The picture grows from the rectangle (p2, p3, p4, p5) to the whole screen.
// The picture is scaled into the destination rectangle by one of three paths:
// - the destination is the whole screen: the picture as it is;
// - the destination is exactly (W / k) x (H / k) for k = 2 .. 5 (the smallest such k): each pixel is
//   the truncated per-channel mean of a k x k block from the picture's top-left corner (for k = 2
//   the block's sum shifted right by 2);
// - any other size: destination pixel (i, j) covers picture columns i x W / w .. (i + 1) x W / w
//   (at least one) and rows likewise; it is the truncated per-channel mean, across those columns,
//   of each column's truncated mean down those rows.
class CEffectStretch : public CatalogueEffect<36> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;

  // The picture pixels one destination pixel covers along one side.
  struct AreaSpan {
    int32_t first = 0;
    int32_t count = 1;
  };

 private:
  void ScaleByArea(const uint32_t* picture, int width, int height, uint32_t* out, int outStride, int64_t w, int64_t h);

  std::vector<AreaSpan> columnSpans_;
  std::vector<int32_t> columnFirst_, columnLast_;  // each destination column's first and last picture column
  std::vector<uint64_t> reciprocals_;              // 1 / count as a multiplier, by column count
  std::vector<uint32_t> line_;                     // the means down one destination row's rows
  std::vector<uint32_t> channelSums_;              // red, green and blue sums down those rows
};

// 37: The view zooms into the rectangle (p2, p3, p4, p5) of the picture: a source window scaled to
// the whole screen by nearest sampling.
class CEffectBGZoomIn : public CatalogueEffect<37> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;

 private:
  std::vector<int32_t> sourceColumns_;  // the source column of every screen column
};

}  // namespace qvx
