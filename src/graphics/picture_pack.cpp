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
constexpr PackSlot kPackSlots[kPackSlotCount] = {
    {"ta", "ta"}, {"bg", "bg"}, {"ev", "ev"}, {"sc", "sys\\sc"}, {"sm", "sys\\sm"}, {"sys", "sys"}, {}, {}, {}, {},
};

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

std::string_view PackKindOfSlot(int slot) {
  return slot >= 0 && slot < kPackSlotCount ? kPackSlots[slot].kind : std::string_view();
}

int SelectPackSlot(std::string_view name) {
  for (int slot = 0; slot < kPackSlotCount; ++slot) {
    std::string_view prefix = kPackSlots[slot].prefix;
    if (prefix.empty() || name.size() < prefix.size()) continue;
    bool same = true;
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
      ++i;  // second byte of a two-byte character
    } else if (c == '\\') {
      start = i + 1;
    }
  }
  std::string base(name.substr(std::min(start, name.size())));
  if (base.size() > kPackMaxNameBytes) return std::nullopt;
  for (size_t i = 0; i < base.size(); ++i) {
    if (static_cast<unsigned char>(base[i]) >= 0x80) {
      ++i;
    } else {
      base[i] = LowerAscii(base[i]);
    }
  }
  return base;
}

std::string PackIndexName(int slot, int level) {
  return "dwq\\" + std::string(PackKindOfSlot(slot)) + std::to_string(level) + ".gtb";
}

std::string PackDataName(int slot, int level) {
  return "dwq\\" + std::string(PackKindOfSlot(slot)) + std::to_string(level) + ".gpk";
}

std::optional<PackIndex> PackIndex::Parse(std::vector<uint8_t> bytes, std::string* error) {
  auto fail = [&](const char* reason) {
    *error = reason;
    return std::nullopt;
  };
  if (bytes.size() > kPackMaxIndexBytes) return fail("index file too large");
  if (bytes.size() < kPackTableOffset) return fail("index shorter than its count");
  const int64_t count = static_cast<int32_t>(ReadU32(bytes.data() + kPackCountOffset));
  if (count < 1) return fail("index count is zero or negative");
  const int64_t nameArea = static_cast<int64_t>(kPackTableOffset) + count * static_cast<int64_t>(kPackEntryTableBytes);
  if (nameArea > static_cast<int64_t>(bytes.size())) return fail("index count larger than the file");
  const uint8_t* nameOffsets = bytes.data() + kPackTableOffset;
  const uint8_t* dataOffsets = nameOffsets + 4 * count;
  const size_t areaSize = bytes.size() - static_cast<size_t>(nameArea);
  const char* area = reinterpret_cast<const char*>(bytes.data() + nameArea);
  std::string_view previousName;
  uint32_t previousData = 0;
  for (int64_t i = 0; i < count; ++i) {
    uint32_t nameOffset = ReadU32(nameOffsets + 4 * i);
    if (nameOffset >= areaSize) return fail("name offset outside the name area");
    const void* nul = std::memchr(area + nameOffset, 0, areaSize - nameOffset);
    if (nul == nullptr) return fail("name not terminated");
    std::string_view name(area + nameOffset, static_cast<size_t>(static_cast<const char*>(nul) - (area + nameOffset)));
    if (name.empty() || name.size() > kPackMaxNameBytes) return fail("name empty or too long");
    if (i > 0 && !(previousName < name)) return fail("names not sorted");
    uint32_t dataOffset = ReadU32(dataOffsets + 4 * i);
    if (dataOffset > static_cast<uint32_t>(INT32_MAX)) return fail("data offset out of range");
    if (i > 0 && dataOffset < previousData) return fail("data offsets not ascending");
    previousName = name;
    previousData = dataOffset;
  }
  PackIndex index;
  index.bytes_ = std::move(bytes);
  index.count_ = static_cast<int>(count);
  return index;
}

PackEntry PackIndex::entry(int index) const {
  PackEntry e;
  if (index < 0 || index >= count_) return e;
  const size_t n = static_cast<size_t>(count_);
  const uint8_t* nameOffsets = bytes_.data() + kPackTableOffset;
  const uint8_t* dataOffsets = nameOffsets + 4 * n;
  const char* area = reinterpret_cast<const char*>(dataOffsets + 4 * n);
  e.name = std::string_view(area + ReadU32(nameOffsets + 4 * static_cast<size_t>(index)));
  e.dataOffset = ReadU32(dataOffsets + 4 * static_cast<size_t>(index));
  if (index + 1 < count_) e.size = ReadU32(dataOffsets + 4 * static_cast<size_t>(index + 1)) - e.dataOffset;
  return e;
}

int PackIndex::Find(std::string_view baseName) const {
  int lo = 0, hi = count_;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (entry(mid).name < baseName) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo < count_ && entry(lo).name == baseName ? lo : -1;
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
      *error = "picture name \"" + e.name + "\" is empty or longer than " + std::to_string(kPackMaxNameBytes) +
               " bytes";
      return false;
    }
    if (base->find('\\') != std::string::npos || base->find('\0') != std::string::npos) {
      *error = "picture name \"" + e.name + "\" cannot be stored";
      return false;
    }
    e.name = *base;
  }
  std::sort(entries.begin(), entries.end(),
            [](const PackBuildInput& a, const PackBuildInput& b) { return a.name < b.name; });
  for (size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].name == entries[i - 1].name) {
      *error = "two pictures are named \"" + entries[i].name + "\" (names are compared in lower case)";
      return false;
    }
  }
  index->clear();
  data->clear();
  std::vector<uint8_t> names;
  std::vector<uint32_t> nameOffsets, dataOffsets;
  for (const PackBuildInput& e : entries) {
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
  AppendU32(index, static_cast<uint32_t>(entries.size()));
  for (uint32_t v : nameOffsets) AppendU32(index, v);
  for (uint32_t v : dataOffsets) AppendU32(index, v);
  index->insert(index->end(), names.begin(), names.end());
  return true;
}

}  // namespace qvx
