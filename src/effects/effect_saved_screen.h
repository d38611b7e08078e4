// The saved-screen pair around the one W x H buffer the effect system shares (it starts black):
// 73 copies the screen into it when its layer is drawn, 2 puts it back over the whole screen.
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 2: on the first frame (counter 0, p5 = 0) the layer picture opaque at the destination, or the
// colour (p2, p3, p4) without a picture; on every later frame, or from the start when p5 != 0, the
// saved screen over the whole screen.
class CEffectPut : public CatalogueEffect<2> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

// 73: the whole screen as drawn so far in this pass is copied into the saved screen.
class CEffectGet : public CatalogueEffect<73> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

}  // namespace qvx
