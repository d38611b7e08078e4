#include "effects/effect_trans.h"

#include <algorithm>

#include "graphics/picture.h"

namespace qvx {

int CEffectTrans::Start(EffectLayer& layer, int count, const int32_t* params, int) {
  EffectParameters p(count, params, 2);
  p.Default(1, 20);
  p.Default(2, 50);
  StoreStart(layer, p, kId);
  return 1;
}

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

int CEffectTrans::DrawsPicture(EffectLayer&, int) { return 0; }

}  // namespace qvx
