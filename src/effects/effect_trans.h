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

// 9: the layer picture at a percentage running from p3 to p2 (period p5, mode p4); with p6 != 0 only
// inside a window that runs from (p11, p12, p13, p14) to (p7, p8, p9, p10) over the frames.
class CEffectCTrans : public CatalogueEffect<9> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

}  // namespace qvx
