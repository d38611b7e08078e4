// Shape overlays drawn over the layers below with the shape fills: ellipses (87, 115), rings
// (89, 116), boxes (114), the ellipse of 118 and the bars closing on a target (103). Every value
// runs between its start and its end with the counter, so the overlays carry on from a restored
// record by themselves; the fills clip every shape to the screen.
#pragma once

#include "effects/common_effect.h"

namespace qvx {

// 87: A translucent ellipse whose centre, radii, colour and opacity move to their ends.
class CEffectGeoCircle : public CatalogueEffect<87> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

// 89: A translucent ring whose centres, radii, colour and opacity move to their ends.
class CEffectGeoTorus : public CatalogueEffect<89> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

// 103: Four bars of thickness p6 close in from the screen edges onto (p2, p3, p4, p5).
class CEffectTarget1 : public CatalogueEffect<103> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

// 114: A translucent box moving from (p14, p15) to (p16, p17), sized p4 x p5 to p6 x p7.
class CEffectGeoBox : public CatalogueEffect<114> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

// 115: As 87, added to the screen.
class CEffectGeoCircleAdd : public CatalogueEffect<115> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

// 116: As 89, added to the screen.
class CEffectGeoTorusAdd : public CatalogueEffect<116> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

// 118: The values of 114 drawn as an ellipse: x and y the centre, w and h the radii.
class CEffectGeoBoxAdd : public CatalogueEffect<118> {
 public:
  using CatalogueEffect::CatalogueEffect;
  void Draw(EffectLayer& layer, int index) override;
};

}  // namespace qvx
