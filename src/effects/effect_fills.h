// Opaque fills of the whole screen, every frame, each colour byte taken mod 256: the fill the fades,
// flashes and the iris hand over to (54, colour p2, p3, p4), the fills of 88, 95 and 117 (colour p1,
// p2, p3) and of 113 (colour p2, p3, p4). All hold; 88, 95, 113 and 117 run 9999 frames.
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// The colour of a fill: three parameters from `first` on.
class ScreenFill : public CCommonEffect {
 public:
  ScreenFill(EffectSystem* system, int id, int first) : CCommonEffect(system, id), first_(first) {}
  void Draw(EffectLayer& layer, int index) override;

 private:
  int first_;
};

template <int TableId, int FirstColourParameter>
class CatalogueFill : public ScreenFill {
 public:
  static constexpr int kId = TableId;
  explicit CatalogueFill(EffectSystem* system) : ScreenFill(system, TableId, FirstColourParameter) {}
};

class CEffectFill : public CatalogueFill<54, 2> {
 public:
  using CatalogueFill::CatalogueFill;
};

class CEffectGeoPolygon : public CatalogueFill<88, 1> {
 public:
  using CatalogueFill::CatalogueFill;
};

class CEffectWaterDrop : public CatalogueFill<95, 1> {
 public:
  using CatalogueFill::CatalogueFill;
};

class CEffectLupin : public CatalogueFill<113, 2> {
 public:
  using CatalogueFill::CatalogueFill;
};

class CEffectGeoPolygonAdd : public CatalogueFill<117, 1> {
 public:
  using CatalogueFill::CatalogueFill;
};

}  // namespace qvx
