// Everything the game object holds for sound, set up and released in the order the game needs: the
// device, the music player, the 16 slots with their records and the shared wave, the preloaded
// system sounds, the music operations and the scene voice list. The game object owns one GameSound,
// implements SoundHost, and forwards its sound operations here.
#pragma once

#include <algorithm>
#include <memory>

#include "platform/audio_device.h"
#include "platform/clock.h"
#include "sound/music_control.h"
#include "sound/music_player.h"
#include "sound/scene_voice_list.h"
#include "sound/sound_channels.h"
#include "sound/sound_system.h"
#include "sound/volume_settings.h"

namespace qvx {

class CCommonSystemFile;
class CNameList;

// The lists the game has read (any may be null): "init\game.xtx", "spt\selist.xtx",
// "kiv\systemse.xtx" (null when "noSystemSeFlag" is set), "spt\bgmlist.xtx", "spt\charaname.xtx".
struct GameSoundLists {
  const CNameList* gameList = nullptr;
  const CNameList* effectList = nullptr;
  const CNameList* systemSoundList = nullptr;
  const CNameList* musicList = nullptr;
  const CNameList* characterList = nullptr;
};

class GameSound {
 public:
  // The device may be the null device or null; the clock must be safe to read from the music
  // workers (the system clock).
  GameSound(AudioDevice* device, Clock* clock, SoundHost* host, CCommonSystemFile* systemFile,
            CMusicStream::Threading threading = CMusicStream::Threading::kWorker);
  ~GameSound();

  // Start-up: settings, device, music player with its default fades, slots, records, shared wave,
  // preloaded system sounds, voice options, music operations, the scene voice list.
  void Setup(const GameSoundLists& lists);
  // Shutdown: music stopped with the default fade-out and 300 ms for it, then everything released
  // in reverse order, the device last.
  void Shutdown();

  CSoundSystem& GetSoundSystem() { return system_; }
  SoundChannels& GetChannels() { return *channels_; }
  CMusicPlayer& GetMusicPlayer() { return *music_; }
  MusicControl& GetMusicControl() { return *musicControl_; }
  CSceneVoiceList& GetSceneVoiceList() { return sceneVoices_; }
  const VolumeOptions& GetVolumeOptions() const { return volumeOptions_; }
  // The configuration screen's counts of extra settings (system parameters 300 + i and 400 + i),
  // each held to 0 and the most its area of the settings record holds.
  void SetExtraSettingCounts(int first, int second) {
    volumeOptions_.extraFirstCount = std::clamp(first, 0, kMaxExtraFirstCount);
    volumeOptions_.extraSecondCount = std::clamp(second, 0, kMaxExtraSecondCount);
  }
  const SoundSettings& GetSettings() const { return settings_; }

  static constexpr uint32_t kShutdownFadeWaitMs = 300;

 private:
  Clock* clock_;
  SoundHost* host_;
  CCommonSystemFile* systemFile_;
  CMusicStream::Threading threading_;
  SoundSettings settings_;
  VolumeOptions volumeOptions_;
  CSoundSystem system_;
  std::unique_ptr<CMusicPlayer> music_;
  std::unique_ptr<SoundChannels> channels_;
  std::unique_ptr<MusicControl> musicControl_;
  CSceneVoiceList sceneVoices_;
};

}  // namespace qvx
