/*
 * Draws the two translucency effects onto the screen. CEffectTrans takes its drawing area from
 * LayerArea and a percentage clamped to 0..100. CEffectCTrans computes an animated percentage and
 * an optional animated window, intersects the layer's destination with that window and the screen
 * in 64 bits, shifts the source origin by the clipped amount, and passes the result through
 * ClipLayerArea before drawing.
 */
#include "effects/effect_trans.h"

#include <algorithm>
#include <cstdint>

#include "effects/effect_system.h"
#include "graphics/picture.h"

namespace qvx {

void CEffectTrans::Draw(EffectLayer& layer, int index) {
  CPicture* picture = nullptr;
  LayerDrawArea a;
  if (!LayerArea(layer, index, &picture, &a)) return;
  // Percentages outside 0..100 (scripts, saves) would make negative weights.
  const int percent = std::clamp(layer.Param(2), 0, 100);
  if (IsOpaqueLayer(index)) {
    picture->TransPutAll(a.dstX, a.dstY, a.srcX, a.srcY, a.w, a.h, percent);
  } else {
    picture->TransPut(a.dstX, a.dstY, a.srcX, a.srcY, a.w, a.h, percent);
  }
}

void CEffectCTrans::Draw(EffectLayer& layer, int index) {
  if (system_ == nullptr || !layer.HasPicture()) return;
  CPicture* picture = system_->GetLayerPicture(index);
  if (picture == nullptr || picture->IsEmpty()) return;
  const int percent =
      std::clamp(Progress(layer, layer.Param(3), layer.Param(2), layer.Param(5), layer.Param(4)), 0, 100);
  const LayerRect dst = layer.Rect(layer_rect::kDestination), src = layer.Rect(layer_rect::kSource);
  // The drawn rectangle in 64 bits: destinations and windows come from scripts and saves.
  int64_t left = dst.x, top = dst.y, right = int64_t{dst.x} + dst.w, bottom = int64_t{dst.y} + dst.h;
  // The window's four values each run from their start word to their end word over the frames; a
  // window that reaches zero or negative width or height draws nothing this frame.
  if (layer.Param(6) != 0) {
    const int64_t x = Progress(layer, layer.Param(11), layer.Param(7), 0, 0);
    const int64_t y = Progress(layer, layer.Param(12), layer.Param(8), 0, 0);
    const int64_t w = Progress(layer, layer.Param(13), layer.Param(9), 0, 0);
    const int64_t h = Progress(layer, layer.Param(14), layer.Param(10), 0, 0);
    if (w <= 0 || h <= 0) return;
    left = std::max(left, x);
    top = std::max(top, y);
    right = std::min(right, x + w);
    bottom = std::min(bottom, y + h);
  }
  // Only the screen can be drawn; what lies beyond it is cut here so that every value below fits.
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  const ScreenSize screen = Screen();
  right = std::min<int64_t>(right, screen.width);
  bottom = std::min<int64_t>(bottom, screen.height);
  if (left >= right || top >= bottom) return;
  // The source origin moves with the clipped edges.
  const int64_t srcX = src.x + (left - dst.x), srcY = src.y + (top - dst.y);
  // A source origin outside the int range is refused so that the narrowing casts below keep their
  // values.
  if (srcX < INT32_MIN || srcX > INT32_MAX || srcY < INT32_MIN || srcY > INT32_MAX) return;
  LayerDrawArea a;
  if (!ClipLayerArea(*picture, static_cast<int>(left), static_cast<int>(top), static_cast<int>(srcX),
                     static_cast<int>(srcY), static_cast<int>(right - left), static_cast<int>(bottom - top), &a)) {
    return;
  }
  // A picture with a mask goes through TransPut; one without goes through TransPutAll2.
  if (picture->HasMask()) {
    picture->TransPut(a.dstX, a.dstY, a.srcX, a.srcY, a.w, a.h, percent);
  } else {
    picture->TransPutAll2(a.dstX, a.dstY, a.srcX, a.srcY, a.w, a.h, percent);
  }
}

}  // namespace qvx
