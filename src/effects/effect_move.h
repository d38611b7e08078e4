// 52: the layer glides from its start to its end destination over p1 frames (the system's move
// pass does the gliding); at the end the rectangles settle and the layer goes idle.
#pragma once

#include "effects/common_effect.h"

namespace qvx {

class CEffectMove : public CCommonEffect {
 public:
  static constexpr int kId = 52;
  using CCommonEffect::CCommonEffect;
  int Start(EffectLayer& layer, int count, const int32_t* params, int index) override;
  int Finish(EffectLayer& layer, int index) override;
};

}  // namespace qvx
