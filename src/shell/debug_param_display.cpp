#include "shell/debug_param_display.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "graphics/screen_text.h"
#include "platform/text_codec.h"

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

std::vector<DebugTextRow> CPrintDebugParam::PanelRows(std::string_view heading,
                                                      const std::function<std::string(int)>& name,
                                                      const std::function<int32_t(int)>& value) const {
  std::vector<DebugTextRow> rows;
  rows.push_back({std::string(heading), kRowColour});
  for (int row = 0; row < kPageSize; ++row) {
    const int index = pageStart_ + row;
    std::string shown = name(index);
    size_t length = 0;
    while (length < shown.size()) {
      const size_t step = IsCp932LeadByte(static_cast<unsigned char>(shown[length])) ? 2 : 1;
      if (length + step > kNameBytes) break;
      length += step;
    }
    shown.resize(length);
    shown.append(kNameBytes - length, ' ');
    char number[8];
    char amount[16];
    std::snprintf(number, sizeof number, "%03d ", index);
    std::snprintf(amount, sizeof amount, " %11d", static_cast<int>(value(index)));
    rows.push_back({number + shown + amount, index == GetSelected() ? kSelectedColour : kRowColour});
  }
  return rows;
}

DebugPanelStyle CPrintDebugParam::PanelStyle(int screenWidth) const {
  DebugPanelStyle style;
  constexpr int kRowCharacters = 4 + kNameBytes + 12;
  style.width =
      std::min(kRowCharacters * ScreenTextWriter::kHalfWidth + 2 * style.padding, std::max(screenWidth - 16, 0));
  style.x = std::max(screenWidth - style.width - 8, 0);
  style.y = 8;
  style.background = 0x000000;
  style.percent = level_;
  return style;
}

}  // namespace qvx
