// Layer and picture commands: the screen capture, the effect layers, their pictures and rectangles.
#include "effects/effect_system.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "script/command_table.h"
#include "shell/game.h"
#include "shell/game_commands.h"

namespace qvx {

void CGame::OnCaptureCommand(const CommandCall& call) {
  if (call.quiet) return;
  ComputeFloatingLayers();
  if (CPicture* capture = GetCapturePicture(0)) capture->CaptureScreen();
}

void CGame::OnResetLayersCommand(const CommandCall&) {
  if (effects_) effects_->ResetAllLayers(0);
  qvx::RequestFullRedraw();
}

void CGame::OnLayerEffectCommand(const CommandCall& call) {
  // layer, effect, parameters; effect -1 clears the layer.
  std::span<const int32_t> values = call.Values();
  if (call.quiet || !effects_ || values.size() < 2) return;
  const int target = values[0], effect = values[1];
  if (effect == -1) {
    effects_->ResetLayer(target);
  } else {
    effects_->SetLayerEffect(target, effect, static_cast<int>(values.size() - 2), values.data() + 2);
  }
  // A layer that changes its effect changes the picture even when it then sits idle.
  qvx::RequestFullRedraw();
}

void CGame::OnClearLayerCommand(const CommandCall& call) {
  const int target = ScriptValueOr(call.Values(), 0, -1);
  if (!effects_ || target < 0 || target >= kEffectLayerCount) return;
  effects_->ResetLayer(target);
  qvx::RequestFullRedraw();
}

void CGame::OnLoadPictureCommand(const CommandCall& call) {
  LoadPictureToLayer(call.countOrValue, call.data.text, call.code == command::kPreloadPicture.code);
}

void CGame::OnLayerRectanglesCommand(const CommandCall& call) { SetLayerRectangles(call.Values()); }

}  // namespace qvx
