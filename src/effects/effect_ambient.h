// Ambient light and weather: light beams (15), a lens flare (51), film scratches (55) and rain
// planes (56).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 15: Five slanted additive light beams over the upper half of the screen.
class CEffectSan : public CatalogueEffect<15> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 51: A lens flare: additive discs and rings along a moving line.
class CEffectTaiyo : public CatalogueEffect<51> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 55: Wandering vertical scratches inside the rectangle (p2, p3, p4, p5).
class CEffectOldFilm : public CatalogueEffect<55> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 56: The layer picture tiled in up to four planes that scroll at drifting speeds.
class CEffectRain2 : public CatalogueEffect<56> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
