#include "effects/effect_change.h"

#include <algorithm>

#include "effects/effect_system.h"
#include "graphics/picture.h"

namespace qvx {
namespace {

constexpr int kTargetLayer = 2;

}  // namespace

void CEffectChange::Draw(EffectLayer& layer, int index) {
  if (system_ == nullptr || !layer.HasPicture()) return;
  // p2 comes from a script or a save: a word that names no layer draws nothing (it is never clamped
  // onto another layer's picture).
  const int32_t target = layer.Param(kTargetLayer);
  if (target < 0 || target >= kEffectLayerCount) return;
  CPicture* self = system_->GetLayerPicture(index);
  CPicture* other = system_->GetLayerPicture(target);
  if (self == nullptr || other == nullptr || self->IsEmpty() || other->IsEmpty()) return;
  if (self->GetWidth() != other->GetWidth() || self->GetHeight() != other->GetHeight()) return;
  if (other->Is8Bit() || !other->HasMask()) return;
  // 64 bits: the opacity curve may run anywhere in the int range; the products are limited after.
  const int64_t opacity = Progress(layer, layer.Param(4), layer.Param(3), layer.Param(8), layer.Param(7));
  const int64_t mix = Progress(layer, 100, 0, layer.Param(6), layer.Param(5));
  const int selfPercent = static_cast<int>(std::clamp<int64_t>(mix * opacity / 100, 0, 100));
  const int targetPercent = static_cast<int>(std::clamp<int64_t>((100 - mix) * opacity / 100, 0, 100));
  const LayerRect dst = layer.Rect(layer_rect::kDestination), src = layer.Rect(layer_rect::kSource);
  // ChangeTransPut clips both pictures and the screen in 64 bits.
  self->ChangeTransPut(dst.x, dst.y, src.x, src.y, dst.w, dst.h, *other, src.x, src.y, selfPercent, targetPercent);
}

}  // namespace qvx
