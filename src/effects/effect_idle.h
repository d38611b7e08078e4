// Effects that draw nothing of their own: the idle effect every layer runs (0), the effect that is
// never started (1) and the hidden buffer layer (66).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 0: the layer picture is drawn plainly; p1 (no default) is the frame count.
class CEffectNop : public CCommonEffect {
 public:
  static constexpr int kId = 0;
  using CCommonEffect::CCommonEffect;
  int Start(EffectLayer& layer, int count, const int32_t* params, int index) override;
};

// 1: setting it answers 1 without starting anything; it draws nothing.
class CEffectMae : public CCommonEffect {
 public:
  static constexpr int kId = 1;
  using CCommonEffect::CCommonEffect;
  int DrawsPicture(EffectLayer& layer, int index) override;
};

// 66: the layer picture is kept but hidden; the redraw check ignores it.
class CEffectBuffer : public CCommonEffect {
 public:
  static constexpr int kId = 66;
  using CCommonEffect::CCommonEffect;
  int Start(EffectLayer& layer, int count, const int32_t* params, int index) override;
  int DrawsPicture(EffectLayer& layer, int index) override;
};

}  // namespace qvx
