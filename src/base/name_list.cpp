/*
 * Holds list tokens in a flat, zero-filled array of 128-byte slots, each a NUL-terminated token,
 * with count_ slots in use out of capacity_. Load reads a data file, unmasks it and passes the
 * bytes to LoadFromBytes, which splits them at white space, commas and NULs and grows the array as
 * it fills. Lookups scan the slots linearly; settings are key and value pairs at even and odd
 * positions. The editing methods zero the slots they drop, and SaveLines writes the tokens back as
 * comma-separated lines. CSetupList and CBasicSetup each load one list from an init .xtx file.
 */
#include "base/name_list.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <unordered_map>

#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

// A default list takes 1000 slots, or 128000 bytes; a full list gains 100 slots at a time.
constexpr int kDefaultSlots = 1000;
constexpr int kGrowSlots = 100;
// The slot array stays addressable with int positions and below 2 GiB.
constexpr int kMaxSlots = INT_MAX / kTokenSlotSize;
// SetToken keeps one byte less than a loaded token may have.
constexpr size_t kMaxSetTokenLength = kMaxTokenLength - 1;

// Box texts, CP932.
constexpr const char kCaptionFileNotFound[] = "file not found";
constexpr const char kCaptionSizeError[] = "ftell";
constexpr const char kCaptionError[] = "ERROR";
constexpr const char kCaptionSaveOpenError[] = "save open error";
// "namelistエラー"
constexpr const char kSizeErrorPrefix[] = "namelist\x83\x47\x83\x89\x81\x5b";
// "メモリー不足にゃ"
constexpr const char kOutOfMemoryText[] = "\x83\x81\x83\x82\x83\x8a\x81\x5b\x95\x73\x91\xab\x82\xc9\x82\xe1";
// "変数の長さに問題がありますにゃ"
constexpr const char kTokenLengthText[] =
    "\x95\xcf\x90\x94\x82\xcc\x92\xb7\x82\xb3\x82\xc9\x96\xe2\x91\xe8\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x82"
    "\xc9\x82\xe1";

// Only tab, LF, CR and space count as white space; other control bytes stay part of a token.
bool IsWhiteSpace(uint8_t b) { return b == 0x09 || b == 0x0A || b == 0x0D || b == 0x20; }
bool EndsToken(uint8_t b) { return IsWhiteSpace(b) || b == ',' || b == 0x00; }

bool TokensEqual(std::string_view token, std::string_view name, bool ignoreCase) {
  return ignoreCase ? EqualsIgnoringCaseCp932(token, name) : token == name;
}

}  // namespace

CNameList::CNameList() : CNameList(kDefaultSlots) {}

CNameList::CNameList(int slots) {
  // Clamped to 1..kMaxSlots, so a zero, negative or huge request still gives an addressable array;
  // 0 gives one slot.
  capacity_ = std::clamp(slots, 1, kMaxSlots);
  slots_.resize(static_cast<size_t>(capacity_) * kTokenSlotSize);
}

CNameList::~CNameList() = default;

bool CNameList::Grow(int extraSlots) {
  if (extraSlots <= 0) return true;
  // Compared in 64 bits, so the sum cannot overflow int before the check.
  if (static_cast<int64_t>(capacity_) + extraSlots > kMaxSlots) return false;
  try {
    // A resize that throws leaves slots_ unchanged, and capacity_ is raised only after it
    // succeeds.
    slots_.resize(static_cast<size_t>(capacity_ + extraSlots) * kTokenSlotSize, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  capacity_ += extraSlots;
  return true;
}

bool CNameList::EnsureCapacity(int slots) {
  if (slots <= capacity_) return true;
  int64_t missing = static_cast<int64_t>(slots) - capacity_;
  // Rounds the shortfall up to whole steps of 100: with capacity 1000 and 1001 slots wanted,
  // missing is 1 and extra is 100.
  int64_t extra = (missing + kGrowSlots - 1) / kGrowSlots * kGrowSlots;
  // Near the limit the rounding is dropped and only the exact shortfall is asked for; Grow may
  // still refuse it.
  if (capacity_ + extra > kMaxSlots) extra = missing;
  return Grow(static_cast<int>(extra));
}

bool CNameList::Load(std::string_view name, bool masked, bool quiet) {
  std::FILE* file = OpenDataFile(name, "rb");
  if (file == nullptr) {
    if (!quiet) ShowMessageBox(name, kCaptionFileNotFound);
    return false;
  }
  long size = -1;
  // The size comes from seeking to the end; an ftell error leaves it at -1 and takes the error
  // branch.
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    int error = errno;
    std::string text = std::string(kSizeErrorPrefix) + " error=" + std::to_string(error) + ":" + std::string(name) +
                       " size=" + std::to_string(size);
    ShowMessageBox(text, kCaptionSizeError);
    std::fclose(file);
    return false;
  }
  // An empty file returns before LoadFromBytes, so the count and the modified flag stay as they
  // were.
  if (size == 0) {
    std::fclose(file);
    return true;
  }
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(static_cast<size_t>(size));
  } catch (const std::exception&) {
    std::fclose(file);
    ShowMessageBox(kOutOfMemoryText, kCaptionError);
    return false;
  }
  // Only the bytes actually read are unmasked and parsed.
  size_t bytesRead = std::fread(buffer.data(), 1, buffer.size(), file);
  std::fclose(file);
  if (masked) {
    for (size_t i = 0; i < bytesRead; ++i) buffer[i] ^= kListMask;
  }
  if (!LoadFromBytes(buffer.data(), bytesRead)) ShowMessageBox(kTokenLengthText, kCaptionError);
  return true;
}

bool CNameList::LoadFromBytes(const uint8_t* data, size_t size, size_t* stopOffset) {
  bool complete = true;
  size_t p = 0;
  while (p < size) {
    // At most one comma before a token; a NUL byte counts as a comma (stepping over nothing there
    // would read empty tokens from the same place for ever).
    if (data[p] == ',' || data[p] == 0x00) ++p;
    while (p < size && IsWhiteSpace(data[p])) ++p;
    if (p >= size) break;
    // Only one comma is skipped before each token, so two in a row give an empty token: "a,,b"
    // reads as "a", "" and "b".
    size_t end = p;
    while (end < size && !EndsToken(data[end])) ++end;
    size_t length = end - p;
    // A token of 128 bytes or more, or a failure to make room, ends the reading, and the offset
    // where that token starts is recorded.
    if (length > static_cast<size_t>(kMaxTokenLength) || !EnsureCapacity(count_ + 1)) {
      complete = false;
      if (stopOffset != nullptr) *stopOffset = p;
      break;
    }
    // The length is at most 127 here, so the terminating NUL always fits inside the 128-byte slot.
    char* slot = Slot(count_);
    std::memcpy(slot, data + p, length);
    slot[length] = '\0';
    ++count_;
    p = end;
    if (count_ == capacity_) Grow(kGrowSlots);  // on failure the next token stops the reading
  }
  // Clears the first byte of every unused slot, so no text past the count reads as a token.
  for (int i = count_; i < capacity_; ++i) Slot(i)[0] = '\0';
  modified_ = 0;
  return complete;
}

const char* CNameList::GetToken(int position) const {
  if (position < 0 || position >= count_) return nullptr;
  return Slot(position);
}

namespace {

// Bounded by the slot size, so a slot with no NUL in it still ends after 128 bytes.
std::string_view SlotText(const char* slot) { return std::string_view(slot, strnlen(slot, kTokenSlotSize)); }

}  // namespace

int CNameList::FindKey(std::string_view key) const {
  // Keys sit at even positions with their values in the following odd ones; a key in the last
  // position, with no value after it, is never matched, and case is ignored in CP932.
  for (int i = 0; i + 1 < count_; i += 2) {
    std::string_view token = SlotText(Slot(i));
    if (!token.empty() && EqualsIgnoringCaseCp932(token, key)) return i;
  }
  return -1;
}

int CNameList::FindRow(std::string_view name, int stride, bool ignoreCase, int start) const {
  if (stride <= 0) return -1;
  // Positions advance by stride and the result is a row number: with stride 3 and start 1, a match
  // at position 7 is row 2.
  for (int64_t p = std::max(start, 0); p < count_; p += stride) {
    std::string_view token = SlotText(Slot(static_cast<int>(p)));
    if (!token.empty() && TokensEqual(token, name, ignoreCase)) return static_cast<int>(p / stride);
  }
  return -1;
}

int CNameList::FindToken(std::string_view name, int start, bool backward) const {
  if (count_ == 0 || name.empty()) return -1;
  int p = start;
  // An out-of-range start begins at the last token when searching backward or at 0 when searching
  // forward; the search wraps around and visits each token once.
  if (p < 0 || p >= count_) p = backward ? count_ - 1 : 0;
  for (int visited = 0; visited < count_; ++visited) {
    if (SlotText(Slot(p)) == name) return p;
    if (backward) {
      p = p == 0 ? count_ - 1 : p - 1;
    } else {
      p = p + 1 == count_ ? 0 : p + 1;
    }
  }
  return -1;
}

int CNameList::FindExact(std::string_view name, int step, int start) const {
  if (count_ == 0) return -1;
  // A negative step walks backward, the loop ends once the position leaves 0..count-1, and a zero
  // step checks only the start.
  for (int64_t p = start; p >= 0 && p < count_; p += step) {
    if (SlotText(Slot(static_cast<int>(p))) == name) return static_cast<int>(p);
    if (step == 0) break;
  }
  return -1;
}

bool CNameList::AddToken(std::string_view text) {
  if (text.empty() || text.size() > static_cast<size_t>(kMaxTokenLength)) {
    ShowMessageBox(kTokenLengthText, kCaptionError);
    return false;
  }
  // The text may be a token of this list: take it before growing moves the slots.
  char copy[kTokenSlotSize] = {};
  std::memcpy(copy, text.data(), text.size());
  if (!EnsureCapacity(count_ + 1)) return false;
  // The whole zero-padded slot is copied, so the token gets its NUL and no old bytes remain after
  // it.
  std::memcpy(Slot(count_), copy, kTokenSlotSize);
  ++count_;
  // Growing as soon as the last slot is used keeps a free slot ahead of the count.
  if (count_ == capacity_) Grow(kGrowSlots);
  return true;
}

bool CNameList::SetToken(int position, std::string_view text) {
  // Positions below kMaxSlots keep position + 1 from overflowing in EnsureCapacity.
  if (position < 0 || position >= kMaxSlots) return false;
  // A position beyond the slots grows them: nothing is written past the array.
  // The text may be a token of this list: take it before growing moves the slots.
  char copy[kTokenSlotSize] = {};
  // Longer text is cut without error: a 200-byte text keeps its first 126 bytes.
  std::memcpy(copy, text.data(), std::min(text.size(), kMaxSetTokenLength));
  if (!EnsureCapacity(position + 1)) return false;
  std::memcpy(Slot(position), copy, kTokenSlotSize);
  // Slots skipped between the old count and this position become empty tokens.
  if (position >= count_) count_ = position + 1;
  modified_ = 1;
  return true;
}

void CNameList::InsertTokens(int position, int n) {
  if (n <= 0) return;
  // Clamped to 0..count, so inserting at or past the count appends; a list that cannot grow is
  // left unchanged without any report.
  position = std::clamp(position, 0, count_);
  if (static_cast<int64_t>(count_) + n > kMaxSlots || !EnsureCapacity(count_ + n)) return;
  // memmove is needed because the ranges overlap: with count 5, position 2 and n 3, tokens 2..4
  // move to 5..7 and slots 2..4 are zeroed.
  std::memmove(Slot(position + n), Slot(position), static_cast<size_t>(count_ - position) * kTokenSlotSize);
  std::memset(Slot(position), 0, static_cast<size_t>(n) * kTokenSlotSize);
  count_ += n;
}

void CNameList::RemoveTokens(int position, int n) {
  if (position < 0 || position >= count_ || n <= 0) return;
  // n is cut to the tokens that exist: with count 5, position 3 and n 10, two tokens are removed.
  n = std::min(n, count_ - position);
  std::memmove(Slot(position), Slot(position + n), static_cast<size_t>(count_ - position - n) * kTokenSlotSize);
  // The vacated tail is zeroed to keep the slots past the count empty.
  std::memset(Slot(count_ - n), 0, static_cast<size_t>(n) * kTokenSlotSize);
  count_ -= n;
}

void CNameList::SetCount(int count) {
  count = std::max(count, 0);
  if (count > count_) {
    if (!EnsureCapacity(count)) return;  // the slots beyond count_ are already empty
  } else if (count < count_) {
    std::memset(Slot(count), 0, static_cast<size_t>(count_ - count) * kTokenSlotSize);
  }
  count_ = count;
}

int CNameList::FindFirstDuplicate() const {
  // Maps each text to its first position, and the smallest first position of any repeated text is
  // kept: for "b,a,a,b", the repeat of "a" gives 1, then the repeat of "b" lowers it to 0.
  std::unordered_map<std::string_view, int> firstSeen;
  int first = -1;
  for (int i = 0; i < count_; ++i) {
    std::string_view token = SlotText(Slot(i));
    if (token.empty()) continue;
    auto [it, inserted] = firstSeen.emplace(token, i);
    if (!inserted && (first < 0 || it->second < first)) first = it->second;
  }
  return first;
}

bool CNameList::SaveLines(std::string_view name, int perLine, bool trailingComma, bool masked) {
  std::string text;
  // With 7 tokens and perLine 5 this writes a line of 5 and a line of 2; Save5 ends both lines
  // with a comma, while Save2 puts commas only between tokens.
  for (int i = 0; i < count_; i += perLine) {
    int n = std::min(perLine, count_ - i);
    for (int k = 0; k < n; ++k) {
      text += SlotText(Slot(i + k));
      if (k + 1 < n || trailingComma) text += ',';
    }
    text += "\r\n";
  }
  if (masked) {
    for (char& c : text) c = static_cast<char>(c ^ kListMask);
  }
  std::FILE* file = OpenDataFile(name, "wb");
  if (file == nullptr) {
    ShowMessageBox(name, kCaptionSaveOpenError);
    return false;
  }
  // A short write or a failed close counts as failure, and the modified flag then stays set.
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) != 0) ok = false;
  if (!ok) {
    LogError("list not written completely: \"%s\"", std::string(name).c_str());
    return false;
  }
  modified_ = 0;
  return true;
}

bool CNameList::Save2(std::string_view name, bool masked) { return SaveLines(name, 2, false, masked); }

bool CNameList::Save5(std::string_view name, bool masked) { return SaveLines(name, 5, true, masked); }

bool CNameList::GetSettingInt(int* out, std::string_view key) const {
  int position = FindKey(key);
  if (position < 0) return false;
  // FindKey returns only keys that have a following token, so the value position always lies
  // inside the list.
  if (out != nullptr) *out = ParseSettingInt(GetToken(position + 1));
  return true;
}

bool CNameList::GetSettingString(std::string* out, std::string_view key) const {
  int position = FindKey(key);
  if (position < 0) return false;
  if (out != nullptr) *out = GetToken(position + 1);
  return true;
}

int ParseSettingInt(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t value = 0;
  // The negative limit is 2147483648, so "-2147483648" reads as INT_MIN while "99999999999" clamps
  // to 2147483647.
  const int64_t limit = negative ? -static_cast<int64_t>(INT_MIN) : INT_MAX;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = std::min(value * 10 + (*p - '0'), limit);  // saturates: later digits cannot bring it back
  }
  return static_cast<int>(negative ? -value : value);
}

std::FILE* OpenDataFile(std::string_view name, const char* mode) {
  std::optional<std::string> path = ResolveDataPath(name);
  if (!path) return nullptr;
  return OpenFile(*path, mode);
}

// CSetupList

namespace {

std::string SetupListName(std::string_view baseName) { return "init\\" + std::string(baseName) + ".xtx"; }

int SlotsForPairs(int pairs) {
  // Two slots per pair, clamped to 1..kMaxSlots: 500 pairs give 1000 slots and 0 pairs give 1.
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(pairs) * 2, 1, kMaxSlots));
}

}  // namespace

CSetupList::~CSetupList() = default;

void CSetupList::ReleaseList() {
  // The current pointer is dropped only when it points at the owned list; a list set with SetList
  // stays current.
  if (current_ == owned_.get()) current_ = nullptr;
  owned_.reset();
}

bool CSetupList::LoadSetup(std::string_view baseName, int pairs) {
  // The owned list is created on the first load and reused afterwards, so a later load appends to
  // the tokens already read.
  if (!owned_) owned_ = std::make_unique<CNameList>(SlotsForPairs(pairs));
  bool loaded = owned_->Load(SetupListName(baseName));
  // The owned list becomes current even when loading fails, replacing any list set with SetList.
  current_ = owned_.get();
  return loaded;
}

bool CSetupList::GetSettingInt(int* out, std::string_view key) const {
  return current_ != nullptr && current_->GetSettingInt(out, key);
}

bool CSetupList::GetSettingString(std::string* out, std::string_view key) const {
  return current_ != nullptr && current_->GetSettingString(out, key);
}

// CBasicSetup

CBasicSetup::~CBasicSetup() = default;

bool CBasicSetup::LoadSetup(std::string_view baseName, int pairs) {
  // As in CSetupList, the list is created once, and loading again appends to it.
  if (!list_) list_ = std::make_unique<CNameList>(SlotsForPairs(pairs));
  return list_->Load(SetupListName(baseName));
}

bool CBasicSetup::GetSettingInt(int* out, std::string_view key) const {
  return list_ != nullptr && list_->GetSettingInt(out, key);
}

bool CBasicSetup::GetSettingString(std::string* out, std::string_view key) const {
  return list_ != nullptr && list_->GetSettingString(out, key);
}

}  // namespace qvx
