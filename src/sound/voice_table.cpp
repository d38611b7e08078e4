/*
 * Looks up voices in a character's table, writes tables, and caches each code's table bytes so
 * that a .vtb file is read only on its first successful use. Lookups compare names ignoring ASCII
 * case and take a voice's length from the following entry's offset.
 */
#include "sound/voice_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/text_codec.h"
#include "sound/vaw_format.h"

namespace qvx {
std::optional<VoiceLocation> FindVoiceInTable(const std::vector<uint8_t>& table, std::string_view name) {
  // An empty name is refused, so the end mark's empty name can never be matched.
  if (name.empty() || name.size() > vtb::kNameSize) return std::nullopt;
  // Trailing bytes short of a whole entry are ignored.
  const size_t count = table.size() / vtb::kEntrySize;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = table.data() + i * vtb::kEntrySize;
    size_t length = 0;
    while (length < vtb::kNameSize && entry[length] != 0) ++length;
    if (!EqualsIgnoringAsciiCase(std::string_view(reinterpret_cast<const char*>(entry), length), name)) continue;
    VoiceLocation location;
    location.offset = ReadU32(entry + vtb::kOffsetField);
    // The next entry's offset ends the voice, so offsets 100 then 350 give a length of 250. The
    // last entry has no next entry and keeps −1.
    if (i + 1 < count) {
      uint32_t next = ReadU32(entry + vtb::kEntrySize + vtb::kOffsetField);
      if (next < location.offset) return std::nullopt;
      location.length = next - location.offset;
    }
    return location;
  }
  return std::nullopt;
}

std::vector<uint8_t> WriteVoiceTable(const std::vector<std::pair<std::string, uint32_t>>& entries) {
  // The zero fill pads short names; names longer than 8 are cut to 8.
  std::vector<uint8_t> out(entries.size() * vtb::kEntrySize, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* entry = out.data() + i * vtb::kEntrySize;
    std::memcpy(entry, entries[i].first.data(), std::min(entries[i].first.size(), vtb::kNameSize));
    WriteU32(entry + vtb::kOffsetField, entries[i].second);
  }
  return out;
}

const std::vector<uint8_t>* VoiceTableCache::Get(std::string_view code) {
  for (const Table& table : tables_) {
    if (EqualsIgnoringAsciiCase(table.code, code)) return &table.bytes;
  }
  // A full cache returns null without reading. A failed read is not stored, so it is tried again
  // on the next call.
  if (tables_.size() >= kMaxTables) return nullptr;
  std::optional<std::string> path = ResolveDataPath("cdvaw\\" + std::string(code) + ".vtb");
  if (!path) return nullptr;
  std::vector<uint8_t> bytes;
  if (ReadWholeFile(*path, &bytes, kMaxTableBytes) != ReadStatus::kOk) return nullptr;
  tables_.push_back(Table{std::string(code), std::move(bytes)});
  return &tables_.back().bytes;
}

}  // namespace qvx
