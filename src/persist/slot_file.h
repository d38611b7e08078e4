// CCommonDataFile: the saved-game slots "data%d.sav" in the save folder. Saving writes a slot image
// atomically; loading reads a whole file into an image, checks it and hands it back only when it is
// sound, so nothing of a damaged slot reaches the game. One object per slot shown or used; it keeps
// the summary of the last slot read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "persist/slot_checks.h"
#include "persist/slot_image.h"
#include "platform/clock.h"

namespace qvx {

// The setup values that shape a slot file, as the game reads them ("saveHeaderName", the data
// version, "useExtClass", "useCutinFlag", "extSaveDataNumber", "extSaveDataSize%d", "miniCGSizeX",
// "miniCGSizeY").
struct SlotSettings {
  std::string headerName = "SAVEDATA";
  int32_t version = 0;
  bool useExtClass = false;
  bool useCutin = false;
  std::vector<int64_t> extensionSizes;
  int thumbnailWidth = 132;
  int thumbnailHeight = 100;
};

// The settings bounded to what a slot can hold, each change logged as a warning: the header name cut
// to 15 characters, at most slotfile::kMaxExtensionSections extension sections of 0 to
// slotfile::kMaxExtensionBytes bytes, thumbnail sides 1..slotfile::kMaxThumbnailSide.
SlotSettings BoundSlotSettings(const SlotSettings& settings);

// What the slot screens show of a slot, from its own file.
struct SlotSummary {
  enum class State { kEmpty, kDamaged, kReadable };
  State state = State::kEmpty;
  int32_t version = 0;
  int32_t mode = 0;
  int32_t scriptLayer = 0;
  std::array<int32_t, 8> dateTime{};
  int32_t gameMonth = 0;
  int32_t gameDay = 0;
  int32_t gameWeekday = 0;
  int32_t specialNumber = 0;
  std::string familyName;
  std::string givenName;
  std::array<std::string, slotfile::kCommentCount> comments;
  // At the current thumbnail size.
  SlotThumbnail thumbnail;
  std::array<int32_t, slotfile::kVariableCount> variables{};
  std::vector<uint32_t> extensionSizes;
  bool hasExtClass = false;
  bool hasCutin = false;
};

class CCommonDataFile {
 public:
  // The settings are bounded (BoundSlotSettings). The clock gives the date of saving; without one the
  // machine's local time.
  explicit CCommonDataFile(const SlotSettings& settings, Clock* clock = nullptr);

  // Writes slot n from the image: the header name, version, optional sections, extension sections
  // and thumbnail size come from the settings (a thumbnail of another size is scaled), the date and
  // time from the clock, and the written-slot mark is set. The file is replaced atomically; 0, or -1
  // with the old slot untouched.
  int SaveSlot(int n, const SlotImage& image);

  // Reads slot n into `image` after the file-level checks and, given a checker, the game's checks;
  // the thumbnail comes scaled to the current size. Returns the saved mode, or -1 with `image`
  // untouched and the reason in LastError (also logged). The version, the optional sections and the
  // extension count are this file's own. Also updates the summary.
  int LoadSlot(int n, SlotImage* image, const SlotGameChecker* checker = nullptr);

  // Reads the summary of slot n. False when the file is missing (state kEmpty) or refused by the
  // file-level checks (state kDamaged, reason in LastError).
  bool ReadSlotSummary(int n);

  // Against the game's data version, from the last summary: -1 for a slot of a newer version (or no
  // readable summary), 2 for one too old to load, 0 or 1 for one that loads.
  int CheckVersion() const;
  bool IsLoadable() const;
  int GetMode() const { return summary_.mode; }
  const SlotSummary& Summary() const { return summary_; }
  const std::string& LastError() const { return lastError_; }
  const SlotSettings& Settings() const { return settings_; }

  // Native path of slot n in the save folder; empty for a negative n.
  static std::string SlotPath(int n);

 private:
  // Reads and checks the file; on success `image` holds it with the thumbnail at the current size.
  bool ReadChecked(int n, SlotImage* image, bool* missing);
  void TakeSummary(const SlotImage& image);

  SlotSettings settings_;
  Clock* clock_ = nullptr;
  SlotSummary summary_;
  std::string lastError_;
};

}  // namespace qvx
