// Our own screen passes for the effects whose rules are ours to design: fireflies (71), sunlight
// through leaves (78), surf (83) and speed lines (85).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 71: Glowing particles drawn into the screen.
class CEffectHotaru : public CatalogueEffect<71> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 78: A light pattern over the screen.
class CEffectKomorebi : public CatalogueEffect<78> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 83: Surf washing over the screen.
class CEffectBeach : public CatalogueEffect<83> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 85: Random speed lines drawn into the screen.
class CEffectSpeedLine : public CatalogueEffect<85> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
