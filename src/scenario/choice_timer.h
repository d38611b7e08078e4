// The time limit of a choice as the player sees it: a colour bar, a picture bar, a run of picture
// frames (with or without a cross-fade) and the seconds in digits. The geometry is kept in plain
// functions so it can be checked without a screen.
#pragma once

#include <cstdint>
#include <memory>

#include "scenario/select_message_settings.h"

namespace qvx {

class CPicture;
class CDigitPrint;

// Time in tenths of a second: r = time left / 100, L = max(1, limit / 100).
struct TimerTenths {
  int64_t left = 0;
  int64_t limit = 1;
};
TimerTenths ToTimerTenths(int timeLeftMs, int timeLimitMs);

// The part of the bar still shown (screen place and the matching place inside the bar's picture).
struct TimerBarRect {
  int x = 0, y = 0, width = 0, height = 0;
  int srcX = 0, srcY = 0;
};
// direction: 0 shortens the height keeping the bottom, 1 the width keeping the left, 2 the height
// keeping the top, 3 the width keeping the right (other values read as 1).
TimerBarRect ComputeTimerBar(int x, int y, int width, int height, int direction, TimerTenths t);

// One channel running from c1 at the start to c2 at the end.
int TimerChannel(int c1, int c2, TimerTenths t);

// Frame shown by the frame timer (type 3), within 0..frames-1.
int TimerFrame(int frames, TimerTenths t);
// The cross-fading frame timer (type 4): the frame, the next one and the frame's weight in percent.
struct TimerBlend {
  int frame = 0, next = 0, percent = 100;
};
TimerBlend TimerBlendFrame(int frames, TimerTenths t);
// Where frame f lies in a picture holding columns x rows frames of the frame size.
void TimerFramePlace(int frame, int frameWidth, int frameHeight, int pictureWidth, int* x, int* y);

// The fraction display's divisor for timerTimePrintFlag 3, 4, 5: 100, 10, 1, so the display shows
// tenths, hundredths and thousandths in its 1, 2 or 3 digits (a chosen order, docs/messages.md).
int TimerFractionDivisor(int flag);

class ChoiceTimer {
 public:
  ChoiceTimer();
  ~ChoiceTimer();
  // Loads the pictures the settings name ("sys\<name>"); missing pictures draw nothing.
  void Prepare(const SelectMessageSettings& settings);
  void Draw(int timeLeftMs, int timeLimitMs);

  const TimerBarRect& GetLastBar() const { return lastBar_; }
  int GetLastFrame() const { return lastFrame_; }

 private:
  void DrawDigits(int timeLeftMs);

  SelectMessageSettings settings_;
  std::unique_ptr<CPicture> picture_;
  std::unique_ptr<CPicture> secondsPicture_, fractionPicture_;
  std::unique_ptr<CDigitPrint> secondsDigits_, fractionDigits_;
  int width_ = 0, height_ = 0;  // bar or frame size
  TimerBarRect lastBar_;
  int lastFrame_ = -1;
};

}  // namespace qvx
