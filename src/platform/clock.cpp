/*
 * Implements the clocks. The system clock reads the monotonic and real-time POSIX clocks and
 * sleeps with nanosleep. The virtual clock keeps its local time as milliseconds on the local
 * calendar, set by SetLocalTime and moved on by Advance. Conversions between LocalDateTime and
 * that millisecond count go through std::chrono's calendar types, and IsValidLocalDateTime guards
 * every value that SetLocalTime converts.
 */
#include "platform/clock.h"

#include <time.h>

#include <chrono>

namespace qvx {
namespace {

namespace chrono = std::chrono;

constexpr int64_t kMsPerDay = 86'400'000;
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

// Milliseconds from 1970-01-01 00:00:00.000 to a valid date and time on the same calendar.
int64_t ToMilliseconds(const LocalDateTime& at) {
  // Example: 1970-01-02 01:00:00.000 is day 1, so it gives 86'400'000 + 3'600'000 = 90'000'000.
  chrono::sys_days date = chrono::year_month_day(chrono::year(at.year), chrono::month(static_cast<unsigned>(at.month)),
                                                 chrono::day(static_cast<unsigned>(at.day)));
  int64_t days = date.time_since_epoch().count();
  return days * kMsPerDay + ((int64_t{at.hour} * 60 + at.minute) * 60 + at.second) * 1000 + at.millisecond;
}

LocalDateTime FromMilliseconds(int64_t ms) {
  int64_t days = ms / kMsPerDay;
  int64_t rest = ms % kMsPerDay;
  // Division truncates toward zero; this step turns it into floor division, so -1 gives day -1 and
  // 86'399'999 ms, that is 1969-12-31 23:59:59.999.
  if (rest < 0) {
    rest += kMsPerDay;
    --days;
  }
  chrono::sys_days date{chrono::days(days)};
  chrono::year_month_day ymd(date);
  LocalDateTime at;
  at.year = static_cast<int>(ymd.year());
  at.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  at.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  // c_encoding counts from Sunday as 0, the same numbering LocalDateTime uses.
  at.weekday = static_cast<int>(chrono::weekday(date).c_encoding());
  at.hour = static_cast<int>(rest / 3'600'000);
  at.minute = static_cast<int>(rest / 60'000 % 60);
  at.second = static_cast<int>(rest / 1000 % 60);
  at.millisecond = static_cast<int>(rest % 1000);
  return at;
}

}  // namespace

bool IsValidLocalDateTime(const LocalDateTime& at) {
  // The ranges are checked first so the unsigned casts below never wrap a negative value; ok()
  // then rejects days a month lacks, such as 30 February.
  if (at.year < kFirstYear || at.year > kLastYear || at.month < 1 || at.month > 12 || at.day < 1 || at.day > 31) {
    return false;
  }
  chrono::year_month_day ymd(chrono::year(at.year), chrono::month(static_cast<unsigned>(at.month)),
                             chrono::day(static_cast<unsigned>(at.day)));
  return ymd.ok() && at.hour >= 0 && at.hour < 24 && at.minute >= 0 && at.minute < 60 && at.second >= 0 &&
         at.second < 60 && at.millisecond >= 0 && at.millisecond < 1000;
}

uint32_t SystemClock::NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  // Truncated to 32 bits, the count wraps about every 49.7 days.
  return static_cast<uint32_t>(ms);
}

void SystemClock::SleepMs(uint32_t ms) {
  timespec ts{};
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  // An interrupted nanosleep writes the time left back into ts, so each retry sleeps only the
  // remainder.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

LocalDateTime SystemClock::LocalTime() {
  // One reading gives both the seconds and the milliseconds, so they always belong together.
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t seconds = ts.tv_sec;
  tm local{};
  localtime_r(&seconds, &local);
  LocalDateTime at;
  // tm counts years from 1900 and months from 0.
  at.year = local.tm_year + 1900;
  at.month = local.tm_mon + 1;
  at.day = local.tm_mday;
  at.hour = local.tm_hour;
  at.minute = local.tm_min;
  at.second = local.tm_sec;
  at.millisecond = static_cast<int>(ts.tv_nsec / 1000000L);
  at.weekday = local.tm_wday;
  return at;
}

VirtualClock::VirtualClock(uint32_t start) : now_(start), localTimeSet_(ToMilliseconds(kDefaultLocalTime)) {}

LocalDateTime VirtualClock::LocalTime() {
  // No run passes through centuries; the cap (about 1100 years) keeps the year inside the range the
  // calendar arithmetic works in, whatever the counter holds.
  constexpr uint64_t kMaxElapsed = uint64_t{1} << 45;
  uint64_t elapsed = sinceLocalTimeSet_ < kMaxElapsed ? sinceLocalTimeSet_ : kMaxElapsed;
  return FromMilliseconds(localTimeSet_ + static_cast<int64_t>(elapsed));
}

bool VirtualClock::SetLocalTime(const LocalDateTime& at) {
  if (!IsValidLocalDateTime(at)) return false;
  localTimeSet_ = ToMilliseconds(at);
  // The weekday of `at` is never stored: LocalTime works it out from the date.
  sinceLocalTimeSet_ = 0;
  return true;
}

}  // namespace qvx
