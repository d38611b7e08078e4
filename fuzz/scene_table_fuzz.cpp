// Reads arbitrary bytes as the scene list "spt\scene.dat". A list that is read must write back to
// the same words (the size word aside, and without what follows the last group) and read again to
// the same table; the seen marks of every part are looked up in a system file as the gallery does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "persist/system_file.h"
#include "script/scene_table.h"

namespace {

bool SameTable(const qvx::SceneTable& a, const qvx::SceneTable& b) {
  if (a.groups.size() != b.groups.size()) return false;
  for (size_t g = 0; g < a.groups.size(); ++g) {
    if (a.groups[g].size() != b.groups[g].size()) return false;
    for (size_t s = 0; s < a.groups[g].size(); ++s) {
      const qvx::SceneRecord& x = a.groups[g][s];
      const qvx::SceneRecord& y = b.groups[g][s];
      if (x.script != y.script || x.marked != y.marked || x.parts.size() != y.parts.size()) return false;
      for (size_t p = 0; p < x.parts.size(); ++p) {
        if (x.parts[p].entry != y.parts[p].entry || x.parts[p].seenMark != y.parts[p].seenMark) return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qvx;
  static CCommonSystemFile systemFile;
  const std::span<const uint8_t> bytes(data, size);
  SceneTable table;
  std::string error;
  if (!DecodeSceneTable(bytes, &table, &error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  for (const auto& group : table.groups) {
    for (const SceneRecord& scene : group) {
      if (scene.script < 0 || (scene.marked && scene.script == 0)) __builtin_trap();
      for (const ScenePart& part : scene.parts) {
        if (part.entry < 0) __builtin_trap();
        systemFile.SetSceneReplayFlag(scene.script, part.entry);
        systemFile.GetSceneReplayFlag(scene.script, part.entry);
      }
    }
  }

  std::vector<uint8_t> written;
  if (!EncodeSceneTable(table, &written, &error)) __builtin_trap();
  if (written.size() < 8 || written.size() > size) __builtin_trap();
  if (std::memcmp(written.data() + 4, data + 4, written.size() - 4) != 0) __builtin_trap();
  SceneTable again;
  if (!DecodeSceneTable(written, &again, &error) || !SameTable(table, again)) __builtin_trap();
  return 0;
}
