// The backlog store: a ring of 256 lines with colours and voice names.
#include "scenario/backlog_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/name_list.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

std::string Sjis(const std::string& utf8) { return Cp932FromUtf8Literal(utf8); }

TEST(BacklogStoreTest, LinesKeepTextAndColour) {
  BacklogStore store;
  store.AddLine("Hero", 255, 128, 0);
  store.AddLine("Hello.", 255, 255, 255);
  EXPECT_EQ(store.GetWriteIndex(), 2);
  EXPECT_EQ(store.GetValidCount(), 2);
  EXPECT_EQ(store.GetRecent(2).Text(), "Hero");
  EXPECT_EQ(store.GetRecent(2).colour, 0xFF8000u);
  EXPECT_EQ(store.GetRecent(1).Text(), "Hello.");
  store.Recolour(1, 1, 2, 3);
  EXPECT_EQ(store.GetRecent(1).colour, 0x010203u);
  // Colour components outside 0..255 are clamped, not spilled into their neighbours.
  store.AddLine("x", 300, -1, 255);
  EXPECT_EQ(store.GetRecent(1).colour, 0xFF00FFu);
}

TEST(BacklogStoreTest, TheRingKeepsTheNewest226Shown) {
  BacklogStore store;
  for (int i = 0; i < 300; ++i) store.AddLine("line " + std::to_string(i), 255, 255, 255);
  EXPECT_EQ(store.GetValidCount(), BacklogStore::kMaxShown);
  EXPECT_EQ(store.GetWriteIndex(), 300 % 256);
  EXPECT_EQ(store.GetRecent(1).Text(), "line 299");
  EXPECT_EQ(store.GetRecent(226).Text(), "line 74");
  // A clear starts the ring again from entry 0 with its two opening lines.
  store.Clear();
  EXPECT_EQ(store.GetValidCount(), 2);
  EXPECT_EQ(store.GetWriteIndex(), 2);
}

TEST(BacklogStoreTest, LongTextAndVoiceNamesAreCut) {
  BacklogStore store;
  const std::string kanji = Cp932FromUtf8Literal("漢");
  store.AddLine(std::string(253, 'a') + kanji, 255, 255, 255);
  EXPECT_EQ(store.GetRecent(1).Text().size(), 253u);  // never half a character
  store.SetVoice("abcdefghijklmnopq");
  store.AddLine("voiced", 255, 255, 255);
  EXPECT_EQ(store.GetRecent(1).Voice(), "abcdefghijklmn");
}

TEST(BacklogStoreTest, OnlyTheFirstLineOfAVoicedMessageCarriesTheVoice) {
  BacklogStore store;  // 15 lines shown
  // An old voice name ahead of the write index (left from a previous turn of the ring).
  for (int i = 0; i < 256; ++i) {
    store.SetVoice("old");
    store.AddLine("filler", 255, 255, 255);
  }
  store.SetVoice("v001");
  store.AddLine("Hero", 255, 255, 255);
  store.AddLine("first line", 255, 255, 255);
  store.AddLine("second line", 255, 255, 255);
  EXPECT_EQ(store.GetRecent(3).Voice(), "v001");
  EXPECT_EQ(store.GetRecent(2).Voice(), "");
  EXPECT_EQ(store.GetRecent(1).Voice(), "");
}

// A cleared store holds the first message and the bar line, both white, and no voice anywhere.
TEST(BacklogStoreTest, ClearLeavesTheFirstMessageAndTheBarLine) {
  BacklogStore store;
  for (int i = 0; i < 40; ++i) {
    store.SetVoice("v");
    store.AddLine("old", 1, 2, 3);
  }
  store.Clear();
  EXPECT_EQ(store.GetValidCount(), 2);
  EXPECT_EQ(store.GetWriteIndex(), 2);
  EXPECT_EQ(store.GetViewStart(), 0);
  EXPECT_EQ(store.GetRecent(2).Text(), Sjis("#赤#猫#白　過去、それは単なる通過点の集まり・・・　#赤#猫"));
  std::string bar;
  for (int i = 0; i < 23; ++i) bar += Sjis("―");
  EXPECT_EQ(store.GetRecent(1).Text(), bar);
  for (int i = 0; i < BacklogStore::kEntries; ++i) EXPECT_EQ(store.GetEntry(i).Voice(), "") << i;
  EXPECT_EQ(store.GetRecent(2).colour, 0xFFFFFFu);
  EXPECT_EQ(store.GetRecent(1).colour, 0xFFFFFFu);
}

// "init\BackLog.xtx": the lines shown, the bar line and the first message joined from its pieces
// ("firstMessage1" .. "firstMessage<firstMessageNumber>").
TEST(BacklogStoreTest, SettingsFromTheBacklogList) {
  struct Case {
    const char* what;
    std::string list;
    int printLines;
    std::string first;  // empty: the built-in first message
    std::string bar;    // empty: the built-in bar
  };
  const std::vector<Case> cases = {
      {"defaults", "", 15, "", ""},
      {"lines shown and a bar", "printLines 5\nbarMessage ＝＝＝\n", 5, "", Sjis("＝＝＝")},
      {"two pieces joined", "firstMessageNumber 2\nfirstMessage1 #赤はじめ\nfirstMessage2 の行\n", 15,
       Sjis("#赤はじめの行"), ""},
      {"a missing piece adds nothing", "firstMessageNumber 3\nfirstMessage1 a\nfirstMessage3 c\n", 15, "ac", ""},
      {"pieces past the number are not read", "firstMessageNumber 1\nfirstMessage1 a\nfirstMessage2 b\n", 15, "a", ""},
      {"no pieces: the built-in message", "firstMessageNumber 0\nfirstMessage1 a\n", 15, "", ""},
      {"pieces named but missing: the built-in message", "firstMessageNumber 2\n", 15, "", ""},
      {"a huge number reads the pieces there are", "firstMessageNumber 2147483647\nfirstMessage1 a\n", 15, "a", ""},
      {"too few lines shown", "printLines 0\n", 1, "", ""},
      {"too many lines shown", "printLines 100000\n", BacklogStore::kEntries - 4, "", ""},
  };
  const BacklogSettings defaults;
  for (const Case& c : cases) {
    CNameList list;
    const std::string bytes = Sjis(c.list);
    ASSERT_TRUE(list.LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << c.what;
    BacklogSettings settings;
    settings.Read(list);
    EXPECT_EQ(settings.printLines, c.printLines) << c.what;
    EXPECT_EQ(settings.firstMessage, c.first.empty() ? defaults.firstMessage : c.first) << c.what;
    EXPECT_EQ(settings.barMessage, c.bar.empty() ? defaults.barMessage : c.bar) << c.what;
    BacklogStore store(settings);
    EXPECT_EQ(store.GetPrintLines(), c.printLines) << c.what;
    store.Clear();
    EXPECT_EQ(store.GetRecent(2).Text(), settings.firstMessage) << c.what;
    EXPECT_EQ(store.GetRecent(1).Text(), settings.barMessage) << c.what;
  }
}

}  // namespace
}  // namespace qvx
