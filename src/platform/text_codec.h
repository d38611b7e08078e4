// Conversions between the engine's CP932 (Shift-JIS) text and UTF-8, used only at the edges:
// window titles, message boxes, file names, glyph lookup and typed text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qvx {

// Bytes that do not form a CP932 character become U+FFFD; never fails.
std::string Cp932ToUtf8(std::string_view cp932);

// Fails (nullopt) when the text is not valid UTF-8 or holds a character with no CP932 form.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// CP932 form of a UTF-8 literal written in our own source (messages, default names). Characters
// without a CP932 form become '?'.
std::string Cp932FromUtf8Literal(std::string_view utf8);

// True when byte b starts a double-byte CP932 character.
constexpr bool IsCp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string ToLowerAscii(std::string text);

// Equality ignoring ASCII letter case, byte by byte: for ASCII and UTF-8 text, where every byte
// below 0x80 is a whole character.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Equality of CP932 text ignoring ASCII letter case. The second byte of a double-byte character is
// compared exactly: trail bytes include the letters, and folding them would make different
// characters (ア 0x83 0x41 and ヂ 0x83 0x61) equal.
bool EqualsIgnoringCaseCp932(std::string_view a, std::string_view b);

}  // namespace qvx
