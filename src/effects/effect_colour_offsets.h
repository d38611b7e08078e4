// Colour offsets and contrast: the whole screen brightened additively (20), its contrast run from
// normal to inverted (31), and the layer picture drawn with colour offsets (99). All follow the
// progress curve and hold at the end.
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// Amounts EP(0 -> p2 / p3 / p4, period p6, mode p5) added to every screen pixel, saturating at 255.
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

// 31: every colour byte's contrast runs from normal (p5 %) to inverted (p4 %).
class CEffectNega : public CatalogueEffect<31> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
