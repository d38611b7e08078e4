// Colour offsets and contrast: the whole screen brightened additively (20), its contrast run from
// normal to inverted (31), and the layer picture drawn with colour offsets (99). All follow the
// progress curve and hold at the end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/common_effect.h"

namespace qvx {

// The light's row loop: the red, green and blue bytes of `amounts` (0x00RRGGBB) added to each of n
// pixels, saturating at 255; byte 3 is kept. The plain loop is the reference; the fast one (SSE2
// where the build has it, else the plain one) gives the same bytes.
using LightRow = void (*)(uint32_t* pixels, size_t n, uint32_t amounts);
void LightRowPlain(uint32_t* pixels, size_t n, uint32_t amounts);
LightRow FastLightRow();

// 20: amounts EP(0 -> p2 / p3 / p4, period p6, mode p5), each held to 0..255, added to every screen
// pixel, saturating at 255.
class CEffectLight : public CatalogueEffect<20> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

// The layer picture with offsets red EP(p5 -> p2), green EP(p6 -> p3), blue EP(p7 -> p4) (period p10,
// mode p9), with transparency when p8 is not 0.
class CEffectColorAddSub : public CatalogueEffect<99> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

// 31: the screen's contrast runs from normal toward inverted: the factor c runs from 254 - 508 x p5 %
// to 254 - 508 x p4 % (period p3, mode p2), held to -254..254, and every colour byte x becomes
// 128 + ((x - 128) x c >> 8), held to 0..255 (unchanged at 254, grey at 0, inverted at -254).
class CEffectNega : public CatalogueEffect<31> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

}  // namespace qvx
