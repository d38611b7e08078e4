/*
 * Checks a list of named wave containers and lays them out as a voice pack, with the containers
 * concatenated in order and a table whose offsets are the running sums of their sizes.
 */
#include "sound/voice_pack.h"

#include <cstdint>
#include <utility>

#include "platform/text_codec.h"
#include "sound/voice_table.h"

namespace qvx {
namespace {

bool IsUsableName(const std::string& name) {
  if (name.size() < 2 || name.size() > vtb::kNameSize) return false;
  for (char c : name) {
    // Bytes outside '!'..'~' are refused, spaces and control characters included.
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

}  // namespace

bool BuildVoicePack(const std::vector<VoiceEntry>& voices, VoicePack* out, std::string* error) {
  if (voices.empty()) {
    *error = "no voices";
    return false;
  }
  std::vector<std::pair<std::string, uint32_t>> entries;
  uint64_t offset = 0;
  for (size_t i = 0; i < voices.size(); ++i) {
    const std::string& name = voices[i].name;
    if (!IsUsableName(name)) {
      *error = "voice name \"" + name + "\" is not 2 to 8 printable ASCII characters";
      return false;
    }
    if (!EqualsIgnoringAsciiCase(std::string_view(name).substr(0, 2), std::string_view(voices[0].name).substr(0, 2))) {
      *error = "voice \"" + name + "\" does not begin with the code \"" + voices[0].name.substr(0, 2) + "\"";
      return false;
    }
    // Each name is compared with all earlier ones, so the check is quadratic in the number of
    // voices.
    for (size_t j = 0; j < i; ++j) {
      if (EqualsIgnoringAsciiCase(voices[j].name, name)) {
        *error = "voice names \"" + voices[j].name + "\" and \"" + name + "\" differ only in case";
        return false;
      }
    }
    entries.emplace_back(name, static_cast<uint32_t>(offset));
    offset += voices[i].container.size();
    // The sum runs in 64 bits, so the limit is caught before a u32 offset could wrap.
    if (offset > UINT32_MAX) {
      *error = "the pack would be larger than 4 GiB";
      return false;
    }
  }
  // The end mark's offset is the pack size: containers of 100 and 250 bytes give offsets 0, 100
  // and 350.
  entries.emplace_back(std::string(), static_cast<uint32_t>(offset));  // end mark
  VoicePack result;
  result.table = WriteVoiceTable(entries);
  result.pack.reserve(static_cast<size_t>(offset));
  for (const VoiceEntry& voice : voices)
    result.pack.insert(result.pack.end(), voice.container.begin(), voice.container.end());
  *out = std::move(result);
  return true;
}

}  // namespace qvx
