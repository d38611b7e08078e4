// Zooms of a screen-sized layer picture: growing from a rectangle to the screen (36) and zooming
// into a rectangle (37).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 36: The picture grows from the rectangle (p2, p3, p4, p5) to the whole screen.
class CEffectStretch : public CatalogueEffect<36> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 37: The view zooms into the rectangle (p2, p3, p4, p5) of the picture.
class CEffectBGZoomIn : public CatalogueEffect<37> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
