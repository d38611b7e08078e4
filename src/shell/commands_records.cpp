// Commands that record what the player has seen (pictures, films) and the film being played.
#include "persist/system_file.h"
#include "shell/game.h"
#include "shell/game_commands.h"

namespace qvx {

bool CGame::MaySetSeenFlags(bool fastForwardSetting) const {
  if (backScript_ && backScript_->IsInUse() && !backScriptSetCgOk_) return false;
  return !fastForward_.on || fastForwardSetting;
}

void CGame::OnPictureSeenCommand(const CommandCall& call) {
  if (!MaySetSeenFlags(mustSetCgFlag_ != 0)) return;
  const int list = ScriptValueOr(call.Values(), 0, 0), number = ScriptValueOr(call.Values(), 1, 0);
  if (systemFile_ != nullptr) systemFile_->SetPictureFlag(list - 1, number - 1);
}

void CGame::OnFilmSeenCommand(const CommandCall& call) {
  if (!MaySetSeenFlags(mustSetFilmFlag_ != 0)) return;
  if (systemFile_ != nullptr) systemFile_->SetSceneReplayFlag(call.script, ScriptValueOr(call.Values(), 0, 0) - 1);
}

void CGame::OnFilmCommand(const CommandCall& call) {
  const int film = ScriptValueOr(call.Values(), 0, -1);
  if (film >= 0) currentFilm_ = film;
  // Fast-forwarding that stops at a film not seen yet stops here.
  if (fastForward_.on && fastForward_.stopAtUnseenFilm && systemFile_ != nullptr &&
      !systemFile_->GetSceneReplayFlag(call.script, film)) {
    fastForward_.on = false;
    fastForward_.quiet = false;
  }
  const int presentation = ScriptValueOr(call.Values(), 1, -2);
  filmPresentation_ = presentation == -2 ? -1 : presentation - 1;
}

void CGame::OnFilmSettingsCommand(const CommandCall& call) {
  const int film = ScriptValueOr(call.Values(), 0, -1);
  if (film != -1 && fastForward_.on && fastForward_.quiet && fastForward_.stopAtUnseenFilm && systemFile_ != nullptr &&
      !systemFile_->GetSceneReplayFlag(call.script, film)) {
    fastForward_.quiet = false;
  }
  filmPresentation_ = call.Values().size() >= 3 ? call.Values()[2] : -1;
}

}  // namespace qvx
