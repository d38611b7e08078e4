// Geometric treatments of the layer picture: rotation (64), perspective (67), sliding doors (84)
// and a cut whose parts slide apart (86).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 64: The layer picture rotated and scaled about a pivot.
class CEffectTurn : public CatalogueEffect<64> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 67: A band of rows drawn from the layer picture with a per-row scale.
class CEffectPers : public CatalogueEffect<67> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 84: Two sliding doors open onto the picture of layer p3.
class CEffectFusuma : public CatalogueEffect<84> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 86: The layer picture cut along a line at angle p2, its parts sliding apart.
class CEffectZantetsu : public CatalogueEffect<86> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
