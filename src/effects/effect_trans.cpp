#include "effects/effect_trans.h"

#include <algorithm>

#include "graphics/picture.h"

namespace qvx {

void CEffectTrans::Draw(EffectLayer& layer, int index) {
  CPicture* picture = nullptr;
  LayerDrawArea a;
  if (!LayerArea(layer, index, &picture, &a)) return;
  // Percentages outside 0..100 (scripts, saves) would make negative weights.
  const int percent = std::clamp(layer.Param(2), 0, 100);
  if (IsOpaqueLayer(index)) {
    picture->TransPutAll(a.dstX, a.dstY, a.srcX, a.srcY, a.w, a.h, percent);
  } else {
    picture->TransPut(a.dstX, a.dstY, a.srcX, a.srcY, a.w, a.h, percent);
  }
}

}  // namespace qvx
