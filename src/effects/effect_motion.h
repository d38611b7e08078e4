// Motion paths of the layer picture: a repeating move and opacity cycle (61), a cubic (62) and a
// quadratic (119) Bezier offset. Each draws the whole layer picture at the layer's destination
// origin plus its offset.
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 61: The picture moves from (p8, p9) to (p10, p11) over p5 frames (path p2: 0 linear, 1 eased,
// 2 curved; curve period p7, mode p6), repeating when p4 != 0, while its opacity runs from p13 to
// p12 over p15 frames (period p17, mode p16), repeating when p14 != 0. The two timers are p18
// (motion) and p19 (opacity) in the layer record, advanced before each move pass.
class CEffectSpecialMove : public CatalogueEffect<61> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void BeforeMove(EffectLayer& layer, int index) override;
  void Draw(EffectLayer& layer, int index) override;
};

// 62: The picture is offset along the cubic curve (p2, p3), (p4, p5), (p6, p7), (p8, p9)
// (period p11, mode p10).
class CEffectBezierMove : public CatalogueEffect<62> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

// 119: The picture is offset along the quadratic curve (p2, p3), (p4, p5), (p6, p7) (period p9,
// mode p8).
class CEffectBSpline2 : public CatalogueEffect<119> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

}  // namespace qvx
