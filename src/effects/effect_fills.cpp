#include "effects/effect_fills.h"

#include "graphics/screen_filters.h"

namespace qvx {
namespace {

// Into 0..255 for any int (-1 becomes 255, not the "repeat the previous colour" of FillScreen).
int Mod256(int32_t v) { return static_cast<int>(static_cast<uint32_t>(v) & 0xFFu); }

}  // namespace

void ScreenFill::Draw(EffectLayer& layer, int) {
  FillScreen(Mod256(layer.Param(first_)), Mod256(layer.Param(first_ + 1)), Mod256(layer.Param(first_ + 2)));
}

}  // namespace qvx
