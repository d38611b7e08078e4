// The message markup: cells, per-cell colours and rubies from a page line, and where scanning stops.
#include "scenario/message_markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_codec.h"

namespace qvx {
namespace {

std::string Sjis(const std::string& utf8) { return Cp932FromUtf8Literal(utf8); }
std::string Special(uint8_t n) { return std::string{static_cast<char>(0x80), static_cast<char>(n)}; }

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;

struct Expected {
  std::string text;               // the page line (CP932)
  std::vector<std::string> rows;  // cells of each row (CP932)
  std::vector<uint32_t> colours;  // per cell of row 0; empty: the caller's colour throughout
  std::vector<RubyMark> rubies;   // of row 0
};

MarkupStrings TestStrings() {
  MarkupStrings strings;
  strings.SetFamilyName(Sjis("山田"));
  strings.SetGivenName(Sjis("太郎"));
  strings.SetUserPictograms(Sjis("★☆"));
  return strings;
}

void Check(const Expected& c, const MarkupOptions& options, const MarkupStrings& strings) {
  MarkedLine line = ScanMessageLine(c.text, strings, options);
  ASSERT_EQ(line.rows.size(), c.rows.size()) << Cp932ToUtf8(c.text);
  for (size_t r = 0; r < c.rows.size(); ++r) {
    EXPECT_EQ(line.rows[r].cells, c.rows[r])
        << Cp932ToUtf8(c.text) << " row " << r << ": " << Cp932ToUtf8(line.rows[r].cells);
  }
  EXPECT_EQ(line.rows[0].colours, c.colours) << Cp932ToUtf8(c.text);
  ASSERT_EQ(line.rows[0].rubies.size(), c.rubies.size()) << Cp932ToUtf8(c.text);
  for (size_t i = 0; i < c.rubies.size(); ++i) {
    const RubyMark& got = line.rows[0].rubies[i];
    EXPECT_EQ(got.firstCell, c.rubies[i].firstCell) << Cp932ToUtf8(c.text);
    EXPECT_EQ(got.baseCells, c.rubies[i].baseCells) << Cp932ToUtf8(c.text);
    EXPECT_EQ(got.characters, c.rubies[i].characters) << Cp932ToUtf8(c.text);
    EXPECT_EQ(got.text, c.rubies[i].text) << Cp932ToUtf8(c.text);
  }
}

TEST(MessageMarkupTest, CellsColoursAndRubies) {
  MarkupOptions options;
  options.rubyOn = true;
  const MarkupStrings strings = TestStrings();
  const std::vector<Expected> cases = {
      // Plain text: ASCII and half-width katakana become full width; control bytes are skipped.
      {"Hi, A~1\\`", {Sjis("Ｈｉ，　Ａ～１￥‘")}, {}, {}},
      {"\xB1\xB2\xB3\xDE\xA0\x7F", {Sjis("アイウ゛ア■")}, {}, {}},
      {"\x01"
       "a\x1B"
       "b",
       {Sjis("ａｂ")},
       {},
       {}},
      // "#赤" in the middle colours only the rest of the line.
      {Sjis("あい#赤うえ"), {Sjis("あいうえ")}, {kWhite, kWhite, kRed, kRed}, {}},
      {Sjis("#青あ#白い"), {Sjis("あい")}, {0x0000FF, kWhite}, {}},
      // The player's names, the flower name and the replacement strings.
      {Sjis("#姓#名です"), {Sjis("山田太郎です")}, {}, {}},
      {Sjis("#花と#３"), {Sjis("花の名前と置き換え３")}, {}, {}},
      // Pictograms and user pictograms; unknown command characters are dropped.
      {Sjis("#心#薔#☆#犬"), {Special(5) + Special(11) + Special(26)}, {}, {}},
      // Ellipsis and bars.
      {Sjis("…―――…"), {Special(1) + Special(2) + Special(3) + Special(4) + Special(1)}, {}, {}},
      {Sjis("あ―い"), {Sjis("あ―い")}, {}, {}},
      // Ruby over the cells before the command, with an ASCII or a full-width digit.
      {Sjis("漢字#［2かんじ］です"), {Sjis("漢字です")}, {}, {{0, 2, 3, Sjis("かんじ")}}},
      {Sjis("は漢#［１かん］"), {Sjis("は漢")}, {}, {{1, 1, 2, Sjis("かん")}}},
      // Line breaks: LF and the line-break command start a new row.
      {Sjis("あ\nい"), {Sjis("あ"), Sjis("い")}, {}, {}},
      {Sjis("あ#改い"), {Sjis("あ"), Sjis("い")}, {}, {}},
  };
  for (const Expected& c : cases) Check(c, options, strings);
}

TEST(MessageMarkupTest, ScanningStopsAtTheEndOfTheLine) {
  MarkupOptions options;
  options.rubyOn = true;
  const MarkupStrings strings = TestStrings();
  const std::string a = Sjis("あ");
  const std::vector<Expected> cases = {
      {a + "#", {a}, {}, {}},                                                    // a trailing '#'
      {a + "\r", {a}, {}, {}},                                                   // a final CR
      {a + "\r\n" + a, {a}, {}, {}},                                             // the line ends at CR
      {a + "\x88", {a}, {}, {}},                                                 // a lead byte cut in half
      {a + "#\x90", {a}, {}, {}},                                                // a command character cut in half
      {Sjis("漢#［"), {Sjis("漢")}, {}, {}},                                     // a ruby opener at the very end
      {Sjis("漢#［１かん"), {Sjis("漢")}, {}, {{0, 1, 2, Sjis("かん")}}},        // without its closer
      {Sjis("漢#［１か") + "\x88", {Sjis("漢")}, {}, {{0, 1, 1, Sjis("か")}}},   // ruby text cut in half
      {Sjis("漢#［５かん］字"), {Sjis("漢字")}, {}, {{0, 1, 2, Sjis("かん")}}},  // more cells than precede
      {Sjis("#［２かん］字"), {Sjis("字")}, {}, {}},                             // no cell precedes at all
      {Sjis("漢#［１］字"), {Sjis("漢字")}, {}, {}},                             // an empty ruby is not recorded
  };
  for (const Expected& c : cases) Check(c, options, strings);
}

TEST(MessageMarkupTest, RubyScanStopsAfterAHundredCharacters) {
  MarkupOptions options;
  options.rubyOn = true;
  std::string ruby;
  for (int i = 0; i < 120; ++i) ruby += Sjis("か");
  MarkedLine line = ScanMessageLine(Sjis("漢#［１") + ruby + Sjis("］"), MarkupStrings(), options);
  ASSERT_EQ(line.rows[0].rubies.size(), 1u);
  EXPECT_EQ(line.rows[0].rubies[0].characters, 100);
  // The 20 characters after the scan stopped and the closer then print as characters.
  EXPECT_EQ(line.RowCells(0), 1 + 20 + 1);
}

TEST(MessageMarkupTest, RubiesAreRecordedOnlyWithRubyOn) {
  MarkupOptions options;
  options.rubyOn = false;
  MarkedLine line = ScanMessageLine(Sjis("漢字#［２かんじ］"), MarkupStrings(), options);
  EXPECT_EQ(line.rows[0].cells, Sjis("漢字"));
  EXPECT_TRUE(line.rows[0].rubies.empty());
}

TEST(MessageMarkupTest, InsertedTextPassingCell256IsLeftOutWhole) {
  MarkupStrings strings;
  strings.SetReplacement(0, Sjis("一二三四五六七八九十一二三四五"));  // 15 cells, 30 bytes
  std::string text;
  for (int i = 0; i < 20; ++i) text += Sjis("#０");
  MarkedLine line = ScanMessageLine(text, strings, MarkupOptions());
  EXPECT_EQ(line.RowCells(0), 15 * 17);  // the 18th would reach cell 270
}

TEST(MessageMarkupTest, ReplacementsAreCutToTheirBuffers) {
  MarkupStrings strings;
  strings.SetFamilyName(Sjis("一二三四五六七八九"));  // 18 bytes into a 16-byte buffer
  EXPECT_EQ(strings.FamilyName(), Sjis("一二三四五六七"));
  strings.SetReplacement(10, "x");  // no such replacement: nothing happens
  strings.SetReplacement(-1, "x");
  EXPECT_EQ(strings.Replacement(9), Sjis("置き換え９"));
}

TEST(MessageMarkupTest, OneByteCode) {
  MarkupOptions options;
  options.codeByte = 1;
  MarkupStrings strings;
  strings.SetFamilyName("Smith");
  MarkedLine line = ScanMessageLine("ab#Rc#L!#", strings, options);
  EXPECT_EQ(line.rows[0].cells, "abcSmith!");
  ASSERT_EQ(line.rows[0].colours.size(), 9u);
  EXPECT_EQ(line.rows[0].colours[1], kWhite);
  EXPECT_EQ(line.rows[0].colours[2], kRed);
}

TEST(MessageMarkupTest, CellCountOfNames) {
  MarkupStrings strings = TestStrings();
  MarkupOptions options;
  EXPECT_EQ(CountTextCells(Sjis("ナツメ"), strings, options), 3);
  EXPECT_EQ(CountTextCells(Sjis("#姓#［１やま］"), strings, options), 2);
  EXPECT_EQ(CountTextCells("Ab", strings, options), 2);
}

// The cell count that centres names and sizes cut-in boxes: one per ASCII byte, half-width katakana
// byte or double-byte character; the names count their bytes (halved in two-byte code); pictograms
// one; ruby text and every other command nothing, the line break included; LF ends the count.
TEST(MessageMarkupTest, CellCountRule) {
  struct Case {
    const char* what;
    std::string text;
    int codeByte;
    std::string family;  // the family name in force ("山田" in two-byte code unless given)
    int cells;
  };
  const std::string yamada = Sjis("山田");
  const std::vector<Case> cases = {
      {"flower name counts nothing", Sjis("#花"), 2, yamada, 0},
      {"replacement strings count nothing", Sjis("#０名#９"), 2, yamada, 1},
      {"the line-break command counts nothing and the count goes on", Sjis("あ#改いう"), 2, yamada, 3},
      {"LF ends the count", Sjis("あい\nう"), 2, yamada, 2},
      {"colours count nothing, pictograms one", Sjis("#赤あ#心#★"), 2, yamada, 3},
      {"a ruby's text counts nothing", Sjis("大木#［2たいぼく］です"), 2, yamada, 4},
      {"a ruby with a full-width digit", Sjis("大木#［２たいぼく］"), 2, yamada, 2},
      {"ASCII and half-width katakana bytes count one each", "Ab\xB1\xB2", 2, yamada, 4},
      {"a family name counts its bytes halved", Sjis("#姓さん"), 2, yamada, 2 + 2},
      {"an ASCII family name too", Sjis("#姓さん"), 2, "Smith", 2 + 2},
      {"one-byte code: the names count their bytes", "#Lab#Rc", 1, "Smith", 5 + 3},
  };
  for (const Case& c : cases) {
    MarkupStrings names = TestStrings();
    names.SetFamilyName(c.family);
    MarkupOptions options;
    options.codeByte = c.codeByte;
    EXPECT_EQ(CountTextCells(c.text, names, options), c.cells) << c.what;
  }
}

}  // namespace
}  // namespace qvx
