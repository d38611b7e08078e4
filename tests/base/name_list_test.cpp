/*
 * Tests CNameList in several parts: its tokeniser, loading lists from the game folder, key and
 * token lookups, ParseSettingInt, token editing, saving, and the setup owners CSetupList and
 * CBasicSetup. Tests that touch files make a TestGameFolder and write their lists there first.
 * They then load them with backslash names relative to the game folder. RecordingMessageBoxes
 * captures the message boxes the list shows, so tests can check their texts and captions.
 */
#include "base/name_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "shell/test_game_folder.h"

namespace qvx {
namespace {

using testing::RecordingMessageBoxes;
using testing::TestGameFolder;

// GetToken gives C strings. Copying them into strings lets a whole list be compared as one vector.
std::vector<std::string> Tokens(const CNameList& list) {
  std::vector<std::string> tokens;
  for (int i = 0; i < list.GetCount(); ++i) tokens.emplace_back(list.GetToken(i));
  return tokens;
}

// The default of 1000 slots avoids growth; tests of growth pass a smaller count.
CNameList FromText(const std::string& bytes, int slots = 1000) {
  CNameList list(slots);
  list.LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return list;
}

CNameList FromTokens(const std::vector<std::string>& tokens) {
  CNameList list;
  for (size_t i = 0; i < tokens.size(); ++i) list.SetToken(static_cast<int>(i), tokens[i]);
  // SetToken marks the list modified, so the flag is cleared to start like a freshly loaded list.
  // Save tests set it again on purpose.
  list.SetModified(false);
  return list;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Xoring twice restores the bytes. The same helper both writes masked files and predicts masked
// output.
std::string Masked(std::string bytes) {
  for (char& c : bytes) c = static_cast<char>(c ^ kListMask);
  return bytes;
}

// --- Tokenising ---------------------------------------------------------------------------------

struct TokeniseCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> tokens;
};

// Separators are comma, blank, tab, CR, LF and NUL, while the ideographic space stays inside a
// token. A comma or NUL that follows another one, with only white space between them, ends an
// empty token. A single one at the start or end yields nothing: ",a" gives one token and ",,a"
// gives two.
TEST(NameListTokeniser, SplitsLikeTheEngineReadsLists) {
  // These trail bytes equal '\' and 'A', so the tokeniser has to step over each double-byte
  // character whole. Otherwise the token would split or be read wrongly.
  const std::string so = "\x83\x5c";   // ソ: trail byte is '\'
  const std::string hyo = "\x95\x5c";  // 表
  const std::string a = "\x83\x41";    // ア: trail byte is 'A'
  const std::string sp = "\x81\x40";   // ideographic space: not a separator
  const std::vector<TokeniseCase> cases = {
      {"empty", "", {}},
      {"only white space", " \t\r\n  ", {}},
      {"comma", "windowSizeX,1024", {"windowSizeX", "1024"}},
      {"blank", "windowSizeX 1024", {"windowSizeX", "1024"}},
      {"two commas enclose an empty token", "a,,b", {"a", "", "b"}},
      {"blank between commas", "a, ,b", {"a", "", "b"}},
      {"leading comma is skipped", ",a", {"a"}},
      {"two leading commas", ",,a", {"", "a"}},
      {"trailing comma", "a,", {"a"}},
      {"CR LF lines", "k1,v1\r\nk2,v2\r\n", {"k1", "v1", "k2", "v2"}},
      {"tabs and runs", "a\t\tb \t c", {"a", "b", "c"}},
      {"comma then line break then comma", "a,\r\n,b", {"a", "", "b"}},
      {"NUL ends a token", std::string("a\0b", 3), {"a", "b"}},
      {"two NULs enclose an empty token", std::string("a\0\0b", 4), {"a", "", "b"}},
      {"leading NUL", std::string("\0a", 2), {"a"}},
      {"CP932 with 0x5C trail bytes", so + hyo + "," + a + " x", {so + hyo, a, "x"}},
      {"ideographic space is token text", "x" + sp + "y", {"x" + sp + "y"}},
      {"high bytes", "\xff\xfe \x80", {"\xff\xfe", "\x80"}},
  };
  for (const TokeniseCase& c : cases) {
    SCOPED_TRACE(c.label);
    CNameList list;
    EXPECT_TRUE(list.LoadFromBytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()));
    EXPECT_EQ(Tokens(list), c.tokens);
  }
}

TEST(NameListTokeniser, TokenOf127BytesLoadsAnd128StopsTheReading) {
  const std::string ok(127, 'x');
  CNameList full = FromText("a " + ok + " b");
  EXPECT_EQ(Tokens(full), (std::vector<std::string>{"a", ok, "b"}));

  const std::string tooLong(128, 'y');
  // "a,b\r\n" is 5 bytes, so the reported stop offset 5 is where the 128-byte token begins. The
  // tokens read before it are kept.
  const std::string text = "a,b\r\n" + tooLong + " c d";
  CNameList cut;
  size_t stop = 0;
  EXPECT_FALSE(cut.LoadFromBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &stop));
  EXPECT_EQ(Tokens(cut), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(stop, 5u);
}

// Each growth adds 100 slots: 2, then 102, 202 and 302, the first size that holds 250 tokens.
// Indexes outside 0..count-1 give null.
TEST(NameListTokeniser, GrowsByHundredSlotsWhenFull) {
  std::string text;
  for (int i = 0; i < 250; ++i) text += "t" + std::to_string(i) + " ";
  CNameList list = FromText(text, 2);
  ASSERT_EQ(list.GetCount(), 250);
  EXPECT_EQ(list.GetCapacity(), 302);
  EXPECT_STREQ(list.GetToken(0), "t0");
  EXPECT_STREQ(list.GetToken(249), "t249");
  EXPECT_EQ(list.GetToken(250), nullptr);
  EXPECT_EQ(list.GetToken(-1), nullptr);
}

// --- Loading files ------------------------------------------------------------------------------

TEST(NameListLoad, ReadsCaseInsensitiveNameFromGameFolder) {
  TestGameFolder folder;
  // It is written as "Init/Game.XTX" and loaded as "init\game.xtx", so file names match ignoring
  // case.
  folder.WriteList("Init/Game.XTX", "windowSizeX,1024\r\nタイトル テスト\r\n");
  CNameList list;
  ASSERT_TRUE(list.Load("init\\game.xtx"));
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_STREQ(list.GetToken(1), "1024");
  EXPECT_EQ(Cp932ToUtf8(list.GetToken(2)), "タイトル");
}

TEST(NameListLoad, EmptyFileLoadsAndLeavesListEmpty) {
  TestGameFolder folder;
  folder.WriteBytes("init/empty.xtx", "");
  RecordingMessageBoxes boxes;
  CNameList list;
  EXPECT_TRUE(list.Load("init\\empty.xtx"));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(boxes.texts.empty());
}

// The first load shows the name in a "file not found" box. The second passes true as its third
// argument and shows no box.
TEST(NameListLoad, MissingFileShowsItsNameUnlessQuiet) {
  TestGameFolder folder;
  RecordingMessageBoxes boxes;
  CNameList list;
  EXPECT_FALSE(list.Load("init\\missing.xtx"));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "init\\missing.xtx");
  EXPECT_EQ(boxes.captions[0], "file not found");

  EXPECT_FALSE(list.Load("init\\missing.xtx", false, true));
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(list.GetCount(), 0);
}

// A name that climbs out of the game folder with ".." loads nothing, even though a list is there.
TEST(NameListLoad, RefusedNameFailsLikeMissingFile) {
  TestGameFolder folder;
  folder.WriteList("secret.xtx", "a b");
  RecordingMessageBoxes boxes;
  CNameList list;
  EXPECT_FALSE(list.Load("init\\..\\..\\game\\secret.xtx"));
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(NameListLoad, MaskedFileReadsAsPlainText) {
  TestGameFolder folder;
  folder.WriteBytes("spt/masked.xtx", Masked("a b\r\nkey,value"));
  CNameList list;
  ASSERT_TRUE(list.Load("spt\\masked.xtx", true));
  EXPECT_EQ(Tokens(list), (std::vector<std::string>{"a", "b", "key", "value"}));

  // Reading the masked file without the mask flag gives different tokens, so the flag really
  // unmasks.
  CNameList unmasked;
  ASSERT_TRUE(unmasked.Load("spt\\masked.xtx", false));
  EXPECT_NE(Tokens(unmasked), Tokens(list));
}

// Unlike LoadFromBytes, Load still returns true here. It keeps "a" and "b" and shows one "ERROR"
// box.
TEST(NameListLoad, LongTokenShowsLengthMessageAndKeepsEarlierTokens) {
  TestGameFolder folder;
  folder.WriteBytes("init/long.xtx", "a b\r\n" + std::string(128, 'z') + " c");
  RecordingMessageBoxes boxes;
  CNameList list;
  EXPECT_TRUE(list.Load("init\\long.xtx"));
  EXPECT_EQ(Tokens(list), (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "変数の長さに問題がありますにゃ");
  EXPECT_EQ(boxes.captions[0], "ERROR");
}

// --- Lookups ------------------------------------------------------------------------------------

TEST(NameListFindKey, MatchesOnlyKeyPositionsIgnoringCase) {
  CNameList list = FromText("key1 value1\r\nkey2");
  EXPECT_EQ(list.FindKey("KEY1"), 0);
  EXPECT_EQ(list.FindKey("key2"), -1);  // unpaired last token
  EXPECT_EQ(list.FindKey("value1"), -1);

  // Here "speed" at index 1 is a value, so the key is found at index 2.
  CNameList valueLooksLikeKey = FromText("a speed speed 3 other x");
  EXPECT_EQ(valueLooksLikeKey.FindKey("speed"), 2);

  CNameList firstWins = FromText("k 1 K 2");
  EXPECT_EQ(firstWins.FindKey("k"), 0);

  CNameList emptyKey = FromText(",,x , y");
  ASSERT_EQ(Tokens(emptyKey), (std::vector<std::string>{"", "x", "", "y"}));
  EXPECT_EQ(emptyKey.FindKey(""), -1);
}

// Case folding applies only to single-byte characters; a double-byte character is compared byte
// for byte.
TEST(NameListFindKey, DoubleByteCharactersAreNotCaseFolded) {
  // ア is 0x83 0x41 and ヂ is 0x83 0x61: folding the trail byte as a letter would make them equal.
  CNameList list = FromText("\x83\x61 1 \x83\x41 2");
  EXPECT_EQ(list.FindKey("\x83\x41"), 2);
  EXPECT_EQ(list.FindKey("\x83\x61"), 0);
}

// A key that is present makes GetSettingInt return true even when its value is not a number: "abc"
// gives 0. A missing key leaves the output as it was.
TEST(NameListSettings, MissingKeyLeavesDefaultUntouched) {
  CNameList list = FromText("speed,abc\r\nsize,12\r\nname,hello\r\n");
  int value = 77;
  EXPECT_FALSE(list.GetSettingInt(&value, "missing"));
  EXPECT_EQ(value, 77);
  EXPECT_TRUE(list.GetSettingInt(&value, "SIZE"));
  EXPECT_EQ(value, 12);
  EXPECT_TRUE(list.GetSettingInt(&value, "speed"));
  EXPECT_EQ(value, 0);

  std::string text = "default";
  EXPECT_FALSE(list.GetSettingString(&text, "missing"));
  EXPECT_EQ(text, "default");
  EXPECT_TRUE(list.GetSettingString(&text, "name"));
  EXPECT_EQ(text, "hello");
}

// The text is copied into the string, so it stays valid after the list is destroyed.
TEST(NameListSettings, StringOutlivesTheList) {
  std::string text;
  {
    auto list = std::make_unique<CNameList>(FromText("title qvx"));
    ASSERT_TRUE(list->GetSettingString(&text, "title"));
  }
  EXPECT_EQ(text, "qvx");
}

// ParseSettingInt skips leading blanks and tabs, takes one optional sign, and reads digits up to
// the first non-digit. It saturates at INT_MIN or INT_MAX instead of overflowing. "0x10" stops at
// the x and gives 0, and leading zeros do not count toward overflow.
TEST(ParseSettingInt, ClampsAndStopsAtTheFirstNonDigit) {
  const std::vector<std::pair<const char*, int>> cases = {
      {"0", 0},
      {"42", 42},
      {"-42", -42},
      {"+7", 7},
      {"  13", 13},
      {"\t-5", -5},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"0x10", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"99999999999999999999999999", INT_MAX},
      {"-99999999999999999999999999", INT_MIN},
      {"000000000000000000000000123", 123},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ParseSettingInt(text), expected) << '"' << text << '"';
  }
  EXPECT_EQ(ParseSettingInt(nullptr), 0);
}

TEST(NameListFindRow, StepsByStrideFromStart) {
  // The list holds rows of 3 tokens: row 1 starts with "B", row 2 with "b" and row 3 with an empty
  // token. The fourth argument picks the token where the search starts. Starting at token 1
  // compares tokens 1, 4, 7 and 10, so "2" is found at token 4, which is in row 1.
  CNameList list = FromTokens({"a", "1", "x", "B", "2", "y", "b", "3", "z", "", "4", "w"});
  EXPECT_EQ(list.FindRow("b", 3, false), 2);
  EXPECT_EQ(list.FindRow("b", 3, true), 1);
  EXPECT_EQ(list.FindRow("b", 3, true, 6), 2);
  EXPECT_EQ(list.FindRow("2", 3, false, 1), 1);
  EXPECT_EQ(list.FindRow("2", 3, false, 0), -1);  // "2" is not in the name column
  EXPECT_EQ(list.FindRow("", 3, false), -1);      // empty tokens never match
  EXPECT_EQ(list.FindRow("a", 0, false), -1);
}

// Searches are case-sensitive and wrap past either end. Forward from 2, "a" is found at 0;
// backward from 1, "c" is found only after wrapping, at 2.
TEST(NameListFindToken, WrapsAroundInBothDirections) {
  CNameList list = FromTokens({"a", "b", "c", "b", ""});
  EXPECT_EQ(list.FindToken("b"), 1);
  EXPECT_EQ(list.FindToken("b", 2), 3);
  EXPECT_EQ(list.FindToken("a", 2), 0);
  EXPECT_EQ(list.FindToken("b", -1, true), 3);
  EXPECT_EQ(list.FindToken("b", 2, true), 1);
  EXPECT_EQ(list.FindToken("c", 1, true), 2);
  EXPECT_EQ(list.FindToken("B"), -1);
  EXPECT_EQ(list.FindToken("missing", 3), -1);
  EXPECT_EQ(list.FindToken(""), -1);
  EXPECT_EQ(CNameList().FindToken("a"), -1);
}

// Tokens are compared whole and case-sensitively: "a" matches nothing and "AB" matches only index
// 3. An empty list gives -1.
TEST(NameListFindExact, ComparesWholeTokensFromStartBySteps) {
  CNameList list = FromTokens({"ab", "abc", "ab", "AB", "x"});
  EXPECT_EQ(list.FindExact("ab"), 0);
  EXPECT_EQ(list.FindExact("ab", 1, 1), 2);
  EXPECT_EQ(list.FindExact("ab", 2, 1), -1);
  EXPECT_EQ(list.FindExact("AB"), 3);
  EXPECT_EQ(list.FindExact("a"), -1);
  EXPECT_EQ(list.FindExact("ab", -1, 4), 2);
  EXPECT_EQ(CNameList().FindExact("ab"), -1);
}

// --- Editing ------------------------------------------------------------------------------------

TEST(NameListEditing, SetTokenBeyondTheSlotsGrowsThem) {
  // Setting token 10 in a 4-slot list raises the count to 11 and fills 4..9 with empty tokens. A
  // negative index is refused.
  CNameList list(4);
  EXPECT_TRUE(list.SetToken(10, "x"));
  EXPECT_GE(list.GetCapacity(), 11);
  ASSERT_EQ(list.GetCount(), 11);
  EXPECT_STREQ(list.GetToken(10), "x");
  EXPECT_STREQ(list.GetToken(5), "");
  EXPECT_TRUE(list.IsModified());
  EXPECT_FALSE(list.SetToken(-1, "y"));
}

// The text passed in points into the list's own slots, so it has to be copied before the slots
// move. SetCount(capacity) fills the list so that AddToken must grow it.
TEST(NameListEditing, CopyingATokenOfTheListSurvivesGrowth) {
  CNameList list = FromText("first second", 2);
  ASSERT_EQ(list.GetCapacity(), 102);
  EXPECT_TRUE(list.SetToken(500, list.GetToken(0)));
  EXPECT_STREQ(list.GetToken(500), "first");
  list.SetCount(list.GetCapacity());  // full: the next token makes the slots move
  EXPECT_TRUE(list.AddToken(list.GetToken(1)));
  EXPECT_STREQ(list.GetToken(list.GetCount() - 1), "second");
}

// SetToken cuts long text down to 126 bytes, while AddToken below refuses 128 bytes and accepts
// 127.
TEST(NameListEditing, SetTokenKeeps126Bytes) {
  CNameList list;
  list.SetToken(0, std::string(200, 'q'));
  EXPECT_EQ(std::string(list.GetToken(0)), std::string(126, 'q'));
}

// Each refused text shows its own box, hence 2 boxes. The list grows past its 2 slots as tokens
// are added.
TEST(NameListEditing, AddTokenRefusesEmptyAndTooLongText) {
  RecordingMessageBoxes boxes;
  CNameList list(2);
  EXPECT_FALSE(list.AddToken(""));
  EXPECT_FALSE(list.AddToken(std::string(128, 'x')));
  EXPECT_EQ(boxes.texts.size(), 2u);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(list.AddToken("t" + std::to_string(i)));
  EXPECT_TRUE(list.AddToken(std::string(127, 'x')));
  EXPECT_EQ(list.GetCount(), 6);
  EXPECT_STREQ(list.GetToken(4), "t4");
}

// InsertTokens adds empty tokens at a position, and RemoveTokens stops at the end of the list.
// Raising the count again brings back empty tokens.
TEST(NameListEditing, InsertRemoveAndSetCountKeepTheSlotsConsistent) {
  CNameList list = FromTokens({"a", "b", "c"});
  list.InsertTokens(1, 2);
  EXPECT_EQ(Tokens(list), (std::vector<std::string>{"a", "", "", "b", "c"}));
  list.RemoveTokens(0, 3);
  EXPECT_EQ(Tokens(list), (std::vector<std::string>{"b", "c"}));
  list.RemoveTokens(1, 100);
  EXPECT_EQ(Tokens(list), (std::vector<std::string>{"b"}));
  list.SetCount(3);  // the slots that come back are empty, not stale
  EXPECT_EQ(Tokens(list), (std::vector<std::string>{"b", "", ""}));
  list.SetCount(0);
  EXPECT_EQ(list.GetCount(), 0);
}

// The result is the lowest index whose text appears again later: in the first list "b" at 1 comes
// before "a" at 2. Empty tokens are skipped, and comparison is case-sensitive.
TEST(NameListEditing, FindFirstDuplicate) {
  EXPECT_EQ(FromTokens({"x", "b", "a", "b", "a"}).FindFirstDuplicate(), 1);
  EXPECT_EQ(FromTokens({"a", "b", "c", "b", "a"}).FindFirstDuplicate(), 0);
  EXPECT_EQ(FromTokens({"a", "", "b", ""}).FindFirstDuplicate(), -1);
  EXPECT_EQ(FromTokens({"a", "A"}).FindFirstDuplicate(), -1);
}

// --- Saving -------------------------------------------------------------------------------------

struct SaveCase {
  const char* label;
  std::vector<std::string> tokens;
  bool five;
  std::string file;
};

// Save2 writes "key,value" pairs, with an odd last token on its own line. Save5 writes five tokens
// per line, each followed by a comma. Reading back gives the same tokens, because a trailing comma
// yields no token and ",," yields an empty one. A successful save clears the modified flag.
TEST(NameListSave, WritesLinesAndLeftoverTokensAndReadsBack) {
  const std::vector<SaveCase> cases = {
      {"pairs", {"k1", "v1", "k2", "v2"}, false, "k1,v1\r\nk2,v2\r\n"},
      {"odd token kept", {"k1", "v1", "k2"}, false, "k1,v1\r\nk2\r\n"},
      {"fives", {"a", "b", "c", "d", "e"}, true, "a,b,c,d,e,\r\n"},
      {"fives with leftovers", {"a", "b", "c", "d", "e", "f", "g"}, true, "a,b,c,d,e,\r\nf,g,\r\n"},
      {"empty token inside a line", {"a", "b", "", "d", "e"}, true, "a,b,,d,e,\r\n"},
      {"empty list", {}, false, ""},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.label);
    TestGameFolder folder;
    std::filesystem::create_directories(folder.game() / "sav");
    CNameList list = FromTokens(c.tokens);
    list.SetModified(true);
    ASSERT_TRUE(c.five ? list.Save5("sav\\out.xtx") : list.Save2("sav\\out.xtx"));
    EXPECT_FALSE(list.IsModified());
    EXPECT_EQ(ReadBytes(folder.game() / "sav" / "out.xtx"), c.file);

    CNameList back;
    ASSERT_TRUE(back.Load("sav\\out.xtx"));
    EXPECT_EQ(Tokens(back), c.tokens);
  }
}

// The mask covers the whole file, line breaks included.
TEST(NameListSave, MaskedSaveRoundTrips) {
  TestGameFolder folder;
  CNameList list = FromTokens({"name", "\x83\x5c\x95\x5c", "x"});
  ASSERT_TRUE(list.Save2("names.xtx", true));
  const std::string plain = "name,\x83\x5c\x95\x5c\r\nx\r\n";
  EXPECT_EQ(ReadBytes(folder.game() / "names.xtx"), Masked(plain));

  CNameList back;
  ASSERT_TRUE(back.Load("names.xtx", true));
  EXPECT_EQ(Tokens(back), Tokens(list));
}

// A save that cannot open its file shows the name as given under "save open error". The list stays
// marked modified.
TEST(NameListSave, UnopenableFileShowsSaveOpenError) {
  TestGameFolder folder;
  RecordingMessageBoxes boxes;
  CNameList list = FromTokens({"a", "b"});
  list.SetModified(true);
  EXPECT_FALSE(list.Save2("nofolder\\out.xtx"));
  ASSERT_EQ(boxes.captions.size(), 1u);
  EXPECT_EQ(boxes.captions[0], "save open error");
  EXPECT_EQ(boxes.texts[0], "nofolder\\out.xtx");
  EXPECT_TRUE(list.IsModified());
}

// A read-only file is still rewritten, and its name is matched ignoring case.
TEST(NameListSave, RewritesReadOnlyFile) {
  TestGameFolder folder;
  folder.WriteBytes("ro.xtx", "old");
  std::filesystem::permissions(folder.game() / "ro.xtx", std::filesystem::perms::owner_read);
  CNameList list = FromTokens({"new", "1"});
  ASSERT_TRUE(list.Save2("RO.XTX"));
  EXPECT_EQ(ReadBytes(folder.game() / "ro.xtx"), "new,1\r\n");
}

// --- Setup owners -------------------------------------------------------------------------------

TEST(SetupList, LoadsInitListAndReadsCurrentList) {
  TestGameFolder folder;
  folder.WriteList("INIT/Title.xtx", "fadeTime,20\r\nbgm,title\r\n");
  CSetupList setup;
  int value = -1;
  EXPECT_FALSE(setup.GetSettingInt(&value, "fadeTime"));
  ASSERT_TRUE(setup.LoadSetup("title", 10));
  EXPECT_TRUE(setup.GetSettingInt(&value, "fadetime"));
  EXPECT_EQ(value, 20);

  CNameList borrowed = FromText("fadeTime 5");
  setup.SetList(&borrowed);
  EXPECT_TRUE(setup.GetSettingInt(&value, "fadeTime"));
  EXPECT_EQ(value, 5);

  setup.ReleaseList();
  EXPECT_EQ(setup.GetList(), &borrowed);  // a borrowed list stays current
  setup.SetList(nullptr);
  std::string text = "keep";
  EXPECT_FALSE(setup.GetSettingString(&text, "bgm"));
  EXPECT_EQ(text, "keep");
}

// The box names the file as "init\<name>.xtx". After the failure, lookups find nothing.
TEST(SetupList, MissingListFailsWithBoxAndReadsNothing) {
  TestGameFolder folder;
  RecordingMessageBoxes boxes;
  CSetupList setup;
  EXPECT_FALSE(setup.LoadSetup("nothere"));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "init\\nothere.xtx");
  int value = 3;
  EXPECT_FALSE(setup.GetSettingInt(&value, "x"));
  EXPECT_EQ(value, 3);
}

// CBasicSetup reads keys the same way, ignoring case. String values come back as CP932, so they
// are converted before comparing.
TEST(BasicSetup, LoadsAndReads) {
  TestGameFolder folder;
  folder.WriteList("init/window.xtx", "windowX 12 windowName メッセージ");
  CBasicSetup setup;
  int value = 0;
  EXPECT_FALSE(setup.GetSettingInt(&value, "windowX"));
  ASSERT_TRUE(setup.LoadSetup("window"));
  EXPECT_TRUE(setup.GetSettingInt(&value, "WINDOWX"));
  EXPECT_EQ(value, 12);
  std::string name;
  EXPECT_TRUE(setup.GetSettingString(&name, "windowName"));
  EXPECT_EQ(Cp932ToUtf8(name), "メッセージ");
}

}  // namespace
}  // namespace qvx
