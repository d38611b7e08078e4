// Pictogram sheets: pictures holding glyphs side by side in cells 50 pixels wide and 48 high, drawn
// at the font bitmap's doubled scale (25 x 24 screen pixels at font size 24). "sys\spfont24" holds
// pictograms 1..20 (pictogram n at x = 50 x (n - 1)); a game's user picture font holds 21..50
// (pictogram n at x = 50 x (n - 20)). A sheet pixel whose colour bytes are not all zero is a glyph
// pixel and is drawn in the text colour.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/glyph_rasterizer.h"

namespace qvx {

class CPicture;

namespace pictogram {
inline constexpr int kCellWidth = 50;
inline constexpr int kCellHeight = 48;
inline constexpr int kNativeSize = 24;  // the font size the sheets are drawn for
inline constexpr int kFirstUser = 21;
inline constexpr int kLast = 50;
// Bitmap pixels of a pictogram cell at font size s: (2s + 2) x 2s.
constexpr int CellWidthAt(int size) { return 2 * size + 2; }
constexpr int CellHeightAt(int size) { return 2 * size; }
}  // namespace pictogram

class PictureFont {
 public:
  PictureFont();
  ~PictureFont();
  PictureFont(const PictureFont&) = delete;
  PictureFont& operator=(const PictureFont&) = delete;

  // Loads the sheet "<name>" (a picture name, "sys\spfont24"). False (and empty) when it cannot.
  bool Load(const char* name);
  // Takes a sheet already in memory (tests, tools).
  void Adopt(std::unique_ptr<CPicture> sheet);
  bool IsLoaded() const;
  const CPicture* GetSheet() const { return sheet_.get(); }

  // Draws the glyph whose cell starts at sheet x = sourceX, scaled to font size `size` (1 : 1 at
  // 24, nearest-neighbour otherwise), with its top-left corner at bitmap (x, y), clipped to the
  // bitmap. A cell that lies beyond the sheet's right edge draws nothing; one cut by the sheet's
  // edges draws the part that is there. False when nothing could be drawn.
  bool Draw(int sourceX, const GlyphTarget& target, int x, int y, int size, uint32_t colour) const;

 private:
  std::unique_ptr<CPicture> sheet_;
};

// The sheet column of pictogram n in its sheet: 50 x (n - 1) for 1..20, 50 x (n - 20) for 21..50;
// -1 for other numbers.
int PictogramSourceX(int number);

}  // namespace qvx
