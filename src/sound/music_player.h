// CMusicPlayer: the game's two music streams, so that a new piece can fade in while the previous
// one fades out. Fade times are tenths of a second; −1 takes the defaults. Without a device no
// stream exists and every operation does nothing.
#pragma once

#include <memory>
#include <string_view>

#include "sound/music_stream.h"

namespace qvx {

class CMusicPlayer {
 public:
  static constexpr int kDefaultFadeIn = 0;
  static constexpr int kDefaultFadeOut = 5;

  CMusicPlayer(AudioDevice* device, Clock* clock, CMusicStream::Threading threading = CMusicStream::Threading::kWorker);
  ~CMusicPlayer();

  // Stops the current music (fading over fadeOut when it is not 0) and starts the list on the other
  // stream at `volume`, fading in over fadeIn when it is not 0. False when the list does not exist.
  bool PlayMusic(std::string_view listName, int plays, int volume, int fadeIn, int fadeOut);
  void StopMusic(int fadeOut);
  void SetMusicVolume(int volume);
  void PauseMusic();
  void ResumeMusic();
  bool IsMusicPlaying();
  void EnableSpectrum();
  void DisableSpectrum();
  bool GetSpectrum(float* out, int count, int channel);
  void SetDefaultFades(int fadeIn, int fadeOut);

  // Null when there is no device.
  CMusicStream* GetStream(int index) const;
  int GetCurrent() const { return current_; }
  int GetDefaultFadeIn() const { return defaultFadeIn_; }
  int GetDefaultFadeOut() const { return defaultFadeOut_; }

 private:
  CMusicStream* Current() const { return streams_[current_].get(); }

  std::unique_ptr<CMusicStream> streams_[2];
  int current_ = 0;
  int defaultFadeIn_ = kDefaultFadeIn;
  int defaultFadeOut_ = kDefaultFadeOut;
};

}  // namespace qvx
