/*
 * Starts the glide with p1 defaulting to 20, and at the finish makes its end rectangles current.
 */
#include "effects/effect_move.h"

namespace qvx {

int CEffectMove::Start(EffectLayer& layer, int count, const int32_t* params, int) {
  EffectParameters p(count, params, 1);
  p.Default(1, 20);
  StoreStart(layer, p, kId);
  return 1;
}

int CEffectMove::Finish(EffectLayer& layer, int) {
  // Copying the end rectangles over the live ones leaves the layer where the glide stopped.
  layer.SetRect(layer_rect::kDestination, layer.Rect(layer_rect::kMoveEnd));
  layer.SetRect(layer_rect::kSecond, layer.Rect(layer_rect::kSecondEnd));
  layer[layer_word::kEffectId] = 0;
  return 1;
}

}  // namespace qvx
