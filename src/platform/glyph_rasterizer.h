// Drawing characters of a system font into a 32-bit memory bitmap: the platform's text output for the
// font renderer (graphics/my_font.h). Faces are named in CP932 as games name them ("ＭＳ ゴシック",
// the "defaultFont" setting); characters are CP932 bytes. Glyphs are drawn solid (no anti-aliasing:
// the renderer draws at twice the size and reduces 2 x 2), in one colour, on a transparent background
// (only covered pixels are written), clipped to the bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace qvx {

// A caller's bitmap: 0x00RRGGBB pixels, rows top to bottom, `stride` pixels a row.
struct GlyphTarget {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// One face at one size.
class GlyphFont {
 public:
  virtual ~GlyphFont() = default;
  // Draws the CP932 text `bytes` (normally one cell: a double-byte character or one byte) with its
  // cell's top-left corner at (x, y). Single-byte characters advance by half the cell height's em,
  // double-byte ones by a full em. Bytes that form no character (a lone lead byte) draw nothing.
  virtual void Draw(std::string_view bytes, const GlyphTarget& target, int x, int y, uint32_t colour) = 0;
  // Pixel height and width the font was made for.
  virtual int Height() const = 0;
  virtual int Width() const = 0;
};

class GlyphRasterizer {
 public:
  virtual ~GlyphRasterizer() = default;
  // A font of the face `faceCp932` whose cells are `height` pixels high and whose single-byte
  // characters are `width` pixels wide (double-byte ones 2 x width), bold or not. With
  // allowSubstitute false, null when no installed face answers to the name; with it true, another
  // face (a Japanese one where there is one) stands in. Null also when no font can be loaded at all.
  virtual std::unique_ptr<GlyphFont> CreateFont(std::string_view faceCp932, int height, int width, bool bold,
                                                bool allowSubstitute) = 0;
};

// The FreeType + fontconfig rasteriser both back ends use.
std::unique_ptr<GlyphRasterizer> CreateGlyphRasterizer();

}  // namespace qvx
