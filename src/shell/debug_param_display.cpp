#include "shell/debug_param_display.h"

#include <cstdint>

namespace qvx {

void CPrintDebugParam::StepLevel() {
  level_ += 25;
  shown_ = true;
  if (level_ > 100) {
    shown_ = false;
    level_ = 0;
  }
}

void CPrintDebugParam::MoveRow(int delta) { row_ = ((row_ + delta) % kPageSize + kPageSize) % kPageSize; }

void CPrintDebugParam::MovePage(int delta) {
  int64_t start = static_cast<int64_t>(pageStart_) + static_cast<int64_t>(delta) * kPageSize;
  pageStart_ = static_cast<int>(((start % kVariableCount) + kVariableCount) % kVariableCount);
  // 1000 is a multiple of 20, so a page never runs past the last variable.
}

void CPrintDebugParam::ChangeValue(int delta, bool shift, bool ctrl, const std::function<int(int)>& get,
                                   const std::function<void(int, int)>& set) const {
  int64_t step = delta;
  if (shift) step += delta * 9;
  if (ctrl) step += delta * 99;
  int index = GetSelected();
  int64_t value = static_cast<int64_t>(get(index)) + step;
  // Values wrap as 32-bit integers, like every script value.
  set(index, static_cast<int32_t>(static_cast<uint32_t>(value)));
}

}  // namespace qvx
