/*
 * Names and locates pictures in pack files: a ".gtb" index of names and data offsets paired with a
 * ".gpk" data file, one pair per slot and level. SelectPackSlot picks the slot from a picture
 * name's prefix, and PackBaseName reduces the name to the lower-cased key the index stores.
 * PackIndex::Parse checks an index, keeps the entries whose name lies inside it, and counts
 * defects into a report, including names that Find's bisection cannot reach. BuildPack writes both
 * files in the layout Parse reads.
 */
#include "graphics/picture_pack.h"

#include <algorithm>
#include <cstring>

#include "platform/text_codec.h"

namespace qvx {
namespace {

// Kind and selecting prefix of each slot.
struct PackSlot {
  std::string_view kind;
  std::string_view prefix;
};
// The first matching prefix wins, so "sys\sc" and "sys\sm" must come before "sys": "sys\sc01"
// selects slot 3, not slot 5. Entries with an empty prefix are never selected.
constexpr PackSlot kPackSlots[kPackSlotCount] = {
    {"ta", "ta"}, {"bg", "bg"}, {"ev", "ev"}, {"sc", "sys\\sc"}, {"sm", "sys\\sm"}, {"sys", "sys"}, {}, {}, {}, {},
};

// Little-endian, as AppendU32 writes it.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void AppendU32(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
  out->push_back(static_cast<uint8_t>(v >> 16));
  out->push_back(static_cast<uint8_t>(v >> 24));
}

}  // namespace

// True only when every counter is zero.
bool PackIndexReport::Clean() const {
  return namesOutOfOrder == 0 && repeatedNames == 0 && emptyNames == 0 && offsetsBackwards == 0 &&
         refusedEntries == 0 && unreachableNames == 0;
}

std::string PackIndexReport::Describe() const {
  std::string text;
  // Zero counts are skipped, so a clean report gives empty text; one repeated name and two empty
  // names give "1 repeated name, 2 empty names".
  auto add = [&](int n, const char* one, const char* many) {
    if (n == 0) return;
    if (!text.empty()) text += ", ";
    text += std::to_string(n) + " " + (n == 1 ? one : many);
  };
  add(namesOutOfOrder, "name out of order", "names out of order");
  add(repeatedNames, "repeated name", "repeated names");
  add(emptyNames, "empty name", "empty names");
  add(offsetsBackwards, "data offset below the one before it", "data offsets below the one before them");
  add(refusedEntries, "entry outside the index or the pack data (not used)",
      "entries outside the index or the pack data (not used)");
  add(unreachableNames, "name the lookup cannot reach (read from a lower level or a loose file)",
      "names the lookup cannot reach (read from a lower level or a loose file)");
  return text;
}

std::string_view PackKindOfSlot(int slot) {
  // A slot out of range gives an empty kind.
  return slot >= 0 && slot < kPackSlotCount ? kPackSlots[slot].kind : std::string_view();
}

int SelectPackSlot(std::string_view name) {
  for (int slot = 0; slot < kPackSlotCount; ++slot) {
    std::string_view prefix = kPackSlots[slot].prefix;
    if (prefix.empty() || name.size() < prefix.size()) continue;
    bool same = true;
    // Only the name side is lowered, so the stored prefixes must be lower case; "BG012" selects
    // "bg".
    for (size_t i = 0; i < prefix.size() && same; ++i) same = LowerAscii(name[i]) == prefix[i];
    if (same) return slot;
  }
  return -1;
}

std::optional<std::string> PackBaseName(std::string_view name) {
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      // A byte of 0x80 or above is taken as a lead byte, so a trail byte of 0x5C is not mistaken
      // for a separator.
      ++i;  // second byte of a two-byte character
    } else if (c == '\\') {
      start = i + 1;
    }
  }
  // The part after the last backslash: "bg\Room01" gives "room01".
  std::string base(name.substr(std::min(start, name.size())));
  // The length is checked before lowering; too long gives no name at all.
  if (base.size() > kPackMaxNameBytes) return std::nullopt;
  for (size_t i = 0; i < base.size(); ++i) {
    if (static_cast<unsigned char>(base[i]) >= 0x80) {
      // Trail bytes are skipped so they are never lowered.
      ++i;
    } else {
      base[i] = LowerAscii(base[i]);
    }
  }
  return base;
}

std::string PackIndexName(int slot, int level) {
  // Slot 1 at level 2 gives "dwq\bg2.gtb".
  return "dwq\\" + std::string(PackKindOfSlot(slot)) + std::to_string(level) + ".gtb";
}

std::string PackDataName(int slot, int level) {
  return "dwq\\" + std::string(PackKindOfSlot(slot)) + std::to_string(level) + ".gpk";
}

std::optional<PackIndex> PackIndex::Parse(std::vector<uint8_t> bytes, std::string* error,
                                          std::optional<uint64_t> dataBytes) {
  auto fail = [&](const char* reason) {
    *error = reason;
    return std::nullopt;
  };
  if (bytes.size() > kPackMaxIndexBytes) return fail("index file too large");
  if (bytes.size() < kPackTableOffset) return fail("index shorter than its count");
  // Read as signed 32-bit, so a count with the top bit set is negative and refused.
  const int64_t count = static_cast<int32_t>(ReadU32(bytes.data() + kPackCountOffset));
  if (count < 1) return fail("index count is zero or negative");
  // The two offset tables follow the count, with the NUL-ended names after them; dataTable_ starts
  // right after the name offsets.
  const int64_t nameArea = static_cast<int64_t>(kPackTableOffset) + count * static_cast<int64_t>(kPackEntryTableBytes);
  if (nameArea > static_cast<int64_t>(bytes.size())) return fail("index count larger than the file");

  PackIndex index;
  index.bytes_ = std::move(bytes);
  index.dataBytes_ = dataBytes;
  index.nameArea_ = static_cast<size_t>(nameArea);
  index.dataTable_ = kPackTableOffset + 4 * static_cast<size_t>(count);
  PackIndexReport& report = index.report_;
  const uint8_t* nameOffsets = index.bytes_.data() + kPackTableOffset;
  const size_t areaSize = index.bytes_.size() - static_cast<size_t>(nameArea);
  const uint8_t* area = index.bytes_.data() + nameArea;
  index.kept_.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t nameOffset = ReadU32(nameOffsets + 4 * i);
    // A name must start inside the name area and end with a NUL there. Entries refused here are
    // left out of kept_, which NameAt and DataOffsetAt go through.
    if (nameOffset >= areaSize || std::memchr(area + nameOffset, 0, areaSize - nameOffset) == nullptr) {
      ++report.refusedEntries;
      continue;
    }
    index.kept_.push_back(static_cast<uint32_t>(i));
  }

  std::vector<uint32_t> usable;  // positions in kept_
  for (int i = 0; i < index.count(); ++i) {
    const std::string_view name = index.NameAt(i);
    const uint32_t dataOffset = index.DataOffsetAt(i);
    // An entry whose data is outside is still kept, so Find can meet its name; entry() marks it
    // outsidePack and Find then returns -1.
    if (index.IsOutside(dataOffset)) {
      ++report.refusedEntries;
    } else {
      usable.push_back(static_cast<uint32_t>(i));
      index.offsetsAscending_.push_back(dataOffset);
    }
    if (name.empty()) ++report.emptyNames;
    // Order checks compare neighbouring kept entries.
    if (i > 0 && name < index.NameAt(i - 1)) ++report.namesOutOfOrder;
    if (i > 0 && dataOffset < index.DataOffsetAt(i - 1)) ++report.offsetsBackwards;
  }
  if (usable.empty()) return fail("no entry lies inside the index and the pack data");
  // Sorted, distinct offsets let entry() take each size as the distance to the next higher offset:
  // with offsets 0, 500 and 1200, the entry at 500 is 700 bytes.
  std::sort(index.offsetsAscending_.begin(), index.offsetsAscending_.end());
  index.offsetsAscending_.erase(std::unique(index.offsetsAscending_.begin(), index.offsetsAscending_.end()),
                                index.offsetsAscending_.end());

  std::vector<uint32_t> byName(index.count());
  for (size_t i = 0; i < byName.size(); ++i) byName[i] = static_cast<uint32_t>(i);
  auto name = [&](uint32_t i) { return index.NameAt(static_cast<int>(i)); };
  std::sort(byName.begin(), byName.end(), [&](uint32_t a, uint32_t b) { return name(a) < name(b); });
  for (size_t i = 1; i < byName.size(); ++i) {
    // Counted on a sorted copy, so three equal names count as 2.
    if (name(byName[i]) == name(byName[i - 1])) ++report.repeatedNames;
  }
  for (uint32_t i : usable) {
    // A usable name for which Find returns -1, whether through bad order or because the match it
    // lands on lies outside the data.
    if (index.Find(index.NameAt(static_cast<int>(i))) < 0) ++report.unreachableNames;
  }
  return index;
}

std::string_view PackIndex::NameAt(int index) const {
  const size_t position = kept_[static_cast<size_t>(index)];
  const uint32_t nameOffset = ReadU32(bytes_.data() + kPackTableOffset + 4 * position);
  // Runs to the NUL that Parse found inside the name area.
  return std::string_view(reinterpret_cast<const char*>(bytes_.data() + nameArea_ + nameOffset));
}

uint32_t PackIndex::DataOffsetAt(int index) const {
  return ReadU32(bytes_.data() + dataTable_ + 4 * static_cast<size_t>(kept_[static_cast<size_t>(index)]));
}

bool PackIndex::IsOutside(uint32_t dataOffset) const {
  // Offsets above INT32_MAX are always outside; the data size is checked only when it is known.
  return dataOffset > static_cast<uint32_t>(INT32_MAX) || (dataBytes_ && dataOffset >= *dataBytes_);
}

PackEntry PackIndex::entry(int index) const {
  PackEntry e;
  if (index < 0 || index >= count()) return e;
  e.name = NameAt(index);
  e.dataOffset = DataOffsetAt(index);
  e.outsidePack = IsOutside(e.dataOffset);
  if (!e.outsidePack) {
    auto next = std::upper_bound(offsetsAscending_.begin(), offsetsAscending_.end(), e.dataOffset);
    // The entry with the highest offset has no next one, so its size is left as PackEntry sets it.
    if (next != offsetsAscending_.end()) e.size = *next - e.dataOffset;
  }
  return e;
}

int PackIndex::Find(std::string_view baseName) const {
  // The format's bisection: both ends stay candidates, and the last two entries are each compared.
  const int n = count();
  if (n < 1) return -1;
  // With names a, b, c, d, seeking "d": mid 1 (b) gives lo = 1, mid 2 (c) gives lo = 2, then with
  // two candidates left lo becomes 3 and mid 3 matches.
  int lo = 0, hi = n - 1, mid = (n - 1) / 2;
  for (;;) {
    const int order = baseName.compare(NameAt(mid));  // unsigned byte order, as strcmp
    // A match whose data lies outside gives -1; the search does not go on.
    if (order == 0) return entry(mid).outsidePack ? -1 : mid;
    if (lo >= hi) return -1;
    // With two candidates left, the search steps to the one not yet compared; a further miss ends
    // it at the lo >= hi test.
    if (hi - lo < 2) {
      if (mid == lo) {
        lo = hi;
      } else {
        hi = lo;
      }
    } else if (order > 0) {
      lo = mid;
    } else {
      hi = mid;
    }
    mid = lo + (hi - lo) / 2;
  }
}

bool BuildPack(std::vector<PackBuildInput> entries, std::vector<uint8_t>* index, std::vector<uint8_t>* data,
               std::string* error) {
  if (entries.empty()) {
    *error = "a pack needs at least one picture";
    return false;
  }
  for (PackBuildInput& e : entries) {
    std::optional<std::string> base = PackBaseName(e.name);
    if (!base || base->empty()) {
      *error = "picture name \"" + Cp932ToUtf8(e.name) + "\" is empty or longer than " +
               std::to_string(kPackMaxNameBytes) + " bytes in CP932";
      return false;
    }
    // A NUL would end the name early in the index. A 0x5C byte is no obstacle: after the last
    // separator it can only be the second byte of a double-byte character (ソ, 表).
    if (base->find('\0') != std::string::npos) {
      *error = "picture name \"" + Cp932ToUtf8(e.name) + "\" holds a NUL byte";
      return false;
    }
    // The base name replaces the given one, so duplicates and order are judged on the keys Find
    // compares.
    e.name = *base;
  }
  // Unsigned byte order of the CP932 names: the order the lookup bisects in.
  std::sort(entries.begin(), entries.end(),
            [](const PackBuildInput& a, const PackBuildInput& b) { return a.name < b.name; });
  for (size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].name == entries[i - 1].name) {
      *error =
          "two pictures are named \"" + Cp932ToUtf8(entries[i].name) + "\" (names are compared with A-Z in lower case)";
      return false;
    }
  }
  index->clear();
  data->clear();
  std::vector<uint8_t> names;
  std::vector<uint32_t> nameOffsets, dataOffsets;
  for (const PackBuildInput& e : entries) {
    // Offsets are stored in 32 bits, and Parse refuses any above INT32_MAX.
    if (data->size() + e.image.size() > static_cast<size_t>(INT32_MAX)) {
      *error = "pack data larger than 2 GiB";
      return false;
    }
    nameOffsets.push_back(static_cast<uint32_t>(names.size()));
    names.insert(names.end(), e.name.begin(), e.name.end());
    names.push_back(0);
    dataOffsets.push_back(static_cast<uint32_t>(data->size()));
    data->insert(data->end(), e.image.begin(), e.image.end());
  }
  // Written in the order Parse reads them: count, name offsets, data offsets, then the names.
  AppendU32(index, static_cast<uint32_t>(entries.size()));
  for (uint32_t v : nameOffsets) AppendU32(index, v);
  for (uint32_t v : dataOffsets) AppendU32(index, v);
  index->insert(index->end(), names.begin(), names.end());
  return true;
}

}  // namespace qvx
