// A glyph rasteriser for the font tests: glyphs are small drawings given by the test (one string a
// row, 'X' covered), every draw is recorded, and chosen face names can be refused.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/glyph_rasterizer.h"

namespace qvx::fonttest {

struct DrawCall {
  std::string bytes;
  int x = 0;
  int y = 0;
  int fontHeight = 0;
  uint32_t colour = 0;
};

struct FontRequest {
  std::string face;
  int height = 0;
  int width = 0;
  bool bold = false;
  bool allowSubstitute = false;
};

class FakeRasterizer : public GlyphRasterizer {
 public:
  // Rows of 'X' (covered) and '.', drawn with the first character at (x + dx, y + dy).
  struct Glyph {
    std::vector<std::string> rows;
    int dx = 0;
    int dy = 0;
  };
  // Characters without a glyph of their own are drawn as a full block: font width (single byte) or
  // twice that (double byte) by the font height. Keys are the cell's bytes.
  void SetGlyph(const std::string& bytes, Glyph glyph) { glyphs_[bytes] = std::move(glyph); }
  void RefuseFace(const std::string& face) { refused_.insert(face); }

  std::unique_ptr<GlyphFont> CreateFont(std::string_view faceCp932, int height, int width, bool bold,
                                        bool allowSubstitute) override;

  std::vector<DrawCall> draws;
  std::vector<FontRequest> requests;

 private:
  friend class FakeFont;
  std::map<std::string, Glyph> glyphs_;
  std::set<std::string> refused_;
};

}  // namespace qvx::fonttest
