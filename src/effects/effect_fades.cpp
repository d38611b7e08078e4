#include "effects/effect_fades.h"

#include "graphics/screen_filters.h"

namespace qvx {

void CEffectFadein::Draw(EffectLayer& layer, int) {
  const int level = Progress(layer, 0, 100, layer.Param(6), layer.Param(5));
  FadeScreen(level, layer.Param(2), layer.Param(3), layer.Param(4), 100 - level);
}

void CEffectFadeout::Draw(EffectLayer& layer, int) {
  const int done = Progress(layer, 0, 100, layer.Param(6), layer.Param(5));
  FadeScreen(100 - done, layer.Param(2), layer.Param(3), layer.Param(4), done);
}

}  // namespace qvx
