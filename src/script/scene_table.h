// The scene list "spt\scene.dat" (layout in scene_table_format.h): the scenes of the replay gallery,
// grouped by character, each a script and the entry points of its parts. The writer serves the
// script compiler; the reader checks every count against the file before it takes anything.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "script/scene_table_format.h"

namespace qvx {

struct ScenePart {
  int32_t entry = 0;     // scene entry number in the script (JumpToEntry numbering), 0 or more
  bool seenMark = true;  // false: the part has no seen mark of its own (stored negative)
};

struct SceneRecord {
  int32_t script = 0;   // position of the script in "spt\project.xtx", 0 or more
  bool marked = false;  // stored as the negative script number (so script 0 cannot be marked)
  std::vector<ScenePart> parts;
};

struct SceneTable {
  std::vector<std::vector<SceneRecord>> groups;
};

// The file's bytes. False with `error` filled when a value cannot be stored (a negative script or
// entry, a marked script 0, an entry too large for its stored form, a file over 2 GiB).
bool EncodeSceneTable(const SceneTable& table, std::vector<uint8_t>* bytes, std::string* error);

// Reads the file's bytes. False with `error` filled when a count is negative or runs past the end,
// a part word is 0, or a value cannot be negated. Words after the last group are ignored.
bool DecodeSceneTable(std::span<const uint8_t> bytes, SceneTable* table, std::string* error);

}  // namespace qvx
