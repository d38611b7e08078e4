/*
 * Fake glyph fonts record each draw in the owning FakeRasterizer, then paint either a glyph
 * drawing the test supplied or a solid block into the target, clipped to its bounds. CreateFont
 * logs every request and returns nullptr only for a refused face when substitution is not allowed.
 * Each font keeps a raw pointer to its rasterizer, so the rasterizer must outlive every font it
 * made.
 */
#include "font_fake_rasterizer_support.h"

#include "platform/text_codec.h"

namespace qvx::fonttest {

class FakeFont : public GlyphFont {
 public:
  FakeFont(FakeRasterizer* owner, int height, int width) : owner_(owner), height_(height), width_(width) {}

  void Draw(std::string_view bytes, const GlyphTarget& target, int x, int y, uint32_t colour) override {
    owner_->draws.push_back({std::string(bytes), x, y, height_, colour});
    // The draw is logged before this check, so an empty string still shows up in draws.
    if (bytes.empty()) return;
    auto plot = [&](int px, int py) {
      if (px >= 0 && py >= 0 && px < target.width && py < target.height) {
        target.pixels[static_cast<size_t>(py) * target.stride + px] = colour;
      }
    };
    // A glyph set for the exact byte string takes the place of the block, and its '.' cells leave
    // the target untouched.
    auto found = owner_->glyphs_.find(std::string(bytes));
    if (found != owner_->glyphs_.end()) {
      const FakeRasterizer::Glyph& glyph = found->second;
      for (size_t row = 0; row < glyph.rows.size(); ++row) {
        for (size_t column = 0; column < glyph.rows[row].size(); ++column) {
          if (glyph.rows[row][column] == 'X') {
            plot(x + glyph.dx + static_cast<int>(column), y + glyph.dy + static_cast<int>(row));
          }
        }
      }
      return;
    }
    // A lone lead byte draws nothing, like the real one.
    const bool doubleByte = IsCp932LeadByte(static_cast<unsigned char>(bytes[0]));
    if (doubleByte && bytes.size() < 2) return;
    // A double-byte cell is twice the font width: with a width of 12 it fills a block 24 wide by
    // the font height.
    const int w = doubleByte ? 2 * width_ : width_;
    for (int py = 0; py < height_; ++py) {
      for (int px = 0; px < w; ++px) plot(x + px, y + py);
    }
  }
  int Height() const override { return height_; }
  int Width() const override { return width_; }

 private:
  FakeRasterizer* owner_;
  int height_;
  int width_;
};

std::unique_ptr<GlyphFont> FakeRasterizer::CreateFont(std::string_view faceCp932, int height, int width, bool bold,
                                                      bool allowSubstitute) {
  requests.push_back({std::string(faceCp932), height, width, bold, allowSubstitute});
  if (refused_.count(std::string(faceCp932)) != 0 && !allowSubstitute) return nullptr;
  return std::make_unique<FakeFont>(this, height, width);
}

}  // namespace qvx::fonttest
