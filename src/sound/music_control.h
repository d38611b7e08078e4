// The game's music operations: music by list name or by number from the music list
// ("spt\bgmlist.xtx", item 2n names music n), the script's music command, the remembered music
// that save slots keep, and the immediate effects of the music volume and switch settings.
#pragma once

#include <string_view>

#include "sound/music_player.h"
#include "sound/sound_channels.h"

namespace qvx {

class CCommonSystemFile;
class CNameList;

struct MusicOptions {
  bool allMusicSet = true;   // "allMusicSetFlag": playing music n counts it in the system file
  bool mustSetMusic = true;  // "mustSetMusicFlag": the script's music is counted even while fast-forwarding
  int defaultFadeIn = CMusicPlayer::kDefaultFadeIn;    // "defaultMusicFadeInTime"
  int defaultFadeOut = CMusicPlayer::kDefaultFadeOut;  // "defaultMusicFadeOutTime"
  bool noBgm = false;                                  // "noBGMFlag": the music list is not read
};

MusicOptions ReadMusicOptions(const CNameList* gameList);

class MusicControl {
 public:
  static constexpr int kNoVolumeOffset = -9999;

  // Everything is borrowed; the player, system file and list may be null.
  MusicControl(CMusicPlayer* player, SoundHost* host, CCommonSystemFile* systemFile, const CNameList* musicList,
               const MusicOptions& options);

  // volume = the music volume setting, plus the offset clamped to 1..100 unless the offset is −9999.
  void PlayMusicByName(std::string_view name, int plays, int volumeOffset, int fadeIn, int fadeOut);
  // Counts music n (with "allMusicSetFlag"), plays it when the list names it and music is on, and
  // remembers it as the current and last music.
  void PlayMusicNumber(int number, int plays, int volumeOffset, int fadeIn, int fadeOut);
  void StopMusicCommand(int fadeOut);
  // The script's music command: number (≥ 1 plays music number − 1, −1 stops with the fade-out in the
  // second argument, −2 sets the volume to the setting plus the second argument), plays, volume
  // offset, fade-in, fade-out; missing ones are 0, −9999, −1, −1.
  void MusicCommand(int count, const int* arguments);
  // After a system parameter was written: 100 changes the current music's volume, 200 stops the
  // music (keeping it remembered) or starts the remembered music again.
  void OnSystemParameterSet(int parameter, int value);

  // −1 when none.
  int GetCurrentMusic() const { return currentMusic_; }
  int GetLastMusic() const { return lastMusic_; }
  int GetLastPlays() const { return lastPlays_; }

 private:
  const char* MusicName(int number) const;

  CMusicPlayer* player_;
  SoundHost* host_;
  CCommonSystemFile* systemFile_;
  const CNameList* musicList_;
  MusicOptions options_;
  int currentMusic_ = -1;
  int lastMusic_ = -1;
  int lastPlays_ = 0;
};

}  // namespace qvx
