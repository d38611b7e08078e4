// The message page: 64 line slots of 256 bytes of Shift-JIS text with the printing state of each
// line, and the rules that turn a message's text into lines (cut at CR LF, each line at most 254
// bytes without splitting a double-byte character, window pages cut, full pages scrolled).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

constexpr int kPageLines = 64;
constexpr int kPageLineBytes = 256;
constexpr int kPageLineTextMax = 254;

struct PageLine {
  std::array<char, kPageLineBytes> text{};  // zero-terminated, at most 254 bytes of text
  int printed = 0;                          // cells already shown
  int total = -1;                           // the line's cells; -1 while not yet measured
  int cutinChara = 0;                       // 0: none
  int cutinRemain = 0;                      // lines of the same message from this one to its last

  std::string_view Text() const;
  // Stores the text cut to 254 bytes (see CutLineText) followed by zero bytes.
  void SetText(std::string_view text);
  void ResetPrinting() {
    printed = 0;
    total = -1;
  }
};

// The longest prefix of `text` of at most 254 bytes that ends on a character boundary: a double-byte
// character that would pass the limit is left out whole.
std::string_view CutLineText(std::string_view text);

// The pieces of a message: cut at each CR (an LF right after it is skipped) and at the end; an empty
// remainder after the last CR (or an empty text) adds no piece.
std::vector<std::string_view> SplitMessageText(std::string_view text);

class MessagePage {
 public:
  MessagePage() = default;

  int GetLineCount() const { return lineCount_; }
  int GetCurrentLine() const { return currentLine_; }
  void SetCurrentLine(int line) { currentLine_ = line; }
  // Line i (0..63); lines outside give an empty line.
  const PageLine& GetLine(int i) const;
  PageLine& GetLine(int i);
  std::string_view GetLineText(int i) const { return GetLine(i).Text(); }

  // Empties the page: no lines, current line 0, every slot printed 0, total -1, no cut-in.
  void Clear();
  // Adds a line in slot lineCount; a full page scrolls up one line first. Returns the slot used.
  int AddLine(std::string_view text);
  // Moves lines 1..63 to 0..62, empties slot 63, lowers the current line (when above 0) and the count.
  void ScrollUp();
  // Window pages: lines beyond `limit` are dropped (limit clamped to 1..64).
  void CutTo(int limit);
  // Full pages: the oldest lines scroll away while more than `limit` (clamped to 1..64) remain.
  void ScrollToFit(int limit);
  // Every line prints again from its start; the current line becomes 1.
  void RestartPrint();
  // The whole page for a saved game: count and the 64 x 256 bytes.
  void SetLineCount(int count);

 private:
  std::array<PageLine, kPageLines> lines_{};
  int lineCount_ = 0;
  int currentLine_ = 0;
};

// Page limits from setup values, clamped to what the page holds.
int ClampPageLimit(int value);

}  // namespace qvx
