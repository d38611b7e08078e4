// The parser of the qvx script language: tokens to the syntax tree (script_syntax.h). It stops at the
// first syntax error and names its file, line and column. TokenCursor is shared with the project
// file reader (game_project.h), which uses the same lexer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/compiler/script_lexer.h"
#include "script/compiler/script_syntax.h"

namespace qvx {

class TokenCursor {
 public:
  TokenCursor(const std::vector<Token>& tokens, const std::string& fileName) : tokens_(tokens), fileName_(fileName) {}

  const Token& Peek(size_t ahead = 0) const {
    size_t at = index_ + ahead;
    return at < tokens_.size() ? tokens_[at] : tokens_.back();
  }
  const Token& Take() {
    const Token& token = Peek();
    if (index_ < tokens_.size() - 1) ++index_;
    return token;
  }
  size_t Save() const { return index_; }
  void Restore(size_t index) { index_ = index; }

  bool IsPunct(std::string_view text, size_t ahead = 0) const {
    return Peek(ahead).kind == TokenKind::kPunct && Peek(ahead).text == text;
  }
  bool IsWord(std::string_view word, size_t ahead = 0) const {
    return Peek(ahead).kind == TokenKind::kIdentifier && Peek(ahead).text == word;
  }
  bool AtStatementEnd() const {
    TokenKind kind = Peek().kind;
    return kind == TokenKind::kNewline || kind == TokenKind::kEnd || IsPunct("}");
  }
  void SkipNewlines() {
    while (Peek().kind == TokenKind::kNewline) Take();
  }

  // Records an error at a token (only the first error counts) and returns false.
  bool Fail(const Token& at, std::string message);
  bool Fail(SourceLocation at, std::string message);
  // "expected X, found Y".
  bool Expected(std::string_view what);
  bool ExpectPunct(std::string_view text);
  bool ExpectWord(std::string_view word);
  bool ExpectStatementEnd();
  // An integer with an optional '-' sign (the value is checked by the caller).
  bool ParseInteger(int64_t* value, SourceLocation* location = nullptr);
  bool ParseString(std::string* bytes, SourceLocation* location = nullptr);
  bool ParseIdentifier(std::string* name, SourceLocation* location = nullptr);

  bool HasError() const { return failed_; }
  const CompileError& GetError() const { return error_; }
  const std::string& GetFileName() const { return fileName_; }

 private:
  const std::vector<Token>& tokens_;
  const std::string& fileName_;
  size_t index_ = 0;
  bool failed_ = false;
  CompileError error_;
};

// A short description of a token for error messages: "identifier 'x'", "end of line", "'{'".
std::string DescribeToken(const Token& token);

// Parses a script source. False with `error` filled on the first lexical or syntax error.
bool ParseScript(std::string_view source, const std::string& fileName, ScriptSyntax* syntax, CompileError* error);

}  // namespace qvx
