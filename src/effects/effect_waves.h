// Waves: a band of rows wavering like heat haze (22) and a raster wave over the whole screen (23).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 22: A band of p3 rows from row p2 sways sideways by three cosines, blended 5/8 + 3/8.
class CEffectKagerou : public CatalogueEffect<22> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 23: Every row shifts sideways by a cosine whose amplitude runs from p2 to p3.
class CEffectRaster : public CatalogueEffect<23> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
