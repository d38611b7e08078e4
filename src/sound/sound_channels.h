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

// What the channels ask of the game: the player's switch and volume of each kind, the game's two
// skip states, and for voices the backlog, the read and heard marks, the voice wait and the
// player's voice cuts (the defaults record nothing and cut nothing).
class SoundHost {
 public:
  virtual ~SoundHost() = default;
  virtual bool IsSoundKindOn(SoundKind kind) const = 0;
  virtual int GetSoundKindVolume(SoundKind kind) const = 0;  // 0..100
  virtual bool IsFastForwarding() const = 0;
  virtual bool IsSkippingText() const = 0;
  bool IsSkipping() const { return IsFastForwarding() || IsSkippingText(); }

  // The game's no-marking state.
  virtual bool IsNoMarking() const { return false; }
  // System parameter 2: skipping also passes unread messages.
  virtual bool SkipPassesUnread() const { return false; }
  // The message being shown is already marked read.
  virtual bool IsCurrentMessageRead() const { return false; }
  virtual void RecordVoiceInBacklog(const std::string& /*name*/) {}
  virtual void MarkVoiceHeard(int /*character*/) {}
  // The message mode waits this long for the voice (a voice wait is pending).
  virtual void SetVoiceWait(int /*milliseconds*/) {}
  // The cut flag of a character: its configuration group − 1 when the configuration screen groups
  // characters, else the character itself.
  virtual int GetVoiceCutFlag(int character) const { return character; }
  // The system file's 32 voice cut words, or null when none is cut.
  virtual const uint32_t* GetVoiceCutWords() const { return nullptr; }
};

// Flag f lives in word f mod 32, bit f div 32; flags outside 0..1023 are never set.
bool IsVoiceCutFlagSet(const uint32_t* words, int flag);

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
  bool mustSetVoice = true;       // "mustSetVoiceFlag": voices are marked heard even while skipping
  int loadVoiceErrorPrint = 0;    // "loadVoiceErrorPrintFlag": 1 box, 2 log line, 0 nothing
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
  static constexpr size_t kMaxVoiceNameLength = 62;
  static constexpr int kUnknownVoiceLength = 7000;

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
  // Starts again every effect and voice channel whose record loops.
  void ResumeLoopingChannels();

  // Voices. The character list ("spt\\charaname.xtx", pairs; pair k ≥ 1 is character k) is borrowed.
  void SetCharacterList(const CNameList* list) { characterList_ = list; }
  void SetVoiceOptions(bool mustSetVoice, int loadVoiceErrorPrint);
  // The script's voice command with the voice name the interpreter supplied: arguments as the
  // sound-effect command's, on voice channels 0..3.
  void VoiceCommand(int count, const int* arguments, std::string_view voiceName);
  // Plays the channel's voice from its record; true unless the voice could not be loaded.
  bool PlayVoiceChannel(int channel);
  // Plays a voice once on channel 0 at the voice volume (backlog and scene replay).
  void PlayVoiceByName(std::string_view name);
  bool IsVoiceCut(std::string_view name) const;
  // The first character k ≥ 1 whose list name starts with the voice name's two characters
  // (ignoring case), or −1.
  int GetCharacterOfVoice(std::string_view name) const;
  // Milliseconds of the last voice played on channel 0 or 1; 7,000 while none is known.
  int GetVoiceLength() const { return voiceLength_; }
  const std::string& GetVoiceName(int channel) const;
  // Restores a channel's voice name from a save (cut to 62 characters).
  void SetVoiceName(int channel, std::string_view name);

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
  // Fills a record from the script's 12 arguments.
  static void FillRecord(SoundChannelRecord* record, const int* a);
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
  const CNameList* characterList_ = nullptr;
  bool mustSetVoice_ = true;
  int loadVoiceErrorPrint_ = 0;
  std::array<std::string, kVoiceChannels> voiceNames_;
  int voiceLength_ = kUnknownVoiceLength;
};

}  // namespace qvx
