// Particles over the scene: petals (12), rain (13), snow (14, and a second field 57) and
// sparkles (42).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 12: Petals fall over the scene.
class CEffectFlower : public CatalogueEffect<12> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 13: Rain streaks drawn as lines.
class CEffectRain : public CatalogueEffect<13> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 14: Snow falls over the scene.
class CEffectSnow : public CatalogueEffect<14> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 42: Sparkles in the rectangle (p3, p4, p5, p6).
class CEffectKira : public CatalogueEffect<42> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 57: A second snowfield, independent of 14.
class CEffectSnow2 : public CatalogueEffect<57> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
