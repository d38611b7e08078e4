// What the game's script command handlers receive. CGame::OnCommand finds the handler registered for
// a code in game_commands.cpp and calls it with one CommandCall; the handlers live in one file per
// family (commands_story.cpp, commands_sound.cpp, commands_layers.cpp, commands_records.cpp,
// commands_settings.cpp).
#pragma once

#include <cstdint>
#include <span>

#include "script/script_callback.h"

namespace qvx {

struct CommandCall {
  uint32_t code = 0;
  int32_t countOrValue = 0;  // word 3, or the count of the values
  ScriptData data;           // the values and the text, valid while the handler runs
  int32_t extra = 0;         // the cut-in character of a message
  bool quiet = false;        // quiet fast-forwarding: nothing is shown or heard
  int layer = 0;             // the script layer that runs
  int script = 0;            // the script number of that layer

  std::span<const int32_t> Values() const { return data.values; }
};

}  // namespace qvx
