#include "effects/effect_colour_offsets.h"

#include <algorithm>

#include "graphics/picture.h"
#include "graphics/screen_filters.h"

namespace qvx {

void CEffectLight::Draw(EffectLayer& layer, int) {
  const int period = layer.Param(6), mode = layer.Param(5);
  // The light only adds: amounts below 0 add nothing, above 255 saturate every byte.
  const int r = std::clamp(Progress(layer, 0, layer.Param(2), period, mode), 0, 255);
  const int g = std::clamp(Progress(layer, 0, layer.Param(3), period, mode), 0, 255);
  const int b = std::clamp(Progress(layer, 0, layer.Param(4), period, mode), 0, 255);
  AddSubScreen(r, g, b);
}

void CEffectColorAddSub::Draw(EffectLayer& layer, int index) {
  CPicture* picture = nullptr;
  LayerDrawArea a;
  if (!LayerArea(layer, index, &picture, &a)) return;
  const int period = layer.Param(10), mode = layer.Param(9);
  const int r = Progress(layer, layer.Param(5), layer.Param(2), period, mode);
  const int g = Progress(layer, layer.Param(6), layer.Param(3), period, mode);
  const int b = Progress(layer, layer.Param(7), layer.Param(4), period, mode);
  picture->ColorAddPut(a.dstX, a.dstY, a.srcX, a.srcY, a.w, a.h, layer.Param(8) != 0, std::clamp(r, -255, 255),
                       std::clamp(g, -255, 255), std::clamp(b, -255, 255));
}

}  // namespace qvx
