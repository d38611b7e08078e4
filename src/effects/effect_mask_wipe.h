// The wipe through a mask picture (60): bright areas of the mask change first.
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 60: The picture of layer p2 replaces this one through the mask of layer p3, softness p4.
class CEffectMaskWipe : public CatalogueEffect<60> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
