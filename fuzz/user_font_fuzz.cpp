// Reads arbitrary bytes as a user font (".mft") and unpacks glyphs from its start, its end, outside
// it and through character codes. A font that is read must hold whole glyphs of a size and depth
// the format allows, and unpack the same coverage after a rebuild from that coverage.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graphics/user_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qvx;
  CUserFont font;
  std::string error;
  if (!font.LoadFromMemory(std::span<const uint8_t>(data, size), &error)) {
    if (error.empty() || font.IsLoaded()) __builtin_trap();
    return 0;
  }
  const int glyphSize = font.GetSize();
  const int bits = font.GetBits();
  if (glyphSize < 1 || glyphSize > mft::kMaxGlyphSize || (bits != 2 && bits != 4 && bits != 8)) __builtin_trap();
  const size_t glyphBytes = mft::GlyphBytes(glyphSize, bits);
  if (mft::kHeaderSize + static_cast<size_t>(font.GetGlyphCount()) * glyphBytes > size) __builtin_trap();

  const size_t pixels = static_cast<size_t>(glyphSize) * static_cast<size_t>(glyphSize);
  std::vector<uint8_t> coverage(pixels);
  const int count = font.GetGlyphCount();
  std::vector<std::vector<uint8_t>> glyphs;
  for (int index : {0, 1, count - 1, count, -1}) {
    const bool inside = index >= 0 && index < count;
    if (font.GetGlyph(index, coverage.data()) != inside) __builtin_trap();
    if (!inside) {
      for (uint8_t v : coverage) {
        if (v != 0) __builtin_trap();
      }
    }
  }
  // Every level unpacks to a multiple of the depth's step.
  const int step = 255 / ((1 << bits) - 1);
  for (int index = 0; index < count && index < 4; ++index) {
    font.GetGlyph(index, coverage.data());
    for (uint8_t v : coverage) {
      if (v % step != 0) __builtin_trap();
    }
    glyphs.push_back(coverage);
  }
  for (int lead : {0x81, 0x9F, 0xC0, 0xEF, 0xF0}) {
    for (int trail : {0x3F, 0x40, 0xFC}) {
      font.GetCharacterGlyph(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail), coverage.data());
    }
  }

  // A rebuild from the unpacked coverage unpacks the same.
  if (!glyphs.empty() && pixels <= 64 * 64) {
    std::vector<uint8_t> rebuilt;
    if (!mft::BuildUserFont(glyphSize, bits, glyphs, &rebuilt, &error)) __builtin_trap();
    CUserFont again;
    if (!again.LoadFromMemory(rebuilt, &error) || again.GetGlyphCount() != static_cast<int>(glyphs.size())) {
      __builtin_trap();
    }
    for (size_t g = 0; g < glyphs.size(); ++g) {
      again.GetGlyph(static_cast<int>(g), coverage.data());
      if (coverage != glyphs[g]) __builtin_trap();
    }
  }
  return 0;
}
