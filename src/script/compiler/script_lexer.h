// The lexer of the qvx script language (docs/script-language.md): UTF-8 source text to tokens.
// String literals are converted to CP932 here, character by character, so that a character with
// no CP932 form is reported at its own line and column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/compiler/source_text.h"

namespace qvx {

enum class TokenKind {
  kEnd,         // end of the file
  kNewline,     // end of a statement: a line break outside parentheses, or ';'
  kIdentifier,  // letters, digits, '_' and any non-ASCII character; not starting with a digit
  kNumber,      // decimal or 0x hexadecimal, 0 .. 0xFFFFFFFF (a sign is a separate token)
  kString,      // "..." with its CP932 bytes in `text`
  kVariable,    // $N: variable N by number
  kHash,        // #N: a number given to a message, a function or a command
  kAt,          // @N: a position in the script
  kPunct,       // an operator or a bracket, spelled in `text`
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  SourceLocation location;
  std::string text;    // identifier (UTF-8), string bytes (CP932) or punctuation
  int64_t number = 0;  // kNumber, kVariable, kHash, kAt
};

// Splits a source into tokens. On the first lexical error it stops, fills `error` and returns false.
// Line breaks inside ( ) and after ',' do not end a statement.
bool Tokenize(std::string_view source, const std::string& fileName, std::vector<Token>* tokens, CompileError* error);

}  // namespace qvx
