// The local date and time of the clocks: the headless back end's fixed date that moves on with virtual
// time only, and the machine's local time of the SDL back end.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace qvx {

void PrintTo(const LocalDateTime& t, std::ostream* os) {
  *os << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute << ":" << t.second << "."
      << t.millisecond << " weekday " << t.weekday;
}

namespace {

LocalDateTime At(int year, int month, int day, int hour, int minute, int second, int millisecond, int weekday) {
  LocalDateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.millisecond = millisecond;
  t.weekday = weekday;
  return t;
}

TEST(VirtualClockDate, StartsAtTheFixedDefault) {
  VirtualClock clock;
  EXPECT_EQ(clock.LocalTime(), At(2024, 10, 2, 12, 0, 0, 0, 3));  // a Wednesday
  EXPECT_EQ(clock.LocalTime(), VirtualClock::kDefaultLocalTime);
  // Where the millisecond counter starts does not move the date.
  VirtualClock late(123456);
  EXPECT_EQ(late.LocalTime(), VirtualClock::kDefaultLocalTime);
  // Reading it does not move it either: only virtual time does.
  EXPECT_EQ(clock.LocalTime(), clock.LocalTime());
}

TEST(VirtualClockDate, FollowsTheVirtualTimeSinceItWasSet) {
  struct Case {
    LocalDateTime set;
    uint32_t sleep;
    LocalDateTime expected;
  };
  const Case cases[] = {
      {At(2024, 5, 17, 12, 34, 56, 250, 0), 0, At(2024, 5, 17, 12, 34, 56, 250, 5)},  // the weekday is worked out
      {At(2024, 5, 17, 12, 34, 56, 250, 5), 749, At(2024, 5, 17, 12, 34, 56, 999, 5)},
      {At(2024, 5, 17, 12, 34, 56, 250, 5), 750, At(2024, 5, 17, 12, 34, 57, 0, 5)},
      {At(2024, 2, 28, 23, 59, 59, 900, 3), 100, At(2024, 2, 29, 0, 0, 0, 0, 4)},  // a leap year
      {At(2023, 2, 28, 23, 59, 59, 900, 2), 100, At(2023, 3, 1, 0, 0, 0, 0, 3)},
      {At(1999, 12, 31, 23, 59, 59, 0, 5), 1000, At(2000, 1, 1, 0, 0, 0, 0, 6)},
      {At(2024, 10, 2, 12, 0, 0, 0, 3), 3'600'000, At(2024, 10, 2, 13, 0, 0, 0, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.set) + " + " + std::to_string(c.sleep) + " ms");
    VirtualClock clock(500);
    clock.SleepMs(40);  // time before the date is set does not count
    ASSERT_TRUE(clock.SetLocalTime(c.set));
    clock.SleepMs(c.sleep);
    EXPECT_EQ(clock.LocalTime(), c.expected);
  }
}

TEST(VirtualClockDate, AdvanceMovesItLikeSleeping) {
  VirtualClock clock;
  clock.Advance(1500);
  clock.SleepMs(250);
  EXPECT_EQ(clock.LocalTime(), At(2024, 10, 2, 12, 0, 1, 750, 3));
}

TEST(VirtualClockDate, RunsOnWhenTheMillisecondCounterWraps) {
  // The 32-bit millisecond counter wraps after 49.7 days; the date does not go back with it.
  VirtualClock clock(0xFFFFF000u);
  ASSERT_TRUE(clock.SetLocalTime(At(2024, 1, 1, 0, 0, 0, 0, 1)));
  for (int day = 0; day < 60; ++day) clock.SleepMs(86'400'000);
  clock.SleepMs(5000);
  EXPECT_LT(clock.NowMs(), 0xFFFFF000u);  // it did wrap
  EXPECT_EQ(clock.LocalTime(), At(2024, 3, 1, 0, 0, 5, 0, 5));
}

TEST(VirtualClockDate, RefusesDatesThatDoNotExist) {
  const LocalDateTime bad[] = {
      At(2023, 2, 29, 0, 0, 0, 0, 0), At(2024, 4, 31, 0, 0, 0, 0, 0),   At(2024, 0, 1, 0, 0, 0, 0, 0),
      At(2024, 13, 1, 0, 0, 0, 0, 0), At(2024, 1, 0, 0, 0, 0, 0, 0),    At(0, 1, 1, 0, 0, 0, 0, 0),
      At(10000, 1, 1, 0, 0, 0, 0, 0), At(2024, 1, 1, 24, 0, 0, 0, 0),   At(2024, 1, 1, 0, 60, 0, 0, 0),
      At(2024, 1, 1, 0, 0, 60, 0, 0), At(2024, 1, 1, 0, 0, 0, 1000, 0), At(2024, 1, 1, -1, 0, 0, 0, 0),
      At(2024, 1, 1, 0, 0, 0, -1, 0),
  };
  for (const LocalDateTime& t : bad) {
    SCOPED_TRACE(::testing::PrintToString(t));
    EXPECT_FALSE(IsValidLocalDateTime(t));
    VirtualClock clock;
    clock.SleepMs(10);
    EXPECT_FALSE(clock.SetLocalTime(t));
    EXPECT_EQ(clock.LocalTime(), At(2024, 10, 2, 12, 0, 0, 10, 3));  // unchanged
  }
  EXPECT_TRUE(IsValidLocalDateTime(At(2024, 2, 29, 23, 59, 59, 999, 0)));
  EXPECT_TRUE(IsValidLocalDateTime(At(1, 1, 1, 0, 0, 0, 0, 0)));
  EXPECT_TRUE(IsValidLocalDateTime(At(9999, 12, 31, 0, 0, 0, 0, 0)));
}

TEST(SystemClockDate, IsARealDateWithItsOwnWeekday) {
  SystemClock system;
  LocalDateTime now = system.LocalTime();
  ASSERT_TRUE(IsValidLocalDateTime(now)) << ::testing::PrintToString(now);
  EXPECT_GE(now.year, 2024);
  // The weekday the machine gives agrees with the calendar's for the same date.
  VirtualClock calendar;
  ASSERT_TRUE(calendar.SetLocalTime(now));
  EXPECT_EQ(calendar.LocalTime(), now);
}

}  // namespace
}  // namespace qvx
