// The voice side of the game's sound channels: the script's voice command, playing a channel's voice
// from its character's pack, replaying a voice by name, and the player's voice cuts.
#include <algorithm>

#include "base/name_list.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "sound/sound_channels.h"
#include "sound/sound_volume.h"
#include "sound/voice_table.h"

namespace qvx {
namespace {

constexpr int kVoiceCutWords = 32;
constexpr float kTenth = 0.1f;

// Channels 0 and 1 carry the message's voice. They go to the backlog, set the length the text
// waits for, and use the voice volume rather than the sound-voice one.
bool IsMessageVoiceChannel(int channel) { return channel == 0 || channel == 1; }

}  // namespace

bool IsVoiceCutFlagSet(const uint32_t* words, int flag) {
  // Flags outside 0..1023 and a null array read as not cut.
  if (words == nullptr || flag < 0 || flag >= kVoiceCutWords * 32) return false;
  // The word is chosen by flag % 32 and the bit by flag / 32, so flag 37 reads bit 1 of word 5.
  return (words[flag % kVoiceCutWords] >> (flag / kVoiceCutWords)) & 1u;
}

void SoundChannels::SetVoiceOptions(bool mustSetVoice, int loadVoiceErrorPrint) {
  mustSetVoice_ = mustSetVoice;
  loadVoiceErrorPrint_ = loadVoiceErrorPrint;
}

const std::string& SoundChannels::GetVoiceName(int channel) const {
  static const std::string kNone;
  // An out-of-range channel gets a reference to one static empty string, which stays valid.
  return channel >= 0 && channel < kVoiceChannels ? voiceNames_[static_cast<size_t>(channel)] : kNone;
}

void SoundChannels::SetVoiceName(int channel, std::string_view name) {
  if (channel < 0 || channel >= kVoiceChannels) return;
  voiceNames_[static_cast<size_t>(channel)] = std::string(name.substr(0, std::min(name.size(), kMaxVoiceNameLength)));
}

int SoundChannels::GetCharacterOfVoice(std::string_view name) const {
  if (characterList_ == nullptr || name.size() < 2) return -1;
  std::string_view code = name.substr(0, 2);
  // Character k's name is token 2k, so a list of 7 tokens tries tokens 2, 4 and 6. Only the first
  // two letters of each are compared with the voice's code.
  for (int k = 1; 2 * k < characterList_->GetCount(); ++k) {
    const char* item = characterList_->GetToken(2 * k);
    if (item == nullptr) continue;
    std::string_view text(item);
    if (text.size() >= 2 && EqualsIgnoringAsciiCase(text.substr(0, 2), code)) return k;
  }
  return -1;
}

bool SoundChannels::IsVoiceCut(std::string_view name) const {
  int character = GetCharacterOfVoice(name);
  if (character < 0) return false;
  return IsVoiceCutFlagSet(host_->GetVoiceCutWords(), host_->GetVoiceCutFlag(character));
}

void SoundChannels::VoiceCommand(int count, const int* arguments, std::string_view voiceName) {
  int a[kScriptArguments] = {};
  // Arguments missing from the call stay 0. a[0] of −1 means stop, and a[1] is the channel.
  for (int i = 0; i < std::clamp(count, 0, kScriptArguments); ++i) a[i] = arguments[i];
  const int channel = a[1];
  if (channel < 0 || channel >= kVoiceChannels || voiceSlots_.empty()) {
    LogWarning("voice channel %d does not exist", channel);
    return;
  }
  const bool fastForward = host_->IsFastForwarding();
  const bool skipping = host_->IsSkippingText();
  const std::string name(voiceName.substr(0, std::min(voiceName.size(), kMaxVoiceNameLength)));
  // The backlog entry and the heard mark are made before the fast-forward and skip returns below,
  // so a skipped voice is still recorded.
  if (a[0] != -1) {
    if (IsMessageVoiceChannel(channel)) host_->RecordVoiceInBacklog(std::string(voiceName));
    int character = GetCharacterOfVoice(voiceName);
    if (character >= 0 && (mustSetVoice_ || (!fastForward && !skipping && !host_->IsNoMarking()))) {
      host_->MarkVoiceHeard(character);
    }
  }
  SoundChannelRecord& record = voiceRecords_[static_cast<size_t>(channel)];
  CSoundBuffer* slot = voiceSlots_[static_cast<size_t>(channel)].get();
  // A looping voice is stopped while fast-forwarding or skipping, even when no new voice is
  // played, so it does not go on under the skipped text.
  if ((fastForward || skipping) && record[SoundChannelRecord::kLoop] != 0) {
    slot->Stop();
    record[SoundChannelRecord::kLoop] = 0;
  }
  if (fastForward) return;
  // While skipping, the voice plays only when the skip does not pass unread text and the current
  // message is unread.
  if (skipping && (host_->SkipPassesUnread() || host_->IsCurrentMessageRead())) return;
  if (a[0] == -1) {
    slot->Stop();
    record[SoundChannelRecord::kLoop] = 0;
    return;
  }
  FillRecord(&record, a);
  // The message voice's length is set to unknown first; PlayVoiceChannel replaces it once the
  // voice loads.
  if (IsMessageVoiceChannel(channel)) voiceLength_ = kUnknownVoiceLength;
  voiceNames_[static_cast<size_t>(channel)] = name;
  // The message waits whenever the voice loaded, even if no buffer was made or the voice is
  // switched off or cut.
  if (PlayVoiceChannel(channel) && IsMessageVoiceChannel(channel)) host_->SetVoiceWait(voiceLength_);
}

bool SoundChannels::PlayVoiceChannel(int channel) {
  if (channel < 0 || channel >= kVoiceChannels || voiceSlots_.empty()) return false;
  CSoundBuffer* slot = voiceSlots_[static_cast<size_t>(channel)].get();
  const SoundChannelRecord& record = voiceRecords_[static_cast<size_t>(channel)];
  const std::string& name = voiceNames_[static_cast<size_t>(channel)];
  slot->Stop();
  // On a failed load, loadVoiceErrorPrint_ 1 shows a box, 2 logs, and any other value stays
  // silent.
  if (!sharedWave_->LoadVoice(name)) {
    if (loadVoiceErrorPrint_ == 1) {
      ShowMessageBox(name, "Error LoadVoice", MessageBoxButtons::kOk, MessageBoxIcon::kWarning);
    } else if (loadVoiceErrorPrint_ == 2) {
      LogWarning("Err LoadVoice:%s", name.c_str());
    }
    return false;
  }
  voiceLength_ = sharedWave_->GetLengthMs();
  if (!CreateFromWave(slot, *sharedWave_)) return true;
  // Positions and velocities are stored in tenths: a record value of 15 places the voice at 1.5.
  slot->SetPosition(record[SoundChannelRecord::kPositionX] * kTenth,
                    record[SoundChannelRecord::kPositionX + 1] * kTenth,
                    record[SoundChannelRecord::kPositionX + 2] * kTenth);
  if (record[SoundChannelRecord::kVelocityFlag] > 0) {
    slot->SetVelocity(record[SoundChannelRecord::kVelocityX] * kTenth,
                      record[SoundChannelRecord::kVelocityX + 1] * kTenth,
                      record[SoundChannelRecord::kVelocityX + 2] * kTenth);
  }
  SoundKind kind = IsMessageVoiceChannel(channel) ? SoundKind::kVoice : SoundKind::kSoundVoice;
  if (!host_->IsSoundKindOn(kind)) return true;
  // The kind volume plus the channel's offset, added in 64 bits and clamped: 90 + 20 gives 100.
  int volume = ClampVolume(int64_t{host_->GetSoundKindVolume(kind)} + record[SoundChannelRecord::kVolumeOffset]);
  // A cut voice is loaded and positioned but not played.
  if (!IsVoiceCut(name)) {
    slot->SetVolume(volume);
    slot->Play(record[SoundChannelRecord::kLoop] != 0);
  }
  return true;
}

void SoundChannels::PlayVoiceByName(std::string_view name) {
  // Replays through slot 0 with the voice volume alone: no channel record, offset, position or
  // loop.
  if (voiceSlots_.empty() || !host_->IsSoundKindOn(SoundKind::kVoice) || IsVoiceCut(name)) return;
  CSoundBuffer* slot = voiceSlots_[0].get();
  slot->Stop();
  if (!sharedWave_->LoadVoice(name)) return;
  if (!CreateFromWave(slot, *sharedWave_)) return;
  slot->SetVolume(ClampVolume(host_->GetSoundKindVolume(SoundKind::kVoice)));
  slot->Play(false);
}

}  // namespace qvx
