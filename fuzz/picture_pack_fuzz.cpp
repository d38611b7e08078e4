// Parses arbitrary bytes as a picture pack index; an accepted index must hold what the lookup
// relies on (sorted names, ascending offsets) and find every one of its names. The same bytes are
// also taken as a picture name for the pack selection and base-name rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/picture_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  std::optional<qvx::PackIndex> index = qvx::PackIndex::Parse(std::vector<uint8_t>(data, data + size), &error);
  if (index) {
    if (index->count() < 1) __builtin_trap();
    std::string_view previous;
    uint32_t previousOffset = 0;
    for (int i = 0; i < index->count(); ++i) {
      qvx::PackEntry e = index->entry(i);
      if (e.name.empty() || e.name.size() > qvx::kPackMaxNameBytes) __builtin_trap();
      if (i > 0 && !(previous < e.name)) __builtin_trap();
      if (e.dataOffset < previousOffset) __builtin_trap();
      if (index->Find(e.name) != i) __builtin_trap();
      if ((i + 1 < index->count()) != e.size.has_value()) __builtin_trap();
      previous = e.name;
      previousOffset = e.dataOffset;
    }
    if (index->Find("") != -1) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }

  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const int slot = qvx::SelectPackSlot(name);
  if (slot < -1 || slot > 5) __builtin_trap();
  std::optional<std::string> base = qvx::PackBaseName(name);
  if (base) {
    if (base->size() > qvx::kPackMaxNameBytes || base->size() > size) __builtin_trap();
    // A base name is its own base name: no separator left, nothing more to lower.
    std::optional<std::string> again = qvx::PackBaseName(*base);
    if (!again || *again != *base) __builtin_trap();
  }
  return 0;
}
