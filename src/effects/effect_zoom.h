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
// - the destination is exactly (W / k) x (H / k) for k = 2 .. 5 (the smallest such k): each pixel is
//   the truncated per-channel mean of a k x k block from the picture's top-left corner (for k = 2
//   the block's sum shifted right by 2);
// - any other size: each pixel is the mean of the picture area it covers (column span i x W / w ..
//   (i + 1) x W / w, rows likewise), taken across each row's span, then down the rows, each mean
//   truncated.
class CEffectStretch : public CatalogueEffect<36> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;

  // The picture pixels one destination pixel covers along one side, and 1 / count as a multiplier.
  struct AreaSpan {
    int32_t first = 0;
    int32_t count = 1;
    uint64_t reciprocal = 0;
  };

 private:
  void ScaleByArea(const uint32_t* picture, int width, int height, uint32_t* out, int outStride, int64_t w, int64_t h);

  std::vector<AreaSpan> columnSpans_;
  std::vector<uint32_t> columnSums_;  // red, green and blue sums of one destination row's columns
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
