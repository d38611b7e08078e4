// The game's side of the option, scene and skip-film buttons: created with the floating layers,
// polled by the message and choice modes through their host, drawn over the mode when a mode
// asked for them during the frame.
#include "platform/log.h"
#include "shell/game.h"
#include "ui/button_code.h"

namespace qvx {
namespace {

// "オプションオフ" in CP932.
constexpr const char kDefaultOptionOffName[] = "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x83\x49\x83\x74";

}  // namespace

void CGame::SetupWindowButtons() {
  windowButtons_ = std::make_unique<WindowButtons>(floatingLayers_.get(), gameList_);
  // The option-off variable: while it holds a non-zero value the option button is off.
  optionOffVariable_ = -1;
  if (GameInt("optionOffVarFlag", 0) != 0) {
    std::string name = kDefaultOptionOffName;
    gameList_.GetSettingString(&name, "optionOffVarName");
    optionOffVariable_ = variables_.FindVariable(name, false);
    if (optionOffVariable_ < 0) {
      LogWarning("the option-off variable is not among the variables: the option button stays on");
    }
  }
}

WindowButtons::State CGame::GetWindowButtonState() const {
  WindowButtons::State state;
  state.optionOff = optionOffVariable_ >= 0 && variables_.Get(optionOffVariable_) != 0;
  state.sceneReplay = IsSceneReplay();
  state.skipFilmEnabled = skipFilmEnabled_ != 0;
  return state;
}

void CGame::ShowWindowButtons() {
  if (windowButtons_) windowButtons_->RequestAll();
}

int32_t CGame::PollWindowButtons() {
  // While the script disables the menus the option button does nothing.
  if (!windowButtons_ || menusDisabled_ != 0) return button_code::kNone;
  const int32_t code = windowButtons_->PollMenuButton(&input_, GetWindowButtonState());
  if (code != button_code::kNone || skipFilmClickFrame_ != frameCount_) return code;
  // A click on the skip-film button that is still running ends the frame as a window button's does,
  // so the same click does not also move the message on.
  return button_code::Pack(button_code::kKindClickRunning, 0, 0, -1);
}

bool CGame::TakeSkipFilmPress() {
  if (!windowButtons_) return false;
  const int32_t code = windowButtons_->PollSkipFilm(&input_, GetWindowButtonState());
  if (code == button_code::kNone) return false;
  if (button_code::HasSound(code)) PlaySystemSound(button_code::Sound(code) - 1, button_code::VolumeClass(code));
  const uint32_t kind = button_code::KindByte(code);
  if (kind == button_code::kKindClickStarted || kind == button_code::kKindClickRunning) {
    skipFilmClickFrame_ = frameCount_;
  }
  if (kind != button_code::kKindResult) return false;
  // Fast-forward quietly to the end of the scene; an unseen film does not stop it.
  fastForward_.on = true;
  fastForward_.quiet = true;
  fastForward_.stopAtSceneEnd = true;
  fastForward_.stopAtUnseenFilm = false;
  skipFilmEnabled_ = 0;
  Resume();
  return true;
}

void CGame::ResetWindowButtons() {
  if (windowButtons_) windowButtons_->ResetAll();
}

void CGame::DrawWindowButtons() {
  if (windowButtons_) windowButtons_->DrawRequested(GetWindowButtonState());
}

}  // namespace qvx
