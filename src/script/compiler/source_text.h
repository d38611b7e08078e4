// Pieces of the script compiler that deal with source text: places in a file, error reports, the
// UTF-8 reading of a source and the conversion of string literals to the CP932 bytes a script stores
// (and back, for the disassembler).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

// A place in a source file: 1-based line, 1-based column counted in characters (not bytes).
struct SourceLocation {
  int line = 0;
  int column = 0;
};

struct CompileError {
  std::string file;  // the file name as the user gave it (UTF-8)
  SourceLocation location;
  std::string message;

  // "file:line:column: error: message" (without line and column when the error has no place).
  std::string Format() const;
};

using CompileErrors = std::vector<CompileError>;

// Length of the UTF-8 sequence that starts with `lead`, or 0 for a byte that cannot start one.
size_t Utf8SequenceLength(unsigned char lead);

// The UTF-8 character at text[i] when it is complete and well formed; empty otherwise.
std::string_view Utf8CharacterAt(std::string_view text, size_t i);

// "U+3042" for a UTF-8 character.
std::string DescribeCodePoint(std::string_view utf8Character);

// Converts the UTF-8 text of one literal character to CP932, or nullopt when it has no CP932 form.
std::optional<std::string> CharacterToCp932(std::string_view utf8Character);

// Writes CP932 bytes as the body of a source string literal (without the quotes): printable ASCII
// as it is, '"' and '\' escaped, CR LF as \n, other control bytes and bytes that do not form a
// character which converts back to the same bytes as \xHH, every other character in UTF-8. Reading
// the result back (ScriptLexer) gives exactly the same bytes.
std::string QuoteCp932(std::string_view cp932);

// Removes a leading UTF-8 byte order mark.
std::string_view SkipByteOrderMark(std::string_view text);

}  // namespace qvx
