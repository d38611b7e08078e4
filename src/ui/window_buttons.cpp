#include "ui/window_buttons.h"

#include "base/name_list.h"
#include "graphics/picture.h"
#include "platform/log.h"
#include "ui/button_code.h"

namespace qvx {
namespace {

int ListInt(const CNameList& list, const char* key, int fallback) {
  int value = fallback;
  list.GetSettingInt(&value, key);
  return value;
}

bool IsCompletedClick(int32_t code) {
  return code != button_code::kNone && button_code::KindByte(code) == button_code::kKindResult;
}

}  // namespace

WindowButtons::WindowButtons(FloatingLayerStore* store, const CNameList& gameList) {
  // The order of creation is the order of the store's slots: the game mouse and the message cursor
  // come before, the notice after.
  if (ListInt(gameList, "optionButtonCreateFlag", 1) != 0) {
    buttons_[kOption] = std::make_unique<CSceneOptionButton>(store, kListNames[kOption], kListNames[kOption]);
  }
  if (ListInt(gameList, "sceneButtonCreateFlag", 1) != 0 && (ListInt(gameList, "sceneButtonMode", 2) & 1) != 0) {
    buttons_[kScene] = std::make_unique<CSceneOptionButton>(store, kListNames[kScene], kListNames[kScene]);
  }
  if (ListInt(gameList, "skipFilmButtonCreateFlag", 0) != 0) {
    buttons_[kSkipFilm] = std::make_unique<CSceneOptionButton>(store, kListNames[kSkipFilm], kListNames[kSkipFilm]);
  }
  for (int i = 0; i < kCount; ++i) {
    if (buttons_[i] && !Usable(static_cast<Which>(i))) {
      LogWarning("the %s has no picture (init\\%s.xtx) or no room on the floating layers: it is not shown",
                 kListNames[i], kListNames[i]);
    }
  }
}

WindowButtons::WindowButtons(FloatingLayerStore* store, const std::array<const CNameList*, kCount>& lists) {
  for (int i = 0; i < kCount; ++i) {
    if (lists[i] != nullptr) buttons_[i] = std::make_unique<CSceneOptionButton>(store, lists[i], kListNames[i]);
  }
}

WindowButtons::~WindowButtons() = default;

bool WindowButtons::Usable(Which which) const {
  // A button nobody can see must not catch clicks, and one without slots would leave trails.
  const CSceneOptionButton* button = buttons_[which].get();
  if (button == nullptr || !button->HasSlots()) return false;
  const CPicture* picture = const_cast<CSceneOptionButton*>(button)->GetButton().GetPicture();
  return picture != nullptr && !picture->IsEmpty();
}

CSceneOptionButton* WindowButtons::MenuButton(const State& state) const {
  if (state.sceneReplay && Usable(kScene)) return buttons_[kScene].get();
  if (!state.optionOff && Usable(kOption)) return buttons_[kOption].get();
  return nullptr;
}

int32_t WindowButtons::PollMenuButton(const CInputStatus* input, const State& state) {
  CSceneOptionButton* button = MenuButton(state);
  if (button == nullptr) return button_code::kNone;
  const int32_t code = button->Calc(input);
  if (IsCompletedClick(code)) button->Reset();
  return code;
}

int32_t WindowButtons::PollSkipFilm(const CInputStatus* input, const State& state) {
  // Only a button the player could see on the last frame is asked (a hidden window hides it too).
  if (!IsSkipFilmInUse(state) || !skipFilmShown_) return button_code::kNone;
  CSceneOptionButton* button = buttons_[kSkipFilm].get();
  const int32_t code = button->Calc(input);
  if (IsCompletedClick(code)) button->Reset();
  return code;
}

void WindowButtons::DrawRequested(const State& state) {
  // The skip-film button first: the menu button is drawn over it where they overlap.
  skipFilmShown_ = requested_[kSkipFilm] && IsSkipFilmInUse(state);
  if (skipFilmShown_) buttons_[kSkipFilm]->Draw(true);
  CSceneOptionButton* menu = MenuButton(state);
  const Which menuWhich = menu == buttons_[kScene].get() ? kScene : kOption;
  if (menu != nullptr && requested_[menuWhich]) menu->Draw(true);
}

void WindowButtons::ResetAll() {
  for (auto& button : buttons_) {
    if (button) button->Reset();
  }
}

}  // namespace qvx
