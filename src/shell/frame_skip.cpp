#include "shell/frame_skip.h"

#include <algorithm>

namespace qvx {

void CFrameSkip::BeginFrame(int elapsedMs) {
  consumed_ = false;
  if (elapsedMs < 0) elapsedMs = 0;
  int64_t accumulated = static_cast<int64_t>(accumulated_) + elapsedMs;
  accumulated_ = static_cast<int>(std::min<int64_t>(accumulated, INT32_MAX));
  if (accumulated_ < frameTime_) {
    skipCount_ = 0;
    return;
  }
  int64_t unit = static_cast<int64_t>(adjustFrames_) * frameTime_;
  if (static_cast<int64_t>(skipCount_) * unit < accumulated_) ++skipCount_;
  if (skipCount_ > 1 && accumulated_ < static_cast<int64_t>(skipCount_ - 1) * unit) --skipCount_;
  skipCount_ = std::min(skipCount_, maxSkip_);
}

int CFrameSkip::GetSkipFrames(int requested, int defaultRequest) {
  if (requested == 0) requested = defaultRequest;
  if (requested < 0) {
    Reset();
    return -1;
  }
  int n = std::min(requested, skipCount_);
  int64_t accumulated = static_cast<int64_t>(accumulated_) - static_cast<int64_t>(n) * frameTime_;
  accumulated_ = static_cast<int>(std::max<int64_t>(accumulated, -frameTime_));
  consumed_ = true;
  return n;
}

void CFrameSkip::EndFrame() {
  if (!consumed_) Reset();
}

void CFrameSkip::Reset() {
  accumulated_ = 0;
  skipCount_ = 0;
}

int LatenessAccount::Update(int elapsedMs, int frameTime, int maxSkipFrames, bool skippingDisabled) {
  int64_t e = elapsedMs < 0 ? 0 : elapsedMs;
  int64_t lateness = lateness_;
  if (e < frameTime) {
    lateness = std::max<int64_t>(0, lateness + e - frameTime);
  } else if (e > frameTime) {
    lateness += e - frameTime;
  }
  if (adjustCountdown_ > 0) {
    --adjustCountdown_;
    lateness = std::min<int64_t>(lateness, frameTime - 1);
  }
  lateness_ = static_cast<int>(std::min<int64_t>(lateness, INT32_MAX));
  if (skippingDisabled) return 0;
  int64_t cap = static_cast<int64_t>(frameTime) * maxSkipFrames;
  return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(lateness_, cap)));
}

}  // namespace qvx
