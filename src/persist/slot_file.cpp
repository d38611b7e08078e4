/*
 * Saves and loads numbered slot files in the save folder for CCommonDataFile. Settings are bounded
 * once, in the constructor; SaveSlot overlays them and the current time on the caller's image and
 * writes the file atomically. ReadChecked is the shared read path (read the whole file, parse it,
 * run the file-only checks, scale the thumbnail). ReadSlotSummary and LoadSlot build on it and set
 * summary_ from its result, which CheckVersion and IsLoadable read afterwards. lastError_ holds
 * the reason for the latest failure and is cleared when a save or read succeeds.
 */
#include "persist/slot_file.h"

#include <algorithm>

#include "persist/save_folder.h"
#include "persist/slot_codec.h"
#include "persist/slot_thumbnail.h"
#include "platform/file_io.h"
#include "platform/log.h"

namespace qvx {
namespace {

using namespace slotfile;

// Mode ids that CheckVersion treats specially.
constexpr int kModePrintMessage = 10;
constexpr int kModeSelectMessage = 9;

// Byte 0 is the lowest. Example: for version 0x00030201, byte 2 is 3 and byte 1 is 2.
int VersionByte(int32_t version, int byte) { return (static_cast<uint32_t>(version) >> (8 * byte)) & 0xFF; }

}  // namespace

// Each out-of-range setting is logged and corrected instead of refused. For example, a thumbnail
// width of 0 becomes 1, and extension sizes are clamped into 0..kMaxExtensionBytes.
SlotSettings BoundSlotSettings(const SlotSettings& settings) {
  SlotSettings out = settings;
  if (out.headerName.size() > kMaxHeaderNameLength) {
    LogWarning("saveHeaderName \"%s\" is longer than %zu characters and is cut", out.headerName.c_str(),
               kMaxHeaderNameLength);
    out.headerName.resize(kMaxHeaderNameLength);
  }
  if (out.extensionSizes.size() > static_cast<size_t>(kMaxExtensionSections)) {
    LogWarning("extSaveDataNumber %zu is above %d; %d extension sections are saved", out.extensionSizes.size(),
               kMaxExtensionSections, kMaxExtensionSections);
    out.extensionSizes.resize(kMaxExtensionSections);
  }
  for (size_t k = 0; k < out.extensionSizes.size(); ++k) {
    const int64_t size = out.extensionSizes[k];
    const int64_t bounded = std::clamp<int64_t>(size, 0, kMaxExtensionBytes);
    if (bounded != size) {
      LogWarning("extSaveDataSize%zu %lld is outside 0..%lld; %lld bytes are saved", k + 1,
                 static_cast<long long>(size), static_cast<long long>(kMaxExtensionBytes),
                 static_cast<long long>(bounded));
      out.extensionSizes[k] = bounded;
    }
  }
  // The least side here is 1, while the reader accepts 0.
  const int width = std::clamp(out.thumbnailWidth, 1, kMaxThumbnailSide);
  const int height = std::clamp(out.thumbnailHeight, 1, kMaxThumbnailSide);
  if (width != out.thumbnailWidth || height != out.thumbnailHeight) {
    LogWarning("the thumbnail size %d x %d is outside 1..%d; %d x %d is used", out.thumbnailWidth,
               out.thumbnailHeight, kMaxThumbnailSide, width, height);
    out.thumbnailWidth = width;
    out.thumbnailHeight = height;
  }
  return out;
}

CCommonDataFile::CCommonDataFile(const SlotSettings& settings, Clock* clock)
    : settings_(BoundSlotSettings(settings)), clock_(clock) {}

// A negative n gives an empty path, which callers treat as a slot that does not exist. Example:
// slot 3 maps to data3.sav in the save folder.
std::string CCommonDataFile::SlotPath(int n) {
  if (n < 0) return std::string();
  return SaveFolder().GetSaveFolder() + "/data" + std::to_string(n) + ".sav";
}

int CCommonDataFile::SaveSlot(int n, const SlotImage& image) {
  const std::string path = SlotPath(n);
  if (path.empty()) {
    lastError_ = "slot " + std::to_string(n) + " does not exist";
    LogError("cannot save: %s", lastError_.c_str());
    return -1;
  }
  // Header name, version, optional-section flags, extension sizes and thumbnail size always come
  // from the settings, whatever the caller's image holds.
  SlotImage out = image;
  out.headerName = settings_.headerName;
  out.version = settings_.version;
  out.hasExtClass = settings_.useExtClass;
  out.hasCutin = settings_.useCutin;
  out.extensionSizes.assign(settings_.extensionSizes.begin(), settings_.extensionSizes.end());
  out.thumbnail = ScaleThumbnail(image.thumbnail, settings_.thumbnailWidth, settings_.thumbnailHeight);
  // Without a clock, the system clock supplies the save time.
  const LocalDateTime now = clock_ != nullptr ? clock_->LocalTime() : SystemClock().LocalTime();
  out.status.dateTime = {now.year, now.month, now.day, now.weekday, now.hour, now.minute, now.second, now.millisecond};
  out.status.writtenMark = 1;
  // If the write fails, the previous file stays in place and -1 is returned.
  if (!WriteFileAtomically(path, WriteSlotBytes(out))) {
    lastError_ = "slot file " + path + " could not be written";
    LogError("%s; the old slot is kept", lastError_.c_str());
    return -1;
  }
  lastError_.clear();
  return 0;
}

bool CCommonDataFile::ReadChecked(int n, SlotImage* image, bool* missing) {
  *missing = false;
  const std::string path = SlotPath(n);
  std::vector<uint8_t> bytes;
  // An empty path counts as not found, so a negative slot reads as empty rather than damaged.
  const ReadStatus status = path.empty() ? ReadStatus::kNotFound : ReadWholeFile(path, &bytes, kMaxSlotFileBytes);
  if (status == ReadStatus::kNotFound) {
    *missing = true;
    lastError_ = "slot " + std::to_string(n) + " is empty";
    return false;
  }
  std::string why;
  SlotImage read;
  // Any read status other than ok or not-found marks the slot damaged; ReadWholeFile is capped at
  // kMaxSlotFileBytes.
  if (status != ReadStatus::kOk) {
    why = "the file cannot be read (or is larger than " + std::to_string(kMaxSlotFileBytes) + " bytes)";
  } else if (ReadSlotBytes(bytes, &read, &why) && CheckSlotImage(read, &why)) {
    read.thumbnail = ScaleThumbnail(read.thumbnail, settings_.thumbnailWidth, settings_.thumbnailHeight);
    *image = std::move(read);
    lastError_.clear();
    return true;
  }
  lastError_ = "slot file " + path + " is refused: " + why;
  LogWarning("%s", lastError_.c_str());
  return false;
}

void CCommonDataFile::TakeSummary(const SlotImage& image) {
  const SlotGameStatus& s = image.status;
  // The summary is reset first, so no field from an earlier slot survives.
  summary_ = SlotSummary();
  summary_.state = SlotSummary::State::kReadable;
  summary_.version = image.version;
  summary_.mode = s.mode;
  summary_.scriptLayer = s.scriptLayer;
  summary_.dateTime = s.dateTime;
  summary_.gameMonth = s.gameMonth;
  summary_.gameDay = s.gameDay;
  summary_.gameWeekday = s.gameWeekday;
  summary_.specialNumber = s.specialNumber;
  summary_.familyName = SlotTextString(s.familyName);
  summary_.givenName = SlotTextString(s.givenName);
  for (size_t i = 0; i < summary_.comments.size(); ++i) summary_.comments[i] = SlotTextString(s.comments[i]);
  summary_.thumbnail = image.thumbnail;
  summary_.variables = image.variables;
  summary_.extensionSizes = image.extensionSizes;
  summary_.hasExtClass = image.hasExtClass;
  summary_.hasCutin = image.hasCutin;
}

bool CCommonDataFile::ReadSlotSummary(int n) {
  SlotImage image;
  bool missing = false;
  if (!ReadChecked(n, &image, &missing)) {
    summary_ = SlotSummary();
    summary_.state = missing ? SlotSummary::State::kEmpty : SlotSummary::State::kDamaged;
    return false;
  }
  TakeSummary(image);
  return true;
}

int CCommonDataFile::LoadSlot(int n, SlotImage* image, const SlotGameChecker* checker) {
  SlotImage read;
  bool missing = false;
  if (!ReadChecked(n, &read, &missing)) {
    summary_ = SlotSummary();
    summary_.state = missing ? SlotSummary::State::kEmpty : SlotSummary::State::kDamaged;
    return -1;
  }
  TakeSummary(read);
  std::string why;
  // The summary was already taken, so a slot that the game refuses still shows as readable. A null
  // checker skips the game checks.
  if (checker != nullptr && !CheckSlotAgainstGame(read, *checker, &why)) {
    lastError_ = "slot file " + SlotPath(n) + " is refused: " + why;
    LogWarning("%s", lastError_.c_str());
    return -1;
  }
  const int mode = read.status.mode;
  *image = std::move(read);
  // Returns the saved mode id on success and -1 on any failure.
  return mode;
}

// Judges the last summary taken. It returns -1 when none is readable or the saved version is
// newer, 2 when byte 2 of the saved version is lower, and 0 when byte 1 is not lower. Otherwise it
// returns 2 for the message modes and 1 for the rest. Example: saved 0x010100 with current
// 0x010200 gives 1, or 2 in mode 10.
int CCommonDataFile::CheckVersion() const {
  if (summary_.state != SlotSummary::State::kReadable) return -1;
  const int32_t saved = summary_.version;
  const int32_t current = settings_.version;
  if (current < saved) return -1;
  if (VersionByte(saved, 2) < VersionByte(current, 2)) return 2;
  if (VersionByte(saved, 1) >= VersionByte(current, 1)) return 0;
  if (summary_.mode == kModePrintMessage || (summary_.mode == kModeSelectMessage && summary_.scriptLayer > 0)) return 2;
  return 1;
}

// Results 0 and 1 are loadable; -1 and 2 are not.
bool CCommonDataFile::IsLoadable() const {
  const int result = CheckVersion();
  return result == 0 || result == 1;
}

}  // namespace qvx
