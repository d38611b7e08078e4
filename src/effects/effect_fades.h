// Whole-screen fades and fills, drawn over the layers below: fade in from a colour (10), fade out to a
// colour and then keep it (11), fill with a colour (54).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// p1 frames, colour (p2, p3, p4), curve mode p5 and period p6.
class CEffectFadein : public CCommonEffect {
 public:
  static constexpr int kId = 10;
  using CCommonEffect::CCommonEffect;
  int Start(EffectLayer& layer, int count, const int32_t* params, int index) override;
  int Finish(EffectLayer& layer, int index) override;
  void Draw(EffectLayer& layer, int index) override;
};

// As the fade-in, toward the colour; at the end the layer becomes a fill of that colour.
class CEffectFadeout : public CCommonEffect {
 public:
  static constexpr int kId = 11;
  using CCommonEffect::CCommonEffect;
  int Start(EffectLayer& layer, int count, const int32_t* params, int index) override;
  int Finish(EffectLayer& layer, int index) override;
  void Draw(EffectLayer& layer, int index) override;
};

// The screen filled with (p2, p3, p4), each taken mod 256, every frame; holds.
class CEffectFill : public CCommonEffect {
 public:
  static constexpr int kId = 54;
  using CCommonEffect::CCommonEffect;
  int Start(EffectLayer& layer, int count, const int32_t* params, int index) override;
  void Draw(EffectLayer& layer, int index) override;
  int DrawsPicture(EffectLayer& layer, int index) override;
};

}  // namespace qvx
