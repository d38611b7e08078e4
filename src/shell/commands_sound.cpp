// Sound commands: music, voices and sound effects.
#include "persist/system_file.h"
#include "shell/game.h"
#include "shell/game_commands.h"

namespace qvx {

void CGame::OnMusicCommand(const CommandCall& call) {
  std::span<const int32_t> values = call.Values();
  if (call.quiet) {
    // Quiet fast-forwarding only marks the song heard (with "mustSetMusicFlag").
    const int song = ScriptValueOr(values, 0, 0);
    if (song > 0 && mustSetMusicFlag_ && systemFile_ != nullptr) systemFile_->CountMusic(song - 1);
    if (song > 0) currentSong_ = song - 1;
    return;
  }
  if (!sound_) return;
  sound_->GetMusicControl().MusicCommand(static_cast<int>(values.size()), values.data());
  playingMusic_ = sound_->GetMusicControl().GetCurrentMusic();
}

void CGame::OnVoiceName(const char* name) { voiceName_ = name; }

void CGame::OnVoiceCommand(const CommandCall& call) {
  std::span<const int32_t> values = call.Values();
  if (sound_) sound_->GetChannels().VoiceCommand(static_cast<int>(values.size()), values.data(), voiceName_);
}

void CGame::OnSoundEffectCommand(const CommandCall& call) {
  std::span<const int32_t> values = call.Values();
  if (sound_) sound_->GetChannels().SoundEffectCommand(static_cast<int>(values.size()), values.data());
}

}  // namespace qvx
