// Frame pacing of the main loop: the first frame at once (nothing was shown yet), then a steady
// period of one frame time, a frame may start up to 5 ms early, at least one 1 ms sleep per frame,
// and no burst of catch-up frames after a stall.
// Times are 32-bit milliseconds compared by subtraction, so the clock may wrap.
#pragma once

#include <cstdint>

namespace qvx {

class FramePacer {
 public:
  static constexpr int kSlackMs = 5;

  void Start(uint32_t now) {
    reference_ = now;
    previous_ = now;
    slept_ = false;
    started_ = false;
  }

  // True when a frame is due at `now`. When it is not, the loop sleeps 1 ms and asks again.
  bool IsFrameDue(uint32_t now, int frameTime) const {
    return !started_ || static_cast<int32_t>(now - reference_) >= frameTime - kSlackMs;
  }
  void NoteSlept() { slept_ = true; }

  // Milliseconds since the previous frame, handed to the frame step.
  uint32_t Elapsed(uint32_t now) const { return now - previous_; }

  // After a frame that started at `now`: sets the next reference. Returns true when the loop must
  // still sleep 1 ms (no sleep happened while waiting for this frame).
  bool FinishFrame(uint32_t now, int frameTime) {
    previous_ = now;
    if (!started_) {
      // The second frame comes one whole frame time after the first.
      started_ = true;
      reference_ = now + kSlackMs;
    } else {
      int32_t late = static_cast<int32_t>(now - reference_);
      if (late < 0) late = 0;
      if (late < frameTime) {
        reference_ = now + static_cast<uint32_t>(frameTime - late);
      } else {
        reference_ = now;
      }
    }
    bool mustSleep = !slept_;
    slept_ = false;
    return mustSleep;
  }

  uint32_t Reference() const { return reference_; }

 private:
  uint32_t reference_ = 0;
  uint32_t previous_ = 0;
  bool slept_ = false;
  bool started_ = false;  // a frame has run since Start
};

}  // namespace qvx
