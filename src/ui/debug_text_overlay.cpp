/*
 * Draws debug text on a floating layer: SaveUnder first sizes and places the layer over the whole
 * box, widened by the glyphs' overhang, and only then are boxes filled and text written. DrawLines
 * gives each line its own green box and a shadowed white text; DrawPanel fills one box, opaque or
 * translucent, and writes the rows cut to fit. Colours are 0xRRGGBB and are split into channels
 * for the fills.
 */
#include "ui/debug_text_overlay.h"

#include <algorithm>

#include "graphics/screen.h"
#include "graphics/screen_text.h"
#include "graphics/shape_fills.h"

namespace qvx {
namespace {

int Red(uint32_t colour) { return static_cast<int>(colour >> 16 & 0xFF); }
int Green(uint32_t colour) { return static_cast<int>(colour >> 8 & 0xFF); }
int Blue(uint32_t colour) { return static_cast<int>(colour & 0xFF); }

}  // namespace

CDebugTextOverlay::CDebugTextOverlay(FloatingLayerStore* store, const char* name) : CFloatingLayer(store, 1, name) {}

// An empty box saves nothing; otherwise the saved area is the box with kOverhang added on every
// side.
void CDebugTextOverlay::SaveUnder(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  constexpr int kMargin = ScreenTextWriter::kOverhang;
  SetSize(w + 2 * kMargin, h + 2 * kMargin, 0);
  Place(x - kMargin, y - kMargin, 0);
}

void CDebugTextOverlay::DrawLines(std::span<const std::string> lines, ScreenTextWriter& writer) {
  if (lines.empty()) return;
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, ScreenTextWriter::TextWidth(line));
  const int count = static_cast<int>(lines.size());
  // One saved area covers all lines; e.g. three lines give a height of 2 x 26 + kHeight + 1 and
  // the widest line's width plus 1.
  SaveUnder(kLinesX, kLinesY, widest + 1, (count - 1) * kLineStep + ScreenTextWriter::kHeight + 1);
  for (int i = 0; i < count; ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    const int y = kLinesY + i * kLineStep;
    const int width = ScreenTextWriter::TextWidth(line);
    // A line with no width gets no box or text but still takes its place in the spacing.
    if (width <= 0) continue;
    BoxFill(kLinesX, y, width + 1, ScreenTextWriter::kHeight + 1, Red(kLineBackground), Green(kLineBackground),
            Blue(kLineBackground));
    AddDirtyRect(kLinesX, y, width + 1, ScreenTextWriter::kHeight + 1);
    writer.DrawOnScreen(kLinesX + 1, y + 1, line, 0x000000);
    writer.DrawOnScreen(kLinesX, y, line, 0xFFFFFF);
  }
}

void CDebugTextOverlay::DrawPanel(std::span<const DebugTextRow> rows, const DebugPanelStyle& style,
                                  ScreenTextWriter& writer) {
  if (style.width <= 0) return;
  const int count = static_cast<int>(rows.size());
  // E.g. three rows, padding 4, step 18: 8 + 36 + kHeight. No rows leave only the padding.
  const int height = 2 * style.padding + (count > 0 ? (count - 1) * style.rowStep + ScreenTextWriter::kHeight : 0);
  SaveUnder(style.x, style.y, style.width, height);
  const int r = Red(style.background), g = Green(style.background), b = Blue(style.background);
  // Opacity at or below 0 leaves the box unfilled, but its area is still saved and marked changed.
  if (style.percent >= 100) {
    BoxFill(style.x, style.y, style.width, height, r, g, b);
  } else if (style.percent > 0) {
    TransBoxFill(style.x, style.y, style.width, height, r, g, b, style.percent);
  }
  AddDirtyRect(style.x, style.y, style.width, height);
  // A row's text is cut to the whole characters that fit in the box.
  const int room = style.width - 2 * style.padding;
  for (int i = 0; i < count; ++i) {
    const DebugTextRow& row = rows[static_cast<size_t>(i)];
    std::string_view text = row.text;
    // The text loses one byte from its end until it fits or is empty; with no room left every row
    // comes out empty.
    while (!text.empty() && ScreenTextWriter::TextWidth(text) > room) {
      text.remove_suffix(1);
    }
    writer.DrawOnScreen(style.x + style.padding, style.y + style.padding + i * style.rowStep, text, row.colour);
  }
}

}  // namespace qvx
