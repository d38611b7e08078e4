/*
 * Maps the player's system parameter numbers to offsets in the system file's settings record, and
 * reads or writes them through that file. Reading follows the borrowing options, so a movie or
 * sound-voice volume or switch may come from another kind's slot. Writing refuses a borrowing
 * slot, so the caller learns that nothing changed. ReadVolumeOptions fills only the two borrowing
 * options from the game list; the extra-setting counts stay 0 unless the caller sets them.
 */
#include "sound/volume_settings.h"

#include "base/name_list.h"
#include "persist/system_file.h"

namespace qvx {
namespace {

// Parameters 100..104 and 200..204 in kind order: music, sound, voice, movie, sound voice.
constexpr size_t kVolumeOffsets[] = {sysfile::kMusicVolume, sysfile::kSoundVolume, sysfile::kVoiceVolume,
                                     sysfile::kMovieVolume, sysfile::kSoundVoiceVolume};
constexpr size_t kSwitchOffsets[] = {sysfile::kMusicSwitch, sysfile::kSoundSwitch, sysfile::kVoiceSwitch,
                                     sysfile::kMovieSwitch, sysfile::kSoundVoiceSwitch};
constexpr int kMovieSlot = 3;
constexpr int kSoundVoiceSlot = 4;

// The slot (0..4) a kind's parameter reads after borrowing.
int BorrowedSlot(int slot, const VolumeOptions& options) {
  // Only 1..3 borrow: with movieVolumeNotUse 2, slot 3 becomes slot 1, so parameter 103 reads the
  // sound volume. Any other value keeps the movie's own slot.
  if (slot == kMovieSlot && options.movieVolumeNotUse >= 1 && options.movieVolumeNotUse <= 3) {
    return options.movieVolumeNotUse - 1;  // 1 music, 2 sound, 3 voice
  }
  // Any nonzero value, not just 1, sends sound voices to slot 2 (voice).
  if (slot == kSoundVoiceSlot && options.soundVoiceVolumeNotUse != 0) return 2;
  return slot;
}

bool IsBorrowing(int slot, const VolumeOptions& options) { return BorrowedSlot(slot, options) != slot; }

std::optional<size_t> Offset(int parameter, const VolumeOptions& options, bool forWriting) {
  // The ranges 100..104 and 200..204 cannot overlap, so at most one base matches, and it returns
  // at once.
  for (int base : {100, 200}) {
    int slot = parameter - base;
    if (slot < 0 || slot > 4) continue;
    // With soundVoiceVolumeNotUse 1, writing 204 gives nullopt, while reading 204 gives the voice
    // switch.
    if (forWriting && IsBorrowing(slot, options)) return std::nullopt;
    int used = forWriting ? slot : BorrowedSlot(slot, options);
    return base == 100 ? kVolumeOffsets[used] : kSwitchOffsets[used];
  }
  switch (parameter) {
    case 105:
      return sysfile::kMessageSpeed;
    case 2:
      return sysfile::kSkipUnread;
    case 4:
      return sysfile::kFullScreen;
    case 6:
      return sysfile::kAutoMode;
    default:
      break;
  }
  // The count bounds the index: with extraFirstCount 3, only 300, 301 and 302 resolve. The check
  // against 400 keeps a count above 100 from reaching the next range.
  if (parameter >= 300 && parameter - 300 < options.extraFirstCount && parameter < 400) {
    return sysfile::Params300Offset(parameter);
  }
  if (parameter >= 400 && parameter - 400 < options.extraSecondCount && parameter < 500) {
    return sysfile::Params400Offset(parameter);
  }
  return std::nullopt;
}

}  // namespace

VolumeOptions ReadVolumeOptions(const CNameList* gameList) {
  VolumeOptions options;
  if (gameList != nullptr) {
    gameList->GetSettingInt(&options.movieVolumeNotUse, "movieVolumeNotUse");
    gameList->GetSettingInt(&options.soundVoiceVolumeNotUse, "soundVoiceVolumeNotUse");
  }
  return options;
}

std::optional<size_t> SystemParameterReadOffset(int parameter, const VolumeOptions& options) {
  return Offset(parameter, options, false);
}

std::optional<size_t> SystemParameterWriteOffset(int parameter, const VolumeOptions& options) {
  return Offset(parameter, options, true);
}

int32_t ReadSystemParameter(const CCommonSystemFile& file, int parameter, const VolumeOptions& options) {
  std::optional<size_t> offset = SystemParameterReadOffset(parameter, options);
  return offset ? file.GetInt(*offset) : 0;
}

bool WriteSystemParameter(CCommonSystemFile* file, int parameter, int32_t value, const VolumeOptions& options) {
  std::optional<size_t> offset = SystemParameterWriteOffset(parameter, options);
  if (!offset) return false;
  file->SetInt(*offset, value);
  return true;
}

int VolumeParameterOf(SoundKind kind) {
  switch (kind) {
    case SoundKind::kMusic:
      return 100;
    case SoundKind::kSound:
      return 101;
    case SoundKind::kVoice:
      return 102;
    case SoundKind::kMovie:
      return 103;
    case SoundKind::kSoundVoice:
      return 104;
  }
  // Reached only by a value outside the enumerators; such a value is treated as the sound kind.
  return 101;
}

// Each switch sits 100 above its volume, so voice 102 gives 202.
int SwitchParameterOf(SoundKind kind) { return VolumeParameterOf(kind) + 100; }

}  // namespace qvx
