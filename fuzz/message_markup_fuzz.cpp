// Reads arbitrary bytes as message text: cut into page lines, stored on a page and laid out with the
// markup, with every option the first byte selects. The layout must keep its limits whatever the
// text holds (commands cut off, rubies without closers, lone lead bytes, overlong inserts).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text_codec.h"
#include "scenario/message_markup.h"
#include "scenario/message_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  qvx::MarkupOptions options;
  options.codeByte = (flags & 1) ? 1 : 2;
  options.rubyOn = (flags & 2) != 0;
  options.ellipsis = (flags & 4) != 0;
  options.dash = (flags & 8) != 0;
  qvx::MarkupStrings strings;
  if (flags & 16) {
    // Inserted texts taken from the input itself.
    strings.SetFamilyName(text.substr(0, 20));
    strings.SetReplacement(0, text.substr(0, 40));
    strings.SetUserPictograms(text.substr(0, 70));
  }

  qvx::MessagePage page;
  for (std::string_view piece : qvx::SplitMessageText(text)) {
    if (piece.find('\r') != std::string_view::npos) __builtin_trap();
    page.AddLine(piece);
  }
  if (page.GetLineCount() > qvx::kPageLines) __builtin_trap();

  const int cellBytes = options.codeByte == 1 ? 1 : 2;
  for (int i = 0; i < page.GetLineCount(); ++i) {
    std::string_view line = page.GetLineText(i);
    if (line.size() > static_cast<size_t>(qvx::kPageLineTextMax)) __builtin_trap();
    // Never half a character at the end.
    size_t at = 0;
    while (at < line.size()) at += qvx::IsCp932LeadByte(static_cast<unsigned char>(line[at])) ? 2 : 1;
    if (at != line.size()) __builtin_trap();

    qvx::MarkedLine marked = qvx::ScanMessageLine(line, strings, options);
    if (marked.rows.empty()) __builtin_trap();
    for (size_t r = 0; r < marked.rows.size(); ++r) {
      const qvx::MarkedRow& row = marked.rows[r];
      if (row.cells.size() % static_cast<size_t>(cellBytes) != 0) __builtin_trap();
      const int cells = marked.RowCells(r);
      if (cells > qvx::kMaxLineCells) __builtin_trap();
      if (!row.colours.empty() && static_cast<int>(row.colours.size()) != cells) __builtin_trap();
      if (row.rubies.size() > static_cast<size_t>(qvx::kMaxRubiesPerLine)) __builtin_trap();
      if (!options.rubyOn && !row.rubies.empty()) __builtin_trap();
      for (const qvx::RubyMark& ruby : row.rubies) {
        if (ruby.baseCells < 1 || ruby.firstCell < 0 || ruby.firstCell + ruby.baseCells > cells) __builtin_trap();
        if (ruby.characters < 1 || ruby.characters > qvx::kMaxRubyUnits) __builtin_trap();
        if (ruby.text.size() != static_cast<size_t>(ruby.characters) * 2) __builtin_trap();
      }
    }
    // The centring count counts at most one cell per byte of the line and of the names it inserts.
    const int centring = qvx::CountTextCells(line, strings, options);
    const size_t insertBytes = strings.FamilyName().size() + strings.GivenName().size();
    if (centring < 0 || static_cast<size_t>(centring) > line.size() * (insertBytes + 1)) __builtin_trap();
  }
  return 0;
}
