/*
 * Draws a non-negative int as a row of digit glyphs cut from one picture, and keeps a record of
 * each glyph it handles for GetDrawn. The constructor and setters fix the glyph size, the pen step
 * and the digit count. Print walks the digits either from the highest place rightward or from the
 * units place leftward, and hands each one to PutGlyph. PutGlyph records the glyph, copies it from
 * the picture and marks its area changed. stepX_ follows the glyph width until SetStep is given a
 * non-zero step.
 */
#include "ui/digit_print.h"

#include <algorithm>
#include <cstdint>

#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx {

CDigitPrint::CDigitPrint(CPicture* picture, int width, int height, int digits, int stepX, int stepY)
    : picture_(picture) {
  // SetGlyphSize must run before SetStep, because a zero stepX makes SetStep copy width_.
  SetGlyphSize(width, height);
  SetDigits(digits);
  SetStep(stepX, stepY);
}

void CDigitPrint::SetGlyphSize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (!stepXGiven_) stepX_ = width_;
}

void CDigitPrint::SetStep(int stepX, int stepY) {
  stepXGiven_ = stepX != 0;
  stepX_ = stepXGiven_ ? stepX : width_;
  stepY_ = stepY;
}

void CDigitPrint::SetDigits(int digits) { digits_ = std::clamp(digits, 1, kMaxDigits); }

void CDigitPrint::PutGlyph(int digit, int x, int y, int row) {
  if (digit < 0 || digit > 9) return;  // the picture holds the glyphs 0..9 only
  // The glyph is recorded before the picture check, so a Print without a picture still lists what
  // it would draw.
  if (drawnCount_ <= kMaxDigits) drawn_[drawnCount_++] = {digit, x, y};
  if (picture_ == nullptr || picture_->IsEmpty()) return;
  const int64_t sx = int64_t{digit} * width_, sy = int64_t{row} * height_;
  if (sy < 0 || sy > 0x7FFFFFFF) return;
  picture_->Put(x, y, static_cast<int>(sx), static_cast<int>(sy), width_, height_, transparent_);
  AddDirtyRect(x, y, width_, height_);
}

void CDigitPrint::Print(int x, int y, int value, int digits, int row) {
  drawnCount_ = 0;
  if (value < 0) return;
  const int count = digits < 0 ? digits_ : std::clamp(digits, 1, kMaxDigits);
  int64_t penX = x, penY = y;
  // Example with count 4, value 42 and no leading zeros: p is 1000; places 1000 and 100 give 0 and
  // are skipped; 4 is drawn at x and 2 at x+stepX. The last place always draws, so a value of 0
  // shows one 0.
  if (leftAligned_) {
    int64_t p = 1;
    for (int i = 1; i < count; ++i) p *= 10;
    int64_t rest = value;
    bool drawnOne = false;
    for (int64_t place = p; place >= 1; place /= 10) {
      const int64_t glyph = rest / place;
      rest %= place;
      const bool last = place == 1;
      if (glyph == 0 && !leadingZeros_ && !drawnOne && !last) continue;
      PutGlyph(static_cast<int>(std::min<int64_t>(glyph, 0x7FFFFFFF)), static_cast<int>(penX), static_cast<int>(penY),
               row);
      drawnOne = true;
      penX += stepX_;
      penY += stepY_;
    }
    return;
  }
  // The pen starts at the last place and moves back. Example with count 4, stepX 16 and value 42:
  // 2 is drawn at x+48 and 4 at x+32. Leading zeros add 0 at x+16 and at x. Higher digits beyond
  // count are dropped.
  penX += int64_t{count - 1} * stepX_;
  penY += int64_t{count - 1} * stepY_;
  int64_t rest = value;
  int drawn = 0;
  do {
    PutGlyph(static_cast<int>(rest % 10), static_cast<int>(penX), static_cast<int>(penY), row);
    rest /= 10;
    ++drawn;
    penX -= stepX_;
    penY -= stepY_;
  } while (drawn < count && (rest != 0 || leadingZeros_));
}

}  // namespace qvx
