// Text over the game for debugging, written with the plain text output on a floating slot: the screen
// under it is saved before it is drawn and put back at the start of the next frame, so a text that
// changes or goes away leaves nothing behind. Two kinds: the debug text lines (white over a black
// shadow on opaque green, one box a line) and a panel of rows on a box of one colour and opacity.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ui/floating_layer.h"

namespace qvx {

class ScreenTextWriter;

struct DebugTextRow {
  std::string text;  // CP932
  uint32_t colour = 0xFFFFFF;
};

struct DebugPanelStyle {
  int x = 0, y = 0;
  int width = 0;  // the box; the rows are cut at its right edge
  int rowStep = 18;
  int padding = 4;
  uint32_t background = 0x000000;
  int percent = 100;  // opacity of the box: 100 opaque, 0 or less none
};

class CDebugTextOverlay : public CFloatingLayer {
 public:
  static constexpr int kLinesX = 16;
  static constexpr int kLinesY = 32;
  static constexpr int kLineStep = 26;
  static constexpr uint32_t kLineBackground = 0x008000;

  // Takes one slot of the store (null store: drawn without saving, as in tests of the drawing).
  CDebugTextOverlay(FloatingLayerStore* store, const char* name);

  // Line i at (16, 32 + 26 i): an opaque green box the size of its text and a pixel more, the text in
  // black one pixel right and down, then in white.
  void DrawLines(std::span<const std::string> lines, ScreenTextWriter& writer);
  // The rows top to bottom inside the box, each in its colour.
  void DrawPanel(std::span<const DebugTextRow> rows, const DebugPanelStyle& style, ScreenTextWriter& writer);

 private:
  // Saves the screen under the box (with the glyphs' overhang) before anything is drawn there.
  void SaveUnder(int x, int y, int w, int h);
};

}  // namespace qvx
