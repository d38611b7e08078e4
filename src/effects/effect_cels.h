// Cel animations: layer pictures shown in turn (19), the cells of a sprite sheet (63) and blinking
// eyes or talking mouths at random intervals (98).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 19: The pictures of layers p5, p5 + 1, ... shown in turn, p3 frames each.
class CEffectAnime : public CatalogueEffect<19> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 63: The p2 x p3 cells of the layer picture shown in turn, optionally moving.
class CEffectKomaAnime : public CatalogueEffect<63> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 98: A row of p4 cels of p2 x p3 pixels blinks at random intervals.
class CEffectMePachiKuchiPaku : public CatalogueEffect<98> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
