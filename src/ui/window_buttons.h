// The buttons that float over the message window: the option button (opens the system menu), the
// scene button (stands in for it while a scene is replayed) and the skip-film button (fast-forwards
// to the end of the scene once a script has enabled it). The game owns them; the message and choice
// modes poll them while they compute and ask for them to be shown, and the frame step draws the
// buttons asked for after the modes have drawn, each on its floating slots.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "ui/scene_option_button.h"

namespace qvx {

class CInputStatus;
class CNameList;
class FloatingLayerStore;

class WindowButtons {
 public:
  enum Which { kOption = 0, kScene = 1, kSkipFilm = 2, kCount = 3 };

  // The setup lists (and the key prefixes inside them) of the three buttons.
  static constexpr const char* kListNames[kCount] = {"optionButton", "sceneButton", "skipFilmButton"};

  // What the game knows this frame that decides which buttons are in use.
  struct State {
    bool optionOff = false;        // the option-off variable is non-zero
    bool sceneReplay = false;      // a scene is being replayed
    bool skipFilmEnabled = false;  // a script enabled the skip-film button
  };

  // Creates the buttons whose flags are set in the game list ("optionButtonCreateFlag",
  // "sceneButtonCreateFlag" with bit value 1 of "sceneButtonMode", "skipFilmButtonCreateFlag").
  WindowButtons(FloatingLayerStore* store, const CNameList& gameList);
  // With each button's list already read (tests); a null list leaves the button out.
  WindowButtons(FloatingLayerStore* store, const std::array<const CNameList*, kCount>& lists);
  ~WindowButtons();

  CSceneOptionButton* Get(Which which) const { return buttons_[which].get(); }

  // The button that answers for the window in this state: the scene button during a replay (when
  // there is one), else the option button unless the option-off variable turns it off.
  CSceneOptionButton* MenuButton(const State& state) const;
  bool IsSkipFilmInUse(const State& state) const { return Usable(kSkipFilm) && state.skipFilmEnabled; }

  // Start of a frame: no button is asked for yet.
  void ClearRequests() { requested_.fill(false); }
  // A mode shows the window's buttons this frame.
  void RequestAll() { requested_.fill(true); }
  bool IsRequested(Which which) const { return requested_[which]; }

  // The menu button's code for this frame's input (-1 when none is in use). A completed click
  // starts the button afresh, so the next frame does not answer it again.
  int32_t PollMenuButton(const CInputStatus* input, const State& state);
  // The skip-film button's code for this frame's input (-1 when it is not in use or was not shown
  // on the last frame). A completed click starts the button afresh.
  int32_t PollSkipFilm(const CInputStatus* input, const State& state);

  // The frame step: each button asked for this frame and in use is drawn, saving the screen under it.
  void DrawRequested(const State& state);
  // Every button back to its first state (entering the choice mode, starting a scene replay).
  void ResetAll();

 private:
  bool Usable(Which which) const;
  void Create(FloatingLayerStore* store, Which which, const CNameList& list);

  std::array<std::unique_ptr<CSceneOptionButton>, kCount> buttons_;
  std::array<bool, kCount> requested_{};
  bool skipFilmShown_ = false;
};

}  // namespace qvx
