// The message markup: turns one page line of Shift-JIS text into the cells the font renderer draws,
// with per-cell colours and the rubies over them. "#" and one character make a command: colours,
// the player's names, the flower name and replacement strings, ruby, pictograms and line breaks.
// Printable ASCII and half-width katakana become their full-width forms (two-byte code).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

constexpr int kMaxLineCells = 256;
constexpr int kMaxRubiesPerLine = 256;
constexpr int kMaxRubyUnits = 100;
constexpr int kMaxUserPictograms = 30;

// Special cells: 0x80 followed by one of these.
namespace special_cell {
constexpr uint8_t kPrefix = 0x80;
constexpr uint8_t kEllipsis = 1;
constexpr uint8_t kDashStart = 2;
constexpr uint8_t kDashMiddle = 3;
constexpr uint8_t kDashEnd = 4;
constexpr uint8_t kFirstPictogram = 5;       // 心 汗 怒 足 猫 息 薔: 5..11
constexpr uint8_t kFirstUserPictogram = 25;  // the user pictograms: 25..54
}  // namespace special_cell

struct RubyMark {
  int firstCell = 0;   // first base cell (within its row)
  int baseCells = 0;   // cells covered
  int characters = 0;  // ruby characters
  std::string text;    // Shift-JIS, double-byte characters
};

// One row of cells (a page line is one row unless it holds LF or the line-break command).
struct MarkedRow {
  std::string cells;              // 2 bytes a cell in two-byte code, 1 byte in one-byte code
  std::vector<uint32_t> colours;  // 0xRRGGBB per cell; empty when the row keeps the caller's colour
  std::vector<RubyMark> rubies;
};

struct MarkedLine {
  int cellBytes = 2;
  std::vector<MarkedRow> rows;
  int RowCells(size_t row) const { return static_cast<int>(rows[row].cells.size()) / cellBytes; }
  int TotalCells() const;
};

// The strings the markup inserts, with their initial texts and their limits.
class MarkupStrings {
 public:
  MarkupStrings();
  static constexpr size_t kNameBytes = 15;  // in a 16-byte buffer
  static constexpr size_t kFlowerBytes = 18;
  static constexpr size_t kReplacementBytes = 31;  // in a 32-byte buffer

  // Each setter cuts to its limit without splitting a double-byte character.
  void SetFamilyName(std::string_view name);
  void SetGivenName(std::string_view name);
  void SetFlowerName(std::string_view name);
  // n outside 0..9 is ignored.
  void SetReplacement(int n, std::string_view text);
  // Up to 30 double-byte characters that stand for the user pictograms (cells 25 onward).
  void SetUserPictograms(std::string_view characters);

  const std::string& FamilyName() const { return family_; }
  const std::string& GivenName() const { return given_; }
  // Whether a name was given (else the placeholder stands in for it).
  bool HasFamilyName() const { return familySet_; }
  bool HasGivenName() const { return givenSet_; }
  const std::string& FlowerName() const { return flower_; }
  const std::string& Replacement(int n) const { return replacements_[static_cast<size_t>(n)]; }
  // Index of a double-byte character among the user pictograms, or -1.
  int FindUserPictogram(uint8_t lead, uint8_t trail) const;

 private:
  std::string family_, given_, flower_;
  bool familySet_ = false, givenSet_ = false;
  std::array<std::string, 10> replacements_;
  std::vector<uint16_t> userPictograms_;
};

struct MarkupOptions {
  int codeByte = 2;            // 2: double-byte cells; 1: one byte a cell
  bool rubyOn = false;         // rubies are recorded only with ruby on
  bool ellipsis = true;        // "santenUseFlag"
  bool dash = true;            // "dashUseFlag"
  uint32_t colour = 0xFFFFFF;  // the caller's colour, 0xRRGGBB
};

// Lays out one page line. Scanning stops at the end of the text, at a CR, at a lead byte without its
// trail byte and at a "#" with no command character after it.
MarkedLine ScanMessageLine(std::string_view text, const MarkupStrings& strings, const MarkupOptions& options);

// The cell count that centres names and sizes cut-in boxes: one per ASCII byte, half-width katakana
// byte or double-byte character; the family and given name count their bytes (halved in two-byte
// code); a pictogram counts one; ruby text and every other command (inserted strings and the line
// break included) count nothing. The count stops at LF, CR or the end.
int CountTextCells(std::string_view text, const MarkupStrings& strings, const MarkupOptions& options);

// The colour a colour command names (two-byte command character or one-byte letter), as 0xRRGGBB;
// false when it names none.
bool LookUpMarkupColour(uint8_t lead, uint8_t trail, uint32_t* colour);
bool LookUpMarkupColourLetter(char letter, uint32_t* colour);

}  // namespace qvx
