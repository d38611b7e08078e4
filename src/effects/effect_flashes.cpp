#include "effects/effect_flashes.h"

#include <algorithm>
#include <cstdint>

#include "graphics/picture.h"
#include "graphics/screen_filters.h"

namespace qvx {
namespace {

// A colour byte from any int, as the fill the flash hands over to takes it (-1 is 255, never the
// "repeat the previous component" of FillScreen).
int ColourByte(int32_t v) { return static_cast<int>(static_cast<uint32_t>(v) & 0xFFu); }

// Where `counter` stands in a cycle of `on` + `off` frames (the sum at least 1): true in the first
// `on` frames. Counters and lengths come from saves too, so the sum is taken in 64 bits and a
// negative counter still lands inside the cycle.
bool InFirstPart(int32_t counter, int32_t on, int32_t off) {
  const int64_t period = std::max<int64_t>(1, int64_t{on} + off);
  int64_t at = int64_t{counter} % period;
  if (at < 0) at += period;
  return at < on;
}

}  // namespace

void CEffectFlash::Draw(EffectLayer& layer, int) {
  if (!InFirstPart(layer.Counter(), layer.Param(2), layer.Param(3))) return;
  FillScreen(ColourByte(layer.Param(4)), ColourByte(layer.Param(5)), ColourByte(layer.Param(6)));
}

void CEffectCharaFlash::Draw(EffectLayer& layer, int index) {
  CPicture* picture = nullptr;
  LayerDrawArea a;
  if (!LayerArea(layer, index, &picture, &a)) return;
  const bool silhouette =
      layer.Counter() < layer.Total() && !InFirstPart(layer.Counter(), layer.Param(5), layer.Param(6));
  if (silhouette) {
    picture->ShapePut(a.dstX, a.dstY, a.srcX, a.srcY, a.w, a.h, ColourByte(layer.Param(2)), ColourByte(layer.Param(3)),
                      ColourByte(layer.Param(4)));
  } else {
    picture->Put(a.dstX, a.dstY, a.srcX, a.srcY, a.w, a.h, true);
  }
}

}  // namespace qvx
