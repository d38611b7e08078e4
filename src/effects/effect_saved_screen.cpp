/*
 * Both draws share the system's one saved-screen picture, so a 2 shows whatever the latest 73
 * captured.
 */
#include "effects/effect_saved_screen.h"

#include "effects/effect_system.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "graphics/screen_filters.h"

namespace qvx {

void CEffectPut::Draw(EffectLayer& layer, int index) {
  if (system_ == nullptr) return;
  if (layer.Counter() == 0 && layer.Param(5) == 0) {
    CPicture* picture = system_->GetLayerPicture(index);
    if (layer.HasPicture() && picture != nullptr && !picture->IsEmpty()) {
      const LayerRect dst = layer.Rect(layer_rect::kDestination);
      LayerDrawArea a;
      // Nothing is drawn when ClipLayerArea reports no area left to draw.
      if (ClipLayerArea(*picture, dst.x, dst.y, 0, 0, picture->GetWidth(), picture->GetHeight(), &a)) {
        picture->Put(a.dstX, a.dstY, a.srcX, a.srcY, a.w, a.h, false);
      }
    } else {
      FillScreen(layer.Param(2), layer.Param(3), layer.Param(4));
    }
    return;
  }
  if (CPicture* saved = system_->GetSavedScreen(); saved != nullptr && !saved->IsEmpty()) {
    saved->Put(0, 0, 0, 0, saved->GetWidth(), saved->GetHeight(), false);
    // The put covers the whole screen, so a full redraw is requested instead of a dirty rectangle.
    RequestFullRedraw();
  }
}

void CEffectGet::Draw(EffectLayer&, int) {
  if (system_ == nullptr) return;
  // An empty saved picture is still captured into, while the put skips an empty one.
  if (CPicture* saved = system_->GetSavedScreen(); saved != nullptr) saved->CaptureScreen();
}

}  // namespace qvx
