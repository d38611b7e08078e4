// Transitions through pictures of other layers: a displacement map (101), a dual mask (121) and
// a mask the layer picture appears through (123).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 101: The scene tears along the map of layer p3 into the picture of layer p2.
class CEffectMoveMaskWipe : public CatalogueEffect<101> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 121: The layer picture shows only where the picture of layer p2 is opaque.
class CEffectDualMask : public CatalogueEffect<121> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 123: The layer picture appears through the mask picture of layer p2.
class CEffectCharaMaskAppear : public CatalogueEffect<123> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
