// 75: the layer picture shows on the first drawing pass after the start and during frames p2 to
// p2 + p3 - 1 only.
#pragma once

#include "effects/common_effect.h"

namespace qvx {

class CEffectOnce : public CatalogueEffect<75> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

}  // namespace qvx
