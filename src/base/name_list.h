// Text list files: a game's setup lists and name tables, read into fixed 128-byte token slots.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/zeroed_memory.h"

namespace qvx {

// XOR mask of masked lists and masked saves.
constexpr uint8_t kListMask = 0x5A;
constexpr int kTokenSlotSize = 128;
constexpr int kMaxTokenLength = kTokenSlotSize - 1;

class CNameList {
 public:
  CNameList();                    // 1000 slots
  explicit CNameList(int slots);  // at least one slot
  virtual ~CNameList();

  // Appends the tokens of a data file (a CP932 data name, resolved against the game folder).
  // False when the file cannot be read (a box names it unless quiet). A token longer than 127 bytes
  // shows a box and ends the reading; the tokens before it stay and the result is still true.
  bool Load(std::string_view name, bool masked = false, bool quiet = false);
  // Appends the tokens of bytes already in memory (a file's contents, unmasked), without boxes.
  // False when a token longer than 127 bytes (or a list too large to hold) ended the reading; then
  // `stopOffset`, when given, receives the offset of the token that was not taken.
  bool LoadFromBytes(const uint8_t* data, size_t size, size_t* stopOffset = nullptr);

  int GetCount() const { return count_; }
  int GetCapacity() const { return capacity_; }
  // Token text, or nullptr outside 0..count-1. Valid while the list lives and is not changed.
  const char* GetToken(int position) const;

  int FindKey(std::string_view key) const;
  int FindRow(std::string_view name, int stride, bool ignoreCase, int start = 0) const;
  int FindToken(std::string_view name, int start = -1, bool backward = false) const;
  int FindExact(std::string_view name, int step = 1, int start = 0) const;

  // Editing. AddToken refuses an empty text or one longer than 127 bytes (with the length box).
  // SetToken keeps at most 126 bytes, grows the slots when the position lies beyond them, raises the
  // count to cover the position and sets the modified flag. InsertTokens adds empty tokens before a
  // position, RemoveTokens drops tokens, SetCount cuts or extends with empty tokens. FindFirstDuplicate
  // gives the first position whose (non-empty) token occurs again later, or -1.
  bool AddToken(std::string_view text);
  bool SetToken(int position, std::string_view text);
  void InsertTokens(int position, int n);
  void RemoveTokens(int position, int n);
  void SetCount(int count);
  int FindFirstDuplicate() const;

  // Writes count/2 lines of "a,b\r\n" (Save2) or count/5 lines of "a,b,c,d,e,\r\n" (Save5); a final
  // incomplete line is written too, with the tokens it has.
  bool Save2(std::string_view name, bool masked = false);
  bool Save5(std::string_view name, bool masked = false);

  bool IsModified() const { return modified_ != 0; }
  void SetModified(bool modified) { modified_ = modified ? 1 : 0; }

  // Setting reads: false and `out` untouched when the key is missing.
  bool GetSettingInt(int* out, std::string_view key) const;
  bool GetSettingString(std::string* out, std::string_view key) const;

 private:
  // Adds zero-filled slots; false when the list cannot get that large.
  bool Grow(int extraSlots);
  bool EnsureCapacity(int slots);
  bool SaveLines(std::string_view name, int perLine, bool trailingComma, bool masked);
  char* Slot(int position) { return slots_.data() + static_cast<size_t>(position) * kTokenSlotSize; }
  const char* Slot(int position) const { return slots_.data() + static_cast<size_t>(position) * kTokenSlotSize; }

  int capacity_ = 0;
  int count_ = 0;
  std::vector<char, ZeroedAllocator<char>> slots_;  // zeroes; a list rarely fills its slots
  int modified_ = 0;
};

// Parses a setting value like atoi but without its undefined overflow: leading blanks, an optional
// sign, decimal digits; anything else ends the number; out-of-range values clamp to the int range;
// no digits (or a null text) gives 0.
int ParseSettingInt(const char* text);

// Opens a data file by its CP932 name (resolved against the game folder). For a write mode on a
// read-only file, the read-only attribute is cleared and the open tried once more.
std::FILE* OpenDataFile(std::string_view name, const char* mode);

// Owner of one list, loaded from "init\<base>.xtx"; lookups read the current list, which may be
// borrowed from elsewhere.
class CSetupList {
 public:
  CSetupList() = default;
  virtual ~CSetupList();
  virtual void ReleaseList();

  bool LoadSetup(std::string_view baseName, int pairs = 500);
  void SetList(const CNameList* list) { current_ = list; }
  const CNameList* GetList() const { return current_; }
  bool GetSettingInt(int* out, std::string_view key) const;
  bool GetSettingString(std::string* out, std::string_view key) const;

 private:
  const CNameList* current_ = nullptr;
  std::unique_ptr<CNameList> owned_;
};

class CBasicSetup {
 public:
  CBasicSetup() = default;
  virtual ~CBasicSetup();

  bool LoadSetup(std::string_view baseName, int pairs = 500);
  const CNameList* GetList() const { return list_.get(); }
  bool GetSettingInt(int* out, std::string_view key) const;
  bool GetSettingString(std::string* out, std::string_view key) const;

 private:
  std::unique_ptr<CNameList> list_;
};

}  // namespace qvx
