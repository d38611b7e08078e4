/*
 * Owns the sound slots and the shared and preloaded waves, and turns script commands and menu
 * requests into loads and plays on them. Create builds the slots and the preloaded system sounds
 * and must run before anything plays; Release drops them. System sounds alternate between two
 * slots through currentSystemSlot_. An effect first stores its arguments in its channel's record
 * and then plays from that record, which is what lets looping channels be restarted later. Every
 * listed sound that is not preloaded is loaded into the single shared wave just before its slot is
 * filled from it.
 */
#include "sound/sound_channels.h"

#include <algorithm>

#include "base/name_list.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "sound/sound_volume.h"

namespace qvx {
namespace {

// 3D of each slot, in the order they are made.
constexpr bool kVoiceSlot3D[SoundChannels::kVoiceChannels] = {false, true, false, true};
// Effect channels from this one up are 3D; channels 0 to 3 use pan.
constexpr int kFirst3DEffect = 4;
// Record positions and velocities are in tenths, so a stored 25 becomes 2.5.
constexpr float kTenth = 0.1f;

}  // namespace

SoundSettings ReadSoundSettings(const CNameList* gameList, bool systemFile3DOff) {
  SoundSettings settings;
  if (gameList != nullptr) {
    // Each flag's temporary is reset to that flag's default before it is read.
    int value = 1;
    gameList->GetSettingInt(&value, "sound3DFlag");
    settings.use3D = value != 0;
    value = 0;
    gameList->GetSettingInt(&value, "primaryFormatSetFlag");
    settings.primaryFormatSet = value != 0;
    gameList->GetSettingInt(&settings.channels, "soundChannel");
    gameList->GetSettingInt(&settings.sampleRate, "samplingRate");
    gameList->GetSettingInt(&settings.bitsPerSample, "samplingBit");
    gameList->GetSettingInt(&settings.systemSoundLoadNumber, "systemSoundLoadNumber");
    value = 0;
    gameList->GetSettingInt(&value, "noSystemSeFlag");
    settings.noSystemSe = value != 0;
    value = 1;
    gameList->GetSettingInt(&value, "mustSetVoiceFlag");
    settings.mustSetVoice = value != 0;
    gameList->GetSettingInt(&settings.loadVoiceErrorPrint, "loadVoiceErrorPrintFlag");
  }
  // The system file's 3D switch overrides the game list.
  if (systemFile3DOff) settings.use3D = false;
  return settings;
}

SoundChannels::SoundChannels(CSoundSystem* system, SoundHost* host) : system_(system), host_(host) {}

SoundChannels::~SoundChannels() { Release(); }

void SoundChannels::Create(const CNameList* effectList, const CNameList* systemSoundList, int preloadCount) {
  Release();
  effectList_ = effectList;
  systemSoundList_ = systemSoundList;
  AudioDevice* device = system_ != nullptr ? system_->GetDevice() : nullptr;
  // Slots are made even without a device. They then do nothing, but the vectors are filled, so the
  // index checks elsewhere still hold.
  for (int i = 0; i < kSystemSlots; ++i) systemSlots_.push_back(std::make_unique<CSoundBuffer>(device, false));
  for (int i = 0; i < kVoiceChannels; ++i)
    voiceSlots_.push_back(std::make_unique<CSoundBuffer>(device, kVoiceSlot3D[i]));
  for (int i = 0; i < kEffectChannels; ++i) {
    effectSlots_.push_back(std::make_unique<CSoundBuffer>(device, i >= kFirst3DEffect));
  }
  effectRecords_ = {};
  voiceRecords_ = {};
  currentSystemSlot_ = 0;
  sharedWave_ = std::make_unique<CWaveBuffer>();
  // Without a list there is nothing to preload; more than the list names cannot be preloaded.
  int count = systemSoundList == nullptr ? 0 : std::clamp(preloadCount, 0, systemSoundList->GetCount() / 2);
  // Example: a list of 7 tokens names 3 sounds, so a preload count of 4 becomes 3, taking tokens
  // 0, 2 and 4.
  for (int n = 0; n < count; ++n) {
    auto wave = std::make_unique<CWaveBuffer>();
    const char* name = systemSoundList->GetToken(2 * n);
    if (name != nullptr) wave->LoadFile("sys", name);
    // A wave is kept even when its name is null or does not load, so preloaded_[n] always stands
    // for list number n.
    preloaded_.push_back(std::move(wave));
  }
}

void SoundChannels::Release() {
  effectSlots_.clear();
  systemSlots_.clear();
  voiceSlots_.clear();
  preloaded_.clear();
  sharedWave_.reset();
}

bool SoundChannels::CreateFromWave(CSoundBuffer* slot, const CWaveBuffer& wave) {
  return slot->Create(wave.GetSamples(), wave.GetSampleBytes(), wave.GetChannels(), wave.GetSampleRate(),
                      wave.GetBitsPerSample());
}

bool SoundChannels::LoadListedSound(const CNameList* list, int64_t index, std::string_view folder) {
  // The index is 64-bit so that doubling it cannot overflow. Only even tokens are read as names.
  if (list == nullptr || sharedWave_ == nullptr || index < 0 || 2 * index >= list->GetCount()) return false;
  const char* name = list->GetToken(static_cast<int>(2 * index));
  if (name == nullptr) return false;
  return sharedWave_->LoadFile(folder, name);
}

void SoundChannels::PlayOnSystemSlot(const CWaveBuffer& wave, int volume) {
  CSoundBuffer* slot = systemSlots_[static_cast<size_t>(currentSystemSlot_)].get();
  if (!CreateFromWave(slot, wave)) return;
  slot->SetVolume(volume);
  slot->Play(false);
}

void SoundChannels::PlaySystemSound(int index, int asVoice) {
  if (systemSlots_.empty()) return;
  SoundKind kind = asVoice != 0 ? SoundKind::kVoice : SoundKind::kSound;
  if (!host_->IsSoundKindOn(kind)) return;
  // Stopping the current slot, switching, and then stopping the other slot leaves both system
  // slots silent before the new sound starts.
  systemSlots_[static_cast<size_t>(currentSystemSlot_)]->Stop();
  currentSystemSlot_ ^= 1;
  systemSlots_[static_cast<size_t>(currentSystemSlot_)]->Stop();
  if (index < 0) return;
  const CWaveBuffer* wave = nullptr;
  // Numbers below the preload count play the preloaded wave with no load. Others load token 2 ×
  // index from "sys" into the shared wave; for example, number 6 with 4 preloaded loads token 12.
  if (index < static_cast<int>(preloaded_.size())) {
    wave = preloaded_[static_cast<size_t>(index)].get();
  } else {
    if (systemSoundList_ == nullptr) return;
    if (2 * int64_t{index} >= systemSoundList_->GetCount()) {
      LogWarning("system sound %d is not in the system sound list", index);
      return;
    }
    if (!LoadListedSound(systemSoundList_, index, "sys")) return;
    wave = sharedWave_.get();
  }
  PlayOnSystemSlot(*wave, ClampVolume(host_->GetSoundKindVolume(kind)));
}

void SoundChannels::PlaySystemSoundByName(std::string_view name, int volumeOffset) {
  if (systemSlots_.empty() || !host_->IsSoundKindOn(SoundKind::kSound)) return;
  currentSystemSlot_ ^= 1;
  systemSlots_[static_cast<size_t>(currentSystemSlot_)]->Stop();
  if (!sharedWave_->LoadFile("sys", name)) return;
  // The offset is added in 64 bits before clamping, so an extreme offset cannot overflow int.
  PlayOnSystemSlot(*sharedWave_, ClampVolume(int64_t{host_->GetSoundKindVolume(SoundKind::kSound)} + volumeOffset));
}

void SoundChannels::PlaySystemVoiceByName(std::string_view name) {
  if (systemSlots_.empty() || !host_->IsSoundKindOn(SoundKind::kVoice)) return;
  currentSystemSlot_ ^= 1;
  systemSlots_[static_cast<size_t>(currentSystemSlot_)]->Stop();
  if (!sharedWave_->LoadFile("sys", name)) return;
  PlayOnSystemSlot(*sharedWave_, ClampVolume(host_->GetSoundKindVolume(SoundKind::kVoice)));
}

void SoundChannels::SoundEffectCommand(int count, const int* arguments) {
  int a[kScriptArguments] = {};
  // Arguments beyond 12 are ignored and missing ones stay 0, so the code below can read a[0..11]
  // without checks.
  for (int i = 0; i < std::clamp(count, 0, kScriptArguments); ++i) a[i] = arguments[i];
  const int channel = a[1];
  if (channel < 0 || channel >= kEffectChannels || effectSlots_.empty()) {
    LogWarning("sound effect channel %d does not exist", channel);
    return;
  }
  SoundChannelRecord& record = effectRecords_[static_cast<size_t>(channel)];
  CSoundBuffer* slot = effectSlots_[static_cast<size_t>(channel)].get();
  // Number −1 stops the channel and clears its loop, then still passes through the skip check
  // below before returning.
  if (a[0] == -1) {
    slot->Stop();
    record[SoundChannelRecord::kLoop] = 0;
  }
  // While skipping, no new effect starts and its record is left unchanged. A looping channel is
  // stopped and its loop cleared, so ResumeLoopingChannels does not bring it back.
  if (host_->IsSkipping()) {
    if (record[SoundChannelRecord::kLoop] != 0) {
      slot->Stop();
      record[SoundChannelRecord::kLoop] = 0;
    }
    return;
  }
  if (a[0] == -1) return;
  FillRecord(&record, a);
  PlayEffectChannel(channel);
}

void SoundChannels::FillRecord(SoundChannelRecord* record, const int* a) {
  SoundChannelRecord& r = *record;
  r = SoundChannelRecord{};
  // The argument and record orders differ: the script gives number, channel, volume and loop,
  // while the record puts the loop first. The channel itself is not stored.
  r[SoundChannelRecord::kLoop] = a[3];
  r[SoundChannelRecord::kNumber] = a[0];
  r[SoundChannelRecord::kVolumeOffset] = a[2];
  for (int i = 0; i < 3; ++i) {
    r[SoundChannelRecord::kPositionX + i] = SignedByteArgument(a[4 + i]);
    r[SoundChannelRecord::kVelocityX + i] = SignedByteArgument(a[8 + i]);
  }
  r[SoundChannelRecord::kVelocityFlag] = a[7];
  r[SoundChannelRecord::kFurther] = a[11];
}

void SoundChannels::PlayEffectChannel(int channel) {
  if (channel < 0 || channel >= kEffectChannels || effectSlots_.empty()) return;
  if (!host_->IsSoundKindOn(SoundKind::kSound)) return;
  const SoundChannelRecord& record = effectRecords_[static_cast<size_t>(channel)];
  int volume =
      ClampVolume(int64_t{host_->GetSoundKindVolume(SoundKind::kSound)} + record[SoundChannelRecord::kVolumeOffset]);
  int number = record[SoundChannelRecord::kNumber];
  // A number past the list's names, or any number when there is no list, logs a warning and plays
  // nothing.
  if (effectList_ == nullptr || number < 0 || 2 * int64_t{number} >= effectList_->GetCount()) {
    LogWarning("sound effect %d is not in the sound effect list", number);
    return;
  }
  if (!LoadListedSound(effectList_, number, "se")) return;
  CSoundBuffer* slot = effectSlots_[static_cast<size_t>(channel)].get();
  slot->Stop();
  if (!CreateFromWave(slot, *sharedWave_)) return;
  slot->SetPosition(record[SoundChannelRecord::kPositionX] * kTenth,
                    record[SoundChannelRecord::kPositionX + 1] * kTenth,
                    record[SoundChannelRecord::kPositionX + 2] * kTenth);
  // Create has just reset the velocity to 0, so without the flag the slot keeps velocity 0 rather
  // than an earlier one.
  if (record[SoundChannelRecord::kVelocityFlag] > 0) {
    slot->SetVelocity(record[SoundChannelRecord::kVelocityX] * kTenth,
                      record[SoundChannelRecord::kVelocityX + 1] * kTenth,
                      record[SoundChannelRecord::kVelocityX + 2] * kTenth);
  }
  slot->SetVolume(volume);
  slot->Play(record[SoundChannelRecord::kLoop] != 0);
}

void SoundChannels::StopAllChannels() {
  for (auto& slot : effectSlots_) slot->Stop();
  for (auto& slot : voiceSlots_) slot->Stop();
}

void SoundChannels::ResumeLoopingChannels() {
  // A loop that is still playing (the message mode starts again for every message) goes on where it
  // is instead of jumping back to its beginning.
  auto silent = [](const std::vector<std::unique_ptr<CSoundBuffer>>& slots, int c) {
    // A channel whose slot does not exist counts as silent; for effects, PlayEffectChannel then
    // returns at its own slot check.
    return static_cast<size_t>(c) >= slots.size() || !slots[static_cast<size_t>(c)]->IsPlaying();
  };
  for (int c = 0; c < kEffectChannels; ++c) {
    if (effectRecords_[static_cast<size_t>(c)][SoundChannelRecord::kLoop] != 0 && silent(effectSlots_, c)) {
      PlayEffectChannel(c);
    }
  }
  for (int c = 0; c < kVoiceChannels; ++c) {
    if (voiceRecords_[static_cast<size_t>(c)][SoundChannelRecord::kLoop] != 0 && silent(voiceSlots_, c)) {
      PlayVoiceChannel(c);
    }
  }
}

// Records exist from construction, so these work before Create. The slot getters return null until
// Create has filled the vectors.
SoundChannelRecord* SoundChannels::GetEffectRecord(int channel) {
  return channel >= 0 && channel < kEffectChannels ? &effectRecords_[static_cast<size_t>(channel)] : nullptr;
}
SoundChannelRecord* SoundChannels::GetVoiceRecord(int channel) {
  return channel >= 0 && channel < kVoiceChannels ? &voiceRecords_[static_cast<size_t>(channel)] : nullptr;
}
CSoundBuffer* SoundChannels::GetEffectSlot(int channel) {
  return channel >= 0 && channel < static_cast<int>(effectSlots_.size())
             ? effectSlots_[static_cast<size_t>(channel)].get()
             : nullptr;
}
CSoundBuffer* SoundChannels::GetVoiceSlot(int channel) {
  return channel >= 0 && channel < static_cast<int>(voiceSlots_.size())
             ? voiceSlots_[static_cast<size_t>(channel)].get()
             : nullptr;
}
CSoundBuffer* SoundChannels::GetSystemSlot(int slot) {
  return slot >= 0 && slot < static_cast<int>(systemSlots_.size()) ? systemSlots_[static_cast<size_t>(slot)].get()
                                                                   : nullptr;
}

}  // namespace qvx
