/*
 * Turns music numbers and script commands into music player calls. It asks the host for the music
 * volume, the music switch and the fast-forward state, and uses the system file to count music
 * heard. PlayMusicNumber records the current music, the last music and the play count, and
 * OnSystemParameterSet reuses them to restart music when the switch turns back on. With a null
 * player, play, stop and volume calls do nothing, while the remembered numbers still change.
 */
#include "sound/music_control.h"

#include <algorithm>

#include "base/name_list.h"
#include "persist/system_file.h"
#include "sound/volume_settings.h"

namespace qvx {

MusicOptions ReadMusicOptions(const CNameList* gameList) {
  MusicOptions options;
  if (gameList == nullptr) return options;
  // Each flag's local starts at the same default as MusicOptions before its read; the fade times
  // are read straight into options.
  int value = 1;
  gameList->GetSettingInt(&value, "allMusicSetFlag");
  options.allMusicSet = value != 0;
  value = 1;
  gameList->GetSettingInt(&value, "mustSetMusicFlag");
  options.mustSetMusic = value != 0;
  gameList->GetSettingInt(&options.defaultFadeIn, "defaultMusicFadeInTime");
  gameList->GetSettingInt(&options.defaultFadeOut, "defaultMusicFadeOutTime");
  value = 0;
  gameList->GetSettingInt(&value, "noBGMFlag");
  options.noBgm = value != 0;
  return options;
}

// With "noBGMFlag", the list is dropped, so MusicName finds nothing: numbers are still counted and
// remembered but never played.
MusicControl::MusicControl(CMusicPlayer* player, SoundHost* host, CCommonSystemFile* systemFile,
                           const CNameList* musicList, const MusicOptions& options)
    : player_(player),
      host_(host),
      systemFile_(systemFile),
      musicList_(options.noBgm ? nullptr : musicList),
      options_(options) {}

const char* MusicControl::MusicName(int number) const {
  // Music n is item 2n, and the doubling is done in 64 bits so a large n cannot overflow past the
  // count check.
  if (musicList_ == nullptr || number < 0 || 2 * int64_t{number} >= musicList_->GetCount()) return nullptr;
  return musicList_->GetToken(2 * number);
}

void MusicControl::PlayMusicByName(std::string_view name, int plays, int volumeOffset, int fadeIn, int fadeOut) {
  if (player_ == nullptr) return;
  int64_t volume = host_->GetSoundKindVolume(SoundKind::kMusic);
  // A setting of 80 with offset 30 gives 100 after clamping; with -9999, the setting is used as it
  // is, unclamped.
  if (volumeOffset != kNoVolumeOffset) volume = std::clamp<int64_t>(volume + volumeOffset, 1, 100);
  player_->PlayMusic(name, plays, static_cast<int>(volume), fadeIn, fadeOut);
}

void MusicControl::PlayMusicNumber(int number, int plays, int volumeOffset, int fadeIn, int fadeOut) {
  if (options_.allMusicSet && systemFile_ != nullptr) systemFile_->CountMusic(number);
  const char* name = MusicName(number);
  if (name != nullptr && host_->IsSoundKindOn(SoundKind::kMusic)) {
    PlayMusicByName(name, plays, volumeOffset, fadeIn, fadeOut);
  }
  // The number is remembered even when it was not played (no name, or music off), so switching
  // music on later can start it.
  currentMusic_ = number;
  lastMusic_ = number;
  lastPlays_ = plays;
}

void MusicControl::StopMusicCommand(int fadeOut) {
  if (player_ != nullptr) player_->StopMusic(fadeOut);
  currentMusic_ = -1;
  lastMusic_ = -1;
}

void MusicControl::MusicCommand(int count, const int* arguments) {
  // Defaults for missing arguments: {3} alone plays music 2 with 0 plays, no volume offset and the
  // player's default fades.
  int a[5] = {0, 0, kNoVolumeOffset, -1, -1};
  for (int i = 0; i < std::clamp(count, 0, 5); ++i) a[i] = arguments[i];
  // While fast-forwarding and skipping text together, a play command only counts the music (with
  // "mustSetMusicFlag") and leaves the remembered music unchanged, and stop and volume commands do
  // nothing. A number of 0 never does anything.
  const bool fastForwardBoth = host_->IsFastForwarding() && host_->IsSkippingText();
  if (a[0] >= 1) {
    if (fastForwardBoth) {
      if (options_.mustSetMusic && systemFile_ != nullptr) systemFile_->CountMusic(a[0] - 1);
      return;
    }
    PlayMusicNumber(a[0] - 1, a[1], a[2], a[3], a[4]);
  } else if (fastForwardBoth) {
    return;
  } else if (a[0] == -1) {
    // With only one argument, the fade-out is -1, which the player takes as its default.
    StopMusicCommand(count >= 2 ? a[1] : -1);
  } else if (a[0] == -2 && player_ != nullptr) {
    // Example: a setting of 70 and an argument of -20 give 50; the result is held to 1..100.
    int64_t volume = int64_t{host_->GetSoundKindVolume(SoundKind::kMusic)} + (count >= 2 ? a[1] : 0);
    player_->SetMusicVolume(static_cast<int>(std::clamp<int64_t>(volume, 1, 100)));
  }
}

void MusicControl::OnSystemParameterSet(int parameter, int value) {
  if (player_ == nullptr) return;
  if (parameter == kParameterMusicVolume) {
    player_->SetMusicVolume(value);
  } else if (parameter == kParameterMusicSwitch) {
    // Switching off stops the player but keeps currentMusic_ and lastMusic_, so switching on
    // restarts the same music with default fades.
    if (value == 0) {
      player_->StopMusic(-1);
    } else if (lastMusic_ >= 0) {
      const char* name = MusicName(lastMusic_);
      if (name != nullptr) PlayMusicByName(name, lastPlays_, kNoVolumeOffset, -1, -1);
      currentMusic_ = lastMusic_;
    }
  }
}

}  // namespace qvx
