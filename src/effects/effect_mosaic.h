// The shimmering mosaic of a rectangle (43).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 43: The rectangle (p4, p5, p6, p7) in cells of p2 x p3, each one colour picked anew every frame.
class CEffectMozaic : public CatalogueEffect<43> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
