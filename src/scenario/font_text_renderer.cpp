/*
 * Draws a marked line row by row through the font: each row with cells in the asked-for range is
 * rendered under a key built from its content, then only that range of cells, and any rubies above
 * it, is put on the screen.
 */
#include "scenario/font_text_renderer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/my_font.h"

namespace qvx {
namespace {

// Splits 0xRRGGBB into channels for the font's own colour value.
int32_t PlatformColour(uint32_t rgb) {
  return FontColour(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                    static_cast<int>(rgb & 0xFF));
}

}  // namespace

std::string FontCacheKey(const MarkedRow& row, int cellBytes) {
  std::string key = row.cells;
  char buffer[32];
  for (size_t i = 0; i < row.colours.size(); ++i) {
    // Only colour changes go into the key: a row red from cell 0 and white from cell 3 adds
    // "#0:FF0000#3:FFFFFF".
    if (i == 0 || row.colours[i] != row.colours[i - 1]) {
      std::snprintf(buffer, sizeof buffer, "#%zu:%06X", i, static_cast<unsigned>(row.colours[i] & 0xFFFFFF));
      key += buffer;
    }
  }
  // Each ruby adds its first cell, base cell count and text, so the same base text with other
  // readings gets its own cache entry.
  for (const RubyMark& ruby : row.rubies) {
    std::snprintf(buffer, sizeof buffer, "[%d,%d:", ruby.firstCell, ruby.baseCells);
    key += buffer;
    key += ruby.text;
    key += ']';
  }
  (void)cellBytes;
  return key;
}

int FontTextRenderer::DrawCells(const MarkedLine& line, const MessageTextStyle& style, int x, int y, int start,
                                int end) {
  const int total = line.TotalCells();
  // Without a font nothing is drawn, yet the cells left after end are reported as if it had been.
  if (font_ == nullptr) return total - end;
  int before = 0;  // cells of the rows above
  for (size_t r = 0; r < line.rows.size(); ++r) {
    const MarkedRow& row = line.rows[r];
    const int cells = line.RowCells(r);
    // The asked-for range is made local to this row: with 10-cell rows, start 5 and end 15 give
    // cells 5..10 in row 0 and 0..5 in row 1.
    const int from = std::max(start - before, 0);
    const int to = std::min(end - before, cells);
    if (from < to) {
      std::vector<int32_t> colours;
      colours.reserve(row.colours.size());
      for (uint32_t c : row.colours) colours.push_back(PlatformColour(c));
      std::vector<MyFontRuby> rubies;
      rubies.reserve(row.rubies.size());
      for (const RubyMark& mark : row.rubies) {
        rubies.push_back({mark.baseCells, mark.characters, mark.firstCell, mark.text});
      }
      font_->BeginLine(style.size);
      std::string key = FontCacheKey(row, line.cellBytes);
      MyFontLineSize size = font_->RenderLine(
          key, row.cells, static_cast<int>(style.colour >> 16 & 0xFF), static_cast<int>(style.colour >> 8 & 0xFF),
          static_cast<int>(style.colour & 0xFF), style.spacing,
          style.shadow < 0 ? -1 : PlatformColour(static_cast<uint32_t>(style.shadow)), colours, rubies);
      // At least one pixel per cell, so cell places never collapse to zero.
      const int advance = std::max(1, font_->GetAdvance(style.spacing));
      const int rowY = y + static_cast<int>(r) * style.nextY;
      // The shadow lies one pixel right of the last cell: the last cell's run takes it along.
      int fromX = from * advance;
      // Example: advance 20, cells 2..5 of a 10-cell row give fromX 40 and width 100 - 40 = 60.
      int width = (to == cells ? size.width + 1 : to * advance) - fromX;
      if (width > 0) {
        // One extra pixel of height holds the shadow below the glyphs.
        font_->PutLine(x + fromX, rowY, fromX, 0, width, size.height + 1);
        if (!row.rubies.empty()) font_->PutRuby(x + fromX, rowY, fromX, 0, width, font_->GetRubySize() + 1);
      }
    }
    before += cells;
  }
  return total - end;
}

}  // namespace qvx
