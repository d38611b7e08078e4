// The layer picture flickering like a failing lamp (109).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 109: The picture flickers: normal, lit for p3 frames or dark for p4 frames at random.
class CEffectOldLamp : public CatalogueEffect<109> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
