// The choice mode joined to the game object: the pointer, the backlog store, the script variables
// and the current script layer as the mode's choice host, the mode's creation, and the hand-over of
// a choice record's block to the mode.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "scenario/choice_host.h"

namespace qvx {

class CGame;
class CCommonGeneral;
class CCommonSelectMessage;

class GameChoiceHost : public ChoiceHost {
 public:
  explicit GameChoiceHost(CGame* game) : game_(game) {}
  void GetPointer(int* x, int* y) const override;
  void WarpPointer(int x, int y) override;
  void RecolourBacklogLine(int n, uint32_t colour) override;
  bool ReadScriptVariable(int number, int32_t* value) override;
  void ContinueScriptWithCase(int result) override;

 private:
  CGame* game_;
};

// A choice record's block {n, e, n + e string indexes, time limit, default} (strings from the
// current layer's script): the window goes off, the backlog heading, the counts, every line (the e
// question lines without their first byte) and the time limit go to the mode. Blocks whose counts
// do not fit their words hand over what they hold.
void HandOverChoice(CGame* game, CCommonSelectMessage* mode, std::span<const int32_t> block);

}  // namespace qvx
