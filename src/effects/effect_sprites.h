// Sprites cut from the layer picture: blinking specks (27, 108), the sinking defeat (48), whirling
// leaves (104) and swimming fish (111).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 27: Small sprites blink in and out at random places, optionally on screen edges.
class CEffectKe : public CatalogueEffect<27> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 48: The layer picture, its rows jittered, sinks out of the screen; then the layer goes.
class CEffectBossDeath : public CatalogueEffect<48> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 104: Leaf sprites whirl outward from (p13, p14).
class CEffectKonoha : public CatalogueEffect<104> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 108: As 27, with a fixed edge side.
class CEffectHae : public CatalogueEffect<108> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 111: Sprites swim back and forth inside the rectangle (p5, p6, p7, p8).
class CEffectFish : public CatalogueEffect<111> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
