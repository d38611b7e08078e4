/*
 * Calendar helpers for scripts: weekday of a month-and-day date, a holiday test built on it, and a
 * percentage of things seen. With a year, the weekday comes from a closed-form formula; without
 * one, it comes from a per-month offset table. IsHoliday treats weekends and the fixed month/day
 * table as holidays.
 */
#include "script/calendar.h"

#include <algorithm>
#include <cstdint>

namespace qvx {
namespace {

// Per-month offsets used only when no year is given. For date 101, (1 + 6 - 1) % 7 = 6, which is
// Saturday.
constexpr int kYear2000Offsets[12] = {6, 2, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5};

struct MonthDay {
  int month;
  int day;
};
constexpr MonthDay kHolidays[] = {{1, 1},  {1, 10}, {2, 11}, {3, 20}, {4, 29}, {5, 3},   {5, 4},  {5, 5},
                                  {7, 20}, {9, 15}, {9, 23}, {10, 9}, {11, 3}, {11, 23}, {12, 23}};

}  // namespace

int GetWeekday(int date, bool hasYear, int year) {
  int month = date / 100;
  int day = date % 100;
  if (month < 1 || month > 12) return -1;
  // The double modulo keeps the result in 0..6 even when day is 0 or negative.
  if (!hasYear) return ((day + kYear2000Offsets[month - 1] - 1) % 7 + 7) % 7;
  int64_t y = year;
  int64_t m = month;
  // January and February count as months 13 and 14 of the year before. Tracing 101 in 2000 gives y
  // 1999, m 13, a sum of 2519, and 2519 % 7 = 6 (Saturday), which agrees with the yearless path.
  if (month <= 2) {
    y -= 1;
    m += 12;
  }
  int64_t w = (y + y / 4 + y / 400 + day + (13 * m + 8) / 5 - y / 100) % 7;
  return static_cast<int>((w + 7) % 7);
}

bool IsHoliday(int date, bool hasYear, int year) {
  int weekday = GetWeekday(date, hasYear, year);
  if (weekday < 0) return false;
  // Weekends are holidays before the table is checked. An invalid month already returned false
  // above.
  if (weekday == 0 || weekday == 6) return true;
  for (const MonthDay& h : kHolidays) {
    if (h.month == date / 100 && h.day == date % 100) return true;
  }
  return false;
}

int SeenPercent(long long seen, long long total) {
  // A total of zero or less is treated as 1. Seen 3 with total 0 then gives 300, clamped to 100.
  if (total <= 0) total = 1;
  long long p = std::clamp(seen * 100 / total, 0LL, 100LL);
  // Any nonzero progress shows at least 1. For example, 1 of 1000 computes 0 and is raised to 1.
  if (p == 0 && seen > 0) p = 1;
  if (p == 100 && seen < total) p = 99;
  return static_cast<int>(p);
}

}  // namespace qvx
