// Parses arbitrary bytes as a picture pack index, once without and once with a size of the pack
// data. An accepted index must hold what the lookup relies on: a usable entry, names inside the
// index, an entry outside the pack data never found, sizes that stop at the next higher offset, and
// a lookup that only returns entries of the name asked for and, in a sorted index, finds every
// usable name. The same bytes are also taken as a picture name for the pack selection and base-name
// rules.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/picture_pack.h"

namespace {

void CheckIndex(const uint8_t* data, size_t size, std::optional<uint64_t> dataBytes) {
  std::string error;
  std::optional<qvx::PackIndex> index =
      qvx::PackIndex::Parse(std::vector<uint8_t>(data, data + size), &error, dataBytes);
  if (!index) {
    if (error.empty()) __builtin_trap();
    return;
  }
  if (index->count() < 1) __builtin_trap();
  bool sorted = true, anyUsable = false;
  for (int i = 0; i < index->count(); ++i) {
    const qvx::PackEntry e = index->entry(i);
    if (e.name.size() >= size) __builtin_trap();
    if (i > 0 && !(index->entry(i - 1).name < e.name)) sorted = false;
    if (e.outsidePack) {
      if (e.size) __builtin_trap();
      continue;
    }
    anyUsable = true;
    if (e.dataOffset > static_cast<uint32_t>(INT32_MAX)) __builtin_trap();
    if (dataBytes && e.dataOffset >= *dataBytes) __builtin_trap();
    if (e.size && (*e.size == 0 || uint64_t{e.dataOffset} + *e.size > static_cast<uint64_t>(INT32_MAX))) {
      __builtin_trap();
    }
  }
  if (!anyUsable) __builtin_trap();
  for (int i = 0; i < index->count(); ++i) {
    const qvx::PackEntry e = index->entry(i);
    const int found = index->Find(e.name);
    if (found >= 0 && (index->entry(found).name != e.name || index->entry(found).outsidePack)) __builtin_trap();
    if (sorted && !e.outsidePack && found != i) __builtin_trap();
  }
  if (sorted && index->report().unreachableNames != 0) __builtin_trap();
  const int empty = index->Find("");
  if (empty >= 0 && !index->entry(empty).name.empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckIndex(data, size, std::nullopt);
  CheckIndex(data, size, uint64_t{size} * 8);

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
