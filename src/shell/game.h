// The game object: holds the running game (screen, pictures, modes, input, and the objects of the
// later subsystems as they arrive), builds it in a fixed order, and runs one frame step per loop turn.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/debug_param_display.h"
#include "shell/frame_skip.h"
#include "shell/game_loop_client.h"
#include "shell/input_state.h"
#include "shell/mode_table.h"
#include "shell/name_list.h"

namespace qvx {

class CCommonSystemFile;
class CCommonGeneral;
class CPicture;

// Window-level hooks and the frame hooks a derived game can fill; CGame leaves them empty.
class CGameCallBack : public GameLoopClient {
 public:
  virtual void OnFrameSkipBegun() {}
  virtual void BeforeModeCalculate() {}
  virtual void AfterModeCalculate() {}
  virtual void AfterExtensionCalculate() {}
  virtual void AfterEffectLayers() {}
  virtual void AfterModePrint() {}
  virtual void AfterExtensionPrint() {}
  virtual void BeforeSwitchMode() {}
  virtual void AfterSwitchMode() {}
  virtual void AtFrameEnd() {}
  virtual void OnBossScreen() {}
  virtual void BeforeFullScreenSwitch() {}
  virtual void AfterFullScreenSwitch() {}
};

class CGame : public CGameCallBack {
 public:
  CGame(Platform& platform, CCommonSystemFile* systemFile, int screenWidth, int screenHeight, int desktopBpp);
  ~CGame() override;
  CGame(const CGame&) = delete;
  CGame& operator=(const CGame&) = delete;

  // GameLoopClient.
  bool Setup() override;
  void PrepareFirstFrame() override;
  void AttachMainControl(CMainControl* mainControl, const VirtualScreen& screen) override;
  int GetFrameTime() const override { return frameTime_; }
  int FrameStep(uint32_t elapsedMs) override;
  bool WindowProc(const WindowMessage& message, int64_t* result) override;
  void CleanUp() override;

  // Modes.
  void SwitchMode();
  int GetCurrentMode() const { return currentMode_; }
  void SetNextMode(int id);
  int GetNextMode() const { return nextMode_; }
  CCommonGeneral* GetMode(int id) const;
  bool IsClassDisabled(int id) const { return IsValidModeId(id) && classDisabled_[id]; }
  bool IsProvidedElsewhere(int id) const { return IsValidModeId(id) && providedElsewhere_[id]; }
  // Extension modes: 100 x 32 entries of (mode id x 256 + flags), read and written as one block.
  const std::array<int32_t, kModeTableSize * 32>& GetExtensionTable() const { return extensionTable_; }
  // A restored table is checked: entries naming a mode outside 1..99 are dropped (logged).
  void SetExtensionTable(const std::array<int32_t, kModeTableSize * 32>& table);
  // Installs a mode object (tests and derived games; the built-in modes are created by the game).
  void SetModeObject(int id, std::unique_ptr<CCommonGeneral> mode);

  // Frame timing.
  void SetFrameTime(int ms);
  void RestoreFrameTime();
  int GetSkipFrames(int requested);
  CFrameSkip& GetFrameSkip() { return frameSkip_; }
  int GetCatchUpTime() const { return catchUpTime_; }
  int64_t GetFrameCount() const { return frameCount_; }
  int64_t GetPlayTimeMs() const { return playTimeMs_; }

  // Input.
  CMouseStatus* GetMouse() { return &mouse_; }
  const CMouseStatus* GetMouse() const { return &mouse_; }
  CMyKeyStatus* GetKeys() { return &keys_; }
  CInputStatus* GetInput() { return &input_; }
  bool IsKeyPressed(int code) const;
  int HandleShortcuts(int currentMode);
  void ResetClickLatches() { clickLatch_.fill(false); }
  void FlushKeys() {}
  bool IsSkipKeyOn() const { return skipKeyState_ != 0; }
  bool IsShiftHeld() const { return shiftHeld_; }
  bool IsCtrlHeld() const { return ctrlHeld_; }
  int GetWheelLock() const { return wheelLock_; }

  // Pictures shared with the modes.
  CPicture* GetBackgroundPicture() { return background_.get(); }
  CPicture* GetSecondPicture() { return second_.get(); }
  CPicture* GetCapturePicture(int index);

  // Window and quitting.
  void ToggleFullScreen(bool quiet);
  void EnterFullScreen(bool quiet);
  void LeaveFullScreen(bool quiet);
  bool IsFullScreen() const;
  void RequestQuit();
  bool IsQuitRequested() const { return quitRequested_; }
  void ResetPlayState();
  bool IsBossScreenOn() const { return bossScreen_; }
  void SetBossScreen(bool on);
  bool IsDebugMode() const { return debugMode_; }
  void AddDebugLine(const std::string& line);
  const std::vector<std::string>& GetDebugLines() const { return debugLines_; }
  const CPrintDebugParam& GetDebugParam() const { return debugParam_; }
  void SetDebugMode(bool on) { debugMode_ = on; }
  void WriteErrorLog(const std::string& text);

  // Services of later subsystems. Until those land these are seams that do nothing (see each).
  void PlaySystemSound(int number, int setting);
  void PlayButtonSound(int button, int which, int setting);
  void PlayMusic(int number, int loop, int volume, int fadeIn);
  void StopMusic(int fade);
  int GetPlayingMusic() const { return playingMusic_; }
  void PlaySystemVoice(const std::string& name);
  void SetBackScriptInUse(bool inUse) { backScriptInUse_ = inUse; }
  bool IsBackScriptInUse() const { return backScriptInUse_; }
  void LoadBackScript(const std::string& name);
  int RunBackScript(bool loop);
  void DrawBackScript();
  void DrawEffectTransition(int transition, int step, int steps);
  void ComputeFloatingLayers();
  bool ShouldStartMiniGame(int number);
  int GetDefaultMusicFadeIn() const { return defaultMusicFadeIn_; }

  const CNameList& GetGameList() const { return gameList_; }
  CCommonSystemFile* GetSystemFile() const { return systemFile_; }
  Platform& GetPlatform() { return platform_; }
  int GetScreenWidth() const { return screenWidth_; }
  int GetScreenHeight() const { return screenHeight_; }

  // A trace of the frame step's stages, for tests ("calculate", "effects", "print", ...).
  void SetStageTrace(std::function<void(const char*)> trace) { stageTrace_ = std::move(trace); }
  int GetNoWaitVSync() const { return noWaitVSync_; }

 private:
  int GameInt(const char* key, int defaultValue) const;
  void ReadModeClassSettings();
  void CreateModes();
  void LatchInput();
  void Present();
  void EndInputFrame();
  void Trace(const char* stage) {
    if (stageTrace_) stageTrace_(stage);
  }
  bool HandleInputMessage(const WindowMessage& message);
  void HandleKeyDown(int key);
  std::vector<int> ExtensionModes(int owner, int flagBit) const;

  Platform& platform_;
  CCommonSystemFile* systemFile_;
  int screenWidth_;
  int screenHeight_;
  int desktopBpp_;
  CMainControl* mainControl_ = nullptr;
  VirtualScreen virtualScreen_;
  CNameList gameList_;
  bool setupComplete_ = false;
  bool debugMode_ = false;
  std::string errorLogName_ = "_";
  bool errorLogOn_ = false;

  // Modes.
  std::array<std::unique_ptr<CCommonGeneral>, kModeTableSize> modes_;
  std::array<bool, kModeTableSize> classDisabled_{};
  std::array<bool, kModeTableSize> providedElsewhere_{};
  std::array<int32_t, kModeTableSize * 32> extensionTable_{};
  int currentMode_ = mode::kNothing;
  int nextMode_ = -1;

  // Timing.
  int frameTimeSetting_ = 50;
  int frameTime_ = 50;
  CFrameSkip frameSkip_;
  LatenessAccount lateness_;
  int maxSkipFrame_ = 2;
  int maxSkipFrameBackScript_ = 2;
  int catchUpTime_ = 0;
  int64_t frameCount_ = 0;
  int64_t playTimeMs_ = 0;
  int noWaitVSync_ = 0;

  // Input.
  CMouseStatus mouse_;
  CMyKeyStatus keys_;
  CInputStatus input_{&mouse_, &keys_};
  std::array<bool, kMouseButtons> clickLatch_{};
  bool wheelArrived_ = false;
  int lastWheelDelta_ = 0;
  int wheelLock_ = 0;
  bool shiftHeld_ = false;
  bool ctrlHeld_ = false;
  int skipKeyState_ = 0;
  int escKeyExitOff_ = 1;
  int f9KeyExitOff_ = 0;
  int optionStartMouseButton_ = 2;

  // Pictures.
  std::unique_ptr<CPicture> background_;
  std::unique_ptr<CPicture> second_;
  std::array<std::unique_ptr<CPicture>, 2> captures_;
  std::unique_ptr<CPicture> thumbnail_;
  int thumbnailWidth_ = 132;
  int thumbnailHeight_ = 100;

  // Boss screen and debug display.
  int bossComingType_ = 0;
  int bossR_ = 0, bossG_ = 0, bossB_ = 0;
  bool bossScreen_ = false;
  std::vector<std::string> debugLines_;
  CPrintDebugParam debugParam_;

  // State of later subsystems' seams.
  int playingMusic_ = -1;
  bool backScriptInUse_ = false;
  int defaultMusicFadeIn_ = 0;
  bool quitRequested_ = false;

  std::function<void(const char*)> stageTrace_;
};

}  // namespace qvx
