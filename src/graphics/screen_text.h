// Plain text written straight into a 32-bit bitmap or the screen buffer: the platform's text output
// that the start message and the debug overlays use. One font of the system's Gothic face (or the face
// that stands in for it) 16 pixels high, solid glyphs in one colour; CP932 text, a single-byte
// character 8 pixels wide and a double-byte one 16.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace qvx {

class GlyphFont;
class GlyphRasterizer;
struct GlyphTarget;

class ScreenTextWriter {
 public:
  static constexpr int kHeight = 16;
  static constexpr int kHalfWidth = 8;
  // How far a glyph may reach past its cell on any side.
  static constexpr int kOverhang = 2;

  // `rasterizer` is borrowed and must outlive the writer; null makes the platform's own. Without any
  // usable face the writer draws nothing (its boxes are still drawn by the callers).
  explicit ScreenTextWriter(GlyphRasterizer* rasterizer = nullptr);
  ~ScreenTextWriter();
  ScreenTextWriter(const ScreenTextWriter&) = delete;
  ScreenTextWriter& operator=(const ScreenTextWriter&) = delete;

  // Width of the text in pixels; a lead byte without its second byte counts for nothing, as it draws
  // nothing.
  static int TextWidth(std::string_view cp932);
  bool HasFont() const { return font_ != nullptr; }

  // Draws the text with its top-left corner at (x, y), clipped to the bitmap.
  void Draw(const GlyphTarget& target, int x, int y, std::string_view cp932, uint32_t colour);
  // The same on the screen buffer, clipped to the screen; the text's box is marked changed.
  void DrawOnScreen(int x, int y, std::string_view cp932, uint32_t colour);

 private:
  std::unique_ptr<GlyphRasterizer> ownRasterizer_;
  std::unique_ptr<GlyphFont> font_;
};

}  // namespace qvx
