// Wrapped scrolls of a screen-sized layer picture: by the counter (39) and by elapsed frames
// without end (94). Both draw the picture from its top-left corner, W x H and without transparency,
// four times around the scroll offset, which tiles the screen with the picture shifted and wrapped.
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 39: The picture scrolls by (p2, p3) pixels a frame, wrapped; p4 loops.
class CEffectScroll : public CatalogueEffect<39> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

// 94: The picture scrolls by (p2, p3) pixels a frame, wrapped, for the whole scene. The offsets add
// up in the layer record (p5 the counter last seen, p6 the frames of this step, p7 and p8 the x and
// y offset), so a restored game scrolls on from where it was saved.
class CEffectPoleScroll : public CatalogueEffect<94> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void BeforeMove(EffectLayer& layer, int index) override;
  void Draw(EffectLayer& layer, int index) override;
};

}  // namespace qvx
