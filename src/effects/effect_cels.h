// Cel animations: layer pictures shown in turn (19), the cells of a sprite sheet (63) and blinking
// eyes or talking mouths at random intervals (98).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 19: The pictures of layers p5, p5 + 1, ... (p2 cels, p3 frames each, looping when p4 != 0), each
// drawn from its origin at its own layer's destination with that layer's destination size. The
// drawing mode follows p5: 0 Put without transparency, 1 Put with transparency, any other value
// TransPut at EP(p8 -> p7, period p10, mode p9) percent; p6 is kept and not used.
class CEffectAnime : public CatalogueEffect<19> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

// 63: The p2 x p3 cells of the layer picture shown in turn (p4 frames each, p10 cells when
// positive), moving from (p7, p8) to (p5, p6); drawing mode p9. Nothing is drawn when p2 or p3 is
// not positive. Query(layer index, any) answers 0 for a cell that stands still and draws plainly
// (then only the cell's rectangle is marked changed), 1 otherwise.
class CEffectKomaAnime : public CatalogueEffect<63> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
  int Query(int first, int second) override;
  // The query's answer for one layer record.
  static int Answer(const EffectLayer& layer);
};

// 98: A row of p4 cels of p2 x p3 pixels from the top of the picture of layer p5 (-1: this layer)
// plays at random intervals at that layer's destination origin. The timer (p14) and the waiting
// time (p15) live in the layer record; the counter stays 0, so the effect never finishes.
class CEffectMePachiKuchiPaku : public CatalogueEffect<98> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void BeforeMove(EffectLayer& layer, int index) override;
  void Draw(EffectLayer& layer, int index) override;
};

}  // namespace qvx
