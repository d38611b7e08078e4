// Script statements and commands: the one table that routes each code the interpreter hands over to
// its handler. The statements' codes are those of script_format.h, the commands' codes are the rows
// of script/command_table.h; the handlers live in the commands_*.cpp file of their family.
#include "shell/game_commands.h"

#include "script/command_table.h"
#include "shell/game.h"

namespace qvx {

struct CGame::CommandRoute {
  uint32_t code;
  void (CGame::*handle)(const CommandCall& call);
  // The name handed over before the command itself (OnCommandName); null for codes without one.
  void (CGame::*takeName)(const char* name) = nullptr;
};

const CGame::CommandRoute* CGame::FindCommandRoute(uint32_t code) {
  static constexpr CommandRoute kRoutes[] = {
      // Statements (commands_story.cpp).
      {kCodeMessageKind1, &CGame::OnMessageCommand},
      {kCodeMessageKind2, &CGame::OnMessageCommand},
      {kCodeMessageKind3, &CGame::OnMessageCommand},
      {kCodeWait, &CGame::OnWaitCommand},
      {kCodeTransition, &CGame::OnTransitionCommand},
      {kCodeChoice, &CGame::OnChoiceCommand},
      {kCodeCallScript, &CGame::OnCallScriptCommand},
      {kCodeCallScriptAlt, &CGame::OnCallScriptCommand},
      {kCodeJumpScript, &CGame::OnJumpScriptCommand},
      {command::kMessageKind.code, &CGame::OnMessageKindCommand},
      // Sound (commands_sound.cpp).
      {command::kMusic.code, &CGame::OnMusicCommand},
      {command::kVoice.code, &CGame::OnVoiceCommand, &CGame::OnVoiceName},
      {command::kSoundEffect.code, &CGame::OnSoundEffectCommand},
      // Layers and pictures (commands_layers.cpp).
      {command::kCapture.code, &CGame::OnCaptureCommand},
      {command::kResetLayers.code, &CGame::OnResetLayersCommand},
      {command::kLayerEffect.code, &CGame::OnLayerEffectCommand},
      {command::kClearLayer.code, &CGame::OnClearLayerCommand},
      {command::kLoadPicture.code, &CGame::OnLoadPictureCommand},
      {command::kPreloadPicture.code, &CGame::OnLoadPictureCommand},
      {command::kLayerRectangles.code, &CGame::OnLayerRectanglesCommand},
      // Records of what the player has seen (commands_records.cpp).
      {command::kPictureSeen.code, &CGame::OnPictureSeenCommand},
      {command::kFilmSeen.code, &CGame::OnFilmSeenCommand},
      {command::kFilm.code, &CGame::OnFilmCommand},
      {command::kFilmSettings.code, &CGame::OnFilmSettingsCommand},
      // Settings and switches (commands_settings.cpp).
      {command::kMouseMode.code, &CGame::OnMouseModeCommand},
      {command::kFrameTime.code, &CGame::OnFrameTimeCommand},
      {command::kRestoreFrameTime.code, &CGame::OnRestoreFrameTimeCommand},
      {command::kDebugLine.code, &CGame::OnDebugLineCommand},
      {command::kDebugLabel1.code, &CGame::OnDebugLabelCommand},
      {command::kDebugLabel2.code, &CGame::OnDebugLabelCommand},
      {command::kSceneValue.code, &CGame::OnSceneValueCommand},
      {command::kWindowDesign.code, &CGame::OnWindowDesignCommand},
      {command::kStoredValue1.code, &CGame::OnStoredValueCommand},
      {command::kStoredValue2.code, &CGame::OnStoredValueCommand},
      {command::kAutoMessage.code, &CGame::OnSwitchCommand},
      {command::kDisableClicks.code, &CGame::OnSwitchCommand},
      {command::kDisableSkip.code, &CGame::OnSwitchCommand},
      {command::kDisableMenus.code, &CGame::OnSwitchCommand},
      {command::kCutInMode.code, &CGame::OnCutInModeCommand},
      {command::kSkipFilm.code, &CGame::OnSkipFilmCommand},
      {command::kGameCommand.code, &CGame::OnDerivedGameCommand},
      // Commands scripts carry that change nothing in the game.
      {command::kIgnored.code, &CGame::OnIgnoredCommand},
      {command::kNothing.code, &CGame::OnIgnoredCommand},
      {command::kAcceptedValue.code, &CGame::OnIgnoredCommand},
  };
  for (const CommandRoute& route : kRoutes) {
    if (route.code == code) return &route;
  }
  return nullptr;
}

bool CGame::HandlesCommand(int32_t code) { return FindCommandRoute(static_cast<uint32_t>(code)) != nullptr; }

void CGame::OnCommandName(int32_t code, int32_t, const char* name) {
  const CommandRoute* route = FindCommandRoute(static_cast<uint32_t>(code));
  if (route != nullptr && route->takeName != nullptr) (this->*route->takeName)(name ? name : "");
}

void CGame::OnCommand(int32_t code, int32_t countOrValue, const ScriptData& data, int32_t extra) {
  const CommandRoute* route = FindCommandRoute(static_cast<uint32_t>(code));
  if (route == nullptr) return;  // a code the game does not know changes nothing
  CommandCall call;
  call.code = static_cast<uint32_t>(code);
  call.countOrValue = countOrValue;
  call.data = data;
  call.extra = extra;
  call.quiet = fastForward_.on && fastForward_.quiet;
  call.layer = scriptLayers_ ? scriptLayers_->GetCurrentLayer() : 0;
  call.script = scriptLayers_ ? scriptLayers_->GetScriptNumber(call.layer) : 0;
  (this->*route->handle)(call);
}

void CGame::OnIgnoredCommand(const CommandCall&) {}

}  // namespace qvx
