// Setting commands: the game mouse mode, the frame time, debug lines and labels, the scene value, the
// window design, the stored values, the four message switches, the cut-in mode, the skip-film button
// and the derived game's own command.
#include <string>

#include "modes/print_message.h"
#include "persist/system_file.h"
#include "script/command_table.h"
#include "shell/game.h"
#include "shell/game_commands.h"

namespace qvx {

void CGame::OnMouseModeCommand(const CommandCall& call) {
  if (systemFile_ == nullptr) return;
  // Mode 2 is stored as 0.
  const int value = call.countOrValue == 2 ? 0 : call.countOrValue;
  systemFile_->SetInt(sysfile::Params400Offset(sysfile::kGameMouseModeParameter), value);
}

void CGame::OnFrameTimeCommand(const CommandCall& call) {
  const int ms = ScriptValueOr(call.Values(), 0, call.countOrValue);
  if (ms == 0) {
    RestoreFrameTime();
  } else if (ms > 0) {
    SetFrameTime(ms);
  }
}

void CGame::OnRestoreFrameTimeCommand(const CommandCall&) { RestoreFrameTime(); }

void CGame::OnDebugLineCommand(const CommandCall& call) {
  if (debugMode_) AddDebugLine(call.data.text);
}

void CGame::OnDebugLabelCommand(const CommandCall& call) {
  const size_t label = call.code == command::kDebugLabel1.code ? 0 : 1;
  debugLabels_[label] = std::string(call.data.text).substr(0, 62);
}

void CGame::OnSceneValueCommand(const CommandCall& call) {
  // A positive value is kept, a negative one clears it, 0 leaves it as it is.
  if (call.countOrValue > 0) {
    savedSceneValue_ = call.countOrValue;
  } else if (call.countOrValue < 0) {
    savedSceneValue_ = 0;
  }
}

void CGame::OnWindowDesignCommand(const CommandCall& call) {
  windowDesign_ = call.countOrValue;
  ApplyWindowDesign();
}

void CGame::OnStoredValueCommand(const CommandCall& call) {
  int& stored = call.code == command::kStoredValue1.code ? storedValue55_ : storedValue56_;
  stored = call.countOrValue;
}

void CGame::OnSwitchCommand(const CommandCall& call) {
  int* target = call.code == command::kAutoMessage.code     ? &forcedAuto_
                : call.code == command::kDisableClicks.code ? &clicksDisabled_
                : call.code == command::kDisableSkip.code   ? &skipDisabled_
                : call.code == command::kDisableMenus.code  ? &menusDisabled_
                                                            : nullptr;
  // -1 turns a switch off like 0.
  if (target != nullptr) *target = call.countOrValue == -1 ? 0 : call.countOrValue;
}

void CGame::OnCutInModeCommand(const CommandCall& call) {
  cutInMode_ = call.countOrValue;
  if (auto* printMessage = dynamic_cast<CCommonPrintMessage*>(GetMode(mode::kPrintMessage))) {
    printMessage->SetCutinMode(call.countOrValue);
  }
}

void CGame::OnSkipFilmCommand(const CommandCall& call) {
  if (call.countOrValue == 1) skipFilmEnabled_ = 1;
}

void CGame::OnDerivedGameCommand(const CommandCall& call) { OnGameCommand(call.countOrValue); }

}  // namespace qvx
