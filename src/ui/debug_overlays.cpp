/*
 * Builds the two digit overlays: each reads its font file, glyph size and place from the list,
 * loads the font as a system picture it owns, and draws glyphs through PutFontGlyph. The
 * frame-rate overlay turns Count calls into a rate once a second; the load overlay draws a
 * blinking mark and a two-digit value. SetPicture may point either overlay at another picture
 * instead of its own.
 */
#include "ui/debug_overlays.h"

#include <algorithm>

#include "base/name_list.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "platform/log.h"

namespace qvx {
namespace {

// The sizes are read before the default place, so the default uses the list's height; e.g. screen
// height 480, sizeY 16, two heights up gives printY 448, and a listed printY then overrides it.
// Negative sizes become 0.
OverlayFont ReadFont(const CNameList* list, const char* file, const char* sizeX, const char* sizeY, const char* x,
                     const char* y, int screenHeight, int heightsAboveBottom) {
  OverlayFont font;
  if (list != nullptr) {
    list->GetSettingString(&font.fileName, file);
    list->GetSettingInt(&font.sizeX, sizeX);
    list->GetSettingInt(&font.sizeY, sizeY);
  }
  font.sizeX = std::max(font.sizeX, 0);
  font.sizeY = std::max(font.sizeY, 0);
  font.printY = screenHeight - heightsAboveBottom * font.sizeY;
  if (list != nullptr) {
    list->GetSettingInt(&font.printX, x);
    list->GetSettingInt(&font.printY, y);
  }
  return font;
}

// A failed load is only logged; the empty picture is still returned, and PutFontGlyph draws
// nothing from an empty picture.
std::unique_ptr<CPicture> LoadFont(const std::string& name) {
  auto picture = std::make_unique<CPicture>();
  if (picture->LoadSystemPicture(name) == 0) {
    LogError("overlay font sys\\%s could not be loaded", name.c_str());
  }
  return picture;
}

}  // namespace

void PutFontGlyph(CPicture* font, int sizeX, int sizeY, int glyph, int x, int y) {
  if (font == nullptr || font->IsEmpty() || glyph < 0) return;
  // E.g. glyph 18 with 16-pixel glyphs comes from column 2, row 1, at (32, 16).
  font->Put(x, y, (glyph % 16) * sizeX, (glyph / 16) * sizeY, sizeX, sizeY, true);
  AddDirtyRect(x, y, sizeX, sizeY);
}

CFrameRateDisplay::CFrameRateDisplay(const CNameList* list, int screenHeight)
    : font_(ReadFont(list, "fpsFileName", "fpsFontSizeX", "fpsFuntSizeY", "FpsPrintX", "FpsPrintY", screenHeight, 2)) {
  owned_ = LoadFont(font_.fileName);
  picture_ = owned_.get();
}

CFrameRateDisplay::~CFrameRateDisplay() = default;

void CFrameRateDisplay::Count(int msOfDay) {
  ++frames_;
  // The first call only starts the count.
  if (startMs_ < 0) {
    startMs_ = msOfDay;
    frames_ = 0;
    return;
  }
  int64_t elapsed = int64_t{msOfDay} - startMs_;
  // E.g. a start of 86399500 and a now of 500 give -86399000, plus a day makes 1000.
  if (elapsed < 0) elapsed += kMsPerDay;  // midnight passed
  if (elapsed < 1000) return;
  // E.g. 61 frames in 1017 ms gives 59.
  rate_ = static_cast<int>(std::min<int64_t>(int64_t{frames_} * 1000 / elapsed, 999));
  frames_ = 0;
  startMs_ = msOfDay;
}

void CFrameRateDisplay::Draw() {
  const int x = font_.printX, y = font_.printY;
  // The digits step 16 pixels whatever sizeX is; the tens are always drawn, so a rate of 7 shows
  // "07".
  const int hundreds = rate_ / 100, tens = rate_ / 10 % 10, units = rate_ % 10;
  if (hundreds > 0) PutFontGlyph(picture_, font_.sizeX, font_.sizeY, 16 + hundreds, x, y);
  PutFontGlyph(picture_, font_.sizeX, font_.sizeY, 16 + tens, x + 16, y);
  PutFontGlyph(picture_, font_.sizeX, font_.sizeY, 16 + units, x + 32, y);
}

CLoadDisplay::CLoadDisplay(const CNameList* list, int screenHeight)
    : font_(ReadFont(list, "fukaFileName", "fukaFontSizeX", "fukaFuntSizeY", "fukaPrintX", "fukaPrintY", screenHeight,
                     1)) {
  owned_ = LoadFont(font_.fileName);
  picture_ = owned_.get();
}

CLoadDisplay::~CLoadDisplay() = default;

void CLoadDisplay::Draw(int value) {
  value = std::clamp(value, 1, 99);
  const int x = font_.printX, y = font_.printY;
  // blink_ runs 0..19, so the mark shows for ten draws and is glyph 0 for the next ten.
  glyphs_[0] = IsFullRedraw() ? 11 : (blink_ < 10 ? 13 : 0);
  blink_ = (blink_ + 1) % 20;
  glyphs_[1] = 16 + value / 10;
  glyphs_[2] = 16 + value % 10;
  PutFontGlyph(picture_, font_.sizeX, font_.sizeY, glyphs_[0], x, y);
  PutFontGlyph(picture_, font_.sizeX, font_.sizeY, glyphs_[1], x + 16, y);
  PutFontGlyph(picture_, font_.sizeX, font_.sizeY, glyphs_[2], x + 32, y);
}

}  // namespace qvx
