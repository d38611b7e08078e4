// Translucency: the layer picture at p2 percent (8) and at an animated percentage inside an optional
// clip window (9). Both hold at the end.
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 8: the layer picture drawn translucently at p2 percent (0..100).
class CEffectTrans : public CatalogueEffect<8> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

// 9: the layer picture at a percentage running from p3 to p2, clipped to a moving window when p6 != 0.
class CEffectCTrans : public CatalogueEffect<9> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
