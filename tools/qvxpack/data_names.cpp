#include "data_names.h"

#include <cstdint>

#include "platform/text_codec.h"

namespace qvxpack {
namespace {

// Terminal columns of one code point: two for the wide and full-width East Asian ranges (kana,
// CJK ideographs, Hangul, full-width forms), one for everything else.
size_t Columns(uint32_t c) {
  const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
                    (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                    (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
  return wide ? 2 : 1;
}

// Columns of a UTF-8 text (the output of Cp932ToUtf8, so well formed).
size_t ColumnsOf(std::string_view utf8) {
  size_t columns = 0;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
      c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    columns += Columns(c);
    i += length;
  }
  return columns;
}

}  // namespace

std::optional<std::string> DataNameOfFile(const std::filesystem::path& file, std::string* error) {
  std::optional<std::string> name = qvx::Utf8ToCp932(file.stem().string());
  if (!name) {
    *error = file.string() +
             ": the file name is not UTF-8 or has a character with no CP932 (Shift-JIS) form, so the engine "
             "could never ask for it; rename the file";
  }
  return name;
}

std::optional<std::string> DataNameFromArgument(const std::string& utf8) { return qvx::Utf8ToCp932(utf8); }

std::string ShownName(std::string_view cp932, size_t columns) {
  std::string shown = qvx::Cp932ToUtf8(cp932);
  const size_t used = ColumnsOf(shown);
  if (used < columns) shown.append(columns - used, ' ');
  return shown;
}

}  // namespace qvxpack
