// The checks a slot image passes before anything of it reaches the game. The file-level checks need
// nothing but the image; what only the game can judge (its scripts, modes and music list) is asked of
// a SlotGameChecker the game implements. Each refusal names its reason.
#pragma once

#include <cstdint>
#include <string>

#include "persist/slot_image.h"

namespace qvx {

// True when the image read from a file is sound on its own: INFO's section count matches the sections
// it announces and its flags are 0 or 1; the fixed sections carry their ids (names are not compared);
// the saved mode is 1..99; the script layer 0..3; the call-stack form 0 or 1; every subroutine depth
// 0..249; the message and choice line counts 0..64 with the question lines at most the choice lines;
// the frame time at most slotfile::kMaxFrameTimeMs; every text field (voice names, title, names,
// comments, message lines, layer picture names) holds its terminating zero.
bool CheckSlotImage(const SlotImage& image, std::string* why);

// What the game answers about a slot. The script of interpreter level 0 is named kLevel0Script; the
// levels 1..3 by their number in the project's script list.
class SlotGameChecker {
 public:
  static constexpr int kLevel0Script = -1;

  virtual ~SlotGameChecker() = default;
  // A mode object exists for the mode id.
  virtual bool HasModeObject(int mode) const = 0;
  // The script list names the script and it loads.
  virtual bool ScriptLoads(int script) const = 0;
  // The position is the start of a record of the script (or its end).
  virtual bool IsRecordBoundary(int script, int32_t position) const = 0;
  // The number of entries of the script's call-site table.
  virtual int CallSiteCount(int script) const = 0;
  // The number of entries of the music list.
  virtual int MusicCount() const = 0;
};

// The game's checks, on an image that passed CheckSlotImage: the mode has an object; the scripts of
// levels 1 up to the script layer load; the position of every level in use (0 up to the layer) lies on
// a record boundary of its script, and so do the return positions of its stack with call-stack form 0;
// with form 1 the call-site numbers of its stack are inside the script's call-site table; the music
// number is -1 or inside the music list.
bool CheckSlotAgainstGame(const SlotImage& image, const SlotGameChecker& game, std::string* why);

}  // namespace qvx
