// Motion paths of the layer picture: a repeating move and opacity cycle (61), a cubic (62) and a
// quadratic (119) Bezier offset.
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 61: The picture moves from (p8, p9) to (p10, p11) and back in cycles of p5 frames.
class CEffectSpecialMove : public CatalogueEffect<61> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 62: The picture is offset along the cubic curve (p2, p3) .. (p8, p9).
class CEffectBezierMove : public CatalogueEffect<62> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 119: The picture is offset along the quadratic curve (p2, p3), (p4, p5), (p6, p7).
class CEffectBSpline2 : public CatalogueEffect<119> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
