// The layout of the scene list "spt\scene.dat": 32-bit little-endian words, written once here for
// the engine's reader and the script compiler's writer (scene_table.h).
//
//   word 0        file size in bytes (the engine reads a value below 4 as 16000)
//   word 1        number of groups G (one group per character of the scene gallery)
//   then G times  the number of scenes S of the group, followed by S scene records
//
// A scene record:
//   word 0        script number: the position of the script's name in "spt\project.xtx";
//                 negative marks the scene (the absolute value is the script number)
//   word 1        number of parts P
//   then P words  entry number + 1 of each part (JumpToEntry numbering: the entry table index
//                 minus the header's scene entry base); negative: the part has no seen mark of
//                 its own
#pragma once

#include <cstdint>

namespace qvx {

constexpr char kSceneTableName[] = "spt\\scene.dat";

constexpr int kSceneFileSizeWord = 0;
constexpr int kSceneGroupCountWord = 1;
constexpr int kSceneFirstGroupWord = 2;
constexpr int kSceneHeaderWords = 2;
// The engine reads a size word below this as kSceneDefaultFileSize.
constexpr int32_t kSceneSmallestFileSize = 4;
constexpr int32_t kSceneDefaultFileSize = 16000;

// Inside a group: its scene count, then the records.
constexpr int kSceneGroupCountOffset = 0;
constexpr int kSceneGroupFirstRecordOffset = 1;

// Inside a scene record.
constexpr int kSceneRecordScriptOffset = 0;
constexpr int kSceneRecordPartCountOffset = 1;
constexpr int kSceneRecordFirstPartOffset = 2;

}  // namespace qvx
