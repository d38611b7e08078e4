// Writing a character's voice table (".vtb") and pack (".vpk") for the tools: the wave containers
// back to back in the pack, and a table of their names and offsets closed by an end mark (an empty
// name with the pack's size), the layout FindVoiceInTable and CWaveBuffer::LoadVoice read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvx {

struct VoiceEntry {
  std::string name;                // 1..8 printable ASCII characters, the first two the character code
  std::vector<uint8_t> container;  // a wave container (.vaw layout)
};

struct VoicePack {
  std::vector<uint8_t> table;
  std::vector<uint8_t> pack;
};

// Builds the pair with the voices in the order given. False with a reason when a name cannot be
// looked up (empty, longer than 8, not printable ASCII), the names do not all share one two-letter
// code, two names are equal ignoring case (only the first could be found), or the pack would pass
// 4 GiB (the table's offsets are 32 bits).
bool BuildVoicePack(const std::vector<VoiceEntry>& voices, VoicePack* out, std::string* error);

}  // namespace qvx
