// Reads arbitrary bytes as a list file and runs every kind of lookup on the result.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/name_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvx::CNameList list(16);
  list.LoadFromBytes(data, size);
  const int count = list.GetCount();
  if (count > list.GetCapacity()) __builtin_trap();

  for (int i = 0; i < count; ++i) {
    const char* token = list.GetToken(i);
    if (token == nullptr || std::strlen(token) > static_cast<size_t>(qvx::kMaxTokenLength)) __builtin_trap();
  }
  if (list.GetToken(count) != nullptr || list.GetToken(-1) != nullptr) __builtin_trap();

  // Look up the first few tokens by every route; each must find a position that holds them.
  for (int i = 0; i < count && i < 8; ++i) {
    std::string name = list.GetToken(i);
    int key = list.FindKey(name);
    if (key >= 0 && (key % 2 != 0 || key + 1 >= count)) __builtin_trap();
    int exact = list.FindExact(name);
    if (exact < 0 || exact > i) __builtin_trap();
    if (!name.empty()) {
      if (list.FindToken(name, i, (i & 1) != 0) < 0) __builtin_trap();
      if (list.FindRow(name, 1, false) > i) __builtin_trap();
      list.FindRow(name, 3, true, i);
    }
    int value = -1;
    list.GetSettingInt(&value, name);
    std::string text;
    list.GetSettingString(&text, name);
    qvx::ParseSettingInt(list.GetToken(i));
  }
  list.FindFirstDuplicate();

  // Editing keeps the list consistent.
  if (count > 0) {
    list.SetToken(count + 3, list.GetToken(0));
    list.InsertTokens(count / 2, 2);
    list.RemoveTokens(1, 3);
    if (list.GetCount() > list.GetCapacity()) __builtin_trap();
  }
  return 0;
}
