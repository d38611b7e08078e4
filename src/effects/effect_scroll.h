// Wrapped scrolls of a screen-sized layer picture: by the counter (39) and by elapsed frames
// without end (94).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 39: The picture scrolls by (p2, p3) pixels a frame, wrapped; p4 loops.
class CEffectScroll : public CatalogueEffect<39> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 94: The picture scrolls by (p2, p3) pixels a frame, wrapped, for the whole scene.
class CEffectPoleScroll : public CatalogueEffect<94> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
