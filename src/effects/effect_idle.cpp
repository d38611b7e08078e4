/*
 * Starts for the idle and buffer effects store the script's parameters and answer 1; the
 * never-started and buffer effects answer 0 to the picture question.
 */
#include "effects/effect_idle.h"

namespace qvx {

int CEffectNop::Start(EffectLayer& layer, int count, const int32_t* params, int) {
  EffectParameters p(count, params, 1);
  StoreStart(layer, p, kId);
  return 1;
}

int CEffectMae::DrawsPicture(EffectLayer&, int) { return 0; }

int CEffectBuffer::Start(EffectLayer& layer, int count, const int32_t* params, int) {
  EffectParameters p(count, params, 1);
  // Unlike the idle effect, the buffer gives p1 a default of 20.
  p.Default(1, 20);
  StoreStart(layer, p, kId);
  return 1;
}

int CEffectBuffer::DrawsPicture(EffectLayer&, int) { return 0; }

}  // namespace qvx
