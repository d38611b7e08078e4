// Blurs and relief over the screen or the layer picture: emboss (33), radial zoom blur (74) and
// box blur (77).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 33: The screen embossed, mixed in with a growing strength.
class CEffectReleaf : public CatalogueEffect<33> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 74: The screen blended with an enlarged copy of itself around (p2, p3).
class CEffectBura : public CatalogueEffect<74> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 77: The layer picture box-blurred into the screen.
class CEffectBokashi : public CatalogueEffect<77> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
