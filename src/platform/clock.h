// Millisecond clock, sleep and the local date and time. The SDL back end uses the real clocks; the
// headless back end keeps a virtual clock that only sleeping advances and a fixed local date that
// moves on with it, so runs are fast and repeatable.
#pragma once

#include <cstdint>

namespace qvx {

// A local date and time as a calendar and a wall clock show it.
struct LocalDateTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int weekday = 0;  // 0 = Sunday .. 6 = Saturday

  bool operator==(const LocalDateTime&) const = default;
};

// True for a date of the years 1..9999 that exists in the (proleptic) Gregorian calendar and a time
// of 00:00:00.000 .. 23:59:59.999. The weekday is not looked at.
bool IsValidLocalDateTime(const LocalDateTime& at);

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds; 32 bits that wrap, compare by subtraction.
  virtual uint32_t NowMs() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
  virtual LocalDateTime LocalTime() = 0;
};

class SystemClock : public Clock {
 public:
  uint32_t NowMs() override;
  void SleepMs(uint32_t ms) override;
  // The machine's local time in its time zone.
  LocalDateTime LocalTime() override;
};

class VirtualClock : public Clock {
 public:
  // The local time a virtual clock starts with: Wednesday 2 October 2024, 12:00:00.000. An ordinary
  // weekday that is no holiday, so a game does not take a headless run for a special day.
  static constexpr LocalDateTime kDefaultLocalTime{2024, 10, 2, 12, 0, 0, 0, 3};

  explicit VirtualClock(uint32_t start = 0);
  uint32_t NowMs() override { return now_; }
  void SleepMs(uint32_t ms) override { Advance(ms); }
  // Lets tests and the headless driver account for time spent inside a frame.
  void Advance(uint32_t ms) {
    now_ += ms;
    sinceLocalTimeSet_ += ms;
  }

  // The local time set last, moved on by the virtual milliseconds passed since it was set.
  LocalDateTime LocalTime() override;
  // The local time from this moment of virtual time on; its weekday is worked out from the date.
  // False, and nothing changes, for a date or time that does not exist.
  bool SetLocalTime(const LocalDateTime& at);

 private:
  uint32_t now_;
  // The local time set last, as milliseconds from 1970-01-01 00:00:00.000 on the local calendar.
  int64_t localTimeSet_;
  // Kept apart from now_, which wraps after 49 days.
  uint64_t sinceLocalTimeSet_ = 0;
};

}  // namespace qvx
