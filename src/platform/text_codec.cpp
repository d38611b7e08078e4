/*
 * Wraps iconv for the CP932 and UTF-8 conversions and adds byte-level comparisons that ignore
 * ASCII case. Convert fills a 256-byte output chunk at a time and appends it until the input is
 * used up; the public converters differ only in direction and in whether a bad sequence is
 * replaced or fails the whole call.
 */
#include "platform/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace qvx {
namespace {

// One iconv conversion. On an invalid or unconvertible sequence, `replacement` is emitted and one
// input byte is skipped when given; otherwise the conversion fails.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view input, const char* replacement) {
  iconv_t cd = iconv_open(to, from);
  // A converter that cannot be opened fails every caller: Cp932ToUtf8 then returns an empty string
  // and Cp932FromUtf8Literal the UTF-8 bytes unchanged.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string output;
  std::vector<char> chunk(256);
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  bool failed = false;
  while (inLeft > 0) {
    char* out = chunk.data();
    size_t outLeft = chunk.size();
    size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    output.append(chunk.data(), chunk.size() - outLeft);
    if (result != static_cast<size_t>(-1)) continue;
    // E2BIG only means the chunk filled up; its contents are already appended, so the loop goes on
    // with a fresh chunk.
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: a bad or cut-off sequence.
    if (replacement == nullptr) {
      failed = true;
      break;
    }
    output.append(replacement);
    // Skip the whole offending character: one byte, and for UTF-8 input its continuation bytes.
    ++in;
    --inLeft;
    bool utf8Input = std::string_view(from) == "UTF-8";
    while (utf8Input && inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
      ++in;
      --inLeft;
    }
    // Resets the converter's shift state after the skip, so conversion restarts from its initial
    // state.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  if (failed) return std::nullopt;
  return output;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  std::optional<std::string> converted = Convert("UTF-8", "CP932", cp932, "\xEF\xBF\xBD");
  return converted ? *converted : std::string();
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8, nullptr); }

std::string Cp932FromUtf8Literal(std::string_view utf8) {
  std::optional<std::string> converted = Convert("CP932", "UTF-8", utf8, "?");
  return converted ? *converted : std::string(utf8);
}

std::string ToLowerAscii(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

bool EqualsIgnoringCaseCp932(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  size_t i = 0;
  while (i < a.size()) {
    if (a[i] == b[i]) {
      // Equal lead bytes are compared together with their trail byte, so a trail byte is never
      // case-folded; a lead byte in the last position is compared alone.
      if (IsCp932LeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
        if (a[i + 1] != b[i + 1]) return false;
        i += 2;
      } else {
        ++i;
      }
      continue;
    }
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    ++i;
  }
  return true;
}

}  // namespace qvx
