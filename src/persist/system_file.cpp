#include "persist/system_file.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include "persist/save_folder.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"
#include "platform/random_source.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

using namespace sysfile;

struct BlockInfo {
  size_t offset;
  size_t size;
  uint32_t id;
  const char* name;
};

// The ten blocks in file order. Every block starts with its size, its id, 8 reserved bytes and its
// name padded with spaces to 15 characters and a zero.
constexpr BlockInfo kBlocks[kBlockCount] = {
    {kFileInfoOffset, kFileInfoSize, 0, "FILE INFO"},    {kSystemDataOffset, kSystemDataSize, 1, "SYSTEM DATA"},
    {kMesFlagOffset, kMesFlagSize, 5, "MES FLAG"},       {kSystemVarOffset, kSystemVarSize, 6, "SYSTEMVAR"},
    {kCgFlagOffset, kCgFlagSize, 7, "CGFLAG"},           {kSceneFlagOffset, kSceneFlagSize, 8, "SCENEFLAG"},
    {kFilmFlagOffset, kFilmFlagSize, 9, "FILMFLAG"},     {kVoiceFlagOffset, kVoiceFlagSize, 10, "VOICEFLAG"},
    {kMovieFlagOffset, kMovieFlagSize, 11, "MOVIEFLAG"}, {kMusicFlagOffset, kMusicFlagSize, 12, "MUSICFLAG"},
};

constexpr bool BlocksAreContiguous() {
  size_t next = 0;
  for (const BlockInfo& block : kBlocks) {
    if (block.offset != next) return false;
    next += block.size;
  }
  return next == kFileSize;
}
static_assert(BlocksAreContiguous(), "the system file blocks must lie back to back");

constexpr size_t kBlockNameOffset = 16;
constexpr size_t kBlockNameSize = 16;
constexpr size_t kBlockCountOffset = kFileInfoOffset + kBlockHeaderSize;
// The settings record: the SYSTEM DATA block after its header.
constexpr size_t kSettingsBegin = kSystemDataOffset + kBlockHeaderSize;
constexpr size_t kGameWideVariables = 100;
constexpr size_t kVoiceEntries = 256;
constexpr size_t kMusicEntries = 256;
constexpr int32_t kMaxMusicCount = 9999;
// A real system file is under 64 KB; anything far larger is not one.
constexpr size_t kMaxFileBytes = 16u << 20;

constexpr char kFileName[] = "sysfile";
constexpr char kShippedDefault[] = "sav\\sysfile.org";

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void WriteU32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

void WriteI32(std::vector<uint8_t>* image, size_t offset, int32_t value) {
  WriteU32(image->data() + offset, static_cast<uint32_t>(value));
}

void BlockName(const BlockInfo& block, uint8_t out[kBlockNameSize]) {
  std::memset(out, ' ', kBlockNameSize - 1);
  out[kBlockNameSize - 1] = 0;
  std::memcpy(out, block.name, std::strlen(block.name));
}

// Length of CP932 text cut to at most `maxBytes` bytes, stopping at a zero byte and never inside a
// double-byte character.
size_t CutCp932Length(std::string_view text, size_t maxBytes) {
  size_t end = 0;
  while (end < text.size() && text[end] != '\0') {
    size_t width = IsCp932LeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + width > maxBytes) break;
    if (width == 2 && (end + 1 >= text.size() || text[end + 1] == '\0')) break;  // a lone lead byte
    end += width;
  }
  return end;
}

// Where each present block lies in a file that passed the checks.
struct BlockSpan {
  size_t fileOffset = 0;
  size_t size = 0;
};

// The name in a block header as a writer meant it: the bytes before the first zero byte, without the
// trailing spaces. Files pad the name with spaces, with zero bytes, or with both.
std::string_view NameInHeader(const uint8_t* field) {
  const char* text = reinterpret_cast<const char*>(field);
  size_t length = strnlen(text, kBlockNameSize);
  while (length > 0 && text[length - 1] == ' ') --length;
  return std::string_view(text, length);
}

// Bytes from a file in a form fit for a log line: printable ASCII as it is, anything else as \xNN.
std::string PrintableBytes(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out.push_back(c);
    } else {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
  }
  return out;
}

// Checks a file image before anything is taken from it and finds where its blocks lie. The blocks
// are found by position and size, as the format is read: block i starts where block i - 1 ends. A
// block may be shorter than its place in the image (its missing tail keeps the defaults) or longer
// (the excess is skipped), as files of other versions can be. Damage, which refuses the file: a
// block shorter than its header, one that runs past the end of the file, a block count of 0. A
// block id or name other than the standard one, or a block count above ten (the ten known blocks are
// read, anything after them is left alone), is only reported in `warnings`.
bool CheckFile(const uint8_t* data, size_t size, int* blockCount, BlockSpan spans[kBlockCount],
               std::vector<std::string>* warnings, std::string* why) {
  size_t position = 0;
  int count = 1;
  for (int i = 0; i < count; ++i) {
    const BlockInfo& block = kBlocks[i];
    if (size - position < kBlockHeaderSize) {
      *why = std::string("the file ends inside the header of block ") + block.name;
      return false;
    }
    const uint8_t* header = data + position;
    uint64_t declared = ReadU32(header);
    size_t minimum = i == 0 ? kBlockCountOffset + 4 : kBlockHeaderSize;
    if (declared < minimum) {
      *why = std::string("block ") + block.name + " is shorter than its header";
      return false;
    }
    if (declared > size - position) {
      *why = std::string("block ") + block.name + " runs past the end of the file";
      return false;
    }
    const uint32_t id = ReadU32(header + 4);
    if (id != block.id) {
      warnings->push_back(std::string("block ") + block.name + " has id " + std::to_string(id) + " instead of " +
                          std::to_string(block.id));
    }
    const std::string_view name = NameInHeader(header + kBlockNameOffset);
    if (name != block.name) {
      warnings->push_back(std::string("block ") + block.name + " is named \"" + PrintableBytes(name) + "\"");
    }
    if (i == 0) {
      const uint32_t n = ReadU32(header + kBlockHeaderSize);
      if (n < 1) {
        *why = "the block count is 0";
        return false;
      }
      if (n > static_cast<uint32_t>(kBlockCount)) {
        warnings->push_back("the block count is " + std::to_string(n) + "; the " + std::to_string(kBlockCount) +
                            " known blocks are read");
      }
      count = static_cast<int>(std::min(n, static_cast<uint32_t>(kBlockCount)));
    }
    spans[i].fileOffset = position;
    spans[i].size = static_cast<size_t>(declared);
    position += static_cast<size_t>(declared);
  }
  *blockCount = count;
  return true;
}

// R(S): the script count rounded up to a power of two from 4 (counts of 1 and 2 stay).
int RoundScripts(int scripts) {
  if (scripts <= 2) return scripts;
  for (int r : {4, 8, 16, 32, 64, 128}) {
    if (r >= scripts) return r;
  }
  return 256;
}

// Q(C): the picture-list count rounded up to 5 times a power of two (counts of 1 and 2 stay).
int RoundPictureLists(int lists) {
  if (lists <= 2) return lists;
  for (int q : {5, 10, 20, 40, 80, 160}) {
    if (q >= lists) return q;
  }
  return 320;
}

// Bit `bit` of the bit array whose block starts at `blockOffset` (u32 words, little-endian: bit b is
// bit b % 8 of byte b / 8).
bool BitInBlock(size_t blockOffset, size_t blockSize, int64_t bit, size_t* byte, uint8_t* mask) {
  if (bit < 0 || static_cast<uint64_t>(bit) >= (blockSize - kBlockHeaderSize) * 8) return false;
  *byte = blockOffset + kBlockHeaderSize + static_cast<size_t>(bit / 8);
  *mask = static_cast<uint8_t>(1u << (bit % 8));
  return true;
}

std::string FolderForMessage(const std::string& folder) {
  std::optional<std::string> cp932 = Utf8ToCp932(folder);
  return cp932 ? *cp932 : folder;
}

void ShowSystemFileError(const std::string& folder, const char* tailUtf8) {
  std::string text = Cp932FromUtf8Literal("システムファイル:") + FolderForMessage(folder) + "\\" + kFileName + ".sav" +
                     Cp932FromUtf8Literal(tailUtf8);
  ShowMessageBox(text, "Error");
}

}  // namespace

CCommonSystemFile::CCommonSystemFile(Clock* clock) : clock_(clock) {
  Reset();
  ComputeFlagLayout();
}

CCommonSystemFile::~CCommonSystemFile() = default;

void CCommonSystemFile::SetScriptCount(int count) { layout_.scriptCount = std::clamp(count, 2, 256); }

void CCommonSystemFile::SetPictureListCount(int count) {
  layout_.pictureListCount = std::clamp(count, 1, 256);
  layout_.movieGroupCount = layout_.pictureListCount;
}

void CCommonSystemFile::ComputeFlagLayout() {
  int r = RoundScripts(layout_.scriptCount);
  layout_.messageFlagsPerScript = 262144 / r;
  layout_.sceneFlagsPerScript = 131072 / r;
  int c = layout_.pictureListCount;
  if (c == 1) {
    layout_.pictureFlagsPerList = 8192;
  } else if (c == 2) {
    layout_.pictureFlagsPerList = 4096;
  } else {
    layout_.pictureFlagsPerList = 10240 / RoundPictureLists(c);
  }
  layout_.movieFlagsPerGroup = (256 / layout_.movieGroupCount) * 32;
}

LocalDateTime CCommonSystemFile::Now() const {
  if (clock_ != nullptr) return clock_->LocalTime();
  return SystemClock().LocalTime();
}

void CCommonSystemFile::WriteDateTime(std::vector<uint8_t>* image) const {
  LocalDateTime now = Now();
  const int values[8] = {now.year, now.month, now.day, now.weekday, now.hour, now.minute, now.second, now.millisecond};
  for (int i = 0; i < 8; ++i) WriteI32(image, kSaveDateTime + 4 * static_cast<size_t>(i), values[i]);
}

void CCommonSystemFile::Reset() {
  image_.assign(kFileSize, 0);
  for (const BlockInfo& block : kBlocks) {
    uint8_t* header = image_.data() + block.offset;
    WriteU32(header, static_cast<uint32_t>(block.size));
    WriteU32(header + 4, block.id);
    BlockName(block, header + kBlockNameOffset);
  }
  WriteU32(image_.data() + kBlockCountOffset, kBlockCount);

  WriteDateTime(&image_);
  WriteI32(&image_, 136, 800);
  WriteI32(&image_, 140, 600);
  WriteI32(&image_, 144, 16);
  const int32_t stored[8] = {30, 70, 60, 80, 60, 80, 70, 80};
  for (size_t i = 0; i < 8; ++i) WriteI32(&image_, 160 + 4 * i, stored[i]);
  WriteI32(&image_, 192, 1);
  WriteI32(&image_, 196, 1);
  WriteI32(&image_, kMessageSpeed, 2);
  WriteI32(&image_, kMusicVolume, 90);
  WriteI32(&image_, kVoiceVolume, 90);
  WriteI32(&image_, kSoundVolume, 90);
  WriteI32(&image_, kMovieVolume, 90);
  WriteI32(&image_, kMusicSwitch, 1);
  WriteI32(&image_, kVoiceSwitch, 1);
  WriteI32(&image_, kSoundSwitch, 1);
  WriteI32(&image_, kMovieSwitch, 1);
  WriteI32(&image_, kSoundVoiceVolume, 90);
  WriteI32(&image_, kSoundVoiceSwitch, 1);
  WriteI32(&image_, kParams400 + 4 * 20, 2);  // parameter 420
  WriteI32(&image_, kParams400 + 4 * 22, 2);  // parameter 422
  SetText(kFontName, kFontNameSize, Cp932FromUtf8Literal("ＭＳ ゴシック"));
}

bool CCommonSystemFile::LoadFromBytes(const uint8_t* data, size_t size) {
  lastLoadError_.clear();
  lastLoadWarnings_.clear();
  int count = 0;
  BlockSpan spans[kBlockCount];
  if (data == nullptr) size = 0;
  if (!CheckFile(data, size, &count, spans, &lastLoadWarnings_, &lastLoadError_)) {
    lastLoadWarnings_.clear();
    return false;
  }

  Reset();
  for (int i = 0; i < count; ++i) {
    // Only the data is taken: the headers in memory stay those of the full-size blocks, so the next
    // save writes a file that reads back the same way whatever sizes this one declared.
    const BlockInfo& block = kBlocks[i];
    size_t take = std::min(spans[i].size, block.size) - kBlockHeaderSize;
    std::memcpy(image_.data() + block.offset + kBlockHeaderSize, data + spans[i].fileOffset + kBlockHeaderSize, take);
  }
  WriteU32(image_.data() + kBlockCountOffset, kBlockCount);
  TerminateNames();
  return true;
}

void CCommonSystemFile::TerminateNames() {
  const std::pair<size_t, size_t> fields[] = {
      {kFamilyName, kNameSize}, {kGivenName, kNameSize}, {kFontName, kFontNameSize}};
  for (auto [offset, size] : fields) SetText(offset, size, GetText(offset, size));
}

std::string CCommonSystemFile::FilePath() const { return SaveFolder().GetSaveFolder() + "/" + kFileName + ".sav"; }

bool CCommonSystemFile::Load(bool showError) {
  Reset();
  setAsideBeforeSave_ = false;
  const std::string path = FilePath();
  std::vector<uint8_t> bytes;
  ReadStatus status = ReadWholeFile(path, &bytes, kMaxFileBytes);
  std::string source = path;
  bool inSaveFolder = true;
  if (status == ReadStatus::kNotFound) {
    // No system file yet: the game may ship a first one.
    if (std::optional<std::string> shipped = ResolveDataPath(kShippedDefault)) {
      status = ReadWholeFile(*shipped, &bytes, kMaxFileBytes);
      source = *shipped;
      inSaveFolder = false;
    }
  }

  if (status == ReadStatus::kNotFound) {
    if (showError) ShowSystemFileError(SaveFolder().GetSaveFolder(), "が見つかりません");
    Save(false);
    return false;
  }
  if (status == ReadStatus::kError) {
    if (inSaveFolder) {
      // The file is there but cannot be read (permissions, an I/O error, a folder in its place). It
      // may still hold the player's data, so it is not replaced: the game runs on the defaults, and
      // the next save moves the file aside before writing.
      LogError("the system file %s cannot be read; running on the default settings", NativeText(path).c_str());
      setAsideBeforeSave_ = true;
    } else {
      LogError("the shipped system file %s cannot be read; starting from the defaults", NativeText(source).c_str());
      Save(false);
    }
    return false;
  }
  if (!LoadFromBytes(bytes.data(), bytes.size())) {
    LogWarning("the system file %s is damaged (%s); starting from the defaults", NativeText(source).c_str(),
               lastLoadError_.c_str());
    if (inSaveFolder) {
      std::string aside = MoveFileAside(path);
      if (!aside.empty()) LogWarning("the damaged system file was kept as %s", NativeText(aside).c_str());
    }
    Save(false);
    return false;
  }
  if (!lastLoadWarnings_.empty()) {
    std::string all;
    for (const std::string& warning : lastLoadWarnings_) all += (all.empty() ? "" : "; ") + warning;
    LogWarning("the system file %s: %s; read by position and size", NativeText(source).c_str(), all.c_str());
  }
  return true;
}

bool CCommonSystemFile::Save(bool showError) {
  const std::string path = FilePath();
  // The new image is prepared aside: a failed save leaves the one in memory exactly as it was.
  std::vector<uint8_t> next = image_;
  WriteU32(next.data() + kBlockCountOffset, kBlockCount);
  WriteDateTime(&next);
  int32_t counter = static_cast<int32_t>(ReadU32(next.data() + kSaveCounter));
  if (counter < INT32_MAX) WriteI32(&next, kSaveCounter, counter + 1);

  bool ok = true;
  if (setAsideBeforeSave_) {
    std::string aside = MoveFileAside(path);
    if (!aside.empty()) {
      LogWarning("the unreadable system file was kept as %s", NativeText(aside).c_str());
      setAsideBeforeSave_ = false;
    } else {
      std::vector<uint8_t> probe;
      if (ReadWholeFile(path, &probe, kMaxFileBytes) == ReadStatus::kNotFound) {
        setAsideBeforeSave_ = false;
      } else {
        ok = false;
      }
    }
  }
  if (ok) ok = WriteFileAtomically(path, next);
  if (!ok) {
    if (showError) ShowSystemFileError(SaveFolder().GetSaveFolder(), "がsaveできませんでした");
    return false;
  }
  image_ = std::move(next);
  return true;
}

void CCommonSystemFile::GetWindowPosition(int* x, int* y) const {
  *x = GetInt(kWindowX);
  *y = GetInt(kWindowY);
}

void CCommonSystemFile::SetPictureFlag(int list, int index) {
  if (list < 0 || list >= layout_.pictureListCount || index < 0 || index >= layout_.pictureFlagsPerList) return;
  size_t byte;
  uint8_t mask;
  if (BitInBlock(kCgFlagOffset, kCgFlagSize, int64_t{list} * layout_.pictureFlagsPerList + index, &byte, &mask)) {
    image_[byte] |= mask;
  }
}

bool CCommonSystemFile::GetPictureFlag(int list, int index) const {
  if (list < 0 || list >= layout_.pictureListCount || index < 0 || index >= layout_.pictureFlagsPerList) {
    return false;
  }
  size_t byte;
  uint8_t mask;
  return BitInBlock(kCgFlagOffset, kCgFlagSize, int64_t{list} * layout_.pictureFlagsPerList + index, &byte, &mask) &&
         (image_[byte] & mask) != 0;
}

void CCommonSystemFile::SetSceneReplayFlag(int script, int index) {
  if (script < 0 || script >= layout_.scriptCount || index < 0 || index >= layout_.sceneFlagsPerScript) return;
  size_t byte;
  uint8_t mask;
  if (BitInBlock(kFilmFlagOffset, kFilmFlagSize, int64_t{script} * layout_.sceneFlagsPerScript + index, &byte, &mask)) {
    image_[byte] |= mask;
  }
}

bool CCommonSystemFile::GetSceneReplayFlag(int script, int index) const {
  if (script < 0 || script >= layout_.scriptCount || index < 0 || index >= layout_.sceneFlagsPerScript) {
    return false;
  }
  size_t byte;
  uint8_t mask;
  return BitInBlock(kFilmFlagOffset, kFilmFlagSize, int64_t{script} * layout_.sceneFlagsPerScript + index, &byte,
                    &mask) &&
         (image_[byte] & mask) != 0;
}

void CCommonSystemFile::SetMessageRead(int script, int index) {
  if (script < 0 || script >= layout_.scriptCount || index < 0 || index >= layout_.messageFlagsPerScript) return;
  size_t byte;
  uint8_t mask;
  if (BitInBlock(kMesFlagOffset, kMesFlagSize, int64_t{script} * layout_.messageFlagsPerScript + index, &byte, &mask)) {
    image_[byte] |= mask;
  }
}

bool CCommonSystemFile::IsMessageRead(int script, int index) const {
  if (script < 0 || script >= layout_.scriptCount || index < 0 || index >= layout_.messageFlagsPerScript) {
    return false;
  }
  size_t byte;
  uint8_t mask;
  return BitInBlock(kMesFlagOffset, kMesFlagSize, int64_t{script} * layout_.messageFlagsPerScript + index, &byte,
                    &mask) &&
         (image_[byte] & mask) != 0;
}

void CCommonSystemFile::SetMovieFlag(int group, int index) {
  if (group < 0 || group >= layout_.movieGroupCount || index < 0 || index >= layout_.movieFlagsPerGroup) return;
  size_t byte;
  uint8_t mask;
  if (BitInBlock(kMovieFlagOffset, kMovieFlagSize, int64_t{group} * layout_.movieFlagsPerGroup + index, &byte, &mask)) {
    image_[byte] |= mask;
  }
}

bool CCommonSystemFile::GetMovieFlag(int group, int index) const {
  if (group < 0 || group >= layout_.movieGroupCount || index < 0 || index >= layout_.movieFlagsPerGroup) {
    return false;
  }
  size_t byte;
  uint8_t mask;
  return BitInBlock(kMovieFlagOffset, kMovieFlagSize, int64_t{group} * layout_.movieFlagsPerGroup + index, &byte,
                    &mask) &&
         (image_[byte] & mask) != 0;
}

void CCommonSystemFile::SetVoiceHeard(int character) {
  if (character < 0 || static_cast<size_t>(character) >= kVoiceEntries) return;
  uint8_t* entry = image_.data() + kVoiceFlagOffset + kBlockHeaderSize + 4 * static_cast<size_t>(character);
  WriteU32(entry, ReadU32(entry) | 1u);
}

bool CCommonSystemFile::IsVoiceHeard(int character) const {
  if (character < 0 || static_cast<size_t>(character) >= kVoiceEntries) return false;
  return ReadU32(image_.data() + kVoiceFlagOffset + kBlockHeaderSize + 4 * static_cast<size_t>(character)) != 0;
}

void CCommonSystemFile::CountMusic(int song) {
  if (song < 0 || static_cast<size_t>(song) >= kMusicEntries) return;
  int32_t count = GetMusicCount(song);
  if (count >= kMaxMusicCount) return;
  WriteI32(&image_, kMusicFlagOffset + kBlockHeaderSize + 4 * static_cast<size_t>(song), count + 1);
}

bool CCommonSystemFile::IsMusicHeard(int song) const { return GetMusicCount(song) > 0; }

int CCommonSystemFile::GetMusicCount(int song) const {
  if (song < 0 || static_cast<size_t>(song) >= kMusicEntries) return 0;
  return static_cast<int32_t>(
      ReadU32(image_.data() + kMusicFlagOffset + kBlockHeaderSize + 4 * static_cast<size_t>(song)));
}

void CCommonSystemFile::CreateUniqueId(bool keepExisting) {
  uint8_t* id = image_.data() + kUniqueId;
  if (keepExisting && std::any_of(id, id + 16, [](uint8_t b) { return b != 0; })) return;
  if (RandomUuid(id)) return;
  // No random source: the local time as eight 16-bit values.
  LocalDateTime now = Now();
  const int values[8] = {now.year, now.month, now.day, now.hour, now.minute, now.second, now.millisecond, now.weekday};
  for (int i = 0; i < 8; ++i) {
    id[2 * i] = static_cast<uint8_t>(values[i]);
    id[2 * i + 1] = static_cast<uint8_t>(values[i] >> 8);
  }
}

int32_t CCommonSystemFile::GetInt(size_t fileOffset) const {
  if (fileOffset < kSettingsBegin || fileOffset > kSystemDataEnd - 4) return 0;
  return static_cast<int32_t>(ReadU32(image_.data() + fileOffset));
}

void CCommonSystemFile::SetInt(size_t fileOffset, int32_t value) {
  if (fileOffset < kSettingsBegin || fileOffset > kSystemDataEnd - 4) return;
  WriteI32(&image_, fileOffset, value);
}

std::string CCommonSystemFile::GetText(size_t fileOffset, size_t fieldSize) const {
  if (fieldSize == 0 || fileOffset < kSettingsBegin || fileOffset > kSystemDataEnd ||
      fieldSize > kSystemDataEnd - fileOffset) {
    return std::string();
  }
  const char* field = reinterpret_cast<const char*>(image_.data() + fileOffset);
  return std::string(field, strnlen(field, fieldSize));
}

void CCommonSystemFile::SetText(size_t fileOffset, size_t fieldSize, std::string_view textCp932) {
  if (fieldSize == 0 || fileOffset < kSettingsBegin || fileOffset > kSystemDataEnd ||
      fieldSize > kSystemDataEnd - fileOffset) {
    return;
  }
  size_t length = CutCp932Length(textCp932, fieldSize - 1);
  uint8_t* field = image_.data() + fileOffset;
  std::memcpy(field, textCp932.data(), length);
  std::memset(field + length, 0, fieldSize - length);
}

int32_t CCommonSystemFile::GetGameWideVariable(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= kGameWideVariables) return 0;
  return static_cast<int32_t>(
      ReadU32(image_.data() + kSystemVarOffset + kBlockHeaderSize + 4 * static_cast<size_t>(index)));
}

void CCommonSystemFile::SetGameWideVariable(int index, int32_t value) {
  if (index < 0 || static_cast<size_t>(index) >= kGameWideVariables) return;
  WriteI32(&image_, kSystemVarOffset + kBlockHeaderSize + 4 * static_cast<size_t>(index), value);
}

}  // namespace qvx
