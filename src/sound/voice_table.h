// Voice tables (".vtb"): one per two-letter character code, listing that character's voices in its
// pack (".vpk"). Each entry is 12 bytes: an 8-byte name (ASCII, zero-padded, not terminated when 8
// long) and the u32 offset of the voice's wave container in the pack. The offset of the next entry
// ends a voice; the table's last entry is that end mark.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvx {

namespace vtb {
constexpr size_t kEntrySize = 12;
constexpr size_t kNameSize = 8;
constexpr size_t kOffsetField = 8;
}  // namespace vtb

struct VoiceLocation {
  uint32_t offset = 0;
  int64_t length = -1;  // −1: runs to the end of the pack
};

// Finds the first entry named `name` (ignoring ASCII case); nullopt when there is none, when the name
// is longer than 8 characters, or when the next entry's offset lies before this one's.
std::optional<VoiceLocation> FindVoiceInTable(const std::vector<uint8_t>& table, std::string_view name);

// Builds a table from names and offsets (the last offset is usually the pack's size, under an empty
// name), for the tools and tests.
std::vector<uint8_t> WriteVoiceTable(const std::vector<std::pair<std::string, uint32_t>>& entries);

// The tables read so far, at most 100 character codes; kept by the wave buffers' shared state.
class VoiceTableCache {
 public:
  static constexpr size_t kMaxTables = 100;
  static constexpr size_t kMaxTableBytes = 12 << 20;

  // The table of a two-letter code, read from "cdvaw\<code>.vtb" on first use. Null when the file
  // cannot be read or the cache is full.
  const std::vector<uint8_t>* Get(std::string_view code);
  size_t GetCount() const { return tables_.size(); }
  void Clear() { tables_.clear(); }

 private:
  struct Table {
    std::string code;
    std::vector<uint8_t> bytes;
  };
  std::vector<Table> tables_;
};

}  // namespace qvx
