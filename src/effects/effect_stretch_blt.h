// Scaled drawing of the layer picture about a pivot (65).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 65: The layer picture scaled from p6 % x p7 % to p4 % x p5 % about its pivot.
class CEffectStretchBlt : public CatalogueEffect<65> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
