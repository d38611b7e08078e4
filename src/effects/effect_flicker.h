// The layer picture flickering like a failing lamp (109).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 109: The picture flickers: normal, lit for about p3 frames or dark for about p4 frames at random.
// The lamp's state (p17, word 45: 0 normal, 1 lit, 2 dark; any other value counts as normal) and its
// countdown (p18, word 46) live in the layer record; the draws come from the process-wide
// generator, so a seeded run repeats exactly.
class CEffectOldLamp : public CatalogueEffect<109> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void BeforeMove(EffectLayer& layer, int index) override;
  void Draw(EffectLayer& layer, int index) override;
};

}  // namespace qvx
