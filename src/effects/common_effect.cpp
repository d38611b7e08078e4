#include "effects/common_effect.h"

#include <algorithm>

#include "effects/effect_progress.h"
#include "effects/effect_system.h"
#include "graphics/picture.h"

namespace qvx {

EffectParameters::EffectParameters(int count, const int32_t* values, int max) {
  max_ = std::clamp(max, 0, kMaxEffectParameters);
  given_ = values == nullptr ? 0 : std::clamp(count, 0, max_);
  for (int n = 1; n <= given_; ++n) p_[static_cast<size_t>(n)] = values[n - 1];
}

CCommonEffect::~CCommonEffect() = default;
int CCommonEffect::Start(EffectLayer&, int, const int32_t*, int) { return 0; }
int CCommonEffect::Finish(EffectLayer&, int) { return 0; }
void CCommonEffect::Update(EffectLayer&, int) {}
void CCommonEffect::Initialise(int, int) {}
void CCommonEffect::BeforeMove(EffectLayer&, int) {}
void CCommonEffect::Draw(EffectLayer&, int) {}
int CCommonEffect::DrawsPicture(EffectLayer&, int) { return 1; }
int CCommonEffect::Query(int, int) { return 1; }
void CCommonEffect::AfterRestore(EffectLayer&, int) {}
int CCommonEffect::QueryState() { return 0; }
int CCommonEffect::QueryBusy() { return 0; }

void CCommonEffect::StoreStart(EffectLayer& layer, const EffectParameters& p, int id) {
  for (int n = 1; n <= p.Max(); ++n) layer.SetParam(n, p[n]);
  layer[layer_word::kTotal] = p[1];
  layer[layer_word::kCounter] = 0;
  layer[layer_word::kActive] = 1;
  layer[layer_word::kEffectId] = id;
}

int CCommonEffect::ReturnToIdle(EffectLayer& layer, int index) {
  layer[layer_word::kEffectId] = 0;
  if (!layer.HasPicture()) {
    layer[layer_word::kActive] = 0;
    layer[layer_word::kOpaque] = IsOpaqueLayer(index) ? 1 : 0;
  }
  return 1;
}

int CCommonEffect::Progress(const EffectLayer& layer, int from, int to, int period, int mode) {
  return EffectProgress(layer.Counter(), layer.Total(), from, to, period, mode);
}

bool ClipLayerArea(const CPicture& picture, int dstX, int dstY, int srcX, int srcY, int w, int h, LayerDrawArea* area) {
  *area = {dstX, dstY, srcX, srcY, w, h};
  // The picture's own clipping (64-bit inside), so the area drawn is the area marked changed.
  return picture.ClipToScreen(&area->dstX, &area->dstY, &area->srcX, &area->srcY, &area->w, &area->h);
}

bool CCommonEffect::LayerArea(const EffectLayer& layer, int index, CPicture** picture, LayerDrawArea* area) const {
  if (system_ == nullptr || !layer.HasPicture()) return false;
  CPicture* p = system_->GetLayerPicture(index);
  if (p == nullptr || p->IsEmpty()) return false;
  const LayerRect dst = layer.Rect(layer_rect::kDestination), src = layer.Rect(layer_rect::kSource);
  if (!ClipLayerArea(*p, dst.x, dst.y, src.x, src.y, dst.w, dst.h, area)) return false;
  *picture = p;
  return true;
}

}  // namespace qvx
