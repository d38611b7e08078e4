#include "effects/effect_flicker.h"

#include <algorithm>
#include <cstdint>

#include "base/random.h"
#include "effects/effect_system.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

constexpr int kState = 17;      // word 45
constexpr int kCountdown = 18;  // word 46
constexpr int32_t kNormal = 0;
constexpr int32_t kLit = 1;
constexpr int32_t kDark = 2;
// The counter is folded back here, so the lamp never reaches its total.
constexpr int32_t kCounterFold = 10000;

}  // namespace

void CEffectOldLamp::BeforeMove(EffectLayer& layer, int) {
  if (layer.Counter() > kCounterFold) layer[layer_word::kCounter] = 0;
  int32_t state = layer.Param(kState);
  int64_t countdown = int64_t{layer.Param(kCountdown)} - 1;
  if (countdown < 0) {
    int64_t frames = 0;
    if (state == kLit || state == kDark) {
      state = kNormal;
      frames = layer.Param(2);
    } else {
      const int64_t lit = layer.Param(3), dark = layer.Param(4);
      int64_t sum = lit + dark;
      if (sum <= 0) sum = 1;
      if (Random() % sum < lit) {
        state = kLit;
        frames = lit;
      } else {
        state = kDark;
        frames = dark;
      }
    }
    // A period of c frames lasts c - c / 2 .. c + c - 1 - c / 2 frames.
    if (frames > 0) frames = frames + Random() % frames - frames / 2;
    countdown = frames > 0 ? std::min<int64_t>(frames, INT32_MAX) : 1;
  }
  layer.SetParam(kState, state);
  layer.SetParam(kCountdown, static_cast<int32_t>(countdown));
}

void CEffectOldLamp::Draw(EffectLayer& layer, int index) {
  const int32_t state = layer.Param(kState);
  if (state == kDark) return;
  bool lightUp = true;
  if (state != kLit) {
    // Normal: on for p5 frames of every p5 + p6 of the countdown, each decision turned over with
    // chance p7 %.
    const int64_t period = std::max<int64_t>(1, int64_t{layer.Param(5)} + layer.Param(6));
    lightUp = layer.Param(kCountdown) % period < layer.Param(5);
    if (layer.Param(7) > 0 && Random() % 100 < layer.Param(7)) lightUp = !lightUp;
  }
  if (!lightUp || system_ == nullptr || !layer.HasPicture()) return;
  CPicture* picture = system_->GetLayerPicture(index);
  if (picture == nullptr || picture->IsEmpty()) return;
  // The whole picture at the layer's current position.
  const LayerRect destination = layer.Rect(layer_rect::kDestination);
  LayerDrawArea area;
  if (!ClipLayerArea(*picture, destination.x, destination.y, 0, 0, picture->GetWidth(), picture->GetHeight(), &area)) {
    return;
  }
  picture->Put(area.dstX, area.dstY, area.srcX, area.srcY, area.w, area.h, true);
  if (!IsFullRedraw()) AddDirtyRect(area.dstX, area.dstY, area.w, area.h);
}

}  // namespace qvx
