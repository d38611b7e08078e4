// Bands, iris and melt: closing bands at the top and bottom (68), the iris (28) and the line that
// rises and smears the picture downward (32).
#pragma once

#include <cstdint>

#include "effects/common_effect.h"

namespace qvx {

// 28: everything outside a circle at (p2, p3) is colour (p6, p7, p8); the radius runs from p5 to p4
// (at least 1). Closed (p4 <= 1) it ends as a fill of the colour, fully open (p4 >= R) idle, else
// the hole holds.
class CEffectCircle : public CatalogueEffect<28> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
  // The radius at the layer's counter: p5 + (p4 - p5) x counter / total rounded half away from zero,
  // at least 1 (a total of 0 or less counts as 1 with the counter at 1).
  static int64_t Radius(const EffectLayer& layer);
};

// 32: a line rises from the bottom row to the top (EP(0 -> H - 1, period p3, mode p2)); every row
// below it becomes a copy of the row at the line.
class CEffectMeltDown : public CatalogueEffect<32> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

// 68: bands of colour close from the top (to p2 rows) and the bottom (to H - p2 - p3 rows), leaving
// p3 rows from row p2 (period p8, mode p7); the colour runs from (p9, p10, p11) to (p4, p5, p6)
// (period p13, mode p12).
class CEffectCurtain : public CatalogueEffect<68> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

}  // namespace qvx
