// Reads arbitrary bytes as the scene voice list "kiv\sceneVoice.xtx" and reads every entry back as
// the gallery does: picture, voice, text lines and flags. Counts stay within the list's limits and
// every name handed out is one of the list's tokens.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/name_list.h"
#include "sound/scene_voice_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qvx;
  auto list = std::make_unique<CNameList>(4000);
  list->LoadFromBytes(data, size);
  const int tokens = list->GetCount();
  CSceneVoiceList voices;
  voices.Parse(std::move(list));
  if (!voices.IsLoaded()) __builtin_trap();
  const int groups = voices.GetGroupCount();
  if (groups < 0 || groups > CSceneVoiceList::kMaxGroups) __builtin_trap();
  int total = 0;
  for (int group = -1; group <= groups; ++group) {
    const int entries = voices.GetEntryCount(group);
    if (entries < 0 || ((group < 0 || group == groups) && entries != 0)) __builtin_trap();
    total += entries;
    for (int entry = -1; entry <= entries; ++entry) {
      const bool inside = entry >= 0 && entry < entries;
      const int count = voices.GetTokenCount(group, entry);
      if (count < 0 || count > tokens || (!inside && count != 0)) __builtin_trap();
      const char* picture = voices.GetPictureName(group, entry);
      if ((picture != nullptr) != inside) __builtin_trap();
      if (picture != nullptr && std::strlen(picture) >= static_cast<size_t>(kMaxTokenLength)) __builtin_trap();
      const char* voice = voices.GetVoiceName(group, entry);
      if (voice != nullptr && (count < 2 || voice[0] == '!')) __builtin_trap();
      for (int line = -1; line <= count; ++line) {
        const char* text = voices.GetTextLine(group, entry, line);
        if (text != nullptr && (line < 0 || line + 2 >= count || text[0] == '#')) __builtin_trap();
      }
      voices.GetFlags(group, entry);
    }
  }
  if (total > CSceneVoiceList::kMaxEntries) __builtin_trap();
  return 0;
}
