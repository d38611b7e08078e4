// Reflections and recollection: a wavering mirror image below a row (24) and a bright wavering
// frame at the screen edges (26).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 24: The screen below row p2 shows the scene above it mirrored and wavering.
class CEffectWater : public CatalogueEffect<24> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 26: A bright, wavering frame at the left and right edges.
class CEffectRemember : public CatalogueEffect<26> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
