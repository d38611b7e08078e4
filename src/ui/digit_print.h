// CDigitPrint: draws a number with digit glyphs from a picture (glyph d of row r at
// (d x width, r x height)), right-aligned by default or left-aligned, with or without leading zeros.
// Page numbers, counts, percentages and timers of the menu screens go through it.
#pragma once

namespace qvx {

class CPicture;

class CDigitPrint {
 public:
  static constexpr int kMaxDigits = 10;  // an int has at most 10 decimal digits

  CDigitPrint() = default;
  // `picture` is owned by the caller. stepX 0 means the glyph width.
  CDigitPrint(CPicture* picture, int width, int height, int digits, int stepX = 0, int stepY = 0);

  // Draws `value` with its glyph top-left at (x, y); digits -1 takes the object's own count. A
  // negative value draws nothing. Glyphs above 9 (a left-aligned value longer than the count) are
  // not drawn; the pen still moves past them.
  void Print(int x, int y, int value, int digits = -1, int row = 0);

  void SetPicture(CPicture* picture) { picture_ = picture; }
  void SetGlyphSize(int width, int height);
  void SetStep(int stepX, int stepY);
  void SetDigits(int digits);
  void SetLeadingZeros(bool on) { leadingZeros_ = on; }
  void SetTransparent(bool on) { transparent_ = on; }
  void SetLeftAligned(bool on) { leftAligned_ = on; }

  // For tests: the glyphs the last Print drew, in drawing order, with their places.
  struct Glyph {
    int digit, x, y;
  };
  int GetDrawnCount() const { return drawnCount_; }
  const Glyph& GetDrawn(int i) const { return drawn_[i]; }

 private:
  void PutGlyph(int digit, int x, int y, int row);

  CPicture* picture_ = nullptr;
  int width_ = 16, height_ = 16;
  int stepX_ = 16, stepY_ = 0;
  bool stepXGiven_ = false;
  int digits_ = 1;
  bool leadingZeros_ = false;
  bool transparent_ = true;
  bool leftAligned_ = false;
  Glyph drawn_[kMaxDigits + 1] = {};
  int drawnCount_ = 0;
};

}  // namespace qvx
