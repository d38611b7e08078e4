// 2: puts a picture or a colour on the first frame, then keeps showing the saved-screen buffer
// (the W x H picture the effect system shares among the effects that save and put back the screen).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

class CEffectPut : public CCommonEffect {
 public:
  static constexpr int kId = 2;
  using CCommonEffect::CCommonEffect;
  int Start(EffectLayer& layer, int count, const int32_t* params, int index) override;
  void Draw(EffectLayer& layer, int index) override;
  int DrawsPicture(EffectLayer& layer, int index) override;
};

}  // namespace qvx
