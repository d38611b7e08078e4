// The game's side of the effect layers: the picture and rectangle commands, the layer passes of the
// frame step, the drawing the back script and the modes ask for, and the checkpoint for saves.
#include <algorithm>

#include "effects/effect_system.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "shell/game.h"
#include "shell/game_message_host.h"

namespace qvx {

CPicture* CGame::GetLayerPicture(int layer) { return effects_ ? effects_->GetLayerPicture(layer) : nullptr; }

std::string CGame::GetLayerPictureName(int layer) const {
  if (!effects_ || layer < 0 || layer >= kEffectLayerCount) return {};
  return effects_->GetLayerName(layer);
}

void CGame::LoadPictureToLayer(int layer, std::string_view name, bool preload) {
  if (fastForward_.on && fastForward_.quiet) return;
  if (!effects_) return;
  if (layer < 0 || layer >= kEffectLayerCount) {
    LogError("picture command: layer %d is outside 0..15", layer);
    return;
  }
  if (name.size() < 2) {
    LogError("picture command: the picture name is too short");
    return;
  }
  if (layerFlags_[layer] & 1) return;  // the picture is fixed
  // The folder part picks the picture pack; without one the loose file "dwq\<file>.dwq" is read.
  // A picture that cannot be loaded leaves the layer's previous picture in place.
  std::string file = PictureFileName(name);
  if (!effects_->LoadLayerPicture(layer, file)) {
    ShowMessageBox(file, preload ? "SystemCommand PRELOADDWQ ERROR" : "SystemCommand LOADDWQ ERROR");
    return;
  }
  if (!preload) {
    if (layerFlags_[layer] & 2) {
      // A fixed position keeps the layer's rectangles; the layer shows the new picture there.
      EffectLayer& record = effects_->GetLayer(layer);
      record[layer_word::kActive] = 1;
      record[layer_word::kPicture] = layer;
    } else {
      effects_->SetLayerPicture(layer, layer);
    }
  }
  qvx::RequestFullRedraw();
}

void CGame::SetLayerRectangles(std::span<const int32_t> values) {
  // layer, source x, y, width, height, destination x, y, width, height. The destination is where the
  // layer ends up: it goes there at once, or glides there while an effect counts its frames.
  const int target = ScriptValueOr(values, 0, -1);
  if (!effects_ || target < 0 || target >= kEffectLayerCount || values.size() < 7) {
    LogError("layer rectangles: layer %d or %zu values refused", target, values.size());
    return;
  }
  if (layerFlags_[target] & 2) return;  // the position is fixed
  const LayerRect source{values[1], values[2], values[3], values[4]};
  const LayerRect destination{values[5], values[6], ScriptValueOr(values, 7, source.w),
                              ScriptValueOr(values, 8, source.h)};
  effects_->SetLayerRect(target, layer_rect::kSource, source);
  effects_->SetLayerRect(target, layer_rect::kMoveEnd, destination);
  qvx::RequestFullRedraw();
}

void CGame::RunEffectLayers(int frames, bool drawAll, bool drawUpper) {
  if (!effects_) return;
  effects_->AdvanceLayers(frames);
  effects_->UpdateLayerEffects();
  effects_->UpdateLayerMoves();
  effects_->CheckFinishedLayers();
  effects_->CheckLayerRedraw();
  // A static scene is drawn only on frames presented whole.
  if (drawAll || IsFullRedraw()) effects_->DrawLayers(0, 1);
  if (drawUpper) DrawUpperEffectLayer();
}

void CGame::DrawUpperEffectLayer() {
  if (effects_) effects_->DrawLayers(1, 1);
}

void CGame::DrawEffectLayers(int steps) { RunEffectLayers(std::max(steps, 0), true, true); }

// The picture a screen transition ends on, kept in capture picture 1 (the wipe's target). The script
// has just set the layers up, so they are drawn here as they stand (nothing moves on), with the
// message window between the two passes after a window message. The floating objects (pointer, wait
// cursor, window buttons) are taken off the screen first, so none of them is part of the target.
void CGame::CaptureTransitionTarget() {
  ComputeFloatingLayers();
  if (effects_) {
    RunEffectLayers(0, true, false);
    if (messageKind_ == 1 && messageParts_ && messageParts_->windowPainter) {
      MessageWindowRequest request;
      request.fullRedraw = true;
      messageParts_->windowPainter->DrawWindow(request);
    }
    DrawUpperEffectLayer();
  }
  if (CPicture* capture = GetCapturePicture(1)) capture->CaptureScreen();
  qvx::RequestFullRedraw();
}

void CGame::DrawEffectTransition(int transition, int step, int steps) {
  if (!effects_) return;
  effects_->RunWipe(transition, GetCapturePicture(0), GetCapturePicture(1), step, steps);
}

void CGame::SnapshotEffectLayers() {
  if (!effects_) return;
  effects_->SnapshotLayers();
  savedLayerNames_ = effects_->GetPictureNames();
}

bool CGame::RestoreEffectLayers(std::span<const uint8_t> effect, std::span<const uint8_t> names) {
  if (!effects_ || !effects_->RestoreFromSave(effect, names)) return false;
  std::array<std::string, kEffectLayerCount> restored;
  if (EffectSystem::ReadNameSection(names, &restored)) savedLayerNames_ = restored;
  qvx::RequestFullRedraw();
  return true;
}

void CGame::SetHiddenLayerMask(int mask) {
  hiddenLayers_ = mask & 0xFFFF;
  if (effects_) {
    for (int i = 0; i < kEffectLayerCount; ++i) effects_->SetLayerVisible(i, (hiddenLayers_ >> i) & 1 ? 0 : 1);
  }
  qvx::RequestFullRedraw();
}

}  // namespace qvx
