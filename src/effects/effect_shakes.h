// Shakes and sways: the screen shaken by a fixed table of offsets (18) and the background swaying
// back and forth (100).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 18: The screen moves by -16, -12, 16, 12 by the frames left; p2 picks the direction, p3 loops.
class CEffectShake : public CatalogueEffect<18> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 100: The background sways by triangle waves of amplitude p2 across and p3 down.
class CEffectHaikeiYure : public CatalogueEffect<100> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
