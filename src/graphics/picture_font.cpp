/*
 * Holds one pictogram sheet picture and stamps scaled glyph cells from it into a glyph target's
 * 32-bit pixels. Load and Adopt keep a sheet only when it is not empty and not 8-bit, so Draw can
 * read each sheet pixel as a 32-bit value; a refused sheet leaves the font unloaded.
 * PictogramSourceX gives Draw the column where a numbered pictogram's cell starts.
 */
#include "graphics/picture_font.h"

#include <algorithm>

#include "graphics/picture.h"

namespace qvx {

PictureFont::PictureFont() = default;
PictureFont::~PictureFont() = default;

bool PictureFont::Load(const char* name) {
  auto sheet = std::make_unique<CPicture>();
  if (name == nullptr || !sheet->LoadDWQ(name) || sheet->IsEmpty() || sheet->Is8Bit()) {
    sheet_.reset();
    return false;
  }
  sheet_ = std::move(sheet);
  return true;
}

void PictureFont::Adopt(std::unique_ptr<CPicture> sheet) {
  sheet_ = std::move(sheet);
  // The same rule as Load, so any sheet Draw reads is neither empty nor 8-bit.
  if (sheet_ && (sheet_->IsEmpty() || sheet_->Is8Bit())) sheet_.reset();
}

bool PictureFont::IsLoaded() const { return sheet_ != nullptr; }

bool PictureFont::Draw(int sourceX, const GlyphTarget& target, int x, int y, int size, uint32_t colour) const {
  if (!sheet_ || sourceX < 0 || size < 1) return false;
  const int sheetWidth = sheet_->GetWidth();
  const int sheetHeight = sheet_->GetHeight();
  if (sourceX >= sheetWidth) return false;
  const int cellWidth = pictogram::CellWidthAt(size);
  const int cellHeight = pictogram::CellHeightAt(size);
  const uint32_t* pixels = sheet_->GetPixels();
  bool drew = false;
  for (int dy = 0; dy < cellHeight; ++dy) {
    const int ty = y + dy;
    if (ty < 0 || ty >= target.height) continue;
    // Nearest-neighbour row pick: at size 12 the cell is 24 rows high, so dy = 5 reads sheet row 5
    // * 48 / 24 = 10.
    const int sy = dy * pictogram::kCellHeight / cellHeight;
    // Later rows map further down, so none of them can be on the sheet either.
    if (sy >= sheetHeight) break;
    const uint32_t* row = pixels + static_cast<size_t>(sy) * sheetWidth;
    uint32_t* out = target.pixels + static_cast<ptrdiff_t>(ty) * target.stride;
    for (int dx = 0; dx < cellWidth; ++dx) {
      const int tx = x + dx;
      if (tx < 0 || tx >= target.width) continue;
      // Same mapping across: at size 12 the cell is 26 wide, so dx = 13 reads sourceX + 13 * 50 /
      // 26 = sourceX + 25.
      const int sx = sourceX + dx * pictogram::kCellWidth / cellWidth;
      if (sx >= sheetWidth) break;
      // The top byte is masked off; only the three colour bytes decide.
      if ((row[sx] & 0x00FFFFFFu) != 0) {
        out[tx] = colour;
        drew = true;
      }
    }
  }
  return drew;
}

int PictogramSourceX(int number) {
  if (number >= 1 && number < pictogram::kFirstUser) return pictogram::kCellWidth * (number - 1);
  // Pictogram 21 maps to x = 50, not 0.
  if (number >= pictogram::kFirstUser && number <= pictogram::kLast) return pictogram::kCellWidth * (number - 20);
  return -1;
}

}  // namespace qvx
