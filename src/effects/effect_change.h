// The cross-change between this layer's picture and the picture of layer p2 (40).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 40: This layer's picture changes into the picture of layer p2 at the overall opacity p3. Both
// pictures are drawn from this layer's source origin at its destination with ChangeTransPut:
// this picture at m x o / 100 percent and the target at (100 - m) x o / 100, the mix m running from
// 100 to 0 (period p6, mode p5) and the opacity o from p4 to p3 (period p8, mode p7). Nothing is
// drawn when p2 names no layer (outside 0..15), the pictures differ in size or lack a mask.
// The finish leaves p2 as it is (it holds the target layer) and the counter at the total.
class CEffectChange : public CatalogueEffect<40> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

}  // namespace qvx
