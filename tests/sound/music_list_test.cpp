// The playlist grammar: entries, repeated groups with counts, nesting, the end at a carriage return,
// and lists that would never name an entry.
#include "sound/music_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/test_game_folder.h"
#include "sound_test_support.h"

namespace qvx {
namespace {

// Collects at most limit names, because a list with an endless group never returns null from Next;
// 12 is enough to tell endless lists from finite ones.
std::vector<std::string> FirstNames(CMusicList& list, int limit = 12) {
  std::vector<std::string> names;
  while (static_cast<int>(names.size()) < limit) {
    const char* name = list.Next();
    if (name == nullptr) break;
    names.push_back(name);
  }
  return names;
}

using Names = std::vector<std::string>;

// A count of 0, an empty count or no count repeats for ever; a carriage return ends the text while
// a bare newline stays inside a name; commas and spaces separate names; stray brackets are passed
// over; an endless group that names nothing is skipped, as in [0:[0:]] z; leading zeros still read
// as 2.
TEST(MusicListTest, GrammarTable) {
  const struct {
    const char* text;
    Names names;
  } cases[] = {
      {"intro [0:loop]",
       {"intro", "loop", "loop", "loop", "loop", "loop", "loop", "loop", "loop", "loop", "loop", "loop"}},
      {"[2:a b] c", {"a", "b", "a", "b", "c"}},
      {"[1:a]", {"a"}},
      {"[0:a]", Names(12, "a")},
      {"[:a]", Names(12, "a")},
      {"[a]", Names(12, "a")},
      {"a,\r\nb", {"a"}},
      {"a, b,,c  d", {"a", "b", "c", "d"}},
      {"a\nb", {"a\nb"}},
      {"[3:[2:x] y]", {"x", "x", "y", "x", "x", "y", "x", "x", "y"}},
      {"[2:a", {"a"}},
      {"]a", {"a"}},
      {"", {}},
      {" , ", {}},
      {"\rb", {}},
      {"[0:]", {}},
      {"[0:[0:]] z", {"z"}},
      {"[000000000000002:q]", {"q", "q"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CMusicList list;
    list.SetText(c.text);
    EXPECT_EQ(FirstNames(list), c.names);
  }
}

TEST(MusicListTest, RewindStartsOver) {
  CMusicList list;
  list.SetText("[2:a] b");
  EXPECT_EQ(FirstNames(list), (Names{"a", "a", "b"}));
  // Rewind restarts the counts as well as the position, so the group plays twice again.
  list.Rewind();
  EXPECT_EQ(FirstNames(list), (Names{"a", "a", "b"}));
}

// A 300-character name comes back cut to 255 characters and the name after it is still read; 40
// nested brackets still give the innermost name first.
TEST(MusicListTest, LongNamesAndDeepNestingStayInBounds) {
  CMusicList list;
  list.SetText(std::string(300, 'n') + " m");
  Names names = FirstNames(list);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], std::string(255, 'n'));
  EXPECT_EQ(names[1], "m");
  list.SetText(std::string(40, '[') + "1:deep" + std::string(40, ']') + " end");
  EXPECT_EQ(FirstNames(list).front(), "deep");
}

// Load matches names regardless of case; a .mml playlist is parsed, while a lone music file
// becomes a one-entry list under the name as asked, not as stored.
TEST(MusicListTest, LoadReadsThePlaylistOrTakesTheMusicName) {
  testing::TestGameFolder folder;
  folder.WriteBytes("wgq/Theme.mml", "[2:x] y\r\n");
  folder.WriteBytes("wgq/solo.WGQ", "music");
  CMusicList list;
  ASSERT_TRUE(list.Load("theme"));
  EXPECT_EQ(FirstNames(list), (Names{"x", "x", "y"}));
  ASSERT_TRUE(list.Load("Solo"));
  EXPECT_EQ(FirstNames(list), (Names{"Solo"}));
  EXPECT_FALSE(list.Load("none"));
}

}  // namespace
}  // namespace qvx
