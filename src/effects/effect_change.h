// The cross-change between this layer's picture and the picture of layer p2 (40).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 40: This layer's picture changes into the picture of layer p2 at the overall opacity p3.
class CEffectChange : public CatalogueEffect<40> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
