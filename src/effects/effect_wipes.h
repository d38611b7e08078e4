// The simple wipes between this layer's picture and another picture (59).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 59: Simple wipe number p2 from this picture to the picture of layer p3.
class CEffectSimpleWipe : public CatalogueEffect<59> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
