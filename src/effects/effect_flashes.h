// Flashes: whole-screen colour frames that end as a fill (17) and the layer picture blinking
// into a solid colour (90).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 17: Frames of colour (p4, p5, p6) alternate with the scene, p2 on and p3 off; then a fill.
class CEffectFlash : public CatalogueEffect<17> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 90: The layer picture alternates with its silhouette in colour (p2, p3, p4).
class CEffectCharaFlash : public CatalogueEffect<90> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
