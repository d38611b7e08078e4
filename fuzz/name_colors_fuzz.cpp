// Reads arbitrary bytes as a name colour list and looks every name up, as a window page's name line
// does; a colour is always a 24-bit value and a name's colour is the one of its first entry.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/name_list.h"
#include "scenario/name_colors.h"

namespace {

// The first complete entry (of four tokens) whose name is `name`, or -1.
int FirstEntry(const qvx::CNameList& list, const std::string& name) {
  for (int i = 0; 4 * i + 3 < list.GetCount(); ++i) {
    if (name == list.GetToken(4 * i)) return i;
  }
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qvx;
  CNameList list(4000);
  list.LoadFromBytes(data, size);
  NameColorList colours;
  colours.LoadFrom(list);
  if (!colours.IsLoaded()) __builtin_trap();
  for (int i = 0; i * 4 < list.GetCount(); ++i) {
    const std::string name = list.GetToken(4 * i);
    const int first = FirstEntry(list, name);
    if (colours.Contains(name) != (first >= 0)) __builtin_trap();
    const uint32_t colour = colours.Lookup(name);
    if (first < 0) {
      if (colour != NameColorList::kDefaultColour) __builtin_trap();
      continue;
    }
    uint32_t expected = 0;
    for (int c = 1; c <= 3; ++c) {
      const int value = ParseSettingInt(list.GetToken(4 * first + c));
      expected = expected << 8 | static_cast<uint32_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    }
    if (colour != expected) __builtin_trap();
  }
  if (colours.Lookup("\x01 no such name \x02") != NameColorList::kDefaultColour) __builtin_trap();
  return 0;
}
