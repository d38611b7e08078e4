// The debug panel that lists 20 game variables with their names: numeric '+' steps its opacity,
// and in debug mode the arrow and page keys pick a variable and change its value.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/debug_text_overlay.h"

namespace qvx {

class CPrintDebugParam {
 public:
  static constexpr int kPageSize = 20;
  static constexpr int kVariableCount = 1000;

  // Numeric '+': shown and 25 more opaque; past 100 hidden again at level 0.
  void StepLevel();
  bool IsShown() const { return shown_; }
  int GetLevel() const { return level_; }

  // The selected variable is always a valid index 0..999.
  int GetSelected() const { return pageStart_ + row_; }
  int GetPageStart() const { return pageStart_; }
  void MoveRow(int delta);   // Up/Down: wraps inside the page
  void MovePage(int delta);  // Page Up/Down: whole pages, wrapping modulo 1000
  // Left/Right: the selected variable changes by delta (plus 9 with Shift, 99 with Ctrl, signs
  // following delta) through the given accessors.
  void ChangeValue(int delta, bool shift, bool ctrl, const std::function<int(int)>& get,
                   const std::function<void(int, int)>& set) const;

  // The panel's rows: the heading, then the page's 20 variables as "number name value" (the name cut
  // to 16 bytes without splitting a character), the selected one in yellow.
  static constexpr int kNameBytes = 16;
  static constexpr uint32_t kRowColour = 0xFFFFFF;
  static constexpr uint32_t kSelectedColour = 0xFFFF00;
  std::vector<DebugTextRow> PanelRows(std::string_view heading, const std::function<std::string(int)>& name,
                                      const std::function<int32_t(int)>& value) const;
  // The panel at the top right of the screen, as opaque as the level.
  DebugPanelStyle PanelStyle(int screenWidth) const;

 private:
  bool shown_ = false;
  int level_ = 75;
  int pageStart_ = 0;
  int row_ = 0;
};

}  // namespace qvx
