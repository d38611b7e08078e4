#include "effects/effect_fades.h"

#include <cstdint>

#include "graphics/screen_filters.h"

namespace qvx {
namespace {

// The fade's colour byte as the fill that follows a fade-out takes it (each mod 256), so a colour
// outside 0..255 fades to the very colour the fill then shows.
int ColourByte(int32_t v) { return static_cast<int>(static_cast<uint32_t>(v) & 0xFFu); }

}  // namespace

void CEffectFadein::Draw(EffectLayer& layer, int) {
  const int level = Progress(layer, 0, 100, layer.Param(6), layer.Param(5));
  FadeScreen(level, ColourByte(layer.Param(2)), ColourByte(layer.Param(3)), ColourByte(layer.Param(4)), 100 - level);
}

void CEffectFadeout::Draw(EffectLayer& layer, int) {
  const int done = Progress(layer, 0, 100, layer.Param(6), layer.Param(5));
  FadeScreen(100 - done, ColourByte(layer.Param(2)), ColourByte(layer.Param(3)), ColourByte(layer.Param(4)), done);
}

}  // namespace qvx
