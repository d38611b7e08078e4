// Bands, iris and melt: closing bands at the top and bottom (68), the iris (28) and the line that
// rises and smears the picture downward (32).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 28: Colour (p6, p7, p8) outside a circle at (p2, p3) whose radius runs from p5 to p4.
class CEffectCircle : public CatalogueEffect<28> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 32: A line rises from the bottom; every row below it copies the row at the line.
class CEffectMeltDown : public CatalogueEffect<32> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 68: Bands of colour close from the top and the bottom, leaving p3 rows from row p2.
class CEffectCurtain : public CatalogueEffect<68> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
