/*
 * Tests the calendar helpers, the variable store and the system variables built on both. The
 * system-variable tests write a masked name list into a temporary game folder. They then call
 * LoadNames on a VariableStore, Resolve a SystemVariables against that store, and Read values
 * through a fake SystemVariableSource. Reads need that order: names loaded first, then resolved.
 * Dates are month * 100 + day, so 1225 is 25 December, and the year is used only when the flag
 * says it is given.
 */
#include "script/variables.h"

#include <gtest/gtest.h>

#include "../shell/test_game_folder.h"
#include "base/random.h"
#include "persist/system_file.h"
#include "platform/text_codec.h"
#include "script/calendar.h"

namespace qvx {
namespace {

// Weekdays count from 0 for Sunday to 6 for Saturday. Without a year, the expected weekdays are
// those of 2000. A month outside 1..12, as in 1301 or 5, gives -1 and no holiday.
TEST(Calendar, WeekdaysAndHolidays) {
  struct Case {
    int date;
    bool hasYear;
    int year;
    int weekday;
    bool holiday;
  };
  const Case cases[] = {
      {101, false, 0, 6, true},                                   // 1 January 2000 was a Saturday
      {101, true, 2006, 0, true},                                 // 1 January 2006 was a Sunday
      {503, true, 2007, 4, true},                                 // 3 May is a holiday on any weekday
      {503, false, 0, 3, true},    {1225, true, 2026, 5, false},  // a Friday
      {229, true, 2024, 4, false},                                // leap day 2024: Thursday
      {1301, false, 0, -1, false},                                // no month 13
      {5, false, 0, -1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetWeekday(c.date, c.hasYear, c.year), c.weekday) << c.date << " " << c.year;
    EXPECT_EQ(IsHoliday(c.date, c.hasYear, c.year), c.holiday) << c.date << " " << c.year;
  }
}

// The percent rounds down (399 of 400 gives 99), yet any nonzero count gives at least 1 (1 of 300
// gives 1). A total of 0 gives 0.
TEST(Calendar, Percentages) {
  EXPECT_EQ(SeenPercent(3, 4), 75);
  EXPECT_EQ(SeenPercent(399, 400), 99);
  EXPECT_EQ(SeenPercent(1, 300), 1);
  EXPECT_EQ(SeenPercent(0, 300), 0);
  EXPECT_EQ(SeenPercent(400, 400), 100);
  EXPECT_EQ(SeenPercent(0, 0), 0);
}

// Only numbers 0..999 are stored; other sets are ignored and other gets give 0. A number with bit
// 0x8000 reads as the literal number minus 0x8000.
TEST(VariableStore, RangesAndLiterals) {
  VariableStore store;
  store.Set(999, 7);
  store.Set(1000, 9);
  store.Set(-1, 9);
  EXPECT_EQ(store.Get(999), 7);
  EXPECT_EQ(store.Get(1000), 0);
  EXPECT_EQ(store.Get(-5), 0);
  EXPECT_EQ(store.Get(0x8000 + 42), 42);
}

// With false, 100..199 and 300..999 are cleared, while 0..99 and 200..299 keep their values.
TEST(VariableStore, NewGameClearsOnlyGameVariables) {
  VariableStore store;
  for (int n : {5, 100, 199, 200, 299, 300, 999}) store.Set(n, 1);
  store.ClearGameVariables(false);
  EXPECT_EQ(store.Get(5), 1);
  EXPECT_EQ(store.Get(100), 0);
  EXPECT_EQ(store.Get(199), 0);
  EXPECT_EQ(store.Get(200), 1);
  EXPECT_EQ(store.Get(299), 1);
  EXPECT_EQ(store.Get(300), 0);
  EXPECT_EQ(store.Get(999), 0);
}

// The system file's layout is computed before storing. The block 200..299 round-trips, negative
// values included.
TEST(VariableStore, GameWideVariablesLiveInTheSystemFile) {
  CCommonSystemFile systemFile;
  systemFile.ComputeFlagLayout();
  VariableStore store;
  store.Set(200, 11);
  store.Set(299, -3);
  store.StoreGameWide(systemFile);
  VariableStore other;
  other.LoadGameWide(systemFile);
  EXPECT_EQ(other.Get(200), 11);
  EXPECT_EQ(other.Get(299), -3);
}

// Every answer is fixed except LocalTime, which returns the public field now so tests can move the
// clock between reads. ConfigValue echoes its argument.
class FakeSource : public SystemVariableSource {
 public:
  int CurrentMode() const override { return 10; }
  int MouseX() const override { return 320; }
  int MouseY() const override { return 240; }
  bool ButtonHeld(int b) const override { return b == 1; }
  bool ButtonPressed(int b) const override { return b == 0; }
  int Wheel() const override { return -1; }
  int PicturePercent() const override { return 75; }
  int ScenePercent() const override { return 12; }
  int ConfigValue(int p) const override { return p; }
  LocalDateTime LocalTime() const override { return now; }
  LocalDateTime now;
};

TEST(SystemVariables, NamesResolveToComputedValues) {
  testing::TestGameFolder folder;
  // Names 0..: the system names at low numbers, "date" and "year", and one system name at 150.
  std::string names = "mode mousex trig2 click1 wheel cgpercent expcheck3 week holiday date year rnd";
  // Placeholder names for 12..149 put "systemyear" at number 150.
  for (int i = 12; i < 150; ++i) names += " v" + std::to_string(i);
  names += " systemyear";
  std::string masked = *Utf8ToCp932(names);
  // The game reads var.fxf as CP932 with each byte XORed with kListMask, so the test masks it the
  // same way.
  for (char& c : masked) c = static_cast<char>(c ^ kListMask);
  folder.WriteBytes("spt/var.fxf", masked);
  VariableStore store;
  ASSERT_TRUE(store.LoadNames());
  EXPECT_EQ(store.FindVariable("mousex"), 1);
  EXPECT_EQ(store.FindVariable("MouseX", false), -1);  // exact, case-sensitive
  SystemVariables system;
  system.Resolve(store);
  FakeSource source;
  EXPECT_EQ(system.Read(0, store, source), 10);
  EXPECT_EQ(system.Read(1, store, source), 320);
  EXPECT_EQ(system.Read(2, store, source), 1);
  EXPECT_EQ(system.Read(3, store, source), 1);
  EXPECT_EQ(system.Read(4, store, source), -1);
  EXPECT_EQ(system.Read(5, store, source), 75);
  EXPECT_EQ(system.Read(6, store, source), 402);
  store.Set(9, 101);  // date: 1 January
  store.Set(10, 2006);
  // Week and holiday read the date from variable 9 and the year from variable 10: 101 in 2006 is a
  // Sunday.
  EXPECT_EQ(system.Read(7, store, source), 0);  // Sunday in 2006
  EXPECT_EQ(system.Read(8, store, source), 1);
  // The random variable stays within 0..9999.
  int r = system.Read(11, store, source);
  EXPECT_GE(r, 0);
  EXPECT_LT(r, 10000);
  // A system name numbered 150 is a system variable too: read alone it gives its computed value, while
  // the plain variable (what an expression reads for numbers above 99) keeps its own.
  store.Set(150, 77);
  source.now.year = 2031;
  EXPECT_EQ(system.Read(150, store, source), 2031);
  EXPECT_EQ(store.Get(150), 77);
}

TEST(SystemVariables, DateVariablesReadTheGivenLocalTime) {
  testing::TestGameFolder folder;
  const char* const names[] = {"systemyear",   "systemmonth",  "systemday",  "systemhour",
                               "systemminute", "systemsecond", "systemweek", "systemmillisecond"};
  std::string list;
  for (const char* name : names) list += std::string(name) + " ";
  std::string masked = *Utf8ToCp932(list);
  for (char& c : masked) c = static_cast<char>(c ^ kListMask);
  folder.WriteBytes("spt/var.fxf", masked);
  VariableStore store;
  ASSERT_TRUE(store.LoadNames());
  SystemVariables system;
  system.Resolve(store);
  FakeSource source;
  // Every field different, so a variable reading the wrong one shows.
  source.now = {1998, 7, 14, 21, 43, 5, 678, 2};
  const int32_t expected[] = {1998, 7, 14, 21, 43, 5, 2, 678};
  for (int n = 0; n < 8; ++n) EXPECT_EQ(system.Read(n, store, source), expected[n]) << names[n];
  // They follow the source from one read to the next.
  source.now.second = 6;
  source.now.millisecond = 12;
  EXPECT_EQ(system.Read(5, store, source), 6);
  EXPECT_EQ(system.Read(7, store, source), 12);
}

// Reseeding with the same value must repeat the same sequence of draws.
TEST(SystemVariables, RandomIsReproducible) {
  SeedRandom(1234);
  int a[5];
  for (int& x : a) x = RandomBelow10000();
  SeedRandom(1234);
  for (int x : a) EXPECT_EQ(RandomBelow10000(), x);
}

}  // namespace
}  // namespace qvx
