// 52: the layer glides from its start to its end destination over p1 frames (the system's move
// pass does the gliding); at the end the rectangles settle and the layer goes idle (its row's finish).
#pragma once

#include "effects/common_effect.h"

namespace qvx {

class CEffectMove : public CatalogueEffect<52> {
 public:
  using CatalogueEffect::CatalogueEffect;
};

}  // namespace qvx
