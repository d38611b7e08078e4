/*
 * Splits the scene replay gallery's token list into groups and entries by recording, for each
 * entry, the index of the token that starts it. Parse walks the tokens once. Every getter turns a
 * group and entry into an index in entries_ through EntryIndex, then reads tokens relative to that
 * entry's start token. The end mark after the last entry lets GetTokenCount take the difference
 * between one entry and the next.
 */
#include "sound/scene_voice_list.h"

#include <utility>

#include "base/name_list.h"

namespace qvx {
namespace {

constexpr int kFlagBits = 32;

}  // namespace

CSceneVoiceList::CSceneVoiceList() : tokens_(std::make_unique<CNameList>(1)) {}
CSceneVoiceList::~CSceneVoiceList() = default;

bool CSceneVoiceList::Load() {
  auto list = std::make_unique<CNameList>();
  if (!list->Load("kiv\\sceneVoice.xtx", false, true)) {
    groups_.clear();
    entries_.clear();
    loaded_ = false;
    return false;
  }
  Parse(std::move(list));
  return true;
}

void CSceneVoiceList::Parse(std::unique_ptr<CNameList> list) {
  // A null list is replaced by a fresh list built as in the constructor, so tokens_ is never null.
  tokens_ = list ? std::move(list) : std::make_unique<CNameList>(1);
  groups_.clear();
  entries_.clear();
  int counter = 0;
  bool skippingGroup = false;  // past the group limit: its entries are not taken
  const int count = tokens_->GetCount();
  for (int t = 0; t < count; ++t) {
    const char* token = tokens_->GetToken(t);
    if (token == nullptr) continue;
    if (token[0] == '[') {
      if (static_cast<int>(groups_.size()) >= kMaxGroups) {
        skippingGroup = true;
        continue;
      }
      // Entries seen before the first "[" are stored, but no group starts at them, so no getter
      // can reach them.
      if (!groups_.empty()) groups_.back().entryCount = counter;
      groups_.push_back(Group{static_cast<int>(entries_.size()), 0});
      counter = 0;
    } else if (token[0] == '#' && token[1] >= '0' && token[1] <= '9') {
      const int bit = ParseSettingInt(token + 1);
      if (!skippingGroup && !entries_.empty() && bit >= 0 && bit < kFlagBits) entries_.back().flags |= 1u << bit;
    } else if (token[0] == '@') {
      if (skippingGroup || static_cast<int>(entries_.size()) >= kMaxEntries) continue;
      entries_.push_back(Entry{t, 0});
      ++counter;
    }
  }
  if (!groups_.empty()) groups_.back().entryCount = counter;
  // The mark is one past the token count so that, with the subtraction GetTokenCount makes for a
  // group's last entry, the final entry ends at the last token.
  entries_.push_back(Entry{count + 1, 0});  // end mark
  loaded_ = true;
}

int CSceneVoiceList::GetEntryCount(int group) const {
  return group >= 0 && group < GetGroupCount() ? groups_[static_cast<size_t>(group)].entryCount : 0;
}

int CSceneVoiceList::EntryIndex(int group, int entry) const {
  if (entry < 0 || entry >= GetEntryCount(group)) return -1;
  return groups_[static_cast<size_t>(group)].firstEntry + entry;
}

const char* CSceneVoiceList::Token(int index) const { return tokens_->GetToken(index); }

int CSceneVoiceList::GetTokenCount(int group, int entry) const {
  int index = EntryIndex(group, entry);
  if (index < 0) return 0;
  int own = entries_[static_cast<size_t>(index)].token;
  int next = entries_[static_cast<size_t>(index) + 1].token;
  // The last entry of a group ends before the next group's "[" token.
  bool lastOfGroup = entry == GetEntryCount(group) - 1;
  // Example: the 7 tokens "[a" "@p" "v" "x" "[b" "@q" "w" give entries at 1 and 5 and the end mark
  // 8. Entry 0 of group 0 then has 5 − 1 − 1 = 3 tokens, and entry 0 of group 1 has 8 − 5 − 1 = 2.
  return lastOfGroup ? next - own - 1 : next - own;
}

const char* CSceneVoiceList::GetPictureName(int group, int entry) const {
  int index = EntryIndex(group, entry);
  if (index < 0) return nullptr;
  const char* token = Token(entries_[static_cast<size_t>(index)].token);
  return token == nullptr ? nullptr : token + 1;
}

const char* CSceneVoiceList::GetVoiceName(int group, int entry) const {
  if (GetTokenCount(group, entry) < 2) return nullptr;
  const char* token = Token(entries_[static_cast<size_t>(EntryIndex(group, entry))].token + 1);
  return token == nullptr || token[0] == '!' ? nullptr : token;
}

const char* CSceneVoiceList::GetTextLine(int group, int entry, int line) const {
  if (line < 0 || 2 + line >= GetTokenCount(group, entry)) return nullptr;
  const char* token = Token(entries_[static_cast<size_t>(EntryIndex(group, entry))].token + 2 + line);
  return token == nullptr || token[0] == '#' ? nullptr : token;
}

uint32_t CSceneVoiceList::GetFlags(int group, int entry) const {
  int index = EntryIndex(group, entry);
  return index < 0 ? 0 : entries_[static_cast<size_t>(index)].flags;
}

}  // namespace qvx
