/*
 * Checks the mode registry's two name tables and its name-to-id parsing. The key-name and
 * lookup-name tables disagree at ids 21 and 33. ModeIdFromName matches names regardless of case
 * and accepts decimal numbers, returning -1 for unknown, empty, zero or negative text.
 */
#include "modes/mode_registry.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

TEST(ModeTable, TheTwoNameTablesDifferAt21And33) {
  EXPECT_EQ(ModeKeyName(33), "printresult");
  EXPECT_EQ(ModeLookupName(33), "");
  EXPECT_EQ(ModeKeyName(21), "");
  EXPECT_EQ(ModeLookupName(21), "cderror");
  EXPECT_EQ(ModeKeyName(10), "printmessage");
  EXPECT_EQ(ModeLookupName(40), "minigame");
  // Ids with no entry give an empty name, including 0 and 100.
  EXPECT_EQ(ModeKeyName(19), "");
  EXPECT_EQ(ModeKeyName(0), "");
  EXPECT_EQ(ModeKeyName(100), "");
}

TEST(ModeTable, NamesAndNumbers) {
  struct Case {
    const char* text;
    int id;
  };
  const Case cases[] = {
      {"title", 4}, {"TITLE", 4}, {"PrintMessage", 10}, {"cderror", 21}, {"printresult", -1},  // only the key-name
                                                                                               // table has it
      {"12", 12},   {"0", -1},    {"-3", -1},           {"", -1},        {"nosuchmode", -1},  {"minigame", 40},
  };
  for (const Case& c : cases) EXPECT_EQ(ModeIdFromName(c.text), c.id) << c.text;
}

}  // namespace
}  // namespace qvx
