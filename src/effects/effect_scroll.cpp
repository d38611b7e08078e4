#include "effects/effect_scroll.h"

#include <algorithm>
#include <cstdint>

#include "effects/effect_system.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

// The endless scroll's state words.
constexpr int kLastCounter = 5;
constexpr int kElapsed = 6;
constexpr int kOffsetX = 7;
constexpr int kOffsetY = 8;

// v mod size, taken into 0 .. size - 1 (size > 0).
int64_t Wrap(int64_t v, int64_t size) {
  const int64_t r = v % size;
  return r < 0 ? r + size : r;
}

// The offset moved by `frames` steps of `step`, then reduced by the remainder of a division by
// `size` that keeps its sign. The words may hold any int, so the product takes 128 bits.
int32_t Advance(int32_t offset, int64_t frames, int32_t step, int64_t size) {
  const __int128 moved = static_cast<__int128>(offset) + static_cast<__int128>(frames) * step;
  return static_cast<int32_t>(moved % size);
}

// The picture W x H from its top-left corner, without transparency, at (ox + W j, oy + H i) for
// i, j in {-1, 0}: the screen tiled with the picture shifted by (ox, oy), wrapped.
void DrawTiles(CPicture& picture, int ox, int oy, int width, int height) {
  for (int i = -1; i <= 0; ++i) {
    for (int j = -1; j <= 0; ++j) picture.Put(ox + width * j, oy + height * i, 0, 0, width, height, false);
  }
  if (!IsFullRedraw()) AddDirtyRect(0, 0, width, height);
}

// The layer's picture, or null when the layer has none.
CPicture* PictureOf(EffectSystem* system, const EffectLayer& layer, int index) {
  if (system == nullptr || !layer.HasPicture() || GetScreenBuffer() == nullptr) return nullptr;
  CPicture* picture = system->GetLayerPicture(index);
  return picture != nullptr && !picture->IsEmpty() ? picture : nullptr;
}

}  // namespace

void CEffectScroll::Draw(EffectLayer& layer, int index) {
  CPicture* picture = PictureOf(system_, layer, index);
  if (picture == nullptr) return;
  const int width = GetScreenWidth(), height = GetScreenHeight();
  const int64_t counter = layer.Total() <= 0 ? 1 : layer.Counter();
  const int64_t ox = Wrap(counter * layer.Param(2), width), oy = Wrap(counter * layer.Param(3), height);
  DrawTiles(*picture, static_cast<int>(ox), static_cast<int>(oy), width, height);
}

void CEffectPoleScroll::BeforeMove(EffectLayer& layer, int) {
  const int64_t width = GetScreenWidth(), height = GetScreenHeight();
  if (width <= 0 || height <= 0) return;
  const int64_t total = layer.Total();
  int64_t counter = layer.Counter();
  int64_t elapsed = counter - layer.Param(kLastCounter);
  if (total <= 0) {
    // A record without a positive total (only a damaged save holds one) stands still.
    elapsed = 0;
  } else if (counter >= total) {
    if (layer.Param(4) != 0) {
      counter %= total;
    } else {
      counter = total;
      elapsed = 0;
    }
  }
  layer[layer_word::kCounter] = static_cast<int32_t>(counter);
  layer.SetParam(kLastCounter, static_cast<int32_t>(counter));
  layer.SetParam(kElapsed, static_cast<int32_t>(std::clamp<int64_t>(elapsed, INT32_MIN, INT32_MAX)));
  layer.SetParam(kOffsetX, Advance(layer.Param(kOffsetX), elapsed, layer.Param(2), width));
  layer.SetParam(kOffsetY, Advance(layer.Param(kOffsetY), elapsed, layer.Param(3), height));
}

void CEffectPoleScroll::Draw(EffectLayer& layer, int index) {
  CPicture* picture = PictureOf(system_, layer, index);
  if (picture == nullptr) return;
  const int width = GetScreenWidth(), height = GetScreenHeight();
  // Wrapped here as well: a drawing pass may come before the move pass has reduced a restored record's
  // offsets.
  const int64_t ox = Wrap(layer.Param(kOffsetX), width), oy = Wrap(layer.Param(kOffsetY), height);
  DrawTiles(*picture, static_cast<int>(ox), static_cast<int>(oy), width, height);
}

}  // namespace qvx
