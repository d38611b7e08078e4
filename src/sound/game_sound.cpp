/*
 * Owns the sound objects and builds them in the order Setup needs: settings, then the device, the
 * music player on that device, the channels, and a music control that points at the new player.
 * Before Setup and after Shutdown, the player and the control are copies made without a device,
 * player or list, so the accessors always have an object to return.
 */
#include "sound/game_sound.h"

#include "base/name_list.h"
#include "persist/system_file.h"

namespace qvx {

GameSound::GameSound(AudioDevice* device, Clock* clock, SoundHost* host, CCommonSystemFile* systemFile,
                     CMusicStream::Threading threading)
    : device_(device), clock_(clock), host_(host), systemFile_(systemFile), threading_(threading), system_(device) {
  channels_ = std::make_unique<SoundChannels>(&system_, host_);
  music_ = std::make_unique<CMusicPlayer>(nullptr, clock_);
  musicControl_ = std::make_unique<MusicControl>(nullptr, host_, systemFile_, nullptr, MusicOptions{});
}

GameSound::~GameSound() { Shutdown(); }

void GameSound::Setup(const GameSoundLists& lists) {
  // The system file's 3D-off value is read here and passed to ReadSoundSettings together with the
  // game list.
  bool systemFile3DOff = systemFile_ != nullptr && systemFile_->GetInt(sysfile::kSound3DOff) != 0;
  settings_ = ReadSoundSettings(lists.gameList, systemFile3DOff);
  volumeOptions_ = ReadVolumeOptions(lists.gameList);
  MusicOptions musicOptions = ReadMusicOptions(lists.gameList);

  system_.Set3D(settings_.use3D);
  if (settings_.primaryFormatSet)
    system_.SetPrimaryFormat(settings_.channels, settings_.sampleRate, settings_.bitsPerSample);
  system_.CreateDevice(false);
  // The player is made only after CreateDevice, from the device the sound system then holds; the
  // constructor's player had none.
  music_ = std::make_unique<CMusicPlayer>(system_.GetDevice(), clock_, threading_);
  music_->SetDefaultFades(musicOptions.defaultFadeIn, musicOptions.defaultFadeOut);

  // With "noSystemSeFlag" set, no system sound list reaches the channels.
  const CNameList* systemSounds = settings_.noSystemSe ? nullptr : lists.systemSoundList;
  channels_->Create(lists.effectList, systemSounds, settings_.systemSoundLoadNumber);
  channels_->SetCharacterList(lists.characterList);
  channels_->SetVoiceOptions(settings_.mustSetVoice, settings_.loadVoiceErrorPrint);

  // The control is rebuilt after music_ so it holds the new player, not the null one it was made
  // with.
  musicControl_ = std::make_unique<MusicControl>(music_.get(), host_, systemFile_, lists.musicList, musicOptions);
  sceneVoices_.Load();
}

void GameSound::Shutdown() {
  // The fade wait runs only when a first stream exists, so a player without a device shuts down at
  // once.
  if (music_->GetStream(0) != nullptr) {
    music_->StopMusic(-1);
    if (clock_ != nullptr) clock_->SleepMs(kShutdownFadeWaitMs);
  }
  channels_->Release();
  // Inert stand-ins keep the accessors safe until the object goes.
  musicControl_ = std::make_unique<MusicControl>(nullptr, host_, systemFile_, nullptr, MusicOptions{});
  // The control was replaced first, so it never holds a pointer to a destroyed player; the device
  // is released last.
  music_ = std::make_unique<CMusicPlayer>(nullptr, clock_);
  system_.Release();
}

}  // namespace qvx
