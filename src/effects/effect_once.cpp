#include "effects/effect_once.h"

namespace qvx {
namespace {

// The state word the start sets to 1: the layer has not been drawn since the start.
constexpr int kNotDrawnYet = 17;

}  // namespace

void CEffectOnce::Draw(EffectLayer& layer, int index) {
  // 64 bits: p2 + p3 from a script or a save may pass the int range.
  const int64_t counter = layer.Counter(), from = layer.Param(2), to = from + int64_t{layer.Param(3)};
  const bool first = layer.Param(kNotDrawnYet) != 0;
  layer.SetParam(kNotDrawnYet, 0);
  if (first || (counter >= from && counter < to)) DrawLayerPicture(layer, index);
}

}  // namespace qvx
