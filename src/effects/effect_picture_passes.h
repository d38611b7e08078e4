// Our own passes over the layer picture for the effects whose rules are ours to design.
// Each class starts, finishes and answers the picture question by its catalogue row; the drawing
// lives in Draw (docs/effects.md lists which effects draw).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 69: A ripple distortion of the layer picture around (p3, p4).
class CEffectHamon : public CatalogueEffect<69> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 70: Particles cut from the layer picture.
class CEffectHanabira : public CatalogueEffect<70> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 72: A shimmering per-pixel pass of the layer picture.
class CEffectMeisai : public CatalogueEffect<72> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 76: A slash cut across the layer picture.
class CEffectSlash : public CatalogueEffect<76> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 81: The layer picture broken into moving fragments.
class CEffectHahen : public CatalogueEffect<81> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 82: Clouds drifting over the layer picture.
class CEffectCloud : public CatalogueEffect<82> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 91: A falling-water pass over the layer picture.
class CEffectWaterFall : public CatalogueEffect<91> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 92: The layer picture swaying in a breeze, row by row.
class CEffectSoyosoyo : public CatalogueEffect<92> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 93: The layer picture swaying like grass, row by row.
class CEffectGrassPlane : public CatalogueEffect<93> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 96: A rainbow pass over the layer picture.
class CEffectRainbow : public CatalogueEffect<96> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 97: The layer picture behind a steamed-up window.
class CEffectBathWindow : public CatalogueEffect<97> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 102: Drops drawn from the layer picture with StretchPut.
class CEffectRain4 : public CatalogueEffect<102> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 105: A warp of the layer picture around (p2, p3).
class CEffectMovieWarp : public CatalogueEffect<105> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 106: A noise pass over the layer picture.
class CEffectNoise : public CatalogueEffect<106> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 110: A ghostly pass over the layer picture.
class CEffectCharaGhost : public CatalogueEffect<110> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 112: A metallic shading pass over the layer picture.
class CEffectCharaMetal : public CatalogueEffect<112> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

// 122: A zoom with a moving clip.
class CEffectClipZoomIn : public CatalogueEffect<122> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
