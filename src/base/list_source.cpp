/*
 * Converts UTF-8 list source to the CP932 bytes the engine reads, and on failure reports a 1-based
 * line and a column counted in characters. The whole text is converted first; only when that fails
 * does a character-by-character scan find the first character that does not convert. The converted
 * bytes are then parsed with CNameList::LoadFromBytes, so a token that is too long is reported at
 * its own position. Only a list that is read whole is masked and returned.
 */
#include "base/list_source.h"

#include <optional>

#include "base/name_list.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Length of the UTF-8 sequence that starts with `lead`, or 0 for a byte that cannot start one.
size_t SequenceLength(unsigned char lead) {
  // For example 0xC3 gives 2 and 0xE3 gives 3, while 0x80..0xC1 and 0xF5..0xFF give 0, so
  // continuation bytes and these lead bytes fail at once.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsListSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == '\0'; }

ListSourceResult Failure(int line, int column, std::string error) {
  ListSourceResult result;
  result.line = line;
  result.column = column;
  result.error = std::move(error);
  return result;
}

// Finds the first character that does not convert, to name its place.
ListSourceResult LocateConversionError(std::string_view utf8) {
  int line = 1;
  int column = 1;
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    size_t length = SequenceLength(lead);
    bool complete = length != 0 && i + length <= utf8.size();
    for (size_t k = 1; complete && k < length; ++k) {
      complete = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    }
    // A lead byte that cannot start a sequence, a sequence cut off by the end of the text, or a
    // non-continuation byte inside one all stop here.
    if (!complete) return Failure(line, column, "invalid UTF-8");
    std::string_view character = utf8.substr(i, length);
    if (!Utf8ToCp932(character)) {
      // A single byte that does not convert is reported as invalid UTF-8 rather than quoted.
      if (length == 1) return Failure(line, column, "invalid UTF-8");
      std::string text = "\"" + std::string(character) + "\" has no CP932 form";
      return Failure(line, column, text);
    }
    if (lead == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
    i += length;
  }
  // Reached only when each character converts on its own but the whole text does not; the position
  // given is then the end of the text.
  return Failure(line, column, "text does not convert to CP932");
}

}  // namespace

ListSourceResult ConvertListSource(std::string_view utf8, bool masked) {
  if (utf8.substr(0, kByteOrderMark.size()) == kByteOrderMark) utf8.remove_prefix(kByteOrderMark.size());
  std::optional<std::string> cp932 = Utf8ToCp932(utf8);
  if (!cp932) return LocateConversionError(utf8);

  // Read it the way the engine does, so that a token too long for a slot is found here.
  CNameList list;
  size_t stop = 0;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(cp932->data());
  if (!list.LoadFromBytes(data, cp932->size(), &stop)) {
    int line = 1;
    size_t lineStart = 0;
    // Lines are counted in the converted bytes up to the offset of the refused token.
    for (size_t i = 0; i < stop; ++i) {
      if ((*cp932)[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    }
    int column = 1;
    for (size_t i = lineStart; i < stop; ++i) {
      // A CP932 lead byte is stepped over together with its trail byte, so a double-byte character
      // counts as one column.
      if (IsCp932LeadByte(static_cast<unsigned char>((*cp932)[i])) && i + 1 < stop) ++i;
      ++column;
    }
    size_t end = stop;
    while (end < cp932->size() && !IsListSeparator((*cp932)[end])) ++end;
    // A token within the limit means reading stopped because the list could not grow, so the error
    // names the list's size instead.
    if (end - stop <= static_cast<size_t>(kMaxTokenLength)) return Failure(line, column, "list too large");
    return Failure(line, column,
                   "token of " + std::to_string(end - stop) + " bytes is longer than " +
                       std::to_string(kMaxTokenLength) + " bytes");
  }

  ListSourceResult result;
  result.ok = true;
  result.bytes = std::move(*cp932);
  if (masked) {
    for (char& c : result.bytes) c = static_cast<char>(c ^ kListMask);
  }
  return result;
}

}  // namespace qvx
