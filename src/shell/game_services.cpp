// Services the modes ask of the game whose subsystems have not joined yet. Each is a seam: it keeps
// the state a caller can observe (the playing song number, the back-script flag) and does nothing
// else until its subsystem connects here.
#include "platform/log.h"
#include "shell/game.h"

namespace qvx {

void CGame::PlaySystemSound(int, int) {}
void CGame::PlayButtonSound(int, int, int) {}

void CGame::PlayMusic(int number, int, int, int) { playingMusic_ = number; }
void CGame::StopMusic(int) { playingMusic_ = -1; }

void CGame::PlaySystemVoice(const std::string&) {}

void CGame::LoadBackScript(const std::string& name) {
  if (backScript_) backScript_->LoadBackScript(name);
}
int CGame::RunBackScript(bool loop) { return backScript_ ? backScript_->RunBackScript(loop) : 0; }
void CGame::DrawBackScript() {
  if (backScript_) backScript_->DrawBackScript();
}

void CGame::DrawEffectTransition(int, int, int) {}
void CGame::ComputeFloatingLayers() {}
bool CGame::ShouldStartMiniGame(int) { return false; }

}  // namespace qvx
