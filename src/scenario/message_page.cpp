/*
 * Holds a message page as 64 fixed slots of zero-padded text and turns message text into lines.
 * SplitMessageText breaks a message into pieces at CRs, CutLineText trims each piece to 254 bytes
 * on a CP932 character boundary, and AddLine writes the result into the next free slot, scrolling
 * the oldest line away when all 64 slots are used. AddLine, ScrollUp, CutTo and ScrollToFit share
 * lineCount_ and currentLine_. ScrollUp lowers both together, so the current line keeps naming the
 * same text after a scroll.
 */
#include "scenario/message_page.h"

#include <algorithm>
#include <cstring>

#include "platform/text_codec.h"

namespace qvx {

std::string_view PageLine::Text() const {
  // The search is bounded to 254 bytes, so slot bytes 254 and 255 are never read as text even when
  // they are not zero.
  const char* end = std::find(text.data(), text.data() + kPageLineTextMax, '\0');
  return std::string_view(text.data(), static_cast<size_t>(end - text.data()));
}

void PageLine::SetText(std::string_view value) {
  std::string_view cut = CutLineText(value);
  // Zeroing first leaves no bytes of a longer earlier text behind. Because the cut is at most 254
  // bytes, at least two zero bytes always follow it.
  text.fill(0);
  std::memcpy(text.data(), cut.data(), cut.size());
}

std::string_view CutLineText(std::string_view text) {
  // A zero byte ends the text as the slot will read it.
  size_t end = 0;
  while (end < text.size() && text[end] != '\0') ++end;
  text = text.substr(0, end);
  // Short text is still scanned, because a lead byte in the last position would otherwise be kept.
  // For example, "ab" followed by a lead byte (3 bytes) gives i=2, width 2, 4 > 3, so the result
  // is "ab".
  if (text.size() <= static_cast<size_t>(kPageLineTextMax)) {
    // Still never end on half a character.
    size_t i = 0;
    while (i < text.size()) {
      size_t width = IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
      if (i + width > text.size()) return text.substr(0, i);
      i += width;
    }
    return text;
  }
  size_t i = 0;
  while (i < text.size()) {
    size_t width = IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    // For example, 253 single bytes then a lead byte: i=253, width 2, 255 > 254, so the loop
    // breaks and 253 bytes are kept.
    if (i + width > static_cast<size_t>(kPageLineTextMax)) break;
    i += width;
  }
  return text.substr(0, i);
}

std::vector<std::string_view> SplitMessageText(std::string_view text) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    // A trail byte (0x40 and above) is never a CR; a lead byte before a CR is a broken character
    // and the CR still cuts.
    if (IsCp932LeadByte(b) && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x40) {
      i += 2;
      continue;
    }
    if (b == '\r') {
      // Back-to-back CRs push an empty piece: "a\r\rb" gives "a", "", "b".
      pieces.push_back(text.substr(start, i - start));
      ++i;
      // An LF is skipped only right after a CR; a lone LF stays inside its piece.
      if (i < text.size() && text[i] == '\n') ++i;
      start = i;
      continue;
    }
    ++i;
  }
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

int ClampPageLimit(int value) { return std::clamp(value, 1, kPageLines); }

const PageLine& MessagePage::GetLine(int i) const {
  // Out-of-range reads share one default line: empty text, total -1.
  static const PageLine kEmpty{};
  if (i < 0 || i >= kPageLines) return kEmpty;
  return lines_[static_cast<size_t>(i)];
}

PageLine& MessagePage::GetLine(int i) {
  // Out-of-range writes go to a shared scratch line that is reset on each such call, so they reach
  // no slot and are lost by the next out-of-range call.
  static PageLine scratch{};
  if (i < 0 || i >= kPageLines) {
    scratch = PageLine{};
    return scratch;
  }
  return lines_[static_cast<size_t>(i)];
}

void MessagePage::Clear() {
  for (PageLine& line : lines_) {
    line.ResetPrinting();
    line.cutinChara = 0;
    line.cutinRemain = 0;
  }
  lineCount_ = 0;
  currentLine_ = 0;
}

int MessagePage::AddLine(std::string_view text) {
  // After ScrollUp the count is 63, so the slot index below stays in range.
  if (lineCount_ >= kPageLines) ScrollUp();
  PageLine& line = lines_[static_cast<size_t>(lineCount_)];
  line.SetText(text);
  line.ResetPrinting();
  line.cutinChara = 0;
  line.cutinRemain = 0;
  return lineCount_++;
}

void MessagePage::ScrollUp() {
  // Whole PageLine values move, including printing state and cut-in fields.
  for (int i = 1; i < kPageLines; ++i) lines_[static_cast<size_t>(i - 1)] = lines_[static_cast<size_t>(i)];
  lines_[kPageLines - 1] = PageLine{};
  if (currentLine_ > 0) --currentLine_;
  if (lineCount_ > 0) --lineCount_;
}

// Only the count shrinks; the dropped slots keep their text until AddLine writes over them.
void MessagePage::CutTo(int limit) { lineCount_ = std::min(lineCount_, ClampPageLimit(limit)); }

void MessagePage::ScrollToFit(int limit) {
  limit = ClampPageLimit(limit);
  while (lineCount_ > limit) ScrollUp();
}

void MessagePage::RestartPrint() {
  currentLine_ = 1;
  for (PageLine& line : lines_) line.ResetPrinting();
}

// The current line is left as it was.
void MessagePage::SetLineCount(int count) { lineCount_ = std::clamp(count, 0, kPageLines); }

}  // namespace qvx
