// How many frames a slow machine may skip: the message printing mode and the effect steps ask it
// for "skip frames" to catch up with time lost in slow frames.
#pragma once

#include <cstdint>

namespace qvx {

class CFrameSkip {
 public:
  CFrameSkip(int frameTime = 50, int maxSkip = 3, int adjustFrames = 10)
      : frameTime_(frameTime), maxSkip_(maxSkip), adjustFrames_(adjustFrames) {}

  void SetFrameTime(int ms) { frameTime_ = ms < 1 ? 1 : ms; }
  void SetMaxSkip(int frames) { maxSkip_ = frames; }
  void SetAdjustFrames(int frames) { adjustFrames_ = frames; }
  int GetFrameTime() const { return frameTime_; }
  int GetSkipCount() const { return skipCount_; }
  int GetAccumulated() const { return accumulated_; }

  void BeginFrame(int elapsedMs);
  // 0 takes `defaultRequest`; negative resets and returns -1.
  int GetSkipFrames(int requested, int defaultRequest = 1);
  void EndFrame();
  void Reset();

 private:
  int frameTime_;
  int maxSkip_;
  int adjustFrames_;
  int accumulated_ = 0;
  int skipCount_ = 0;
  bool consumed_ = false;
};

// The game's lateness account: how far behind the frame clock the game runs.
class LatenessAccount {
 public:
  // Returns the catch-up time offered this frame.
  int Update(int elapsedMs, int frameTime, int maxSkipFrames, bool skippingDisabled);
  void Reset() {
    lateness_ = 0;
    adjustCountdown_ = 0;
  }
  void StartAdjust(int frames) { adjustCountdown_ = frames; }
  int GetLateness() const { return lateness_; }

 private:
  int lateness_ = 0;
  int adjustCountdown_ = 0;
};

}  // namespace qvx
