/*
 * Draws a choice's time limit from its settings. The pure functions first turn milliseconds into
 * tenths, then into a bar rectangle, a colour, a frame index, a cross-fade pair or a frame's place
 * in a picture sheet. Prepare must run before Draw: it copies the settings and loads the bar or
 * frame picture and the digit pictures. Draw then picks the form from timerPrintType, remembers
 * the bar or frame it used, and always ends with the digits.
 */
#include "scenario/choice_timer.h"

#include <algorithm>
#include <string>

#include "graphics/picture.h"
#include "graphics/screen.h"
#include "graphics/shape_fills.h"
#include "ui/digit_print.h"

namespace qvx {

TimerTenths ToTimerTenths(int timeLeftMs, int timeLimitMs) {
  TimerTenths t;
  // Example: 2550 ms left of 10000 gives left 25, limit 100.
  t.left = std::max(0, timeLeftMs) / 100;
  // A limit under 100 ms still gives 1, so every later division by limit is safe from zero.
  t.limit = std::max<int64_t>(1, timeLimitMs / 100);
  // Capping left at limit keeps every share within 0..100 % when more time is left than the limit.
  t.left = std::min(t.left, t.limit);
  return t;
}

TimerBarRect ComputeTimerBar(int x, int y, int width, int height, int direction, TimerTenths t) {
  TimerBarRect bar{x, y, std::max(0, width), std::max(0, height), 0, 0};
  const bool vertical = direction == 0 || direction == 2;
  const int full = vertical ? bar.height : bar.width;
  // Example: height 200, 25 of 100 tenths left keeps 50 pixels; with direction 0 srcY becomes 150
  // and the bar starts 150 pixels lower, so its bottom edge stays put.
  const int kept = static_cast<int>(static_cast<int64_t>(full) * t.left / t.limit);
  switch (direction) {
    case 0:  // the bottom stays
      bar.srcY = full - kept;
      bar.y = y + bar.srcY;
      bar.height = kept;
      break;
    case 2:  // the top stays
      bar.height = kept;
      break;
    case 3:  // the right stays
      bar.srcX = full - kept;
      bar.x = x + bar.srcX;
      bar.width = kept;
      break;
    default:  // the left stays
      bar.width = kept;
      break;
  }
  return bar;
}

int TimerChannel(int c1, int c2, TimerTenths t) {
  // Elapsed time decides the mix: c1 255, c2 0, 25 of 100 left gives 255 + (-255 * 75) / 100 = 255
  // - 191 = 64.
  const int64_t elapsed = std::clamp<int64_t>(t.limit - t.left, 0, t.limit);
  return std::clamp(static_cast<int>(c1 + (static_cast<int64_t>(c2) - c1) * elapsed / t.limit), 0, 255);
}

int TimerFrame(int frames, TimerTenths t) {
  frames = std::max(1, frames);
  // The full time would give index frames, so the clamp holds it at frames - 1; 8 frames with 25
  // of 100 left gives frame 2.
  return static_cast<int>(std::clamp<int64_t>(t.left * frames / t.limit, 0, frames - 1));
}

TimerBlend TimerBlendFrame(int frames, TimerTenths t) {
  frames = std::max(1, frames);
  // One frame has no step between frames: the whole time is one step.
  const int64_t step = std::max<int64_t>(1, frames > 1 ? t.limit / (frames - 1) : t.limit);
  TimerBlend blend;
  // Example: 5 frames, limit 100 gives step 25; with 60 left the frame is 2, the next 3.
  blend.frame = static_cast<int>(std::min<int64_t>(t.left / step, frames - 1));
  blend.next = std::min(blend.frame + 1, frames - 1);
  // The weight is 100 exactly when left is a multiple of step; with 60 left and step 25 it is (25
  // - 10) * 100 / 25 = 60.
  blend.percent = static_cast<int>((step - t.left % step) * 100 / step);
  return blend;
}

void TimerFramePlace(int frame, int frameWidth, int frameHeight, int pictureWidth, int* x, int* y) {
  // Frames fill the picture row by row: a 256-wide picture of 64-wide frames has 4 columns, so
  // frame 5 lies at x 64, one frame height down.
  const int columns = frameWidth > 0 ? std::max(1, pictureWidth / frameWidth) : 1;
  *x = frame % columns * frameWidth;
  *y = frame / columns * frameHeight;
}

int TimerFractionDivisor(int flag) {
  switch (flag) {
    case 3:
      return 100;
    case 4:
      return 10;
    default:
      return 1;
  }
}

ChoiceTimer::ChoiceTimer() = default;
ChoiceTimer::~ChoiceTimer() = default;

namespace {

std::unique_ptr<CPicture> LoadSystemPicture(const std::string& name) {
  // An empty name gives null without trying to load.
  if (name.empty()) return nullptr;
  auto picture = std::make_unique<CPicture>();
  if (!picture->LoadSystemPicture(name)) return nullptr;
  return picture;
}

std::unique_ptr<CDigitPrint> MakeDigits(CPicture* picture, const ChoiceTimerDigits& look) {
  // The digit count is held to 1..kMaxDigits whatever the setting says.
  auto digits = std::make_unique<CDigitPrint>(picture, look.sizeX, look.sizeY,
                                              std::clamp(look.digits, 1, CDigitPrint::kMaxDigits), look.stepX);
  digits->SetLeftAligned(look.leftAligned != 0);
  digits->SetLeadingZeros(look.leadingZeros != 0);
  return digits;
}

}  // namespace

void ChoiceTimer::Prepare(const SelectMessageSettings& settings) {
  settings_ = settings;
  picture_.reset();
  width_ = settings.timerPicSizeX;
  height_ = settings.timerPicSizeY;
  // Types 2 and above need the picture; a negative size setting takes the picture's own size, or 0
  // when it could not be loaded.
  if (settings.timerPrintType >= 2) {
    picture_ = LoadSystemPicture(settings.fileNameTimer);
    if (width_ < 0) width_ = picture_ ? picture_->GetWidth() : 0;
    if (height_ < 0) height_ = picture_ ? picture_->GetHeight() : 0;
  }
  width_ = std::max(0, width_);
  height_ = std::max(0, height_);
  secondsDigits_.reset();
  fractionDigits_.reset();
  secondsPicture_.reset();
  fractionPicture_.reset();
  // Flag 2 shows seconds only; 3 to 5 add the fraction digits, each only when its picture loads.
  if (settings.timerTimePrintFlag >= 2) {
    secondsPicture_ = LoadSystemPicture(settings.seconds.fileName);
    if (secondsPicture_) secondsDigits_ = MakeDigits(secondsPicture_.get(), settings.seconds);
    if (settings.timerTimePrintFlag >= 3 && settings.timerTimePrintFlag <= 5) {
      fractionPicture_ = LoadSystemPicture(settings.fraction.fileName);
      if (fractionPicture_) fractionDigits_ = MakeDigits(fractionPicture_.get(), settings.fraction);
    }
  }
}

void ChoiceTimer::Draw(int timeLeftMs, int timeLimitMs) {
  const SelectMessageSettings& s = settings_;
  const TimerTenths t = ToTimerTenths(timeLeftMs, timeLimitMs);
  // Reset here so that bar types and unknown types report no frame.
  lastFrame_ = -1;
  switch (s.timerPrintType) {
    case 1:
    case 2: {
      lastBar_ = ComputeTimerBar(s.timerPrintX, s.timerPrintY, width_, height_, s.timerBarHoukou, t);
      // A bar shrunk to nothing skips both the drawing and the dirty mark.
      if (lastBar_.width <= 0 || lastBar_.height <= 0) break;
      if (s.timerPrintType == 1) {
        BoxFill(lastBar_.x, lastBar_.y, lastBar_.width, lastBar_.height,
                TimerChannel(s.timerColorR1, s.timerColorR2, t), TimerChannel(s.timerColorG1, s.timerColorG2, t),
                TimerChannel(s.timerColorB1, s.timerColorB2, t));
      } else if (picture_) {
        picture_->Put(lastBar_.x, lastBar_.y, lastBar_.srcX, lastBar_.srcY, lastBar_.width, lastBar_.height, true);
      }
      // The whole bar area is marked, not just the part still shown, so the part that shrank since
      // the last frame is redrawn too.
      AddDirtyRect(s.timerPrintX, s.timerPrintY, width_, height_);
      break;
    }
    case 3:
    case 4: {
      if (!picture_ || width_ <= 0 || height_ <= 0) break;
      int x = 0, y = 0;
      if (s.timerPrintType == 3) {
        lastFrame_ = TimerFrame(s.timerPicNumber, t);
        TimerFramePlace(lastFrame_, width_, height_, picture_->GetWidth(), &x, &y);
        picture_->Put(s.timerPrintX, s.timerPrintY, x, y, width_, height_, true);
      } else {
        TimerBlend blend = TimerBlendFrame(s.timerPicNumber, t);
        lastFrame_ = blend.frame;
        int nx = 0, ny = 0;
        TimerFramePlace(blend.frame, width_, height_, picture_->GetWidth(), &x, &y);
        TimerFramePlace(blend.next, width_, height_, picture_->GetWidth(), &nx, &ny);
        // At full weight, or on the last frame, one plain Put suffices; otherwise the next frame
        // is laid down first and the current one is blended over it at its weight.
        if (blend.percent >= 100 || blend.next == blend.frame) {
          picture_->Put(s.timerPrintX, s.timerPrintY, x, y, width_, height_, true);
        } else {
          picture_->Put(s.timerPrintX, s.timerPrintY, nx, ny, width_, height_, true);
          picture_->TransPut(s.timerPrintX, s.timerPrintY, x, y, width_, height_, blend.percent);
        }
      }
      AddDirtyRect(s.timerPrintX, s.timerPrintY, width_, height_);
      break;
    }
    default:
      break;
  }
  // Digits come last in every case, so they lie over the bar or frame.
  DrawDigits(timeLeftMs);
}

void ChoiceTimer::DrawDigits(int timeLeftMs) {
  const SelectMessageSettings& s = settings_;
  if (s.timerTimePrintFlag < 2) return;
  const int left = std::max(0, timeLeftMs);
  if (secondsDigits_) {
    // Whole seconds: 2345 ms left shows 2.
    secondsDigits_->Print(s.seconds.x, s.seconds.y, left / 1000);
    // The marked width covers every digit place, not just the digits printed.
    AddDirtyRect(s.seconds.x, s.seconds.y, s.seconds.stepX * std::max(1, s.seconds.digits), s.seconds.sizeY);
  }
  if (fractionDigits_) {
    // The milliseconds under a second are scaled to the digits shown: 2345 ms left with flag 4
    // prints 345 / 10 = 34.
    fractionDigits_->Print(s.fraction.x, s.fraction.y, left % 1000 / TimerFractionDivisor(s.timerTimePrintFlag));
    AddDirtyRect(s.fraction.x, s.fraction.y, s.fraction.stepX * std::max(1, s.fraction.digits), s.fraction.sizeY);
  }
}

}  // namespace qvx
