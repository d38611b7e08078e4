/*
 * Runs one button: Calc turns a frame's input into a state change and a packed 32-bit code, Draw
 * puts the pattern of the current state and animation frame, and the appearing draws put the same
 * pattern scaled, faded, slid or opened. All of them read setup_, which Apply mends as a whole and
 * the setters clamp one field at a time. frames_ counts Calc frames since the last state change
 * and drives the click time and the enter and exit sound waits. counters_ holds one animation
 * counter per state; only Draw advances it, and SetState clears those of the other states.
 */
#include "ui/common_button.h"

#include <algorithm>

#include "base/input_state.h"
#include "graphics/picture.h"
#include "graphics/picture_tables.h"
#include "graphics/screen.h"
#include "ui/button_code.h"

namespace qvx {
namespace {

// The setters clamp through these, so a single changed place or size keeps the range the setup's
// Mend keeps; e.g. Place(2000000) gives 0x100000 and Size(-5) gives 0.
int Place(int v) { return std::clamp(v, -kMaxButtonPlace, kMaxButtonPlace); }
int Size(int v) { return std::clamp(v, 0, kMaxButtonSize); }

}  // namespace

CCommonButton::CCommonButton(const CNameList* list, std::string_view prefix, CPicture* background)
    : setup_(CButtonSetup::Read(list, prefix)), prefix_(prefix), background_(background) {}

// prefix_ is still empty here, so Mend logs its changes without a prefix.
CCommonButton::CCommonButton(const CButtonSetup& setup, CPicture* background) : background_(background) {
  Apply(setup);
}

CCommonButton::~CCommonButton() = default;

// The setup is copied before mending, so every value Calc and Draw read has already been brought
// into range.
void CCommonButton::Apply(const CButtonSetup& setup) {
  setup_ = setup;
  setup_.Mend(prefix_);
}

// On any failure picture_ keeps whatever it held before.
bool CCommonButton::LoadPictureFromSetup() {
  if (setup_.filename.empty()) return false;
  CPicture* picture = GetSystemPicture(setup_.filename.c_str());
  if (picture == nullptr || picture->IsEmpty()) return false;
  picture_ = picture;
  return true;
}

// Only a real change clears counters, and it clears those of every state but the new one, which
// keeps its count; e.g. going from 1 to 2 zeroes counters 0, 1 and 3. frames_ is left alone;
// callers set it themselves.
void CCommonButton::SetState(int state) {
  if (state == state_) return;
  for (int s = 0; s < kButtonStates; ++s) {
    if (s != state) counters_[s] = 0;
  }
  state_ = state;
}

// Enabling leaves the state as it is; Reset and a Calc with a null owner choose it again from
// enabled_.
void CCommonButton::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) SetState(kDisabled);
}

void CCommonButton::Reset() {
  counters_.fill(0);
  frames_ = 0;
  enterPending_ = false;
  exitPending_ = false;
  state_ = enabled_ ? kNormal : kDisabled;
}

// Every code carries the setup's volume class and the owner's index besides the kind, sound and
// value given.
int32_t CCommonButton::Code(uint32_t kind, int sound, int value) const {
  return button_code::Pack(kind, sound, setup_.volumeType, value, index_);
}

// The hit rectangle starts at the print place plus checkDelta; the 64-bit sums keep extreme places
// from overflowing. E.g. printX 100, checkDeltaX 4, checkSizeX 16: x 104..119 hits, 120 does not.
bool CCommonButton::IsPointerOver(int x, int y) const {
  const int64_t px = int64_t{x} - (int64_t{setup_.printX} + setup_.checkDeltaX);
  const int64_t py = int64_t{y} - (int64_t{setup_.printY} + setup_.checkDeltaY);
  if (px < 0 || py < 0 || px >= setup_.checkSizeX || py >= setup_.checkSizeY) return false;
  if (setup_.printMode == 0 || picture_ == nullptr || picture_->IsEmpty()) return true;
  // The pixel test: a point outside the picture is not opaque.
  const int64_t tx = px + setup_.checkPicX, ty = py + setup_.checkPicY;
  if (tx < 0 || ty < 0 || tx >= picture_->GetWidth() || ty >= picture_->GetHeight()) return false;
  return picture_->IsHit(static_cast<int>(tx), static_cast<int>(ty), 0, 0) != 0;
}

// Mouse buttons 0 and 1 are left and right, and the flags count as presses too. A right press
// cancels from anywhere, the wheel counts only for buttons set as up or down, a left press only
// over the button, and an accelerator key from anywhere. E.g. isUp with upDownReverse and a wheel
// of -1: the sign flips to 1 and the button fires.
bool CCommonButton::IsTriggered(const CInputStatus& owner, int flags, bool over) const {
  const CMouseStatus* mouse = owner.GetMouse();
  const CMyKeyStatus* keys = owner.GetKeys();
  const bool left = (flags & kFlagLeft) != 0 || (mouse != nullptr && mouse->IsPressed(0));
  const bool right = (flags & kFlagRight) != 0 || (mouse != nullptr && mouse->IsPressed(1));
  int wheel = mouse != nullptr ? mouse->GetWheel() : 0;
  if (setup_.upDownReverse != 0) wheel = -wheel;
  if (setup_.isCancel != 0 && right) return true;
  if (setup_.isUp != 0 && wheel > 0) return true;
  if (setup_.isDown != 0 && wheel < 0) return true;
  if (over && left) return true;
  if (keys != nullptr) {
    for (int key : setup_.accelKeys) {
      if (key >= 0 && keys->IsPressed(key)) return true;
    }
  }
  return false;
}

int32_t CCommonButton::Calc(const CInputStatus* owner, int flags) {
  // Only the state is reset; frames_, counters and pending sounds keep their values.
  if (owner == nullptr) {
    state_ = enabled_ ? kNormal : kDisabled;
    return button_code::kNone;
  }
  // A hidden button changes nothing, not even frames_.
  if (!visible_) return button_code::kNone;
  const CMouseStatus* mouse = owner->GetMouse();
  const bool over = mouse != nullptr && IsPointerOver(mouse->GetX(), mouse->GetY());
  // A disabled button answers a trigger only with its bad sound and never with its value.
  if (!enabled_) {
    SetState(kDisabled);
    if (IsTriggered(*owner, flags, over) && setup_.badSound > 0) {
      return Code(button_code::kKindSoundOnly, setup_.badSound, -1);
    }
    return button_code::kNone;
  }
  // With clickTime 8: the triggering Calc sets frames_ to 0, the next seven give 1..7 and answer
  // running, the eighth reaches 8 and answers the value. Later calls keep answering the value
  // until the state is changed.
  if (state_ == kClicked) {
    if (frames_ < 0x7FFFFFFF) ++frames_;
    if (frames_ < setup_.clickTime) return Code(button_code::kKindClickRunning, 0, -1);
    return Code(button_code::kKindResult, 0, value_);
  }
  if (IsTriggered(*owner, flags, over)) {
    SetState(kClicked);
    frames_ = 0;
    // A click time of 0 or less answers the value on the triggering frame itself, with the click
    // sound.
    if (setup_.clickTime <= 0) return Code(button_code::kKindResult, setup_.clickSound, value_);
    return Code(button_code::kKindClickStarted, setup_.clickSound, -1);
  }
  // Counted here for the enter and exit waits; the cap keeps the increment from overflowing.
  if (frames_ < 0x7FFFFFFF) ++frames_;
  if (state_ == kPointed) {
    if (over) {
      // With enterWait 3 the sound comes on the third Calc after entering. With a wait of 0 it
      // went out with the entered code, and frames_ is at least 1 here, so it never plays twice.
      if (enterPending_ && frames_ == setup_.enterWait) {
        enterPending_ = false;
        if (setup_.enterSound > 0) return Code(button_code::kKindSoundOnly, setup_.enterSound, -1);
      }
      return button_code::kNone;
    }
    // The exit sound goes with the left code only when there is no exit wait; otherwise it stays
    // pending.
    SetState(kNormal);
    enterPending_ = false;
    exitPending_ = true;
    frames_ = 0;
    return Code(button_code::kKindLeft, setup_.exitWait > 0 ? 0 : setup_.exitSound, -1);
  }
  if (state_ == kNormal) {
    if (over) {
      SetState(kPointed);
      enterPending_ = true;
      exitPending_ = false;
      frames_ = 0;
      return Code(button_code::kKindEntered, setup_.enterWait > 0 ? 0 : setup_.enterSound, -1);
    }
    // Pending until exitWait frames have passed in the normal state; entering again first clears
    // it.
    if (exitPending_ && frames_ == setup_.exitWait) {
      exitPending_ = false;
      if (setup_.exitSound > 0) return Code(button_code::kKindSoundOnly, setup_.exitSound, -1);
    }
  }
  return button_code::kNone;
}

// Patterns run along a strip and wrap into the next strips. E.g. stacked, sizeX 16, sizeY 16,
// picSrc (0, 32), picture height 64: inFirst 2, perStrip 4; pattern 1 is at (0, 48), pattern 2 at
// (16, 0), pattern 6 at (32, 0).
void CCommonButton::PatternSource(int state, int pattern, int* x, int* y) const {
  state = std::clamp(state, 0, kButtonStates - 1);
  int64_t sx = setup_.picSrcX[state], sy = setup_.picSrcY[state];
  const int64_t w = setup_.sizeX, h = setup_.sizeY;
  const bool sideBySide = setup_.tateYoko != 0;
  // Along the strip: down the picture (across when side by side); a full strip continues at the
  // start of the next one, one button further across (down).
  const int64_t along = sideBySide ? w : h;
  const int64_t across = sideBySide ? h : w;
  const int64_t start = sideBySide ? sx : sy;
  int64_t pos = start + int64_t{pattern} * along;
  int64_t strip = 0;
  // Without a usable picture the patterns simply continue along the first strip with no wrap.
  if (picture_ != nullptr && !picture_->IsEmpty() && along > 0) {
    const int64_t length = sideBySide ? picture_->GetWidth() : picture_->GetHeight();
    const int64_t inFirst = length > start ? (length - start) / along : 0;
    const int64_t perStrip = length / along;
    if (pattern >= inFirst && perStrip > 0) {
      const int64_t k = pattern - inFirst;
      strip = 1 + k / perStrip;
      pos = (k % perStrip) * along;
    }
  }
  if (sideBySide) {
    sx = pos;
    sy += strip * across;
  } else {
    sy = pos;
    sx += strip * across;
  }
  *x = static_cast<int>(std::clamp<int64_t>(sx, -0x40000000, 0x3FFFFFFF));
  *y = static_cast<int>(std::clamp<int64_t>(sy, -0x40000000, 0x3FFFFFFF));
}

// The state is clamped so an out-of-range state_ still indexes the arrays.
PatternFrame CCommonButton::CurrentFrame() const {
  const int s = std::clamp(state_, 0, kButtonStates - 1);
  return ComputePatternFrame(setup_.animeType[s], setup_.animePattern[s], setup_.animeSpeed[s], counters_[s]);
}

// Print modes 1 and 2 draw with transparency, mode 0 opaque.
void CCommonButton::PutPattern(int x, int y, int sx, int sy, int w, int h) {
  if (picture_ == nullptr) return;
  picture_->Put(x, y, sx, sy, w, h, setup_.printMode != 0);
}

// Copies the same rectangle of the background, opaque, so the previous frame's pattern is covered
// before the new one is put.
void CCommonButton::PutBackground() {
  if (background_ == nullptr) return;
  background_->Put(setup_.printX, setup_.printY, setup_.printX, setup_.printY, setup_.sizeX, setup_.sizeY, false);
}

// The counter is advanced only after drawing, so this frame shows the pattern of the count before
// the advance. The rectangle is marked changed even without a picture.
void CCommonButton::Draw() {
  if (!visible_) return;
  PutBackground();
  const int x = setup_.printX, y = setup_.printY, w = setup_.sizeX, h = setup_.sizeY;
  AddDirtyRect(x, y, w, h);
  const int s = std::clamp(state_, 0, kButtonStates - 1);
  const PatternFrame frame = CurrentFrame();
  int cx = 0, cy = 0, nx = 0, ny = 0;
  PatternSource(s, frame.current, &cx, &cy);
  PatternSource(s, frame.next, &nx, &ny);
  if (picture_ != nullptr) {
    if (frame.percent >= 100) {
      PutPattern(x, y, cx, cy, w, h);
    } else if (frame.percent <= 0) {
      PutPattern(x, y, nx, ny, w, h);
    } else if (setup_.printMode == 2) {
      // The current pattern with the next one laid over it at the rest of the percent.
      PutPattern(x, y, cx, cy, w, h);
      // E.g. percent 70 puts the next pattern over the current one at 30.
      picture_->TransPut(x, y, nx, ny, w, h, 100 - frame.percent);
    } else {
      PutPattern(x, y, cx, cy, w, h);
    }
  }
  counters_[s] = AdvancePatternCounter(setup_.animeType[s], setup_.animePattern[s], setup_.animeSpeed[s], counters_[s]);
}

// The size is scaled about the button's centre moved by the offset; w is halved first, so w 41 at
// xPercent 50 gives halfW 10 and a width of 20. Nothing is drawn when a half size is 0 or above
// 0x10000.
void CCommonButton::DrawZoom(int xPercent, int yPercent, int offsetX, int offsetY, int percent) {
  if (!visible_ || picture_ == nullptr) return;
  percent = std::clamp(percent, 0, 100);
  const int w = setup_.sizeX, h = setup_.sizeY;
  const int64_t cx = int64_t{setup_.printX} + w / 2 + offsetX;
  const int64_t cy = int64_t{setup_.printY} + h / 2 + offsetY;
  const int64_t halfW = int64_t{w} / 2 * xPercent / 100;
  const int64_t halfH = int64_t{h} / 2 * yPercent / 100;
  if (halfW <= 0 || halfH <= 0 || halfW > 0x10000 || halfH > 0x10000) return;
  int sx = 0, sy = 0;
  PatternSource(state_, CurrentFrame().current, &sx, &sy);
  const int left = static_cast<int>(cx - halfW), top = static_cast<int>(cy - halfH);
  picture_->StretchPut(left, top, static_cast<int>(2 * halfW), static_cast<int>(2 * halfH), sx, sy, w, h, percent,
                       setup_.printMode != 0);
  AddDirtyRect(left, top, static_cast<int>(2 * halfW), static_cast<int>(2 * halfH));
}

// Print mode 0 fades the whole rectangle, the others only their opaque pixels; percent 0 draws
// nothing but still marks the rectangle.
void CCommonButton::DrawTranslucent(int offsetX, int offsetY, int percent) {
  if (!visible_ || picture_ == nullptr) return;
  percent = std::clamp(percent, 0, 100);
  int sx = 0, sy = 0;
  PatternSource(state_, CurrentFrame().current, &sx, &sy);
  const int x = setup_.printX + offsetX, y = setup_.printY + offsetY;
  if (percent >= 100) {
    PutPattern(x, y, sx, sy, setup_.sizeX, setup_.sizeY);
  } else if (percent > 0) {
    if (setup_.printMode == 0) {
      picture_->TransPutAll(x, y, sx, sy, setup_.sizeX, setup_.sizeY, percent);
    } else {
      picture_->TransPut(x, y, sx, sy, setup_.sizeX, setup_.sizeY, percent);
    }
  }
  AddDirtyRect(x, y, setup_.sizeX, setup_.sizeY);
}

// The visible part is p% of the size, rounded down; e.g. w 40, p 25 gives pw 10, and from the
// right that draws source columns sx..sx+9 at x+30.
void CCommonButton::DrawSlide(Slide from, int percent) {
  if (!visible_ || picture_ == nullptr) return;
  percent = std::clamp(percent, 0, 100);
  const int w = setup_.sizeX, h = setup_.sizeY;
  const int x = setup_.printX, y = setup_.printY;
  int sx = 0, sy = 0;
  PatternSource(state_, CurrentFrame().current, &sx, &sy);
  const int pw = static_cast<int>(int64_t{w} * percent / 100);
  const int ph = static_cast<int>(int64_t{h} * percent / 100);
  switch (from) {
    case Slide::kFromRight:  // the leftmost p% against the right edge
      PutPattern(x + w - pw, y, sx, sy, pw, h);
      break;
    case Slide::kFromLeft:  // the rightmost p% against the left edge
      PutPattern(x, y, sx + w - pw, sy, pw, h);
      break;
    case Slide::kFromTop:  // the bottom p% against the top edge
      PutPattern(x, y, sx, sy + h - ph, w, ph);
      break;
    case Slide::kFromBottom:  // the top p% against the bottom edge
      PutPattern(x, y + h - ph, sx, sy, w, ph);
      break;
  }
  AddDirtyRect(x, y, w, h);
}

// The band takes the same offset in the picture, so it shows the middle of the pattern; e.g. h 40,
// p 50 gives a band of 20 rows starting 10 down.
void CCommonButton::DrawOpen(bool vertical, int percent) {
  if (!visible_ || picture_ == nullptr) return;
  percent = std::clamp(percent, 0, 100);
  const int w = setup_.sizeX, h = setup_.sizeY;
  const int x = setup_.printX, y = setup_.printY;
  int sx = 0, sy = 0;
  PatternSource(state_, CurrentFrame().current, &sx, &sy);
  if (vertical) {
    const int band = static_cast<int>(int64_t{h} * percent / 100);
    const int top = (h - band) / 2;
    PutPattern(x, y + top, sx, sy + top, w, band);
  } else {
    const int band = static_cast<int>(int64_t{w} * percent / 100);
    const int left = (w - band) / 2;
    PutPattern(x + left, y, sx + left, sy, band, h);
  }
  AddDirtyRect(x, y, w, h);
}

void CCommonButton::SetPosition(int x, int y) {
  setup_.printX = Place(x);
  setup_.printY = Place(y);
}

void CCommonButton::SetSize(int w, int h) {
  setup_.sizeX = Size(w);
  setup_.sizeY = Size(h);
}

void CCommonButton::SetHitRect(int dx, int dy, int w, int h) {
  setup_.checkDeltaX = Place(dx);
  setup_.checkDeltaY = Place(dy);
  setup_.checkSizeX = Size(w);
  setup_.checkSizeY = Size(h);
}

void CCommonButton::SetPictureTestOffset(int x, int y) {
  setup_.checkPicX = Place(x);
  setup_.checkPicY = Place(y);
}

void CCommonButton::SetUpDown(bool up, bool down, bool reverse) {
  setup_.isUp = up ? 1 : 0;
  setup_.isDown = down ? 1 : 0;
  setup_.upDownReverse = reverse ? 1 : 0;
}

// An index outside 0..2 is ignored; the code is stored unchecked.
void CCommonButton::SetAccelKey(int which, int code) {
  if (which >= 0 && which < kButtonAccelKeys) setup_.accelKeys[which] = code;
}

// Fewer than one pattern or a speed below 1 becomes 1; a type outside 0..8 becomes 1.
void CCommonButton::SetAnimation(int state, int patterns, int speed, int type) {
  if (state < 0 || state >= kButtonStates) return;
  setup_.animePattern[state] = std::max(patterns, 1);
  setup_.animeSpeed[state] = std::max(speed, 1);
  setup_.animeType[state] = type >= 0 && type <= 8 ? type : 1;
}

void CCommonButton::SetPictureSource(int state, int x, int y) {
  if (state < 0 || state >= kButtonStates) return;
  setup_.picSrcX[state] = Place(x);
  setup_.picSrcY[state] = Place(y);
}

// A sound outside 0..127 becomes 0, no sound.
void CCommonButton::SetSounds(int click, int bad, int enter, int exit) {
  auto valid = [](int n) { return n >= 0 && n <= 127 ? n : 0; };
  setup_.clickSound = valid(click);
  setup_.badSound = valid(bad);
  setup_.enterSound = valid(enter);
  setup_.exitSound = valid(exit);
}

void CCommonButton::SetVolumeType(int volume) { setup_.volumeType = volume >= 0 && volume <= 7 ? volume : 0; }

void CCommonButton::SetWaits(int enter, int exit) {
  setup_.enterWait = std::max(enter, 0);
  setup_.exitWait = std::max(exit, 0);
}

// A mode outside 0..2 falls back to 2.
void CCommonButton::SetPrintMode(int mode) { setup_.printMode = mode >= 0 && mode <= 2 ? mode : 2; }

}  // namespace qvx
