// The game's sound services: the sound object's setup, system sounds, music and voices for the
// modes and the message mode, the system parameters by number, and the back script.
#include "modes/mode_registry.h"
#include "persist/system_file.h"
#include "platform/log.h"
#include "shell/game.h"
#include "shell/game_message_host.h"

namespace qvx {

// Lists are loaded before the sound object is built, and the system-sound and music lists only
// when their flag settings are 0. The same flags decide below whether Setup gets those lists or
// null. The sound object must exist before ReadExtraSettingCounts, which hands it the counts.
void CGame::SetupSound() {
  effectList_.Load("spt\\selist.xtx", false, true);
  if (GameInt("noSystemSeFlag", 0) == 0) systemSoundList_.Load("kiv\\systemse.xtx", false, true);
  if (GameInt("noBGMFlag", 0) == 0) musicList_.Load("spt\\bgmlist.xtx", false, true);
  characterList_.Load("spt\\charaname.xtx", false, true);
  sound_ = std::make_unique<GameSound>(platform_.audio.get(), &soundClock_, this, systemFile_);
  GameSoundLists lists;
  lists.gameList = &gameList_;
  lists.effectList = &effectList_;
  lists.systemSoundList = GameInt("noSystemSeFlag", 0) == 0 ? &systemSoundList_ : nullptr;
  lists.musicList = GameInt("noBGMFlag", 0) == 0 ? &musicList_ : nullptr;
  lists.characterList = &characterList_;
  sound_->Setup(lists);
  ReadExtraSettingCounts();
}

// System parameters 300 + i and 400 + i are the configuration screen's extra radio groups and check
// buttons; its setup list counts them. A game without the list has none.
void CGame::ReadExtraSettingCounts() {
  CNameList config;
  int radios = 0, checks = 0;
  if (config.Load("init\\Config.xtx", false, true)) {
    config.GetSettingInt(&radios, "expRadioNumber");
    config.GetSettingInt(&checks, "expCheckNumber");
  }
  // Counts outside 0..kMaxExtraFirstCount or 0..kMaxExtraSecondCount are reported here. A missing
  // list or missing keys leave both counts at 0.
  if (radios < 0 || radios > kMaxExtraFirstCount || checks < 0 || checks > kMaxExtraSecondCount) {
    LogWarning("init\\Config.xtx: expRadioNumber %d and expCheckNumber %d are held to 0..%d and 0..%d", radios, checks,
               kMaxExtraFirstCount, kMaxExtraSecondCount);
  }
  sound_->SetExtraSettingCounts(radios, checks);
}

void CGame::StartModeSound(int newMode) {
  // Before SetupSound has run there are no channels to touch.
  if (!sound_) return;
  switch (newMode) {
    case mode::kTitle:
    case mode::kLoad:
    case mode::kSave:
    case mode::kBacklog:
    case mode::kConfig:
    case mode::kSystemMenu:
    case mode::kSelectScene:
    case mode::kPrintMovie:
    case mode::kPrintResult:
      // System screens silence every channel on entry.
      sound_->GetChannels().StopAllChannels();
      break;
    case mode::kPrintMessage:
    case mode::kSelectMessage:
      // Entering the message or choice mode restarts the channels that loop. Any other mode leaves
      // the channels as they are.
      sound_->GetChannels().ResumeLoopingChannels();
      break;
    default:
      break;
  }
}

bool CGame::IsSoundKindOn(SoundKind kind) const { return GetSystemParameter(SwitchParameterOf(kind)) != 0; }

int CGame::GetSoundKindVolume(SoundKind kind) const { return GetSystemParameter(VolumeParameterOf(kind)); }

// Only a parameter value of exactly 1 counts; other non-zero values give false.
bool CGame::SkipPassesUnread() const { return GetSystemParameter(2) == 1; }

bool CGame::IsCurrentMessageRead() const {
  if (systemFile_ == nullptr || !scriptLayers_) return false;
  const int layer = scriptLayers_->GetCurrentLayer();
  const int number = scriptLayers_->GetInterpreter(layer).FindNextMessageNumber();
  // A negative number means no next message was found, which counts as unread.
  if (number < 0) return false;
  // The same id the message mode marks: the script of the layer and the message number's low half.
  return systemFile_->IsMessageRead(scriptLayers_->GetScriptNumber(layer), number & 0xFFFF);
}

void CGame::SetVoiceWait(int milliseconds) {
  if (messageParts_) messageParts_->host.NoteMessageVoice(milliseconds);
}

void CGame::RecordVoiceInBacklog(const std::string& name) {
  if (messageParts_) messageParts_->backlog.SetVoice(name);
}

void CGame::MarkVoiceHeard(int character) {
  if (systemFile_ != nullptr) systemFile_->SetVoiceHeard(character);
}

const uint32_t* CGame::GetVoiceCutWords() const {
  if (systemFile_ == nullptr) return nullptr;
  // Thirty-two 32-bit words are read at a stride of 4 from kVoiceCutFlags into the member array on
  // each call. The returned pointer stays the same, but its words are overwritten by the next
  // call.
  for (int i = 0; i < 32; ++i)
    voiceCutWords_[i] = static_cast<uint32_t>(systemFile_->GetInt(sysfile::kVoiceCutFlags + 4 * i));
  return voiceCutWords_.data();
}

int32_t CGame::GetSystemParameter(int parameter) const {
  // Without a system file every parameter reads as 0. Before the sound object exists, default
  // VolumeOptions are passed.
  if (systemFile_ == nullptr) return 0;
  VolumeOptions none;
  return ReadSystemParameter(*systemFile_, parameter, sound_ ? sound_->GetVolumeOptions() : none);
}

void CGame::SetSystemParameter(int parameter, int32_t value) {
  if (systemFile_ == nullptr) return;
  VolumeOptions none;
  // Music control hears of the change only when the write reports success and the sound object
  // exists.
  if (WriteSystemParameter(systemFile_, parameter, value, sound_ ? sound_->GetVolumeOptions() : none) && sound_) {
    sound_->GetMusicControl().OnSystemParameterSet(parameter, value);
  }
}

void CGame::PlaySystemSound(int number, int setting) {
  if (sound_) sound_->GetChannels().PlaySystemSound(number, setting);
}

void CGame::PlayMusic(int number, int loop, int volume, int fadeIn) {
  // The number is kept even with no sound object; StopMusic resets it to -1.
  playingMusic_ = number;
  if (sound_) sound_->GetMusicControl().PlayMusicNumber(number, loop, volume, fadeIn, -1);
}

void CGame::StopMusic(int fade) {
  playingMusic_ = -1;
  if (sound_) sound_->GetMusicControl().StopMusicCommand(fade);
}

void CGame::PlaySystemVoice(const std::string& name) {
  if (sound_) sound_->GetChannels().PlaySystemVoiceByName(name);
}

void CGame::LoadBackScript(const std::string& name) {
  if (backScript_) backScript_->LoadBackScript(name);
}
// Without a back script nothing runs and 0 is returned.
int CGame::RunBackScript(bool loop) { return backScript_ ? backScript_->RunBackScript(loop) : 0; }
void CGame::DrawBackScript() {
  if (backScript_) backScript_->DrawBackScript();
}

// Always false, so no mini-game is started here.
bool CGame::ShouldStartMiniGame(int) { return false; }

}  // namespace qvx
