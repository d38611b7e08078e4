/*
 * Plays music on up to two streams, which are made only when the device is open and dropped when
 * not ready. Every call goes to the stream Current() gives and does nothing without one. PlayMusic
 * stops that stream with its fade-out and toggles current_ before starting, so successive music
 * alternates between the two slots. Fade times of -1 mean the defaults from SetDefaultFades.
 */
#include "sound/music_player.h"

#include <algorithm>

namespace qvx {

CMusicPlayer::CMusicPlayer(AudioDevice* device, Clock* clock, CMusicStream::Threading threading) {
  if (device == nullptr || !device->IsOpen()) return;
  for (auto& stream : streams_) {
    stream = std::make_unique<CMusicStream>(device, clock, threading);
    if (!stream->IsReady()) stream.reset();
  }
}

CMusicPlayer::~CMusicPlayer() = default;

CMusicStream* CMusicPlayer::GetStream(int index) const {
  // Any index other than 0 or 1 gives null.
  return index == 0 || index == 1 ? streams_[index].get() : nullptr;
}

bool CMusicPlayer::PlayMusic(std::string_view listName, int plays, int volume, int fadeIn, int fadeOut) {
  if (fadeIn == -1) fadeIn = defaultFadeIn_;
  if (fadeOut == -1) fadeOut = defaultFadeOut_;
  // A fade time of 0 stops or starts at once; any other value is passed on with fading turned on.
  if (Current() != nullptr) Current()->Stop(fadeOut != 0, fadeOut);
  current_ ^= 1;
  // current_ has already toggled, so a missing stream on that side returns false and leaves it
  // toggled.
  if (Current() == nullptr) return false;
  Current()->SetNextVolume(volume);
  return Current()->Start(listName, plays, fadeIn != 0, fadeIn);
}

void CMusicPlayer::StopMusic(int fadeOut) {
  if (fadeOut == -1) fadeOut = defaultFadeOut_;
  if (Current() != nullptr) Current()->Stop(fadeOut != 0, fadeOut);
}

void CMusicPlayer::SetMusicVolume(int volume) {
  if (Current() != nullptr) Current()->SetVolume(volume);
}

void CMusicPlayer::PauseMusic() {
  if (Current() != nullptr) Current()->Pause();
}

void CMusicPlayer::ResumeMusic() {
  if (Current() != nullptr) Current()->Resume();
}

bool CMusicPlayer::IsMusicPlaying() { return Current() != nullptr && Current()->IsPlaying(); }

void CMusicPlayer::EnableSpectrum() {
  for (auto& stream : streams_) {
    // The spectrum switch is set on both streams, so it holds for whichever one plays next.
    if (stream) stream->SetSpectrumEnabled(true);
  }
}

void CMusicPlayer::DisableSpectrum() {
  for (auto& stream : streams_) {
    if (stream) stream->SetSpectrumEnabled(false);
  }
}

bool CMusicPlayer::GetSpectrum(float* out, int count, int channel) {
  if (Current() == nullptr) {
    // Without a stream, up to kMaxSpectrumCount values are zeroed and false is returned.
    std::fill(out, out + std::clamp(count, 0, CMusicStream::kMaxSpectrumCount), 0.0f);
    return false;
  }
  return Current()->GetSpectrum(out, count, channel);
}

void CMusicPlayer::SetDefaultFades(int fadeIn, int fadeOut) {
  defaultFadeIn_ = fadeIn;
  defaultFadeOut_ = fadeOut;
}

}  // namespace qvx
