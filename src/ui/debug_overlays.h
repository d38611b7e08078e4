// Two small debug overlays drawn with a digit font picture (glyph g at column g mod 16, row g / 16
// of the glyph size): the frame rate and the load meter. The game creates them only when
// "fpsPrintFlag" and "fukaPrintFlag" are set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qvx {

class CPicture;
class CNameList;

constexpr int kMsPerDay = 24 * 60 * 60 * 1000;

// Picture, glyph size and place of one overlay, read from the game's list.
struct OverlayFont {
  std::string fileName = "nekofont";
  int sizeX = 16, sizeY = 16;
  int printX = 0, printY = 0;
};

class CFrameRateDisplay {
 public:
  // Keys "fpsFileName", "fpsFontSizeX", "fpsFuntSizeY", "FpsPrintX", "FpsPrintY" (default: screen
  // height - 2 x font height).
  CFrameRateDisplay(const CNameList* list, int screenHeight);
  ~CFrameRateDisplay();

  // Counts a frame at `msOfDay` (milliseconds since midnight; the day may turn over). When at least
  // 1000 ms have passed, the rate becomes frames x 1000 / elapsed (at most 999) and counting restarts.
  void Count(int msOfDay);
  // Draws up to three digits from row 1: the hundreds only when above 0.
  void Draw();
  int GetRate() const { return rate_; }
  const OverlayFont& GetFont() const { return font_; }
  void SetPicture(CPicture* picture) { picture_ = picture; }

 private:
  OverlayFont font_;
  std::unique_ptr<CPicture> owned_;
  CPicture* picture_ = nullptr;
  int frames_ = 0;
  int startMs_ = -1;
  int rate_ = 0;
};

class CLoadDisplay {
 public:
  // Keys "fukaFileName", "fukaFontSizeX", "fukaFuntSizeY", "fukaPrintX", "fukaPrintY" (default:
  // screen height - font height).
  CLoadDisplay(const CNameList* list, int screenHeight);
  ~CLoadDisplay();

  // Draws the blink glyph (11 on full-redraw frames, else 13 for the first half of the blink and 0
  // for the second) and two digits of `value` clamped to 1..99.
  void Draw(int value);
  // The glyphs the last Draw used: first, tens, units.
  int GetGlyph(int i) const { return glyphs_[i]; }
  void SetPicture(CPicture* picture) { picture_ = picture; }

 private:
  OverlayFont font_;
  std::unique_ptr<CPicture> owned_;
  CPicture* picture_ = nullptr;
  int blink_ = 0;
  int glyphs_[3] = {0, 0, 0};
};

// Draws glyph g of a font picture (column g mod 16, row g / 16) at (x, y), with transparency.
void PutFontGlyph(CPicture* font, int sizeX, int sizeY, int glyph, int x, int y);

}  // namespace qvx
