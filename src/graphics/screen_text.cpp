/*
 * Draws CP932 text on any 32-bit target or on the screen buffer, using the one font made at
 * construction, and measures text widths without needing that font.
 */
#include "graphics/screen_text.h"

#include "graphics/screen.h"
#include "platform/glyph_rasterizer.h"
#include "platform/log.h"
#include "platform/text_codec.h"

namespace qvx {

ScreenTextWriter::ScreenTextWriter(GlyphRasterizer* rasterizer) {
  if (rasterizer == nullptr) {
    // An own rasterizer is kept in ownRasterizer_; declared before font_, it is destroyed after
    // the font made from it.
    ownRasterizer_ = CreateGlyphRasterizer();
    rasterizer = ownRasterizer_.get();
  }
  if (rasterizer != nullptr) {
    font_ = rasterizer->CreateFont(Cp932FromUtf8Literal("ＭＳ ゴシック"), kHeight, kHalfWidth, false, true);
  }
  if (!font_) LogWarning("no font for the plain text output: the start message and debug texts show no letters");
}

ScreenTextWriter::~ScreenTextWriter() = default;

int ScreenTextWriter::TextWidth(std::string_view cp932) {
  int64_t width = 0;
  for (size_t i = 0; i < cp932.size();) {
    if (IsCp932LeadByte(static_cast<unsigned char>(cp932[i]))) {
      // A lone lead byte at the end stops the count: 'AB' plus one double-byte character measures
      // 8 + 8 + 16 = 32 pixels.
      if (i + 1 >= cp932.size()) break;
      width += 2 * kHalfWidth;
      i += 2;
    } else {
      width += kHalfWidth;
      i += 1;
    }
  }
  // Capped at 2^30 so adding the overhang in DrawOnScreen cannot overflow int.
  return width > (1 << 30) ? (1 << 30) : static_cast<int>(width);
}

void ScreenTextWriter::Draw(const GlyphTarget& target, int x, int y, std::string_view cp932, uint32_t colour) {
  if (font_ == nullptr || target.pixels == nullptr || target.width <= 0 || target.height <= 0) return;
  font_->Draw(cp932, target, x, y, colour);
}

void ScreenTextWriter::DrawOnScreen(int x, int y, std::string_view cp932, uint32_t colour) {
  GlyphTarget screen;
  screen.pixels = GetScreenBuffer();
  screen.width = GetScreenWidth();
  screen.height = GetScreenHeight();
  screen.stride = screen.width;
  // The box is marked changed even when no font drew anything.
  Draw(screen, x, y, cp932, colour);
  // A glyph may reach a little past its cell (accents, italic overhang).
  AddDirtyRect(x - kOverhang, y - kOverhang, TextWidth(cp932) + 2 * kOverhang, kHeight + 2 * kOverhang);
}

}  // namespace qvx
