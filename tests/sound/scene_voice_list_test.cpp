// The scene voice list: groups, entries with pictures, voices, flags and text lines, and its limits.
#include "sound/scene_voice_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/name_list.h"
#include "shell/test_game_folder.h"

namespace qvx {
namespace {

// Returns an owned name list built from the text, the form Parse takes.
std::unique_ptr<CNameList> Tokens(const std::string& text) {
  auto list = std::make_unique<CNameList>();
  list->LoadFromBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return list;
}

TEST(SceneVoiceListTest, GroupsEntriesAndTheirParts) {
  CSceneVoiceList list;
  // A token starting with [ opens a group and @ opens an entry with its picture; the next token is
  // the voice, with ! meaning none; #n sets flag bit n; the rest are text lines.
  list.Parse(
      Tokens("[page1,@ev01,ak0001,line1,line2,#3,@ev02,!,#0,#31,onlyline,"
             "[page2,@ev10,hz0100,hello"));
  ASSERT_TRUE(list.IsLoaded());
  ASSERT_EQ(list.GetGroupCount(), 2);
  EXPECT_EQ(list.GetEntryCount(0), 2);
  EXPECT_EQ(list.GetEntryCount(1), 1);

  EXPECT_STREQ(list.GetPictureName(0, 0), "ev01");
  EXPECT_STREQ(list.GetVoiceName(0, 0), "ak0001");
  EXPECT_STREQ(list.GetTextLine(0, 0, 0), "line1");
  EXPECT_STREQ(list.GetTextLine(0, 0, 1), "line2");
  EXPECT_EQ(list.GetTextLine(0, 0, 2), nullptr);  // "#3" is not a line
  EXPECT_EQ(list.GetTextLine(0, 0, 3), nullptr);  // past the entry
  // The count runs from the @ token to the entry's last: @ev01, ak0001, line1, line2, #3 make
  // five.
  EXPECT_EQ(list.GetTokenCount(0, 0), 5);
  EXPECT_EQ(list.GetFlags(0, 0), 1u << 3);

  EXPECT_STREQ(list.GetPictureName(0, 1), "ev02");
  EXPECT_EQ(list.GetVoiceName(0, 1), nullptr);  // "!"
  EXPECT_EQ(list.GetFlags(0, 1), (1u << 0) | (1u << 31));
  EXPECT_EQ(list.GetTokenCount(0, 1), 5);  // the next group's "[" is not counted
  // Text lines are indexed from the token after the voice, flags included: index 0 is #0 and 1 is
  // #31, so onlyline is index 2.
  EXPECT_STREQ(list.GetTextLine(0, 1, 2), "onlyline");

  EXPECT_STREQ(list.GetVoiceName(1, 0), "hz0100");
  EXPECT_EQ(list.GetTokenCount(1, 0), 3);
  EXPECT_STREQ(list.GetTextLine(1, 0, 0), "hello");
  EXPECT_EQ(list.GetTextLine(1, 0, 1), nullptr);

  // A group, entry or index outside the list gives null or 0 instead of a value.
  EXPECT_EQ(list.GetPictureName(2, 0), nullptr);
  EXPECT_EQ(list.GetPictureName(0, 2), nullptr);
  EXPECT_EQ(list.GetPictureName(-1, 0), nullptr);
  EXPECT_EQ(list.GetFlags(0, -1), 0u);
}

TEST(SceneVoiceListTest, LimitsAndDamage) {
  std::string text;
  // 105 groups, then flag tokens with a bit past 31, a negative bit and no number at the end;
  // group 99 is expected to carry no flags.
  for (int g = 0; g < 105; ++g) text += "[p,@e,v,";
  text += "#40,#-2,#x,";
  CSceneVoiceList list;
  list.Parse(Tokens(text));
  EXPECT_EQ(list.GetGroupCount(), CSceneVoiceList::kMaxGroups);
  EXPECT_EQ(list.GetFlags(99, 0), 0u);

  std::string many = "[p,";
  // 1100 entries in one group; parsing keeps only kMaxEntries of them.
  for (int e = 0; e < 1100; ++e) many += "@e,";
  CSceneVoiceList big;
  big.Parse(Tokens(many));
  EXPECT_EQ(big.GetEntryCount(0), CSceneVoiceList::kMaxEntries);

  CSceneVoiceList early;
  // Tokens before the first group are dropped, so the only group holds the entry e.
  early.Parse(Tokens("#1,@lost,v,[p,@e,v"));
  EXPECT_EQ(early.GetGroupCount(), 1);
  EXPECT_STREQ(early.GetPictureName(0, 0), "e");
}

TEST(SceneVoiceListTest, MissingFileLeavesItEmptyAndNotLoaded) {
  testing::TestGameFolder folder;
  CSceneVoiceList list;
  // Without kiv/sceneVoice.xtx Load fails and the list stays empty; once the file exists the same
  // object loads it.
  EXPECT_FALSE(list.Load());
  EXPECT_FALSE(list.IsLoaded());
  EXPECT_EQ(list.GetGroupCount(), 0);
  folder.WriteList("kiv/sceneVoice.xtx", "[a\r\n@pic,voice,text\r\n");
  EXPECT_TRUE(list.Load());
  EXPECT_STREQ(list.GetVoiceName(0, 0), "voice");
}

}  // namespace
}  // namespace qvx
