// Where the time of a run goes (`qvx --profile FILE`): the start-up phases from the entry point to
// the first presented frame, and for every frame the time of each part of the frame step. The
// times are real (a monotonic clock), also in a headless run whose game clock is virtual.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

// The parts of a frame, in the order the frame step runs them. kInput also holds the window messages
// handled since the previous frame; kOther is the frame timing at the start and the end of the step.
enum class FramePart : int { kInput, kModes, kEffects, kPrint, kOverlays, kPresent, kScripts, kSwitch, kOther };
inline constexpr int kFramePartCount = 9;
const char* FramePartName(FramePart part);

// Nanoseconds of the monotonic clock; the profile takes another clock in tests.
using NanosecondClock = int64_t (*)();
int64_t SteadyNanoseconds();

// Nearest-rank percentiles of a set of durations (nanoseconds); all zero for an empty set.
struct DurationStatistics {
  int64_t p50 = 0, p95 = 0, p99 = 0, max = 0, total = 0;
  int64_t count = 0;
};
DurationStatistics Summarize(std::vector<int64_t> samples);

class RunProfile {
 public:
  explicit RunProfile(NanosecondClock clock = &SteadyNanoseconds);

  int64_t Now() const { return clock_(); }

  // Ends the start-up phase that is running under `name`: the time since the previous phase ended
  // (or since the profile was made). Ignored once the first frame has ended.
  void EndStartupPhase(const char* name);
  bool IsStartupOver() const { return startupOver_; }

  // Time spent between frames that belongs to the next frame's input (window messages).
  void AddMessageTime(int64_t nanoseconds);

  // A frame step: the parts end in order, each taking the time since the frame began or the
  // previous part ended; EndFrame gives the rest to kOther. The first frame also ends start-up
  // ("first frame"), after a phase "loop start" that ends when it begins. `budgetMs` is the frame
  // time the frame had to fit in.
  void BeginFrame(int budgetMs);
  void EndPart(FramePart part);
  void EndFrame();

  int64_t FrameCount() const { return static_cast<int64_t>(frameTotals_.size()); }
  // Start-up from the profile's making to the end of the first frame (0 before it).
  int64_t StartupNanoseconds() const { return startupOver_ ? startupTotal_ : 0; }

  // {"startup": {...}, "frames": {...}}; times in milliseconds with microsecond digits.
  std::string ToJson() const;
  // One line for stderr: start-up, frame p50/p99/max and the frames over budget.
  std::string Summary() const;

 private:
  struct Phase {
    std::string name;
    int64_t nanoseconds;
  };

  NanosecondClock clock_;
  int64_t created_;
  int64_t lastMark_;
  std::vector<Phase> phases_;
  bool startupOver_ = false;
  int64_t startupTotal_ = 0;

  bool inFrame_ = false;
  int64_t frameStart_ = 0;
  int64_t pendingMessages_ = 0;
  int budgetMs_ = 0;
  std::array<int64_t, kFramePartCount> current_{};
  std::array<std::vector<int64_t>, kFramePartCount> parts_;
  std::vector<int64_t> frameTotals_;
  int64_t overBudget_ = 0;
  int lastBudgetMs_ = 0;
};

}  // namespace qvx
