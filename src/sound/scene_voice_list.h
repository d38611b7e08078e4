// CSceneVoiceList: the scene replay gallery's list "kiv\sceneVoice.xtx". A token "[..." starts a
// group (a gallery page, up to 100); "@picture" starts an entry (up to 1,000 in all); "#n" sets bit n
// of the entry's flag word; the entry's next token is its voice name ("!" for none) and the tokens
// after it, up to the next entry, are its text lines ("#" tokens are not lines).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace qvx {

class CNameList;

class CSceneVoiceList {
 public:
  static constexpr int kMaxGroups = 100;
  static constexpr int kMaxEntries = 1000;

  CSceneVoiceList();
  ~CSceneVoiceList();

  // Reads the list; a missing file leaves it empty and not loaded.
  bool Load();
  // Takes the tokens of a list already read.
  void Parse(std::unique_ptr<CNameList> list);
  bool IsLoaded() const { return loaded_; }

  int GetGroupCount() const { return static_cast<int>(groups_.size()); }
  int GetEntryCount(int group) const;
  // Null when the group or entry does not exist (or there is no voice, for GetVoiceName).
  const char* GetPictureName(int group, int entry) const;
  const char* GetVoiceName(int group, int entry) const;
  const char* GetTextLine(int group, int entry, int line) const;
  // Tokens of the entry, its opening token included.
  int GetTokenCount(int group, int entry) const;
  uint32_t GetFlags(int group, int entry) const;

 private:
  struct Group {
    int firstEntry = 0;
    int entryCount = 0;
  };
  struct Entry {
    int token = 0;
    uint32_t flags = 0;
  };
  // Index into entries_, or −1.
  int EntryIndex(int group, int entry) const;
  const char* Token(int index) const;

  std::unique_ptr<CNameList> tokens_;
  std::vector<Group> groups_;
  std::vector<Entry> entries_;  // plus the end mark
  bool loaded_ = false;
};

}  // namespace qvx
