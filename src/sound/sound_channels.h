// The game's sound channels: the 16 sound slots (two system slots used in turn, four voice
// channels, eight sound-effect channels), the parameter record of each effect and voice channel, the
// one shared wave into which effects, system sounds on demand and voices are loaded just before they
// play, and the system sounds preloaded at start-up. The game object owns one SoundChannels and
// forwards the script's sound commands and the menus' system sounds to it.
//
// Everything here runs on the game's thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sound/sound_buffer.h"
#include "sound/sound_system.h"
#include "sound/wave_buffer.h"

namespace qvx {

class CNameList;

// The kinds of sound the player switches and sets the volume of.
enum class SoundKind { kMusic, kSound, kVoice, kMovie, kSoundVoice };

// What the channels ask of the game: the player's switch and volume of each kind, and whether the
// game is in either of its skip states.
class SoundHost {
 public:
  virtual ~SoundHost() = default;
  virtual bool IsSoundKindOn(SoundKind kind) const = 0;
  virtual int GetSoundKindVolume(SoundKind kind) const = 0;  // 0..100
  virtual bool IsSkipping() const = 0;
};

// The parameters a sound-effect or voice channel was last started with. They stay after the sound
// ends, so looping sounds can be started again; saved with the game.
struct SoundChannelRecord {
  static constexpr int kLoop = 0;
  static constexpr int kNumber = 1;        // sound-effect list index, or the script's voice number
  static constexpr int kVolumeOffset = 2;  // added to the kind's volume
  static constexpr int kPositionX = 3;     // 3..5: position in tenths of a unit
  static constexpr int kVelocityFlag = 6;  // > 0: velocity 7..9 is given to the slot
  static constexpr int kVelocityX = 7;     // 7..9: velocity in tenths of a unit
  static constexpr int kFurther = 10;      // passed with the velocity, kept only
  static constexpr int kSize = 16;

  std::array<int32_t, kSize> values{};
  int32_t& operator[](int i) { return values[static_cast<size_t>(i)]; }
  int32_t operator[](int i) const { return values[static_cast<size_t>(i)]; }
};

// The game's setup values for sound ("init\game.xtx").
struct SoundSettings {
  bool use3D = true;              // "sound3DFlag", off when the system file turns 3D off
  bool primaryFormatSet = false;  // "primaryFormatSetFlag"
  int channels = 2;               // "soundChannel"
  int sampleRate = 44100;         // "samplingRate"
  int bitsPerSample = 16;         // "samplingBit"
  int systemSoundLoadNumber = 4;  // "systemSoundLoadNumber"
  bool noSystemSe = false;        // "noSystemSeFlag": the system sound list is not read
};

// Reads the settings above from the game list (null: the defaults).
SoundSettings ReadSoundSettings(const CNameList* gameList, bool systemFile3DOff);

class SoundChannels {
 public:
  static constexpr int kSystemSlots = 2;
  static constexpr int kVoiceChannels = 4;
  static constexpr int kEffectChannels = 8;
  static constexpr int kVoiceRecords = 8;  // only 0..3 are used
  static constexpr int kScriptArguments = 12;

  SoundChannels(CSoundSystem* system, SoundHost* host);
  ~SoundChannels();
  SoundChannels(const SoundChannels&) = delete;
  SoundChannels& operator=(const SoundChannels&) = delete;

  // Start-up, after the device: the slots in table order, zeroed records, the shared wave, then the
  // preloaded system sounds (the first `preloadCount` names of the system sound list, folder "sys").
  // The lists are borrowed and must outlive the channels; either may be null.
  void Create(const CNameList* effectList, const CNameList* systemSoundList, int preloadCount);
  // Shutdown: effect, system and voice slots, the shared wave and the preloaded sounds.
  void Release();

  // A system sound by list number, as sound (asVoice 0) or as voice. Stops both system slots.
  void PlaySystemSound(int index, int asVoice);
  // "vaw\sys\<name>.vaw" on the other system slot; the previous system sound keeps playing.
  void PlaySystemSoundByName(std::string_view name, int volumeOffset);
  void PlaySystemVoiceByName(std::string_view name);

  // The script's sound-effect command: up to 12 arguments (missing ones are 0): sound number
  // (−1 stops), channel, volume offset, loop, position x y z, velocity flag, velocity x y z, further.
  void SoundEffectCommand(int count, const int* arguments);
  // (Re)starts sound-effect channel 0..7 from its record.
  void PlayEffectChannel(int channel);
  // Stops every effect and voice channel; the records stay.
  void StopAllChannels();
  // Starts again every effect channel whose record loops. (Voice channels join with the voice packs.)
  void ResumeLoopingChannels();

  SoundChannelRecord* GetEffectRecord(int channel);
  SoundChannelRecord* GetVoiceRecord(int channel);
  CSoundBuffer* GetEffectSlot(int channel);
  CSoundBuffer* GetVoiceSlot(int channel);
  CSoundBuffer* GetSystemSlot(int slot);
  int GetCurrentSystemSlot() const { return currentSystemSlot_; }
  CWaveBuffer* GetSharedWave() { return sharedWave_.get(); }
  int GetPreloadedCount() const { return static_cast<int>(preloaded_.size()); }

 private:
  // Loads item 2 × index of a list from a folder into the shared wave.
  bool LoadListedSound(const CNameList* list, int64_t index, std::string_view folder);
  void PlayOnSystemSlot(const CWaveBuffer& wave, int volume);
  static bool CreateFromWave(CSoundBuffer* slot, const CWaveBuffer& wave);

  CSoundSystem* system_;
  SoundHost* host_;
  const CNameList* effectList_ = nullptr;
  const CNameList* systemSoundList_ = nullptr;
  std::vector<std::unique_ptr<CSoundBuffer>> systemSlots_;
  std::vector<std::unique_ptr<CSoundBuffer>> voiceSlots_;
  std::vector<std::unique_ptr<CSoundBuffer>> effectSlots_;
  std::array<SoundChannelRecord, kEffectChannels> effectRecords_{};
  std::array<SoundChannelRecord, kVoiceRecords> voiceRecords_{};
  int currentSystemSlot_ = 0;
  std::unique_ptr<CWaveBuffer> sharedWave_;
  std::vector<std::unique_ptr<CWaveBuffer>> preloaded_;
};

}  // namespace qvx
