// 8: the layer picture drawn translucently at p2 percent (0..100); holds at the end.
#pragma once

#include "effects/common_effect.h"

namespace qvx {

class CEffectTrans : public CCommonEffect {
 public:
  static constexpr int kId = 8;
  using CCommonEffect::CCommonEffect;
  int Start(EffectLayer& layer, int count, const int32_t* params, int index) override;
  void Draw(EffectLayer& layer, int index) override;
  int DrawsPicture(EffectLayer& layer, int index) override;
};

}  // namespace qvx
