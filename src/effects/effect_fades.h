// Whole-screen fades, drawn over the layers below: fade in from a colour and return to idle (10),
// fade out to a colour and hand over to a fill of it (11).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// p1 frames, colour (p2, p3, p4), curve mode p5 and period p6.
class CEffectFadein : public CatalogueEffect<10> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

// As the fade-in, toward the colour; at the end the layer becomes a fill of that colour (54).
class CEffectFadeout : public CatalogueEffect<11> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

}  // namespace qvx
