// Scripted input for headless runs: a small text format, one action a line,
//   <frame> <action> <arguments>
// with '#' starting a comment. Actions:
//   click X Y [left|right|middle]     press and release at (X, Y)
//   press X Y [button] / release X Y [button]
//   move X Y
//   key NAME / keydown NAME / keyup NAME   (NAME: A..Z, 0..9, F1..F24, Enter, Escape, Space, Tab,
//                                           Backspace, Up, Down, Left, Right, PageUp, PageDown, Home,
//                                           End, Insert, Delete, Shift, Ctrl, Alt, Num0..Num9,
//                                           NumMul, NumAdd, NumSub, NumDiv, NumDot; Alt+Enter)
//   wheel STEPS                        positive is up
//   text TEXT...                       typed text (UTF-8), the rest of the line
// Actions of frame N are applied just before frame N (frames count from 1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

struct InputAction {
  enum class Kind { kMove, kPress, kRelease, kClick, kKeyDown, kKeyUp, kKey, kSysKey, kWheel, kText };
  int64_t frame = 0;
  Kind kind = Kind::kMove;
  int x = 0;
  int y = 0;
  int button = 0;  // 0 left, 1 right, 2 middle
  int key = 0;     // virtual-key code
  int steps = 0;
  std::string text;  // CP932
};

struct InputScript {
  std::vector<InputAction> actions;  // in file order; frames never decrease
  std::string error;                 // "line N: what is wrong" when parsing failed
  bool ok() const { return error.empty(); }
};

InputScript ParseInputScript(const std::string& text);
// Virtual-key code of a key name, or -1.
int VirtualKeyFromName(const std::string& name);

}  // namespace qvx
