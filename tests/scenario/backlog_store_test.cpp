// The backlog store: a ring of 256 lines with colours and voice names.
#include "scenario/backlog_store.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_codec.h"

namespace qvx {
namespace {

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
  store.Clear();
  EXPECT_EQ(store.GetValidCount(), 0);
  EXPECT_EQ(store.GetWriteIndex(), 0);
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
  BacklogStore store(15);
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

}  // namespace
}  // namespace qvx
