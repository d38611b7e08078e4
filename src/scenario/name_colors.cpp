/*
 * Reads a flat token list four tokens at a time into name and colour entries, and answers colour
 * queries by a linear search. When a name appears more than once, Lookup returns the first entry's
 * colour.
 */
#include "scenario/name_colors.h"

#include <algorithm>

#include "base/name_list.h"

namespace qvx {

bool NameColorList::Load(std::string_view fileName) {
  CNameList list;
  // The list is cleared before reading, so a failed Load leaves it empty and not loaded.
  entries_.clear();
  loaded_ = false;
  if (!list.Load(fileName, false, true)) return false;
  LoadFrom(list);
  return true;
}

void NameColorList::LoadFrom(const CNameList& list) {
  entries_.clear();
  auto channel = [&](int position) {
    // Each channel is clamped to 0..255 so it cannot spill into its neighbour's byte; "300" reads
    // as 255.
    return static_cast<uint32_t>(std::clamp(ParseSettingInt(list.GetToken(position)), 0, 255));
  };
  // The i + 3 test leaves out 1 to 3 trailing tokens.
  for (int i = 0; i + 3 < list.GetCount(); i += 4) {
    entries_.push_back({list.GetToken(i), channel(i + 1) << 16 | channel(i + 2) << 8 | channel(i + 3)});
  }
  loaded_ = true;
}

uint32_t NameColorList::Lookup(std::string_view name) const {
  for (const Entry& entry : entries_) {
    if (entry.name == name) return entry.colour;
  }
  return kDefaultColour;
}

bool NameColorList::Contains(std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
}

}  // namespace qvx
