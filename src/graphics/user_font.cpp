/*
 * Reads, writes and unpacks the .mft bitmap font format. BuildUserFont quantises 0..255 coverage
 * to 2, 4 or 8-bit levels and packs several rows into each byte. LoadFromMemory checks the header
 * digits and keeps the glyph bytes exactly as stored. GetGlyph reverses the packing back to 0..255
 * coverage. GlyphIndex turns a double-byte character into the glyph number that GetCharacterGlyph
 * unpacks. LoadFile reads the file up to the size cap and, on any failure, leaves the font empty,
 * logs a warning and shows a message box.
 */
#include "graphics/user_font.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"
#include "platform/text_codec.h"

namespace qvx {

namespace mft {

// For example, lead 0x81 with trail 0x40 gives 64 + 24768 - 37119 + 12288 = 1. Trail 0x3F is the
// smallest accepted value and gives 0 for that lead.
int GlyphIndex(uint8_t lead, uint8_t trail) {
  const bool leadInRange = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xC0 && lead <= 0xEF);
  if (!leadInRange || trail <= 0x3E) return -1;
  int index = trail + 192 * lead - 37119;
  if (lead < 0xA0) index += 12288;
  return index >= 0 ? index : -1;
}

bool BuildUserFont(int size, int bits, const std::vector<std::vector<uint8_t>>& glyphs, std::vector<uint8_t>* out,
                   std::string* error) {
  // Size and depth are checked before *out is touched. A glyph with the wrong pixel count is found
  // only later, after *out has already been partly filled.
  if (size < 1 || size > kMaxGlyphSize) {
    *error = "glyph size must be 1..999";
    return false;
  }
  if (bits != 2 && bits != 4 && bits != 8) {
    *error = "bits per pixel must be 2, 4 or 8";
    return false;
  }
  const int padded = PaddedSize(size);
  const size_t glyphBytes = GlyphBytes(size, bits);
  const size_t pixels = static_cast<size_t>(size) * size;
  // Caps the glyph count so that the image stays within kMaxFileBytes, the same cap LoadFile reads
  // with. Dividing first avoids overflow in the multiplication.
  if (glyphs.size() > (kMaxFileBytes - kHeaderSize) / glyphBytes) {
    *error = "too many glyphs for one file";
    return false;
  }
  out->assign(kHeaderSize + glyphs.size() * glyphBytes, 0);
  uint8_t* header = out->data();
  // The header is filled with spaces apart from the fixed text, the three size digits and the
  // depth digit. For example, size 24 writes '0', '2', '4' at offsets 41 to 43.
  std::memset(header, ' ', kHeaderSize);
  std::memcpy(header, "qvx user font", 13);
  header[kSizeOffset] = static_cast<uint8_t>('0' + size / 100);
  header[kSizeOffset + 1] = static_cast<uint8_t>('0' + size / 10 % 10);
  header[kSizeOffset + 2] = static_cast<uint8_t>('0' + size % 10);
  header[kBitsOffset] = static_cast<uint8_t>('0' + bits);
  const int maxLevel = (1 << bits) - 1;
  for (size_t g = 0; g < glyphs.size(); ++g) {
    const std::vector<uint8_t>& source = glyphs[g];
    // An empty glyph stays all zero from the assign above.
    if (source.empty()) continue;
    if (source.size() != pixels) {
      *error = "glyph " + std::to_string(g) + " is not " + std::to_string(size) + " x " + std::to_string(size);
      return false;
    }
    uint8_t* glyph = out->data() + kHeaderSize + g * glyphBytes;
    // With 4 bits, rowsPerByte is 2: row 5 goes to row group 2 at shift 4, the high nibble, so
    // rows 4 and 5 share the same bytes.
    const int rowsPerByte = 8 / bits;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const int value = source[static_cast<size_t>(y) * size + x];
        // Rounds to the nearest level. With 2 bits, maxLevel is 3 and value 128 gives (384 + 127)
        // / 255 = 2. With 8 bits every value maps to itself.
        const int level = (value * maxLevel + 127) / 255;
        const size_t at = static_cast<size_t>(y / rowsPerByte) * padded + x;
        // OR-ing is enough because the glyph starts zeroed and every pixel's bits land in their
        // own slot.
        glyph[at] = static_cast<uint8_t>(glyph[at] | (level << ((y % rowsPerByte) * bits)));
      }
    }
  }
  return true;
}

}  // namespace mft

bool CUserFont::LoadFromMemory(std::span<const uint8_t> bytes, std::string* error) {
  // The font is cleared first, so any refusal below leaves it empty.
  size_ = bits_ = glyphCount_ = 0;
  glyphs_.clear();
  if (bytes.size() < mft::kHeaderSize) {
    *error = "shorter than its header";
    return false;
  }
  int size = 0;
  for (size_t i = 0; i < mft::kSizeDigits; ++i) {
    const uint8_t digit = bytes[mft::kSizeOffset + i];
    if (digit < '0' || digit > '9') {
      *error = "glyph size is not three digits";
      return false;
    }
    size = size * 10 + (digit - '0');
  }
  if (size == 0) {
    *error = "glyph size 0";
    return false;
  }
  // A non-digit byte gives a bits value outside 2, 4 or 8 and is refused by the check below.
  const int bits = bytes[mft::kBitsOffset] - '0';
  if (bits != 2 && bits != 4 && bits != 8) {
    *error = "bits per pixel is not 2, 4 or 8";
    return false;
  }
  const size_t glyphBytes = mft::GlyphBytes(size, bits);
  // Trailing bytes that do not make a whole glyph are ignored. For example, header plus 2.5 glyphs
  // of data gives count 2.
  const size_t count = (bytes.size() - mft::kHeaderSize) / glyphBytes;
  if (count > static_cast<size_t>(INT32_MAX)) {
    *error = "too many glyphs";
    return false;
  }
  // Only whole glyphs are copied, so GetGlyph can index any glyph below glyphCount_ without
  // further bounds checks.
  glyphs_.assign(bytes.begin() + mft::kHeaderSize, bytes.begin() + mft::kHeaderSize + count * glyphBytes);
  size_ = size;
  bits_ = bits;
  glyphCount_ = static_cast<int>(count);
  return true;
}

bool CUserFont::LoadFile(const char* name) {
  // A null name becomes an empty base name. The path goes through ResolveDataPath, and the read is
  // limited to kMaxFileBytes.
  const std::string dataName = std::string("kiv\\") + (name != nullptr ? name : "") + ".mft";
  // This default reason covers both an unresolved path and a failed read. LoadFromMemory replaces
  // it only when it actually runs.
  std::string error = "cannot be read";
  bool loaded = false;
  if (std::optional<std::string> path = ResolveDataPath(dataName)) {
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(*path, &bytes, mft::kMaxFileBytes) == ReadStatus::kOk) {
      loaded = LoadFromMemory(bytes, &error);
    }
  }
  if (!loaded) {
    // Cleared here as well, because LoadFromMemory may never have run.
    size_ = bits_ = glyphCount_ = 0;
    glyphs_.clear();
    LogWarning("user font %s: %s", std::string(dataName).c_str(), error.c_str());
    ShowMessageBox(dataName, Cp932FromUtf8Literal("ユーザーフォントLOADエラー"), MessageBoxButtons::kOk,
                   MessageBoxIcon::kWarning);
  }
  return loaded;
}

bool CUserFont::GetGlyph(int index, uint8_t* coverage) const {
  const size_t pixels = static_cast<size_t>(size_) * size_;
  // The output is cleared before the index check, so a refused index still yields a blank glyph.
  // With no font loaded, size_ is 0, nothing is written and the call returns false.
  std::memset(coverage, 0, pixels);
  if (index < 0 || index >= glyphCount_) return false;
  const int padded = mft::PaddedSize(size_);
  const uint8_t* glyph = glyphs_.data() + static_cast<size_t>(index) * mft::GlyphBytes(size_, bits_);
  const int rowsPerByte = 8 / bits_;
  const int mask = (1 << bits_) - 1;
  // For example, with 4 bits the mask is 15: level 15 becomes 255 and level 7 becomes 119.
  const int scale = 255 / mask;  // 1, 17 or 85
  for (int y = 0; y < size_; ++y) {
    // Row y is read from byte group y / rowsPerByte at bit offset (y % rowsPerByte) * bits_,
    // mirroring the packing in BuildUserFont.
    const uint8_t* group = glyph + static_cast<size_t>(y / rowsPerByte) * padded;
    const int shift = (y % rowsPerByte) * bits_;
    uint8_t* out = coverage + static_cast<size_t>(y) * size_;
    for (int x = 0; x < size_; ++x) out[x] = static_cast<uint8_t>(((group[x] >> shift) & mask) * scale);
  }
  return true;
}

bool CUserFont::GetCharacterGlyph(uint8_t lead, uint8_t trail, uint8_t* coverage) const {
  return GetGlyph(mft::GlyphIndex(lead, trail), coverage);
}

}  // namespace qvx
