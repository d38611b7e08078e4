// The debug panel that lists 20 game variables with their names: numeric '+' steps its opacity,
// and in debug mode the arrow and page keys pick a variable and change its value.
#pragma once

#include <functional>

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

 private:
  bool shown_ = false;
  int level_ = 75;
  int pageStart_ = 0;
  int row_ = 0;
};

}  // namespace qvx
