// The system file "sysfile.sav": settings, read marks, unlocks and game-wide variables that outlive a
// play-through. The in-memory image is laid out exactly like the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace qvx {

namespace sysfile {
// Block layout (file offsets and sizes).
constexpr size_t kBlockHeaderSize = 32;
constexpr int kBlockCount = 10;
constexpr size_t kFileSize = 58432;
// File offsets of the blocks, in file order.
constexpr size_t kFileInfoOffset = 0, kFileInfoSize = 64;
constexpr size_t kSystemDataOffset = 64, kSystemDataSize = 2048;
constexpr size_t kMesFlagOffset = 2112, kMesFlagSize = 32800;
constexpr size_t kSystemVarOffset = 34912, kSystemVarSize = 544;
constexpr size_t kCgFlagOffset = 35456, kCgFlagSize = 1312;
constexpr size_t kSceneFlagOffset = 36768, kSceneFlagSize = 2080;
constexpr size_t kFilmFlagOffset = 38848, kFilmFlagSize = 16416;
constexpr size_t kVoiceFlagOffset = 55264, kVoiceFlagSize = 1056;
constexpr size_t kMovieFlagOffset = 56320, kMovieFlagSize = 1056;
constexpr size_t kMusicFlagOffset = 57376, kMusicFlagSize = 1056;

// Settings record fields (file offsets).
constexpr size_t kSaveDateTime = 96;  // 8 x i32
constexpr size_t kWindowX = 128;
constexpr size_t kWindowY = 132;
constexpr size_t kFullScreen = 148;
constexpr size_t kSaveCounter = 156;
constexpr size_t kMessageSpeed = 200;
constexpr size_t kSkipUnread = 204;
constexpr size_t kFontSelect = 212;
constexpr size_t kGameFlag216 = 216;
constexpr size_t kFontOverride = 220;
constexpr size_t kAutoMode = 228;
constexpr size_t kSound3DOff = 232;
constexpr size_t kMovieRender = 236;
constexpr size_t kMusicVolume = 240;
constexpr size_t kVoiceVolume = 244;
constexpr size_t kSoundVolume = 248;
constexpr size_t kMovieVolume = 252;
constexpr size_t kMusicSwitch = 256;
constexpr size_t kVoiceSwitch = 260;
constexpr size_t kSoundSwitch = 264;
constexpr size_t kMovieSwitch = 268;
constexpr size_t kRunCounter = 272;
constexpr size_t kSoundVoiceVolume = 276;
constexpr size_t kSoundVoiceSwitch = 280;
constexpr size_t kFamilyName = 288;  // 16 bytes
constexpr size_t kGivenName = 304;   // 16 bytes
constexpr size_t kNameSize = 16;
constexpr size_t kFontName = 320;  // 256 bytes
constexpr size_t kFontNameSize = 256;
constexpr size_t kUniqueId = 1456;       // 16 bytes
constexpr size_t kVoiceCutFlags = 1600;  // 32 x u32
constexpr size_t kParams300 = 1856;      // 4 x (t - 300)
constexpr size_t kParams400 = 1920;      // 4 x (t - 400)
constexpr size_t kSystemDataEnd = kSystemDataOffset + kSystemDataSize;
// The numbered settings 300..315 and 400..431 as offsets (the caller checks the range).
constexpr size_t Params300Offset(int parameter) { return kParams300 + 4 * static_cast<size_t>(parameter - 300); }
constexpr size_t Params400Offset(int parameter) { return kParams400 + 4 * static_cast<size_t>(parameter - 400); }
// Parameter 406: the game mouse mode (also the pointer row the game mouse draws).
constexpr int kGameMouseModeParameter = 406;
}  // namespace sysfile

// Flag counts derived from the game's script count, picture-list count and movie-group count.
struct SystemFileLayout {
  int scriptCount = 64;
  int pictureListCount = 20;
  int movieGroupCount = 20;
  int messageFlagsPerScript = 0;
  int sceneFlagsPerScript = 0;
  int pictureFlagsPerList = 0;
  int movieFlagsPerGroup = 0;
};

class CCommonSystemFile {
 public:
  // The clock gives the date and time fields; without one they take the machine's local time.
  explicit CCommonSystemFile(Clock* clock = nullptr);
  virtual ~CCommonSystemFile();

  // Counts set by the main control before loading; they are clamped to their ranges.
  void SetScriptCount(int count);
  void SetPictureListCount(int count);
  virtual void ComputeFlagLayout();
  const SystemFileLayout& GetLayout() const { return layout_; }

  virtual bool Load(bool showError);
  virtual bool Save(bool showError);
  virtual void Reset();

  // Checks a whole file image and, only when it is sound, resets and takes its blocks. False (the
  // image unchanged) for a damaged file. The blocks are found by position and size: a block name or id
  // other than the standard one, or a block count above ten, is a warning, not damage. Used by Load;
  // also the entry point of the loader's fuzz test.
  bool LoadFromBytes(const uint8_t* data, size_t size);
  // Why the last LoadFromBytes refused its input (for diagnostics and tests).
  const std::string& LastLoadError() const { return lastLoadError_; }
  // What the last LoadFromBytes found odd but read anyway, one line each (Load logs them).
  const std::vector<std::string>& LastLoadWarnings() const { return lastLoadWarnings_; }

  // The clock for the date and time fields written from now on (the game's, or a fixed one in tests).
  void SetClock(Clock* clock) { clock_ = clock; }

  void GetWindowPosition(int* x, int* y) const;

  void SetPictureFlag(int list, int index);
  bool GetPictureFlag(int list, int index) const;
  void SetSceneReplayFlag(int script, int index);
  bool GetSceneReplayFlag(int script, int index) const;
  void SetMessageRead(int script, int index);
  bool IsMessageRead(int script, int index) const;
  void SetMovieFlag(int group, int index);
  bool GetMovieFlag(int group, int index) const;
  void SetVoiceHeard(int character);
  bool IsVoiceHeard(int character) const;
  void CountMusic(int song);
  bool IsMusicHeard(int song) const;
  int GetMusicCount(int song) const;
  void CreateUniqueId(bool keepExisting);

  // Settings record access by file offset (bounded to the settings record; out of range reads 0 and
  // writes nothing).
  int32_t GetInt(size_t fileOffset) const;
  void SetInt(size_t fileOffset, int32_t value);
  // Zero-terminated CP932 text of a name field (family, given, font); always terminated on write.
  std::string GetText(size_t fileOffset, size_t fieldSize) const;
  void SetText(size_t fileOffset, size_t fieldSize, std::string_view textCp932);
  // Game-wide variable v (0..99 for variables 200..299).
  int32_t GetGameWideVariable(int index) const;
  void SetGameWideVariable(int index, int32_t value);

  // The whole image (kFileSize bytes), for tests and the save data.
  const std::vector<uint8_t>& Image() const { return image_; }

  // Native path of the system file in the save folder.
  std::string FilePath() const;

 private:
  LocalDateTime Now() const;
  void WriteDateTime(std::vector<uint8_t>* image) const;
  void TerminateNames();

  std::vector<uint8_t> image_;
  SystemFileLayout layout_;
  Clock* clock_ = nullptr;
  std::string lastLoadError_;
  std::vector<std::string> lastLoadWarnings_;
  // The file in the save folder existed but could not be read: the next Save sets it aside first
  // instead of replacing it, so nothing the player had is lost to a passing read error.
  bool setAsideBeforeSave_ = false;
};

}  // namespace qvx
