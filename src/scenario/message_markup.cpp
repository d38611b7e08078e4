/*
 * Turns one page line of Shift-JIS text into a MarkedLine. ScanMessageLine builds a single-use
 * LineScanner, which walks the bytes in two-byte or one-byte mode and appends cells, per-cell
 * colours and rubies to the current row. "#" commands go to Command, which pulls inserted text
 * from MarkupStrings and character codes from tables built once by GetTables. CountTextCells reads
 * the same command syntax on its own without building cells, so a change to the syntax must be
 * made in both places.
 */
#include "scenario/message_markup.h"

#include <algorithm>

#include "platform/text_codec.h"

namespace qvx {
namespace {

// Lead goes in the high byte and trail in the low byte: lead 0x81 with trail 0x63 gives 0x8163.
uint16_t Code(uint8_t lead, uint8_t trail) { return static_cast<uint16_t>(lead << 8 | trail); }

// The double-byte codes of a UTF-8 literal of double-byte characters, in order.
std::vector<uint16_t> Codes(std::string_view utf8) {
  // Bytes are paired in order, so every character of the literal must convert to two bytes; a
  // one-byte result would shift every later pair, and an odd last byte is dropped.
  std::string bytes = Cp932FromUtf8Literal(utf8);
  std::vector<uint16_t> codes;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    codes.push_back(Code(static_cast<uint8_t>(bytes[i]), static_cast<uint8_t>(bytes[i + 1])));
  }
  return codes;
}

// fullWidthAscii is indexed by byte - 0x20 and fullWidthKatakana by byte - 0xA1, so their lengths
// must match those ranges.
struct Tables {
  std::vector<uint16_t> fullWidthAscii;     // 0x20..0x7E
  std::vector<uint16_t> fullWidthKatakana;  // 0xA1..0xDF
  uint16_t katakanaA, blackSquare;
  uint16_t family, given, lineBreak, flower, rubyOpen, rubyClose, ellipsis, bar;
  std::vector<uint16_t> digits;      // ０..９
  std::vector<uint16_t> pictograms;  // 心 汗 怒 足 猫 息 薔
  struct NamedColour {
    uint16_t code;
    uint32_t colour;
  };
  std::vector<NamedColour> colours;
};

const Tables& GetTables() {
  // The lambda runs once, on the first call, through a function-local static; the language makes
  // that first initialisation thread-safe.
  static const Tables tables = [] {
    Tables t;
    t.fullWidthAscii = Codes(
        "　！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？"
        "＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿"
        "‘ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～");
    t.fullWidthKatakana = Codes(
        "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
        "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜");
    t.katakanaA = Codes("ア")[0];
    t.blackSquare = Codes("■")[0];
    t.family = Codes("姓")[0];
    t.given = Codes("名")[0];
    t.lineBreak = Codes("改")[0];
    t.flower = Codes("花")[0];
    t.rubyOpen = Codes("［")[0];
    t.rubyClose = Codes("］")[0];
    t.ellipsis = 0x8163;
    t.bar = 0x815C;
    t.digits = Codes("０１２３４５６７８９");
    t.pictograms = Codes("心汗怒足猫息薔");
    const std::vector<uint16_t> names =
        Codes("黒青赤紫緑水黄白橙桜金葉桃柿朱狐灰鶯苔苗竹碧鉄鉛藍空紺藤梅紅苺杏飴枯栗肌");
    const uint32_t values[] = {0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF,
                               0xFF8000, 0xFCD2C4, 0xA88100, 0xBCCFA4, 0xF68A93, 0xDA6047, 0xFF8A64, 0xA76839,
                               0x907D6F, 0x766855, 0x9A8E4C, 0x9CBD67, 0x7DA274, 0x4B7B72, 0x3B4844, 0xF9FBF9,
                               0x35555A, 0x5F9EB9, 0x253048, 0x9983AC, 0x9F5368, 0xBC3A53, 0xC5004F, 0xE29767,
                               0x9E713D, 0xEAC396, 0x44150B, 0xF2C6AC};
    // Names and values are paired by index and the loop stops at the shorter list, so an extra
    // name or value is ignored rather than read past the array.
    for (size_t i = 0; i < names.size() && i < std::size(values); ++i) t.colours.push_back({names[i], values[i]});
    return t;
  }();
  return tables;
}

bool IsLead(uint8_t b) { return IsCp932LeadByte(b); }

// The full-width cell of a single byte, or 0 when the byte is skipped.
uint16_t FullWidthOf(uint8_t b) {
  const Tables& t = GetTables();
  // 'A' (0x41) reads entry 0x21 of the ASCII table. Control bytes, 0x80..0x9F and 0xE0 upward
  // return 0, and callers drop them.
  if (b >= 0x20 && b <= 0x7E) return t.fullWidthAscii[b - 0x20];
  if (b == 0x7F) return t.blackSquare;
  if (b == 0xA0) return t.katakanaA;
  if (b >= 0xA1 && b <= 0xDF) return t.fullWidthKatakana[b - 0xA1];
  return 0;
}

// Stops at a NUL and never splits a double-byte character. With limit 15 and eight double-byte
// characters, i reaches 14 and the next step would need 16 > 15, so 14 bytes are kept. A lead byte
// at the very end is dropped.
std::string CutToCharacters(std::string_view text, size_t limit) {
  size_t i = 0;
  while (i < text.size() && text[i] != '\0') {
    size_t width = IsLead(static_cast<uint8_t>(text[i])) ? 2 : 1;
    if (i + width > limit || i + width > text.size()) break;
    i += width;
  }
  return std::string(text.substr(0, i));
}

// The ruby after "#［" from position i: a digit n (1..9, ASCII or full width) that may be missing
// (n = 0), then the ruby text as double-byte characters up to "］", CR or LF, or 100 characters.
// Returns the position after it ("］" is taken, CR and LF are left).
size_t ReadRuby(std::string_view text, size_t i, int* n, std::string* ruby) {
  const Tables& t = GetTables();
  *n = 0;
  if (i < text.size()) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    // ASCII '0' is not taken as a count. Like a full-width zero (skipped by d starting at 1), it
    // stays in the text and is read as ruby.
    if (b >= '1' && b <= '9') {
      *n = b - '0';
      ++i;
    } else if (IsLead(b) && i + 1 < text.size()) {
      uint16_t code = Code(b, static_cast<uint8_t>(text[i + 1]));
      for (int d = 1; d <= 9; ++d) {
        if (code == t.digits[static_cast<size_t>(d)]) {
          *n = d;
          i += 2;
          break;
        }
      }
    }
  }
  int units = 0;
  // Skipped single bytes and the closing bracket leave units unchanged, so the limit counts only
  // characters actually stored.
  while (i < text.size() && units < kMaxRubyUnits) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if (b == '\r' || b == '\n') break;
    if (IsLead(b)) {
      // Returning the text size makes every caller stop scanning the line.
      if (i + 1 >= text.size()) return text.size();  // a lead byte cut in half ends the line
      uint16_t code = Code(b, static_cast<uint8_t>(text[i + 1]));
      i += 2;
      if (code == t.rubyClose) break;
      ruby->push_back(static_cast<char>(b));
      ruby->push_back(text[i - 1]);
    } else {
      ++i;
      uint16_t full = FullWidthOf(b);
      if (full == 0) continue;
      ruby->push_back(static_cast<char>(full >> 8));
      ruby->push_back(static_cast<char>(full & 0xFF));
    }
    ++units;
  }
  return i;
}

class LineScanner {
 public:
  // Any codeByte other than 1 gives two-byte cells. StartRow runs here so that Row() always has a
  // last row to return.
  LineScanner(const MarkupStrings& strings, const MarkupOptions& options)
      : strings_(strings), options_(options), cellBytes_(options.codeByte == 1 ? 1 : 2) {
    line_.cellBytes = cellBytes_;
    StartRow();
  }

  MarkedLine Scan(std::string_view text) {
    if (cellBytes_ == 1) {
      ScanOneByte(text);
    } else {
      ScanTwoByte(text);
    }
    // Only the last row is finished here, because NewRow finishes the earlier ones. line_ is then
    // moved out, so a scanner scans once.
    FinishRow();
    return std::move(line_);
  }

 private:
  MarkedRow& Row() { return line_.rows.back(); }
  // Counts only the current row, so the 256-cell limit applies per row, not per line.
  int RowCells() { return static_cast<int>(Row().cells.size()) / cellBytes_; }

  void StartRow() {
    line_.rows.emplace_back();
    // Every row starts in the caller's colour, so a colour command does not carry past a line
    // break.
    colour_ = options_.colour;
    colourChanged_ = false;
    bars_.clear();
  }

  void FinishRow() {
    MarkedRow& row = Row();
    // The colours are kept only if a colour command ran in this row, even one that set the same
    // colour. Otherwise the row tells the renderer to use the caller's colour.
    if (!colourChanged_) row.colours.clear();
    // Only two-byte rows are joined, because a special cell needs two bytes.
    if (options_.dash && cellBytes_ == 2) JoinDashes(row);
  }

  void NewRow() {
    FinishRow();
    StartRow();
  }

  bool AddCell(uint8_t a, uint8_t b) {
    // Once the row holds 256 cells, further characters are silently dropped. A colour is pushed
    // per cell so colours stays parallel to cells.
    if (RowCells() >= kMaxLineCells) return false;
    Row().cells.push_back(static_cast<char>(a));
    if (cellBytes_ == 2) Row().cells.push_back(static_cast<char>(b));
    Row().colours.push_back(colour_);
    return true;
  }
  bool AddCode(uint16_t code) { return AddCell(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF)); }

  // A double-byte character of the text, with the ellipsis and bar glyphs.
  void AddCharacter(uint16_t code) {
    const Tables& t = GetTables();
    // With the option off, the ellipsis stays an ordinary character code.
    if (code == t.ellipsis && options_.ellipsis) {
      AddCell(special_cell::kPrefix, special_cell::kEllipsis);
      return;
    }
    if (code == t.bar && options_.dash) {
      // A bar index is recorded only when the cell was really added, so every entry of bars_
      // points at an existing cell.
      if (AddCode(code)) bars_.push_back(RowCells() - 1);
      return;
    }
    AddCode(code);
  }

  // Horizontal bars next to other bars become start, middle and end pieces of one line.
  void JoinDashes(MarkedRow& row) {
    // Bars at cells 3, 4 and 5 become start, middle and end pieces. A lone bar at cell 9 stays an
    // ordinary character. bars_ is cleared per row, so a join never crosses rows.
    auto isBar = [&](int cell) { return std::find(bars_.begin(), bars_.end(), cell) != bars_.end(); };
    for (int cell : bars_) {
      bool before = isBar(cell - 1), after = isBar(cell + 1);
      if (!before && !after) continue;
      uint8_t piece = before && after ? special_cell::kDashMiddle
                      : after         ? special_cell::kDashStart
                                      : special_cell::kDashEnd;
      row.cells[static_cast<size_t>(cell) * 2] = static_cast<char>(special_cell::kPrefix);
      row.cells[static_cast<size_t>(cell) * 2 + 1] = static_cast<char>(piece);
    }
  }

  // Inserted text: laid out as plain characters, or left out whole when it would pass cell 256.
  void Insert(std::string_view text) {
    // The text is converted to codes first so the fit test can count every character. The text is
    // not scanned for commands, so a '#' in it becomes its full-width form.
    std::vector<uint16_t> codes;
    for (size_t i = 0; i < text.size();) {
      uint8_t b = static_cast<uint8_t>(text[i]);
      if (IsLead(b)) {
        if (i + 1 >= text.size()) break;
        codes.push_back(Code(b, static_cast<uint8_t>(text[i + 1])));
        i += 2;
      } else {
        if (uint16_t full = FullWidthOf(b)) codes.push_back(full);
        ++i;
      }
    }
    // A row of 250 cells given a 7-character name would reach 257 cells, so nothing is inserted.
    if (RowCells() + static_cast<int>(codes.size()) > kMaxLineCells) return;
    for (uint16_t code : codes) AddCharacter(code);
  }

  void InsertOneByte(std::string_view text) {
    // Counts bytes, and each byte is stored as it is, as one cell.
    if (RowCells() + static_cast<int>(text.size()) > kMaxLineCells) return;
    for (char c : text) AddCell(static_cast<uint8_t>(c), 0);
  }

  void SetColour(uint32_t colour) {
    colour_ = colour;
    colourChanged_ = true;
  }

  // Reads the ruby after "#［" from position i; returns the position after it.
  size_t ScanRuby(std::string_view text, size_t i) {
    int n = 0;
    std::string ruby;
    i = ReadRuby(text, i, &n, &ruby);
    // The ruby covers the n cells before the command: never more cells than the row has so far.
    int base = std::min(n, RowCells());
    // The ruby text has already been consumed either way, so it never shows as plain text, even
    // with ruby off.
    if (options_.rubyOn && !ruby.empty() && base > 0 && static_cast<int>(Row().rubies.size()) < kMaxRubiesPerLine) {
      RubyMark mark;
      mark.firstCell = RowCells() - base;
      mark.baseCells = base;
      mark.characters = static_cast<int>(ruby.size() / 2);
      mark.text = std::move(ruby);
      Row().rubies.push_back(std::move(mark));
    }
    return i;
  }

  // A two-byte command character after '#'.
  size_t Command(std::string_view text, uint16_t code, size_t next) {
    const Tables& t = GetTables();
    // The order of tests decides overlaps. Built-in pictograms come before user pictograms, and
    // user pictograms come before colours, so a user character that is also a colour name draws as
    // a pictogram.
    if (code == t.family) {
      Insert(strings_.FamilyName());
    } else if (code == t.given) {
      Insert(strings_.GivenName());
    } else if (code == t.lineBreak) {
      NewRow();
    } else if (code == t.flower) {
      Insert(strings_.FlowerName());
    } else if (code == t.rubyOpen) {
      // Returns the position after the ruby text, not next.
      return ScanRuby(text, next);
    } else if (code == t.rubyClose) {
      // ignored
    } else {
      for (size_t d = 0; d < t.digits.size(); ++d) {
        if (code == t.digits[d]) {
          // A full-width digit d selects replacement string d.
          Insert(strings_.Replacement(static_cast<int>(d)));
          return next;
        }
      }
      for (size_t p = 0; p < t.pictograms.size(); ++p) {
        if (code == t.pictograms[p]) {
          // Pictogram p in the table becomes special cell 5 + p.
          AddCell(special_cell::kPrefix, static_cast<uint8_t>(special_cell::kFirstPictogram + p));
          return next;
        }
      }
      int user = strings_.FindUserPictogram(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF));
      if (user >= 0) {
        AddCell(special_cell::kPrefix, static_cast<uint8_t>(special_cell::kFirstUserPictogram + user));
        return next;
      }
      uint32_t colour = 0;
      if (LookUpMarkupColour(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF), &colour)) {
        SetColour(colour);
      }
      // Any other command character is dropped with its '#'.
    }
    return next;
  }

  // A CR or NUL ends the whole line, not just the row. LF starts a new row.
  void ScanTwoByte(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
      uint8_t b = static_cast<uint8_t>(text[i]);
      if (b == '\r' || b == '\0') return;
      if (b == '\n') {
        NewRow();
        ++i;
        continue;
      }
      if (IsLead(b)) {
        if (i + 1 >= text.size()) return;  // the trail byte was cut off
        AddCharacter(Code(b, static_cast<uint8_t>(text[i + 1])));
        i += 2;
        continue;
      }
      if (b == '#') {
        if (i + 1 >= text.size()) return;  // a trailing '#'
        uint8_t c = static_cast<uint8_t>(text[i + 1]);
        if (c == '\r' || c == '\n' || c == '\0') return;
        if (IsLead(c)) {
          if (i + 2 >= text.size()) return;  // the command character was cut in half
          // next = i + 3 skips the '#' and both bytes of the command character.
          i = Command(text, Code(c, static_cast<uint8_t>(text[i + 2])), i + 3);
        } else {
          // In two-byte code, "#R" drops both bytes and changes nothing.
          i += 2;  // single-byte commands belong to one-byte code
        }
        continue;
      }
      // Other single bytes become their full-width cell, or are dropped when FullWidthOf returns
      // 0.
      if (uint16_t full = FullWidthOf(b)) AddCode(full);
      ++i;
    }
  }

  // Bytes are stored as they are. There are no ruby, pictogram, line-break command, ellipsis or
  // dash cells here. '#' and any following character take two bytes, and an unknown letter is
  // dropped.
  void ScanOneByte(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
      uint8_t b = static_cast<uint8_t>(text[i]);
      if (b == '\r' || b == '\0') return;
      if (b == '\n') {
        NewRow();
        ++i;
        continue;
      }
      if (b == '#') {
        if (i + 1 >= text.size()) return;
        char c = text[i + 1];
        uint32_t colour = 0;
        if (c == 'L') {
          InsertOneByte(strings_.FamilyName());
        } else if (c == 'F') {
          InsertOneByte(strings_.GivenName());
        } else if (LookUpMarkupColourLetter(c, &colour)) {
          SetColour(colour);
        }
        i += 2;
        continue;
      }
      // Control bytes and 0x7F are skipped. Bytes of 0x80 and above, lead bytes included, each
      // become one cell.
      if (b >= 0x20 && b != 0x7F) AddCell(b, 0);
      ++i;
    }
  }

  const MarkupStrings& strings_;
  const MarkupOptions& options_;
  int cellBytes_;
  MarkedLine line_;
  uint32_t colour_ = 0xFFFFFF;
  bool colourChanged_ = false;
  std::vector<int> bars_;
};

}  // namespace

// Sums the cells of every row.
int MarkedLine::TotalCells() const {
  int total = 0;
  for (size_t r = 0; r < rows.size(); ++r) total += RowCells(r);
  return total;
}

// The placeholder texts remain until a setter runs; familySet_ and givenSet_ stay false until
// then.
MarkupStrings::MarkupStrings()
    : family_(Cp932FromUtf8Literal("《◆姓》")),
      given_(Cp932FromUtf8Literal("《◆名》")),
      flower_(Cp932FromUtf8Literal("花の名前")) {
  const char* digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  for (size_t n = 0; n < replacements_.size(); ++n) {
    // Replacement n defaults to the same text followed by the full-width digit n.
    replacements_[n] = Cp932FromUtf8Literal(std::string("置き換え") + digits[n]);
  }
}

void MarkupStrings::SetFamilyName(std::string_view name) {
  family_ = CutToCharacters(name, kNameBytes);
  familySet_ = true;
}
void MarkupStrings::SetGivenName(std::string_view name) {
  given_ = CutToCharacters(name, kNameBytes);
  givenSet_ = true;
}
void MarkupStrings::SetFlowerName(std::string_view name) { flower_ = CutToCharacters(name, kFlowerBytes); }

void MarkupStrings::SetReplacement(int n, std::string_view text) {
  if (n < 0 || n >= static_cast<int>(replacements_.size())) return;
  replacements_[static_cast<size_t>(n)] = CutToCharacters(text, kReplacementBytes);
}

void MarkupStrings::SetUserPictograms(std::string_view characters) {
  userPictograms_.clear();
  // Non-lead bytes are skipped, a lead byte in the last position is dropped, and reading stops at
  // 30 characters. A repeated character is kept, and lookups find its first index.
  for (size_t i = 0; i + 1 < characters.size() && userPictograms_.size() < kMaxUserPictograms;) {
    uint8_t b = static_cast<uint8_t>(characters[i]);
    if (!IsLead(b)) {
      ++i;
      continue;
    }
    userPictograms_.push_back(Code(b, static_cast<uint8_t>(characters[i + 1])));
    i += 2;
  }
}

int MarkupStrings::FindUserPictogram(uint8_t lead, uint8_t trail) const {
  // The index found is what Command adds to special cell 25.
  auto it = std::find(userPictograms_.begin(), userPictograms_.end(), Code(lead, trail));
  return it == userPictograms_.end() ? -1 : static_cast<int>(it - userPictograms_.begin());
}

MarkedLine ScanMessageLine(std::string_view text, const MarkupStrings& strings, const MarkupOptions& options) {
  return LineScanner(strings, options).Scan(text);
}

// Stops at the first LF, where the scanner would start a new row. Of the inserted strings it
// counts only the two names, and it applies no 256-cell limit. In two-byte code a family name of 8
// bytes counts 4 cells.
int CountTextCells(std::string_view text, const MarkupStrings& strings, const MarkupOptions& options) {
  const Tables& t = GetTables();
  const bool twoByte = options.codeByte != 1;
  auto nameCells = [&](const std::string& name) { return static_cast<int>(twoByte ? name.size() / 2 : name.size()); };
  int cells = 0;
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (b == '\n' || b == '\r' || b == '\0') break;
    if (b == '#') {
      if (i + 1 >= text.size()) break;
      const uint8_t c = static_cast<uint8_t>(text[i + 1]);
      if (c == '\n' || c == '\r' || c == '\0') break;
      if (!twoByte) {
        if (c == 'L') cells += nameCells(strings.FamilyName());
        if (c == 'F') cells += nameCells(strings.GivenName());
        i += 2;
        continue;
      }
      if (!IsLead(c)) {
        i += 2;  // a one-byte command character means nothing in two-byte code
        continue;
      }
      // A double-byte command character cut in half ends the count, as it ends the scan.
      if (i + 2 >= text.size()) break;
      const uint16_t code = Code(c, static_cast<uint8_t>(text[i + 2]));
      i += 3;
      if (code == t.family) {
        cells += nameCells(strings.FamilyName());
      } else if (code == t.given) {
        cells += nameCells(strings.GivenName());
      } else if (code == t.rubyOpen) {
        int n = 0;
        std::string ruby;
        // The ruby is read only to step past its text, which adds no cells.
        i = ReadRuby(text, i, &n, &ruby);
      } else if (std::find(t.pictograms.begin(), t.pictograms.end(), code) != t.pictograms.end() ||
                 strings.FindUserPictogram(c, static_cast<uint8_t>(code & 0xFF)) >= 0) {
        ++cells;
      }
      continue;
    }
    // This test applies in one-byte code too, so a lead byte and the byte after it count as one
    // cell there.
    if (IsLead(b)) {
      if (i + 1 >= text.size()) break;
      ++cells;
      i += 2;
      continue;
    }
    if (b < 0x80 || (b >= 0xA0 && b <= 0xDF)) ++cells;
    ++i;
  }
  return cells;
}

// Returns the first matching named colour by linear search over the table pairs.
bool LookUpMarkupColour(uint8_t lead, uint8_t trail, uint32_t* colour) {
  for (const auto& named : GetTables().colours) {
    if (named.code == Code(lead, trail)) {
      *colour = named.colour;
      return true;
    }
  }
  return false;
}

// Single-letter colours for one-byte code. An unknown letter leaves *colour unchanged.
bool LookUpMarkupColourLetter(char letter, uint32_t* colour) {
  static constexpr struct {
    char letter;
    uint32_t colour;
  } kLetters[] = {{'B', 0x000000}, {'U', 0x0000FF}, {'R', 0xFF0000}, {'P', 0xFF00FF}, {'G', 0x00FF00},
                  {'C', 0x00FFFF}, {'Y', 0xFFFF00}, {'W', 0xFFFFFF}, {'O', 0xFF8000}};
  for (const auto& entry : kLetters) {
    if (entry.letter == letter) {
      *colour = entry.colour;
      return true;
    }
  }
  return false;
}

}  // namespace qvx
