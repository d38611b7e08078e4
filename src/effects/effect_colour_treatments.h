// Colour treatments: television snow (29), a gradient of colour offsets (50), rows shifted by a
// wave (107) and offsets by brightness (120).
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 29: Grey noise over the rectangle (p7, p8, p9, p10).
class CEffectSuna : public CatalogueEffect<29> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 50: A vertical gradient of colour offsets added to a band of rows.
class CEffectGradation : public CatalogueEffect<50> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 107: The masked layer picture with its rows shifted by a cosine wave.
class CEffectCharaRaster : public CatalogueEffect<107> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 120: The masked layer picture with colour offsets by brightness.
class CEffectColorBalance : public CatalogueEffect<120> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
