// Flashes: whole-screen colour frames that end as a fill (17) and the layer picture blinking
// into a solid colour (90).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 17: frames of colour (p4, p5, p6) alternate with the scene, p2 frames on and p3 off (period at
// least 1); at the end the layer becomes a fill of the colour (54).
class CEffectFlash : public CatalogueEffect<17> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

// 90: the layer picture alternates, p5 frames as itself (Put with transparency) and p6 frames as a
// silhouette in colour (p2, p3, p4) (ShapePut, which needs the picture's mask: a picture without one
// shows nothing in those frames). From the total on the picture stays itself.
class CEffectCharaFlash : public CatalogueEffect<90> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

}  // namespace qvx
