// CCommonButton: the clickable element every menu screen is made of. It is described by a
// CButtonSetup (keys of a setup list under a prefix); each frame the owner calls Calc with the input
// and acts on the 32-bit code it answers (see button_code.h), then calls Draw.
//
// States: 0 normal, 1 pointed, 2 clicked, 3 disabled.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/button_setup.h"
#include "ui/pattern_animation.h"

namespace qvx {

class CInputStatus;
class CNameList;
class CPicture;

class CCommonButton {
 public:
  static constexpr int kNormal = 0;
  static constexpr int kPointed = 1;
  static constexpr int kClicked = 2;
  static constexpr int kDisabled = 3;

  // Flags of Calc: count as a left (right) press this frame.
  static constexpr int kFlagLeft = 1;
  static constexpr int kFlagRight = 2;

  // Reads the setup from `list` under `prefix` and applies it. `background` (may be null, owned by
  // the caller) is drawn under the button first.
  CCommonButton(const CNameList* list, std::string_view prefix, CPicture* background = nullptr);
  explicit CCommonButton(const CButtonSetup& setup, CPicture* background = nullptr);
  virtual ~CCommonButton();
  CCommonButton(const CCommonButton&) = delete;
  CCommonButton& operator=(const CCommonButton&) = delete;

  // One frame of input. A null owner only resets: state 0 (3 when disabled), answers -1.
  int32_t Calc(const CInputStatus* owner, int flags = 0);
  // Draws the current pattern and advances the state's animation.
  void Draw();

  // Appearing draws used by button groups; p is 0..100 and the button rectangle is marked changed.
  void DrawZoom(int xPercent, int yPercent, int offsetX, int offsetY, int percent);
  void DrawTranslucent(int offsetX, int offsetY, int percent);
  enum class Slide { kFromRight, kFromLeft, kFromTop, kFromBottom };
  void DrawSlide(Slide from, int percent);
  // A centred band of p% of the height (vertical) or the width (horizontal), in place.
  void DrawOpen(bool vertical, int percent);

  // Pointer over the hit rectangle (and, with print modes 1 and 2, an opaque pixel of the picture).
  bool IsPointerOver(int x, int y) const;
  // Picture position of (state, pattern), following the strips of the picture.
  void PatternSource(int state, int pattern, int* x, int* y) const;

  void Apply(const CButtonSetup& setup);
  const CButtonSetup& GetSetup() const { return setup_; }
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return enabled_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool IsVisible() const { return visible_; }
  void SetValue(int value) { value_ = value; }
  int GetValue() const { return value_; }
  // An index the owner gives (0..31, 0 none); it is packed into every code.
  void SetIndex(int index) { index_ = index; }
  void SetPicture(CPicture* picture) { picture_ = picture; }
  CPicture* GetPicture() const { return picture_; }
  void SetBackground(CPicture* background) { background_ = background; }
  // The picture named by "%sFilename" from the system pictures ("sys\<name>"); false without a name
  // or when it cannot be loaded.
  bool LoadPictureFromSetup();
  void Reset();

  void SetPosition(int x, int y);
  void SetSize(int w, int h);
  void SetHitRect(int dx, int dy, int w, int h);
  void SetPictureTestOffset(int x, int y);
  void SetClickTime(int frames) { setup_.clickTime = frames < 0 ? 0 : frames; }
  void SetCancel(bool on) { setup_.isCancel = on ? 1 : 0; }
  void SetUpDown(bool up, bool down, bool reverse);
  void SetAccelKey(int which, int code);
  void SetAnimation(int state, int patterns, int speed, int type);
  void SetPictureSource(int state, int x, int y);
  void SetSideBySide(bool on) { setup_.tateYoko = on ? 1 : 0; }
  void SetSounds(int click, int bad, int enter, int exit);
  void SetVolumeType(int volume);
  void SetWaits(int enter, int exit);
  void SetPrintMode(int mode);

  int GetState() const { return state_; }
  int GetFrames() const { return frames_; }
  int GetCounter(int state) const { return state >= 0 && state < kButtonStates ? counters_[state] : 0; }
  PatternFrame CurrentFrame() const;
  int GetX() const { return setup_.printX; }
  int GetY() const { return setup_.printY; }
  int GetWidth() const { return setup_.sizeX; }
  int GetHeight() const { return setup_.sizeY; }

 private:
  bool IsTriggered(const CInputStatus& owner, int flags, bool over) const;
  void SetState(int state);
  int32_t Code(uint32_t kind, int sound, int value) const;
  // Draws part (sx, sy, w, h) of a pattern at (x, y) with the button's transparency rule.
  void PutPattern(int x, int y, int sx, int sy, int w, int h);
  void PutBackground();

  CButtonSetup setup_;
  std::string prefix_;
  bool visible_ = true;
  bool enabled_ = true;
  CPicture* picture_ = nullptr;
  CPicture* background_ = nullptr;
  int state_ = kNormal;
  int frames_ = 0;
  bool enterPending_ = false;
  bool exitPending_ = false;
  std::array<int, kButtonStates> counters_{};
  int value_ = 0;
  int index_ = 0;
};

}  // namespace qvx
