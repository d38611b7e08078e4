// A strict little JSON reader for the tests that read what qvx writes (RFC 8259: objects, arrays,
// strings with escapes, numbers, true, false, null; nothing after the value but white space).
#pragma once

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace qvx::testing {

// Only the field for the value's kind is filled: boolean for kBool, number for kNumber, text for
// kString, items for kArray and members for kObject.
struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  // Members in the order written, for tests that look at the order.
  std::vector<std::pair<std::string, JsonValue>> members;

  bool IsObject() const { return kind == Kind::kObject; }
  bool IsArray() const { return kind == Kind::kArray; }
  bool IsNumber() const { return kind == Kind::kNumber; }
  bool IsString() const { return kind == Kind::kString; }
  // The member called `name`, or null when there is none (or this is no object).
  const JsonValue* Find(const std::string& name) const {
    // This is a linear search that returns the first match, so with duplicate keys the earliest
    // one wins. A value that is not an object has no members and gets null.
    for (const auto& [key, value] : members) {
      if (key == name) return &value;
    }
    return nullptr;
  }
};

class JsonReader {
 public:
  // The value of the whole text; nullopt when it is not valid JSON.
  static std::optional<JsonValue> Parse(const std::string& text) {
    JsonReader reader(text);
    JsonValue value;
    // Parsing starts at depth 0. Only white space may follow the value, so "1 2" or "{}x" give
    // nullopt.
    if (!reader.Value(&value, 0)) return std::nullopt;
    reader.SkipSpace();
    if (reader.at_ != text.size()) return std::nullopt;
    return value;
  }

 private:
  // Nesting deeper than 64 levels fails the parse instead of recursing without bound.
  static constexpr int kMaxDepth = 64;
  explicit JsonReader(const std::string& text) : s_(text) {}

  // Only the four JSON white-space characters are skipped; \v or \f between tokens fails the
  // parse.
  void SkipSpace() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
  }
  // Take skips white space itself, so callers can test for punctuation directly.
  bool Take(char c) {
    SkipSpace();
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // Word neither skips white space nor checks the next character, so "trueX" matches "true". The
  // leftover "X" then fails at the end check in Parse or at the next separator.
  bool Word(const char* word) {
    const std::string w(word);
    if (s_.compare(at_, w.size(), w) != 0) return false;
    at_ += w.size();
    return true;
  }

  bool Value(JsonValue* out, int depth) {
    if (depth > kMaxDepth) return false;
    SkipSpace();
    if (at_ >= s_.size()) return false;
    const char c = s_[at_];
    if (c == '{') return Object(out, depth);
    if (c == '[') return Array(out, depth);
    if (c == '"') {
      out->kind = JsonValue::Kind::kString;
      return String(&out->text);
    }
    if (Word("true")) {
      out->kind = JsonValue::Kind::kBool;
      out->boolean = true;
      return true;
    }
    if (Word("false")) {
      out->kind = JsonValue::Kind::kBool;
      return true;
    }
    // null leaves out as it was constructed, whose kind is already kNull.
    if (Word("null")) return true;
    // Anything else must be a number, and Number rejects any other first character.
    return Number(out);
  }

  bool Object(JsonValue* out, int depth) {
    out->kind = JsonValue::Kind::kObject;
    // Skips the '{' that Value already saw.
    ++at_;
    if (Take('}')) return true;
    do {
      SkipSpace();
      std::string key;
      // Keys must be strings followed by ':'. A trailing comma, as in {"a":1,}, fails here because
      // '}' is not '"'.
      if (at_ >= s_.size() || s_[at_] != '"' || !String(&key) || !Take(':')) return false;
      JsonValue value;
      if (!Value(&value, depth + 1)) return false;
      out->members.emplace_back(std::move(key), std::move(value));
    } while (Take(','));
    return Take('}');
  }

  bool Array(JsonValue* out, int depth) {
    out->kind = JsonValue::Kind::kArray;
    ++at_;
    // After a trailing comma, as in [1,], Value reaches ']' and fails, because Number rejects it.
    if (Take(']')) return true;
    do {
      JsonValue value;
      if (!Value(&value, depth + 1)) return false;
      out->items.push_back(std::move(value));
    } while (Take(','));
    return Take(']');
  }

  bool String(std::string* out) {
    ++at_;  // the opening quote
    while (at_ < s_.size()) {
      const char c = s_[at_++];
      if (c == '"') return true;
      // Raw control characters below 0x20 must be escaped inside a JSON string, so meeting one
      // fails the parse.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        *out += c;
        continue;
      }
      if (at_ >= s_.size()) return false;
      const char e = s_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          *out += e;
          break;
        case 'b':
          *out += '\b';
          break;
        case 'f':
          *out += '\f';
          break;
        case 'n':
          *out += '\n';
          break;
        case 'r':
          *out += '\r';
          break;
        case 't':
          *out += '\t';
          break;
        case 'u': {
          if (at_ + 4 > s_.size()) return false;
          for (int i = 0; i < 4; ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(s_[at_ + i]))) return false;
          }
          *out += '?';  // the tests compare ASCII names only
          at_ += 4;
          break;
        }
        default:
          return false;
      }
    }
    // Reaching the end of the text before a closing quote is a failure.
    return false;
  }

  bool Number(JsonValue* out) {
    const size_t start = at_;
    if (at_ < s_.size() && s_[at_] == '-') ++at_;
    if (at_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[at_]))) return false;
    // A leading zero takes no further digits. For "012" only "0" is read, and Parse then fails on
    // the leftover "12".
    if (s_[at_] == '0') {
      ++at_;
    } else {
      while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
    }
    if (at_ < s_.size() && s_[at_] == '.') {
      ++at_;
      // A '.' must be followed by at least one digit, and so must an exponent marker with its
      // optional sign, so "1." and "1e" fail.
      if (at_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[at_]))) return false;
      while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
    }
    if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
      ++at_;
      if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
      if (at_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[at_]))) return false;
      while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
    }
    out->kind = JsonValue::Kind::kNumber;
    // strtod sees only the span already checked against the grammar; for example, "-1.5e2" gives
    // -150.
    out->number = std::strtod(s_.substr(start, at_ - start).c_str(), nullptr);
    return true;
  }

  // This holds a reference to the caller's text. The constructor is private and Parse is its only
  // caller, so the text outlives the reader.
  const std::string& s_;
  size_t at_ = 0;
};

}  // namespace qvx::testing
