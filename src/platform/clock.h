// Millisecond clock and sleep. The SDL back end uses the real monotonic clock; the headless back end
// keeps a virtual clock that only sleeping advances, so runs are fast and repeatable.
#pragma once

#include <cstdint>

namespace qvx {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds; 32 bits that wrap, compare by subtraction.
  virtual uint32_t NowMs() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
};

class SystemClock : public Clock {
 public:
  uint32_t NowMs() override;
  void SleepMs(uint32_t ms) override;
};

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(uint32_t start = 0) : now_(start) {}
  uint32_t NowMs() override { return now_; }
  void SleepMs(uint32_t ms) override { now_ += ms; }
  // Lets tests and the headless driver account for time spent inside a frame.
  void Advance(uint32_t ms) { now_ += ms; }

 private:
  uint32_t now_;
};

}  // namespace qvx
