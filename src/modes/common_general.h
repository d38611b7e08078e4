// The base of every screen ("mode"): the per-frame wrappers around the mode's own computation and
// drawing, entry and exit fades, entry/exit voices, music on entry, the back script, keyboard cursor
// movement, button result decoding and the mode's own setup list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/name_list.h"
#include "ui/button_code.h"

namespace qvx {

class ModeHost;
class CPicture;
class CMouseStatus;
class CInputStatus;
class CCommonButton;

class CCommonGeneral {
 public:
  CCommonGeneral(ModeHost* host, std::string_view listName);
  virtual ~CCommonGeneral();

  // Non-virtual per-frame wrappers the game object calls.
  int RunCalculate();
  void RunPrint();
  void RunExitHooks();
  void PrintBackground();

  virtual int Enter();
  virtual void SetParameter(int value) { parameter_ = value; }
  virtual int GetParameter() const { return parameter_; }
  virtual void OnRestore() {}
  virtual void CreateExitScreen();
  virtual void OnSystemCallValues(int, int) {}
  virtual int Calculate() = 0;
  virtual void Print() = 0;
  virtual int Init() = 0;
  virtual int Exit() { return -1; }
  virtual void FirstPostExitHook() {}
  virtual void SecondPostExitHook() {}
  virtual void BeforeInit() {}
  virtual void AfterInit() {}
  virtual void BeforeCalculate() {}
  virtual void AfterCalculate() {}
  virtual void BeforePrint() {}
  virtual void AfterPrint() {}
  // True when the mode draws the effect layers' upper pass (layer 15) itself, over its own parts, or
  // leaves it out; the frame step then draws only layers 0 to 14 before the mode draws.
  virtual bool DrawsUpperLayer() const { return false; }
  virtual void StartMusic();
  virtual void PrintEnterFade();
  virtual void PrintExitFade();
  virtual void BeforeCapture() {}
  virtual void PrepareEnterFade();
  virtual void PrintForCapture();
  virtual void ReadMustPrintAll();
  virtual int EndMode(int target);
  virtual void FillExitScreen();
  // The back and up/down buttons: type 0 makes the mode's own from its list (prefixes "back", "up",
  // "down"), or from init\game.xtx with the common setup keys; type 1 would be the game's shared
  // button, which this game does not have.
  virtual void CreateBackButton();
  virtual void CreateUpDownButtons();
  // Groups the back and up/down buttons into one set; the button groups bring it.
  virtual void CreateUpDownBack() {}
  virtual void PlaceBackButton();
  // Plays the sound a button's code asks for: 0xF8 its click sound, 0xFA its second (refusal)
  // sound, 0xFB and 0xFC its enter and exit sounds unless it holds them back for a wait, 0xFD the
  // sound the code carries. `button` names the button (GetButtonObject).
  virtual void PlayButtonSound(int button, int32_t code);
  virtual int DecodeButtonResult(int32_t code);
  virtual bool CheckMiniGame();
  virtual void RequestExitHooks() { exitHooksPending_ = true; }
  virtual void FlushKeys();
  virtual int KeyMove();
  virtual int SelectionAt(int, int) { return -1; }
  virtual void SetSelection(int) {}
  virtual int MoveSelection(int, int, int) { return -1; }
  // Buttons by number for PlayButtonSound: the base knows kBackButton, kUpButton and kDownButton.
  virtual CCommonButton* GetButtonObject(int button) const;
  static constexpr int kBackButton = 0;
  static constexpr int kUpButton = 1;
  static constexpr int kDownButton = 2;

  // Extension-mode entry points (the mode's own operations, gated by its fades unless forced).
  bool CanCalculateAsExtension(bool force) const;
  bool CanPrintAsExtension(bool force) const;

  // State read by the game object and by tests.
  int GetFadePhase() const { return fadePhase_; }
  int GetEnterCounter() const { return enterCounter_; }
  int GetExitCounter() const { return exitCounter_; }
  int GetExitTarget() const { return exitTarget_; }
  bool AreExitHooksPending() const { return exitHooksPending_; }
  int GetSelection() const { return selection_; }
  CCommonButton* GetBackButton() const { return backButton_.get(); }
  CCommonButton* GetUpButton() const { return upButton_.get(); }
  CCommonButton* GetDownButton() const { return downButton_.get(); }
  const CNameList& GetSetupList() const { return list_; }

 protected:
  bool LoadSetup(std::string_view name, int pairs = 500);
  bool GetSettingInt(int* out, std::string_view key) const { return list_.GetSettingInt(out, key); }
  bool GetSettingString(std::string* out, std::string_view key) const { return list_.GetSettingString(out, key); }
  int SettingInt(std::string_view key, int defaultValue) const;
  // A mode given by name or number; values <= 0 and unknown names read as absent (-1).
  int SettingMode(std::string_view key) const;
  void ReadFadeSettings();
  void ReadVoiceSettings();
  void ReadDialogVoiceSettings();
  void ReadMusicSettings();
  void ReadBackScriptSettings();
  void ReadKeyMoveSettings(bool tateYoko, bool upDown, bool leftRight);
  void ReadButtonSettings();

  ModeHost* host_;
  CPicture* background_ = nullptr;
  CPicture* second_ = nullptr;
  CMouseStatus* mouse_ = nullptr;
  CInputStatus* input_ = nullptr;
  CNameList list_;
  int parameter_ = 0;
  int miniGameNumber_ = -1;

  // Voices.
  int enterExitVoiceFlag_ = 0;
  std::string enterVoiceName_, exitVoiceName_;
  int enterVoiceWait_ = 20, exitVoiceWait_ = 5;
  int enterVoiceCountdown_ = 0, exitVoiceCountdown_ = 0;
  int dialogVoiceFlag_ = 0;
  std::string dialogVoiceName_, yesVoiceName_, noVoiceName_;
  int dialogVoiceWait_ = 10;

  // Fades.
  int enterFadeType_ = 0, enterFadeTime_ = 10, enterR_ = 0, enterG_ = 0, enterB_ = 0;
  int exitFadeType_ = 0, exitFadeTime_ = 10, exitR_ = 0, exitG_ = 0, exitB_ = 0;
  int fillExitScreen_ = 1, createExitScreen_ = 1;
  int specialExitMode_ = -2, specialExitType_ = 0, specialExitTime_ = 10;
  int specialR_ = 0, specialG_ = 0, specialB_ = 0;
  int createSpecialExitScreen_ = 1, fillSpecialExitScreen_ = 0;
  int enterCounter_ = 0, exitCounter_ = 0, fadePhase_ = 0;
  int clickEndsEnterFade_ = 1, clickEndsExitFade_ = 1, clickEndsSpecialFade_ = 1;
  bool exitScreenCreated_ = false;

  // Music on entry.
  int musicNumber_ = -1, restartMusic_ = 0, musicVolume_ = 0, musicLoop_ = 0, musicFadeIn_ = 0;

  // Back script.
  int backScriptFlag_ = 0;
  std::string backScriptName_;
  int backScriptLoop_ = 1;
  bool backScriptFinished_ = false;

  // Keyboard movement.
  int keyMoveEnable_ = 1, cannotSelectOk_ = 0, upDownEnable_ = 1, leftRightEnable_ = 0, tateYoko_ = 0;
  int selection_ = -1;
  bool movedByKey_ = false;

  // Back and up/down buttons.
  int backButtonType_ = 0, backPrintX_ = 0, backPrintY_ = 0, backButtonBGUse_ = 1, useCommonBackSetup_ = 0;
  std::string backFileName_ = "ta_backButton";
  int updownButtonType_ = 0, useCommonUpDownSetup_ = 0;
  std::string upFileName_ = "ta_upButton", downFileName_ = "ta_downButton";
  std::unique_ptr<CCommonButton> backButton_, upButton_, downButton_;

  int mustPrintAll_ = 0;
  int exitTarget_ = -1;
  bool exitHooksPending_ = false;

 private:
  // The exit fade in force for the current target: special or ordinary.
  bool UsesSpecialExit() const { return specialExitMode_ == exitTarget_; }
  int ExitType() const { return UsesSpecialExit() ? specialExitType_ : exitFadeType_; }
  int ExitTime() const { return UsesSpecialExit() ? specialExitTime_ : exitFadeTime_; }
};

}  // namespace qvx
