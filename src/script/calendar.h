// The calendar arithmetic scripts use: weekdays of a month-and-day date and the holiday table.
#pragma once

namespace qvx {

// Weekday (0 = Sunday) of date = month x 100 + day. Without a year the weekdays of 2000 are used.
// Dates whose month is outside 1..12 give -1.
int GetWeekday(int date, bool hasYear, int year);
// Saturday, Sunday or a date in the holiday table; false for a date that is not a valid month.
bool IsHoliday(int date, bool hasYear, int year);

// seen x 100 / total clamped to 0..100, then 1 when something was seen and 99 when something is not.
int SeenPercent(long long seen, long long total);

}  // namespace qvx
