// Picture packs: a .gtb index (sorted base names and data offsets) beside a .gpk data file holding
// the .dwq images back to back. Packs are grouped by kind (the start of a picture's name) and level;
// a higher level overrides a lower one.
//
// .gtb layout, little-endian:
//   count N (int32) | N name offsets (int32, from the start of the name area) |
//   N data offsets (int32, into the .gpk) | name area: NUL-terminated names
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

inline constexpr size_t kPackCountOffset = 0;
inline constexpr size_t kPackTableOffset = 4;  // name offsets, then data offsets
inline constexpr size_t kPackEntryTableBytes = 8;  // per entry: name offset + data offset
inline constexpr int kPackSlotCount = 10;
inline constexpr size_t kPackMaxNameBytes = 254;  // longest base name a pack entry may hold
// An index larger than this is refused (a damaged count could otherwise ask for anything).
inline constexpr size_t kPackMaxIndexBytes = size_t{64} << 20;

// The pack kind of a slot (empty for unused slots 6..9).
std::string_view PackKindOfSlot(int slot);
// The slot whose prefix starts the name, ignoring ASCII case ("ta", "bg", "ev", "sys\sc", "sys\sm",
// "sys", in that order); -1 when none does.
int SelectPackSlot(std::string_view name);
// The part after the last '\' (a byte >= 0x80 starts a two-byte character whose second byte is
// never a separator), ASCII letters lowered. nullopt when longer than kPackMaxNameBytes.
std::optional<std::string> PackBaseName(std::string_view name);
// "dwq\<kind><level>.gtb" and "dwq\<kind><level>.gpk".
std::string PackIndexName(int slot, int level);
std::string PackDataName(int slot, int level);

struct PackEntry {
  std::string_view name;
  uint32_t dataOffset = 0;
  // Bytes up to the next entry; nullopt for the last entry, whose size is not recorded.
  std::optional<uint32_t> size;
};

class PackIndex {
 public:
  // Checks the whole index: a count of at least 1 whose tables fit the file, every name inside the
  // name area, NUL-terminated, 1..kPackMaxNameBytes bytes, names in strictly ascending byte order,
  // data offsets ascending. Returns nullopt with a reason otherwise.
  static std::optional<PackIndex> Parse(std::vector<uint8_t> bytes, std::string* error);

  int count() const { return count_; }
  PackEntry entry(int index) const;
  // Binary search of a base name (already lowered); the entry index or -1.
  int Find(std::string_view baseName) const;

 private:
  std::vector<uint8_t> bytes_;
  int count_ = 0;
};

// Builds a pack from (name, .dwq image) pairs: names are lowered (ASCII) and sorted, duplicates
// after lowering are refused. Returns false with a reason.
struct PackBuildInput {
  std::string name;
  std::vector<uint8_t> image;
};
bool BuildPack(std::vector<PackBuildInput> entries, std::vector<uint8_t>* index, std::vector<uint8_t>* data,
               std::string* error);

}  // namespace qvx
