// Picture packs: a .gtb index (base names and data offsets) beside a .gpk data file holding the .dwq
// images back to back. Packs are grouped by kind (the start of a picture's name) and level; a higher
// level overrides a lower one.
//
// .gtb layout, little-endian:
//   count N (int32) | N name offsets (int32, from the start of the name area) |
//   N data offsets (int32, into the .gpk) | name area: NUL-terminated names
// Names are meant to be sorted and data offsets ascending; an index that strays from that is used as
// it stands and searched by the same bisection the format's writers rely on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

inline constexpr size_t kPackCountOffset = 0;
inline constexpr size_t kPackTableOffset = 4;      // name offsets, then data offsets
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
  // Bytes up to the nearest higher data offset in the index; nullopt for the entries at the highest
  // offset, whose size is not recorded (they run to the end of the data file).
  std::optional<uint32_t> size;
  // The data offset lies outside the pack data: the entry keeps its place in the search but is never
  // found, so the picture comes from a lower level or its loose file.
  bool outsidePack = false;
};

// What an index holds that its format does not expect. The index is used all the same; the loader
// reports this once.
struct PackIndexReport {
  int namesOutOfOrder = 0;  // a name that sorts before the name of the entry ahead of it
  int repeatedNames = 0;    // a name an earlier entry also has
  int emptyNames = 0;
  int offsetsBackwards = 0;  // a data offset below the one of the entry ahead of it
  int refusedEntries = 0;    // name outside the name area, or data outside the pack data
  int unreachableNames = 0;  // usable names the lookup does not find (out of order)

  bool Clean() const;
  std::string Describe() const;
};

class PackIndex {
 public:
  // Checks the index. Refused as a whole (nullopt with a reason): more than kPackMaxIndexBytes, a
  // count below 1, tables longer than the file, or not one usable entry. An entry whose name does
  // not lie NUL-terminated inside the name area is left out; an entry whose data offset is past
  // 2 GiB, or (when `dataBytes`, the size of the .gpk, is known) not below the end of the data, is
  // kept in its place but never found. Names out of order, repeated or empty and data offsets going
  // backwards are allowed and counted in report().
  static std::optional<PackIndex> Parse(std::vector<uint8_t> bytes, std::string* error,
                                        std::optional<uint64_t> dataBytes = std::nullopt);

  // Entries kept, in index order.
  int count() const { return static_cast<int>(kept_.size()); }
  PackEntry entry(int index) const;
  // The entry holding a base name (already lowered), or -1. The search bisects the entries as the
  // format's own lookup does, so a sorted index finds every name and an unsorted one finds what
  // that lookup finds; an entry outside the pack data is never returned.
  int Find(std::string_view baseName) const;
  const PackIndexReport& report() const { return report_; }

 private:
  std::string_view NameAt(int index) const;
  uint32_t DataOffsetAt(int index) const;
  bool IsOutside(uint32_t dataOffset) const;

  std::vector<uint8_t> bytes_;
  size_t nameArea_ = 0;                     // file offset of the name area
  size_t dataTable_ = 0;                    // file offset of the data offsets
  std::vector<uint32_t> kept_;              // table positions of the kept entries
  std::vector<uint32_t> offsetsAscending_;  // distinct data offsets of the usable entries
  std::optional<uint64_t> dataBytes_;
  PackIndexReport report_;
};

// Builds a pack from (name, .dwq image) pairs. Names are CP932, the form the engine looks pictures
// up in; each is cut to its base name and lowered as PackBaseName does, and the entries are sorted
// in unsigned byte order of those names. Names equal after lowering are refused. Returns false with
// a reason (UTF-8 text).
struct PackBuildInput {
  std::string name;  // CP932
  std::vector<uint8_t> image;
};
bool BuildPack(std::vector<PackBuildInput> entries, std::vector<uint8_t>* index, std::vector<uint8_t>* data,
               std::string* error);

}  // namespace qvx
