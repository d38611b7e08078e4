// CUserFont: a game's own bitmap font (".mft"), glyphs of one size S with 2, 4 or 8 bits of coverage
// a pixel, indexed by the CP932 character they stand for. The layout is written once here, with the
// reader and the writer the tools use.
//
//   offset 0, 41 bytes   not interpreted
//   offset 41, 3 bytes   glyph size S as three ASCII digits
//   offset 44, 13 bytes  not interpreted
//   offset 57, 1 byte    bits per pixel as one ASCII digit: 2, 4 or 8
//   offset 58, 6 bytes   not interpreted
//   offset 64            glyphs, each P x P x bits / 8 bytes, P = S rounded up to a multiple of 8
//
// 8 bits: one byte a pixel, rows of P. 4 bits: two rows a byte (low nibble the upper row), x 17.
// 2 bits: four rows a byte (the lowest two bits the top row), x 85. In the packed forms the bytes of
// one group of rows run across the P columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qvx {

namespace mft {
inline constexpr size_t kHeaderSize = 64;
inline constexpr size_t kSizeOffset = 41;
inline constexpr size_t kSizeDigits = 3;
inline constexpr size_t kBitsOffset = 57;
inline constexpr int kMaxGlyphSize = 999;
inline constexpr size_t kMaxFileBytes = size_t{256} << 20;

// P for a glyph size S.
constexpr int PaddedSize(int size) { return (size + 7) / 8 * 8; }
// Bytes of one stored glyph.
constexpr size_t GlyphBytes(int size, int bits) {
  return static_cast<size_t>(PaddedSize(size)) * static_cast<size_t>(PaddedSize(size)) * static_cast<size_t>(bits) / 8;
}
// The glyph index of a double-byte character (lead a in 0x81..0x9F or 0xC0..0xEF, trail t > 0x3E):
// t + 192 x a - 37119, plus 12288 when a < 0xA0. -1 for every other pair and where the formula goes
// negative (leads 0xC0 and 0xC1).
int GlyphIndex(uint8_t lead, uint8_t trail);

// Builds a file: glyphs[i] holds S x S coverage values 0..255 (or is empty for a blank glyph), which
// are quantised to the bit depth (rounded to the nearest level). False for a bad size or depth.
bool BuildUserFont(int size, int bits, const std::vector<std::vector<uint8_t>>& glyphs, std::vector<uint8_t>* out,
                   std::string* error);
}  // namespace mft

class CUserFont {
 public:
  CUserFont() = default;

  // Reads "kiv\<name>.mft" through the data folder. A missing or damaged file shows the warning box
  // (caption "ユーザーフォントLOADエラー", the file's name as text) and leaves the font empty.
  bool LoadFile(const char* name);
  // Parses a whole file image. Refused (false, reason in *error): shorter than the header, a size
  // that is not three digits or is 0, a bit depth other than 2, 4 or 8.
  bool LoadFromMemory(std::span<const uint8_t> bytes, std::string* error);

  bool IsLoaded() const { return size_ > 0; }
  int GetSize() const { return size_; }
  int GetBits() const { return bits_; }
  int GetPaddedSize() const { return mft::PaddedSize(size_); }
  int GetGlyphCount() const { return glyphCount_; }

  // Unpacks glyph `index` into S x S coverage values 0..255 (`coverage` holds S x S bytes). False,
  // and all zero, for an index outside the file.
  bool GetGlyph(int index, uint8_t* coverage) const;
  // The glyph of a double-byte character; an empty glyph (false, all zero) for any other cell.
  bool GetCharacterGlyph(uint8_t lead, uint8_t trail, uint8_t* coverage) const;

 private:
  int size_ = 0;
  int bits_ = 0;
  int glyphCount_ = 0;
  std::vector<uint8_t> glyphs_;
};

}  // namespace qvx
