#include "scenario/message_speed.h"

#include <algorithm>
#include <limits>

namespace qvx {

CharacterBudget::CharacterBudget(const std::array<int, kMessageSpeedCount>& speeds) {
  // A negative speed from a setup list would run the text backwards: it shows nothing instead.
  for (size_t i = 0; i < speeds.size(); ++i) speeds_[i] = std::max(0, speeds[i]);
}

int CharacterBudget::ClampSpeedIndex(int index) { return std::clamp(index, 0, kMessageSpeedCount - 1); }

int CharacterBudget::Advance(int64_t frameMs, int speedIndex) {
  frameMs = std::clamp<int64_t>(frameMs, 0, std::numeric_limits<int32_t>::max());
  // At most 2^31 ms x 2^31 cells per second + 999: well inside 64 bits.
  int64_t ms = frameMs * static_cast<int64_t>(GetSpeed(speedIndex)) + remainder_;
  remainder_ = ms % 1000;
  int64_t cells = ms / 1000;
  return static_cast<int>(std::min<int64_t>(cells, std::numeric_limits<int>::max()));
}

}  // namespace qvx
