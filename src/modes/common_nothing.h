// Mode 1 "nothing": the mode the game starts in; it draws the background and waits for the control
// script to choose the first real screen.
#pragma once

#include "modes/common_general.h"

namespace qvx {

class CCommonNothing : public CCommonGeneral {
 public:
  explicit CCommonNothing(ModeHost* host);
  int Init() override { return -1; }
  int Calculate() override { return -1; }
  // The layers are the whole picture of this mode; it draws nothing of its own.
  void Print() override {}
};

}  // namespace qvx
