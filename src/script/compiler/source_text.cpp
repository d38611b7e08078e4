/*
 * Helpers for the text side of the script compiler: error formatting, UTF-8 sequence checks, code
 * point descriptions, byte order mark removal, and QuoteCp932. QuoteCp932 escapes CP932 bytes so
 * that reading the literal back gives the same bytes. None of the functions keeps state, and CP932
 * conversion goes through the platform text codec.
 */
#include "script/compiler/source_text.h"

#include <cstdio>

#include "platform/text_codec.h"

namespace qvx {

std::string CompileError::Format() const {
  std::string text = file;
  if (location.line > 0) text += ":" + std::to_string(location.line) + ":" + std::to_string(location.column);
  text += ": error: " + message;
  return text;
}

size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they only begin overlong forms, so they give 0.
  // Continuation bytes 0x80-0xBF and leads above 0xF4 also give 0.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::string_view Utf8CharacterAt(std::string_view text, size_t i) {
  if (i >= text.size()) return {};
  size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[i]));
  if (length == 0 || i + length > text.size()) return {};
  for (size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return {};
  }
  return text.substr(i, length);
}

std::string DescribeCodePoint(std::string_view c) {
  uint32_t value = 0;
  if (c.empty()) return "?";
  unsigned char lead = static_cast<unsigned char>(c[0]);
  if (c.size() == 1) {
    value = lead;
  } else {
    // The lead byte keeps its low 7 - length bits. For E3 81 82, 0xFF >> 4 = 0x0F keeps 3, and ((3
    // << 6 | 0x01) << 6) | 0x02 = 0x3042, printed as U+3042.
    value = lead & (0xFF >> (c.size() + 1));
    for (size_t k = 1; k < c.size(); ++k) value = (value << 6) | (static_cast<unsigned char>(c[k]) & 0x3F);
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", value);
  return buffer;
}

std::optional<std::string> CharacterToCp932(std::string_view utf8Character) { return Utf8ToCp932(utf8Character); }

std::string_view SkipByteOrderMark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (text.substr(0, kMark.size()) == kMark) text.remove_prefix(kMark.size());
  return text;
}

namespace {

void AppendHex(std::string* out, unsigned char byte) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
  *out += buffer;
}

}  // namespace

std::string QuoteCp932(std::string_view cp932) {
  std::string out;
  size_t i = 0;
  while (i < cp932.size()) {
    unsigned char b = static_cast<unsigned char>(cp932[i]);
    // Only the CR LF pair becomes \n. A lone CR falls through to the \x0D form below.
    if (b == '\r' && i + 1 < cp932.size() && cp932[i + 1] == '\n') {
      out += "\\n";
      i += 2;
      continue;
    }
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    if (b < 0x20 || b == 0x7F) {
      AppendHex(&out, b);
      ++i;
      continue;
    }
    // A character of one byte (half-width katakana) or two (a lead byte and its trail byte). It is
    // written in UTF-8 only when that converts back to the very same bytes.
    size_t length = IsCp932LeadByte(b) ? 2 : 1;
    // A lead byte at the very end has no trail byte, so it is taken alone.
    if (i + length > cp932.size()) length = 1;
    std::string_view character = cp932.substr(i, length);
    std::string utf8 = Cp932ToUtf8(character);
    std::optional<std::string> back = Utf8ToCp932(utf8);
    // Text holding U+FFFD is refused as well, so bytes the codec could not decode stay as \xHH
    // even when converting back matches.
    if (back && *back == character && utf8.find("\xEF\xBF\xBD") == std::string::npos) {
      out += utf8;
    } else {
      for (char c : character) AppendHex(&out, static_cast<unsigned char>(c));
    }
    i += length;
  }
  return out;
}

}  // namespace qvx
