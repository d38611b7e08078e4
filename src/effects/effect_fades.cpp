#include "effects/effect_fades.h"

#include "graphics/screen_filters.h"

namespace qvx {
namespace {

EffectParameters FadeParameters(int count, const int32_t* params) {
  EffectParameters p(count, params, 6);
  p.Default(1, 20);
  p.Default(2, 0);
  p.Default(3, p[2]);
  p.Default(4, p[3]);
  p.Default(5, 0);
  p.Default(6, 0);
  return p;
}

int Mod256(int32_t v) { return static_cast<int>(((v % 256) + 256) % 256); }

}  // namespace

int CEffectFadein::Start(EffectLayer& layer, int count, const int32_t* params, int) {
  StoreStart(layer, FadeParameters(count, params), kId);
  return 1;
}

int CEffectFadein::Finish(EffectLayer& layer, int index) { return ReturnToIdle(layer, index); }

void CEffectFadein::Draw(EffectLayer& layer, int) {
  const int level = Progress(layer, 0, 100, layer.Param(6), layer.Param(5));
  FadeScreen(level, layer.Param(2), layer.Param(3), layer.Param(4), 100 - level);
}

int CEffectFadeout::Start(EffectLayer& layer, int count, const int32_t* params, int) {
  StoreStart(layer, FadeParameters(count, params), kId);
  return 1;
}

int CEffectFadeout::Finish(EffectLayer& layer, int) {
  // The colour stays in p2, p3, p4, where the fill reads it.
  layer[layer_word::kEffectId] = CEffectFill::kId;
  return 1;
}

void CEffectFadeout::Draw(EffectLayer& layer, int) {
  const int done = Progress(layer, 0, 100, layer.Param(6), layer.Param(5));
  FadeScreen(100 - done, layer.Param(2), layer.Param(3), layer.Param(4), done);
}

int CEffectFill::Start(EffectLayer& layer, int count, const int32_t* params, int) {
  EffectParameters p(count, params, 4);
  p.Default(1, 20);
  p.Default(2, 0);
  p.Default(3, p[2]);
  p.Default(4, p[3]);
  StoreStart(layer, p, kId);
  return 1;
}

void CEffectFill::Draw(EffectLayer& layer, int) {
  FillScreen(Mod256(layer.Param(2)), Mod256(layer.Param(3)), Mod256(layer.Param(4)));
}

int CEffectFill::DrawsPicture(EffectLayer&, int) { return 0; }

}  // namespace qvx
