/*
 * Turns UTF-8 script source into a flat token vector in one left-to-right pass. Tokenize strips a
 * byte order mark and hands the text to a Lexer. Its Run loop looks at the current byte and either
 * skips whitespace and comments or reads a string, number, prefixed number, identifier or
 * punctuation token. Position, line, column and parenthesis depth change only through Advance and
 * AdvanceCharacter, so each token records where it started. Line breaks and ';' become statement
 * ends through NewlineLikeToken, which drops them inside parentheses, after a comma, at the start
 * and when repeated. The first error fills the CompileError and stops the run; on success a
 * newline and an end token close the list.
 */
#include "script/compiler/script_lexer.h"

#include <array>
#include <optional>

namespace qvx {
namespace {

// Longest first, so that "!:=" wins over "!" and "===" over "==".
constexpr std::array<std::string_view, 37> kPunctuation = {
    "!:=", "===", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "==", "!=", "<=", ">=", "&&", "||", "^^", "?=", "=",
    "!",   "+",   "-",  "*",  "/",  "%",  "&",  "|",  "^",  "<",  ">",  "(",  ")",  "{",  "}",  ",",  ":",  ";",
};

// Any byte at or above 0x80 counts, so every non-ASCII UTF-8 character may start or continue a
// name; AdvanceCharacter checks its bytes as it is consumed.
bool IsIdentifierStart(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(unsigned char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int HexValue(unsigned char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

class Lexer {
 public:
  Lexer(std::string_view source, const std::string& fileName) : source_(source), fileName_(fileName) {}

  bool Run(std::vector<Token>* tokens, CompileError* error) {
    tokens_ = tokens;
    error_ = error;
    while (pos_ < source_.size()) {
      unsigned char c = static_cast<unsigned char>(source_[pos_]);
      if (c == ' ' || c == '\t' || c == '\r') {
        Advance(1);
        continue;
      }
      // The location is taken before advancing, so the statement-end token points at the line
      // break itself rather than at the start of the next line.
      if (c == '\n') {
        SourceLocation at = Here();
        Advance(1);
        NewlineLikeToken(at);
        continue;
      }
      // The loop stops before the '\n', so the line break after a line comment still ends the
      // statement.
      if (c == '/' && Peek(1) == '/') {
        while (pos_ < source_.size() && source_[pos_] != '\n') {
          if (!AdvanceCharacter()) return false;
        }
        continue;
      }
      // Line breaks inside a block comment move the line counter but emit no token, so a comment
      // that spans lines does not end a statement.
      if (c == '/' && Peek(1) == '*') {
        SourceLocation at = Here();
        Advance(2);
        bool closed = false;
        while (pos_ < source_.size()) {
          if (source_[pos_] == '*' && Peek(1) == '/') {
            Advance(2);
            closed = true;
            break;
          }
          if (!AdvanceCharacter()) return false;
        }
        if (!closed) return Fail(at, "comment not closed (\"*/\" missing)");
        continue;
      }
      if (c == '"') {
        if (!String()) return false;
        continue;
      }
      if (IsDigit(c)) {
        if (!Number(TokenKind::kNumber, Here(), 0)) return false;
        continue;
      }
      // The prefix must be followed directly by a digit: "$12" gives a kVariable token with number
      // 12, while "$ 12" or "$x" fails here.
      if (c == '$' || c == '#' || c == '@') {
        SourceLocation at = Here();
        if (!IsDigit(static_cast<unsigned char>(Peek(1)))) {
          return Fail(at, std::string("'") + static_cast<char>(c) + "' must be followed by a number");
        }
        TokenKind kind = c == '$' ? TokenKind::kVariable : c == '#' ? TokenKind::kHash : TokenKind::kAt;
        if (!Number(kind, at, 1)) return false;
        continue;
      }
      if (IsIdentifierStart(c)) {
        if (!Identifier()) return false;
        continue;
      }
      // Spellings are tried in table order, so the first (longest) one that matches at the current
      // position wins.
      bool matched = false;
      for (std::string_view p : kPunctuation) {
        if (source_.substr(pos_, p.size()) == p) {
          SourceLocation at = Here();
          Advance(p.size());
          // ';' becomes the same statement-end token as a line break and follows the same
          // suppression rules.
          if (p == ";") {
            NewlineLikeToken(at);
          } else {
            if (p == "(") ++parenDepth_;
            // The depth never goes below zero, so a stray ')' cannot make later line breaks
            // disappear.
            if (p == ")" && parenDepth_ > 0) --parenDepth_;
            Push(TokenKind::kPunct, at, std::string(p));
          }
          matched = true;
          break;
        }
      }
      if (matched) continue;
      // Nothing matched. An empty result from Utf8CharacterAt means the bytes here are not valid
      // UTF-8; otherwise the offending character is quoted in the message.
      std::string_view character = Utf8CharacterAt(source_, pos_);
      if (character.empty()) return Fail(Here(), "invalid UTF-8");
      return Fail(Here(), "unexpected character '" + std::string(character) + "'");
    }
    // These are pushed directly rather than through NewlineLikeToken, so the last statement ends
    // even without a trailing line break or inside an unclosed parenthesis.
    tokens_->push_back(Token{TokenKind::kNewline, Here(), "", 0});
    tokens_->push_back(Token{TokenKind::kEnd, Here(), "", 0});
    return true;
  }

 private:
  SourceLocation Here() const { return {line_, column_}; }
  char Peek(size_t ahead) const { return pos_ + ahead < source_.size() ? source_[pos_ + ahead] : '\0'; }

  // Advances over ASCII bytes (never a line break).
  void Advance(size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
      if (source_[pos_] == '\n') {
        ++line_;
        column_ = 1;
      } else {
        ++column_;
      }
      ++pos_;
    }
  }

  // Advances over one UTF-8 character; false (error set) when it is not well formed.
  bool AdvanceCharacter() {
    std::string_view character = Utf8CharacterAt(source_, pos_);
    if (character.empty()) return Fail(Here(), "invalid UTF-8");
    // Columns count characters, not bytes, so a three-byte character moves the column by one.
    if (character == "\n") {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    pos_ += character.size();
    return true;
  }

  // Always returns false, so callers can write "return Fail(...)"; the file name comes from the
  // constructor.
  bool Fail(SourceLocation at, std::string message) {
    error_->file = fileName_;
    error_->location = at;
    error_->message = std::move(message);
    return false;
  }

  void Push(TokenKind kind, SourceLocation at, std::string text, int64_t number = 0) {
    tokens_->push_back(Token{kind, at, std::move(text), number});
  }

  void NewlineLikeToken(SourceLocation at) {
    // Inside parentheses neither a line break nor ';' ends the statement, which lets argument
    // lists span several lines.
    if (parenDepth_ > 0) return;
    // A line break after ',' continues the statement; repeated ends collapse into one.
    if (!tokens_->empty()) {
      const Token& last = tokens_->back();
      if (last.kind == TokenKind::kNewline) return;
      if (last.kind == TokenKind::kPunct && last.text == ",") return;
    } else {
      // With no token before it, a line break or ';' produces nothing, so leading blank lines are
      // ignored.
      return;
    }
    Push(TokenKind::kNewline, at, "");
  }

  bool Number(TokenKind kind, SourceLocation at, size_t prefix) {
    Advance(prefix);
    uint64_t value = 0;
    bool hex = source_[pos_] == '0' && (Peek(1) == 'x' || Peek(1) == 'X');
    if (hex) {
      Advance(2);
      if (!IsHexDigit(static_cast<unsigned char>(Peek(0)))) return Fail(at, "hexadecimal number without digits");
      while (IsHexDigit(static_cast<unsigned char>(Peek(0)))) {
        value = value * 16 + static_cast<uint64_t>(HexValue(static_cast<unsigned char>(Peek(0))));
        // The value is held in 64 bits and checked after each digit, so it cannot wrap before the
        // check: "4294967296" fails on its last digit.
        if (value > 0xFFFFFFFFull) return Fail(at, "number larger than 0xFFFFFFFF");
        Advance(1);
      }
    } else {
      while (IsDigit(static_cast<unsigned char>(Peek(0)))) {
        value = value * 10 + static_cast<uint64_t>(Peek(0) - '0');
        if (value > 0xFFFFFFFFull) return Fail(at, "number larger than 4294967295");
        Advance(1);
      }
    }
    // A number must not run into a name: "12ab" is rejected at 'a' instead of being read as 12
    // followed by ab.
    if (IsIdentifierStart(static_cast<unsigned char>(Peek(0))) || IsDigit(static_cast<unsigned char>(Peek(0)))) {
      return Fail(Here(), "unexpected character after a number");
    }
    Push(kind, at, "", static_cast<int64_t>(value));
    return true;
  }

  bool Identifier() {
    SourceLocation at = Here();
    size_t start = pos_;
    while (pos_ < source_.size()) {
      unsigned char c = static_cast<unsigned char>(source_[pos_]);
      if (!IsIdentifierStart(c) && !IsDigit(c)) break;
      // Non-ASCII bytes are consumed a whole UTF-8 character at a time, so malformed sequences are
      // caught inside names too.
      if (c >= 0x80) {
        if (!AdvanceCharacter()) return false;
      } else {
        Advance(1);
      }
    }
    Push(TokenKind::kIdentifier, at, std::string(source_.substr(start, pos_ - start)));
    return true;
  }

  bool String() {
    SourceLocation at = Here();
    Advance(1);
    std::string bytes;
    for (;;) {
      if (pos_ >= source_.size()) return Fail(at, "string not closed");
      unsigned char c = static_cast<unsigned char>(source_[pos_]);
      if (c == '"') {
        Advance(1);
        break;
      }
      if (c == '\n') return Fail(at, "string not closed before the end of the line");
      if (c == '\\') {
        SourceLocation escapeAt = Here();
        char e = Peek(1);
        if (e == 'n') {
          // The escape \n stores a CR LF pair in the string bytes, not a lone line feed.
          bytes += "\r\n";
          Advance(2);
        } else if (e == '"' || e == '\\') {
          bytes += e;
          Advance(2);
        } else if (e == 'x' && IsHexDigit(static_cast<unsigned char>(Peek(2))) &&
                   IsHexDigit(static_cast<unsigned char>(Peek(3)))) {
          // The byte goes into the text as it is, without CP932 conversion; only a zero byte is
          // refused.
          int value =
              HexValue(static_cast<unsigned char>(Peek(2))) * 16 + HexValue(static_cast<unsigned char>(Peek(3)));
          if (value == 0) return Fail(escapeAt, "a text cannot hold a NUL byte (\\x00)");
          bytes += static_cast<char>(value);
          Advance(4);
        } else {
          return Fail(escapeAt, "unknown escape in a string (use \\n, \\\", \\\\ or \\xHH)");
        }
        continue;
      }
      // Tab is the only raw control character allowed in a string; every other byte below 0x20
      // must be written as an escape.
      if (c < 0x20 && c != '\t') return Fail(Here(), "control character in a string (write it as \\xHH)");
      std::string_view character = Utf8CharacterAt(source_, pos_);
      if (character.empty()) return Fail(Here(), "invalid UTF-8");
      // Each character is converted on its own, so a failure points at the exact line and column
      // of that character.
      std::optional<std::string> converted = CharacterToCp932(character);
      if (!converted) {
        return Fail(Here(), "character '" + std::string(character) + "' (" + DescribeCodePoint(character) +
                                ") has no CP932 form");
      }
      bytes += *converted;
      AdvanceCharacter();
    }
    Push(TokenKind::kString, at, std::move(bytes));
    return true;
  }

  std::string_view source_;
  // This is a reference, so the string passed to the constructor must outlive the Lexer, as the
  // parameter of Tokenize does.
  const std::string& fileName_;
  size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
  // Counts the '(' tokens still open; while it is positive, statement ends are suppressed.
  int parenDepth_ = 0;
  std::vector<Token>* tokens_ = nullptr;
  CompileError* error_ = nullptr;
};

}  // namespace

// The vector is cleared first, so after a failure it holds only the tokens read before the error.
bool Tokenize(std::string_view source, const std::string& fileName, std::vector<Token>* tokens, CompileError* error) {
  tokens->clear();
  Lexer lexer(SkipByteOrderMark(source), fileName);
  return lexer.Run(tokens, error);
}

}  // namespace qvx
