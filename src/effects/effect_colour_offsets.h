// Colour offsets: the whole screen brightened additively (20) and the layer picture drawn with
// colour offsets (99). Both follow the progress curve and hold at the end.
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// Amounts EP(0 -> p2 / p3 / p4, period p6, mode p5) added to every screen pixel, saturating at 255.
class CEffectLight : public CCommonEffect {
 public:
  static constexpr int kId = 20;
  using CCommonEffect::CCommonEffect;
  int Start(EffectLayer& layer, int count, const int32_t* params, int index) override;
  void Draw(EffectLayer& layer, int index) override;
};

// The layer picture with offsets red EP(p5 -> p2), green EP(p6 -> p3), blue EP(p7 -> p4) (period p10,
// mode p9), with transparency when p8 is not 0.
class CEffectColorAddSub : public CCommonEffect {
 public:
  static constexpr int kId = 99;
  using CCommonEffect::CCommonEffect;
  int Start(EffectLayer& layer, int count, const int32_t* params, int index) override;
  void Draw(EffectLayer& layer, int index) override;
  int DrawsPicture(EffectLayer& layer, int index) override;
};

}  // namespace qvx
