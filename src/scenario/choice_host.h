// What the choice mode needs around it besides the message mode's services (MessageHost): the pointer (its place,
// and moving it onto a row), the backlog's recolouring, script variables (a time limit may name
// one), handing the chosen case to the script, and the scroll bar. The game connects the real ones
// (scenario/game_choice_host.h); tests connect their own.
#pragma once

#include <cstdint>

#include "scenario/message_host.h"

namespace qvx {

class ChoiceHost {
 public:
  virtual ~ChoiceHost() = default;
  // The pointer in game coordinates.
  virtual void GetPointer(int* x, int* y) const = 0;
  // Moves the system pointer to a place in game coordinates.
  virtual void WarpPointer(int x, int y) = 0;
  // Colour of the backlog entry n places before the newest (1: the newest).
  virtual void RecolourBacklogLine(int n, uint32_t colour) = 0;
  // Script variable `number`; false when there is no such variable.
  virtual bool ReadScriptVariable(int number, int32_t* value) = 0;
  // The script goes on at the branch of `result` (1-based) and resumes.
  virtual void ContinueScriptWithCase(int result) = 0;
};

// The scroll bar beside the choices when they scroll. The button groups bring the real one (its
// pictures and dragging); until then the mode scrolls by keys only.
class ChoiceScrollBar {
 public:
  virtual ~ChoiceScrollBar() = default;
  // A new range (positions 0..range-1) and position.
  virtual void SetRange(int range, int position) = 0;
  // This frame's input: a button code or -1; *position is set when a drag or a button moved it.
  virtual int32_t Poll(int* position, bool* moved) = 0;
  virtual void Refresh() = 0;
  virtual void Draw() = 0;
};

}  // namespace qvx
