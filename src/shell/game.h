// The game object: holds the running game (screen, pictures, effect layers, scripts, sound, fonts,
// floating layers, modes and input), builds it in a fixed order, and runs one frame step per loop turn.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/input_state.h"
#include "base/mode_ids.h"
#include "base/name_list.h"
#include "effects/effect_layer.h"
#include "modes/mode_host.h"
#include "persist/result_file.h"
#include "persist/system_file.h"
#include "platform/platform.h"
#include "script/back_script.h"
#include "script/scene_table.h"
#include "script/script_callback.h"
#include "script/script_layers.h"
#include "script/variables.h"
#include "shell/debug_param_display.h"
#include "shell/frame_skip.h"
#include "shell/game_loop_client.h"
#include "shell/run_profile.h"
#include "sound/game_sound.h"
#include "ui/debug_overlays.h"
#include "ui/debug_text_overlay.h"
#include "ui/floating_layer_store.h"
#include "ui/game_mouse.h"
#include "ui/notice.h"
#include "ui/window_buttons.h"

namespace qvx {

class CCommonSystemFile;
class CCommonGeneral;
class CPicture;
class EffectSystem;
class ScreenTextWriter;
class GameMessageParts;
struct CommandCall;

// The script command set, the window-level hooks and the frame hooks a derived game can fill;
// CGame leaves the hooks empty.
class CGameCallBack : public GameLoopClient, public CScriptCallBack {
 public:
  // A derived game's own functions, system calls and commands; CGame only keeps what it was given.
  virtual int32_t OnGameFunction(int32_t, std::span<const int32_t>) { return 0; }
  virtual void OnGameSystemCall(int32_t, std::span<const int32_t>) {}
  virtual void OnGameCommand(int32_t) {}
  virtual void BeforeSystemCommand() {}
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

class CGame : public CGameCallBack,
              public ModeHost,
              public ScriptServiceHost,
              public SoundHost,
              public BackScriptHost,
              public SystemVariableSource {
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
  CCommonGeneral* GetMode(int id) const override;
  bool IsClassDisabled(int id) const { return IsValidModeId(id) && classDisabled_[id]; }
  bool IsProvidedElsewhere(int id) const { return IsValidModeId(id) && providedElsewhere_[id]; }
  // Extension modes: 100 x 32 entries of (mode id x 256 + flags), read and written as one block.
  const std::array<int32_t, kModeTableSize * extension::kEntriesPerMode>& GetExtensionTable() const {
    return extensionTable_;
  }
  // A restored table is checked: entries naming a mode outside 1..99 are dropped (logged).
  void SetExtensionTable(const std::array<int32_t, kModeTableSize * extension::kEntriesPerMode>& table);
  // Installs a mode object (tests and derived games; the built-in modes are created by the game).
  void SetModeObject(int id, std::unique_ptr<CCommonGeneral> mode);

  // Frame timing.
  void SetFrameTime(int ms);
  void RestoreFrameTime();
  CFrameSkip& GetFrameSkip() { return frameSkip_; }
  // Frame steps from the frame-skip control (requested 0 counts as 1; a negative request resets it).
  int GetSkipFrames(int requested);
  int GetCatchUpTime() const { return catchUpTime_; }
  int64_t GetFrameCount() const { return frameCount_; }
  int64_t GetPlayTimeMs() const { return playTimeMs_; }

  // Input.
  CMouseStatus* GetMouse() override { return &mouse_; }
  const CMouseStatus* GetMouse() const { return &mouse_; }
  CMyKeyStatus* GetKeys() { return &keys_; }
  CInputStatus* GetInput() override { return &input_; }
  bool IsKeyPressed(int code) const override;
  int HandleShortcuts(int currentMode);
  void ResetClickLatches() override { clickLatch_.fill(false); }
  void FlushKeys() override {}
  bool IsSkipKeyOn() const { return skipKeyState_ != 0; }
  bool IsShiftHeld() const { return shiftHeld_; }
  bool IsCtrlHeld() const { return ctrlHeld_; }
  int GetWheelLock() const { return wheelLock_; }

  // Pictures shared with the modes.
  CPicture* GetBackgroundPicture() override { return background_.get(); }
  CPicture* GetSecondPicture() override { return second_.get(); }
  CPicture* GetCapturePicture(int index) override;
  // The picture buffers lent to modes and effects, numbered 1..16 (null for other numbers); set up by
  // the "pictureBuffer..." keys.
  static constexpr int kPictureBuffers = 16;
  CPicture* GetPictureBuffer(int number);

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
  // With "errorLogFlag", the text and CR LF are appended to the run's error log; the script errors
  // and every report shown in a box arrive here.
  void WriteErrorLog(std::string_view text);

  // Scripts (CScriptCallBack).
  void OnCommand(int32_t code, int32_t countOrValue, const ScriptData& data, int32_t extra) override;
  void OnCommandName(int32_t code, int32_t count, const char* name) override;
  // Whether a statement or command code has a handler (game_commands.cpp routes them).
  static bool HandlesCommand(int32_t code);
  void OnSystemCall(int32_t key, std::span<const int32_t> args) override;
  // A system call no mode takes: a warning naming the key.
  void OnGameSystemCall(int32_t key, std::span<const int32_t> args) override;
  int32_t OnFunction(int32_t id, std::span<const int32_t> args) override;
  int32_t GetVariable(int32_t number) override { return variables_.Get(number); }
  int32_t GetVariableOrSystem(int32_t number) override { return systemVariables_.Read(number, variables_, *this); }
  void SetVariable(int32_t number, int32_t value) override { variables_.Set(number, value); }
  void OnScriptError(std::string_view where, std::string_view text) override;
  // The script may go on (the message mode after a click, the choice mode after a choice).
  void Resume();
  void StartNewGame(bool stopMusic, int variable, int value);
  // The restore of a saved game calls this once the game is back: with "useExtClass", the current
  // mode's extension modes are initialised as entering the mode initialises them.
  void AfterGameRestored();
  bool UsesExtensionClassesOnRestore() const { return useExtClass_ != 0; }
  ScriptLayers* GetScriptLayers() { return scriptLayers_.get(); }
  VariableStore& GetVariables() { return variables_; }
  const VariableStore& GetVariables() const { return variables_; }
  const SystemVariables& GetSystemVariables() const { return systemVariables_; }
  // Prints every statement the interpreters execute to stderr.
  void EnableScriptTrace(bool on);
  struct FastForward {
    bool on = false;
    bool quiet = false;
    bool stopAtUnseenFilm = false;
    bool stopAtSceneEnd = false;
  };
  const FastForward& GetFastForward() const { return fastForward_; }
  void StopFastForward() { fastForward_ = {}; }
  // F4 (stops at a film not seen yet) and F5: mark the current message read and fast-forward quietly
  // to the next choice, system call or "stopf5".
  void StartQuickFastForward(bool stopAtUnseenFilm);
  int GetMessageKindState() const { return messageKind_; }
  int GetCurrentMessageNumber() const { return currentMessage_; }
  // The message mode's parts (backlog store, font, text renderer, plain window box); null before Setup.
  GameMessageParts* GetMessageParts() { return messageParts_.get(); }
  const MessageModeParts* GetMessageModeParts() override;
  // Script-set states the message mode obeys (commands 0x33330057..5A), the skip key, the last frame.
  int GetForcedAuto() const { return forcedAuto_; }
  bool AreClicksDisabled() const { return clicksDisabled_ != 0; }
  bool IsSkipDisabled() const { return skipDisabled_ != 0; }
  bool AreMenusDisabled() const { return menusDisabled_ != 0; }
  int GetCutInMode() const { return cutInMode_; }
  void SetSkipKey(bool on) { skipKeyState_ = on ? 1 : 0; }
  int GetLastFrameMs() const { return lastFrameMs_; }
  // The effect layers (null before Setup); the picture of a layer (index clamped) and its name.
  EffectSystem* GetEffectSystem() { return effects_.get(); }
  const EffectSystem* GetEffectSystem() const { return effects_.get(); }
  CPicture* GetLayerPicture(int layer);
  std::string GetLayerPictureName(int layer) const;
  int GetHiddenLayerMask() const { return hiddenLayers_; }
  // A restored game's hidden layers: the mask and the layers' visible flags.
  void SetHiddenLayerMask(int mask);
  // Checkpoint of the effect layers for a save: the layers' snapshot and the 16 picture names that
  // the "EFFECTFILENAME" section keeps.
  void SnapshotEffectLayers();
  const std::array<std::string, kEffectLayerCount>& GetSavedLayerNames() const { return savedLayerNames_; }
  // Loading a save: both sections back into the layers and the pictures reloaded; false refuses them
  // and changes nothing.
  bool RestoreEffectLayers(std::span<const uint8_t> effect, std::span<const uint8_t> names);
  // Data file name of a picture named in a script: "bg01a" -> "bg\bg01a".
  static std::string PictureFileName(std::string_view name);

  // ScriptServiceHost.
  void ReturnToTitle() override;
  bool IsSceneReplay() const override { return false; }
  bool NextScenePart() override { return false; }
  void EndSceneReplay() override {}
  void OnSceneEnd() override;
  bool IsFastForwarding() const override { return fastForward_.on; }

  // SoundHost.
  bool IsSoundKindOn(SoundKind kind) const override;
  int GetSoundKindVolume(SoundKind kind) const override;
  bool IsSkippingText() const override { return skipKeyState_ != 0; }
  bool SkipPassesUnread() const override;
  // The message a voice command is spoken with is the one after it in the running script (the voice
  // comes first); it counts as unread when no message follows.
  bool IsCurrentMessageRead() const override;
  // The game marks nothing heard during a scene replay.
  bool IsNoMarking() const override { return IsSceneReplay(); }
  void MarkVoiceHeard(int character) override;
  void SetVoiceWait(int milliseconds) override;
  void RecordVoiceInBacklog(const std::string& name) override;
  const uint32_t* GetVoiceCutWords() const override;
  GameSound* GetSound() { return sound_.get(); }
  // System parameters by number (volumes, switches and the other settings of the system file).
  int32_t GetSystemParameter(int parameter) const;
  void SetSystemParameter(int parameter, int32_t value);
  int FindScriptNumber(std::string_view name) override;
  std::string GetScriptName(int number) override;

  // BackScriptHost.
  int FindBackScript(std::string_view name) override { return FindScriptNumber(name); }
  int GetBackScriptSteps(int requested) override;
  void RequestFullRedraw() override;
  void DrawEffectLayers(int steps) override;
  void DrawTransition(int transition, int step, int steps) override { DrawEffectTransition(transition, step, steps); }

  // SystemVariableSource.
  int CurrentMode() const override { return currentMode_; }
  int MouseX() const override { return mouse_.GetX(); }
  int MouseY() const override { return mouse_.GetY(); }
  bool ButtonHeld(int button) const override { return mouse_.IsHeld(button); }
  bool ButtonPressed(int button) const override { return mouse_.IsPressed(button); }
  int Wheel() const override { return mouse_.GetWheel(); }
  int PicturePercent() const override;
  int ScenePercent() const override;
  // Scene gallery queries over the scene list.
  bool IsSceneSeen(int group, int scene) const;
  const SceneTable& GetSceneTable() const { return sceneTable_; }
  // Pictures per picture list (token counts of "spt\cglistNN.xtx").
  const std::vector<int>& GetPictureListSizes() const { return pictureListSizes_; }
  int ConfigValue(int parameter) const override;
  // The platform's clock: the real local time, or the virtual one of a headless run.
  LocalDateTime LocalTime() const override;

  // Sound, music and the back script, as the modes ask for them.
  void PlaySystemSound(int number, int setting) override;
  void PlayMusic(int number, int loop, int volume, int fadeIn) override;
  void StopMusic(int fade) override;
  int GetPlayingMusic() const override { return playingMusic_; }
  void PlaySystemVoice(const std::string& name) override;
  void SetBackScriptInUse(bool inUse) override {
    backScriptInUse_ = inUse;
    if (backScript_) backScript_->SetInUse(inUse);
  }
  bool IsBackScriptInUse() const override { return backScriptInUse_; }
  const CBackScript* GetBackScript() const { return backScript_.get(); }
  void LoadBackScript(const std::string& name) override;
  int RunBackScript(bool loop) override;
  void DrawBackScript() override;
  void DrawEffectTransition(int transition, int step, int steps) override;
  // Composes the picture a screen transition ends on and keeps it in capture picture 1.
  void CaptureTransitionTarget();
  // The effect layers' upper pass (layer 15), for the modes that draw it over their own parts.
  void DrawUpperEffectLayer();
  void ComputeFloatingLayers() override;
  void DrawMessageCursor();
  void ApplyWindowDesign();
  // Floating layers: the save-under store, the game mouse and the notice (each may be absent).
  FloatingLayerStore* GetFloatingLayers() { return floatingLayers_.get(); }
  CGameMouse* GetGameMouse() { return gameMouse_.get(); }
  CNotice* GetNotice() { return notice_.get(); }
  // Shows notice kind (0-based) when the game has a notice; the quick save and load use their own.
  void ShowNotice(int kind);
  int GetLoadNoticeNumber() const { return loadNoticeNumber_; }
  int GetSaveNoticeNumber() const { return saveNoticeNumber_; }
  // The option, scene and skip-film buttons over the message window (null before Setup). The
  // message and choice modes poll them and ask for them to be shown; DrawOverlays draws them.
  WindowButtons* GetWindowButtons() { return windowButtons_.get(); }
  WindowButtons::State GetWindowButtonState() const;
  void ShowWindowButtons();
  int32_t PollWindowButtons();
  // A completed click on the skip-film button: fast-forward to the end of the scene (or the next
  // choice) and the button is disabled until a script enables it again.
  bool TakeSkipFilmPress();
  void ResetWindowButtons();
  bool IsSkipFilmEnabled() const { return skipFilmEnabled_ != 0; }
  // Keeps the game mouse off the screen for the current frame (a mode showing its own pointer).
  void HideGameMouseThisFrame() { gameMouseHidden_ = true; }
  // The game mouse mode (configuration value 6), which is also the pointer row drawn.
  int GetGameMouseMode() const { return ConfigValue(sysfile::kGameMouseModeParameter); }
  bool ShouldStartMiniGame(int number) override;
  int GetDefaultMusicFadeIn() const override { return defaultMusicFadeIn_; }

  const CNameList& GetGameList() const override { return gameList_; }
  CCommonSystemFile* GetSystemFile() const { return systemFile_; }
  Platform& GetPlatform() { return platform_; }
  int GetScreenWidth() const override { return screenWidth_; }
  int GetScreenHeight() const override { return screenHeight_; }

  // A trace of the frame step's stages, for tests ("calculate", "effects", "print", ...).
  void SetStageTrace(std::function<void(const char*)> trace) { stageTrace_ = std::move(trace); }
  // The run's profile (`--profile`): Setup ends its start-up phases, the frame step its parts. The
  // profile outlives the game; null for none.
  void SetProfile(RunProfile* profile) { profile_ = profile; }
  int GetNoWaitVSync() const { return noWaitVSync_; }

 private:
  int GameInt(const char* key, int defaultValue) const;
  // Setup's parts, in the order Setup calls them.
  void OpenErrorLog();
  void CloseErrorLog();
  void ReadTimingAndKeySettings();
  void ReadModeClassSettings();
  void ResetModeTable();
  bool SetupScreen();
  void SetupFrameSkip();
  void SetupBossScreen();
  void SetupPictureBuffers();
  void CreateModes();
  // The start message on a window-coloured screen, shown until the first frame is presented.
  void ShowStartMessage();
  // The plain text output (made on first use).
  ScreenTextWriter& TextWriter();
  void LatchInput();
  void Present();
  void EndInputFrame();
  void Trace(const char* stage) {
    if (stageTrace_) stageTrace_(stage);
  }
  void ProfilePart(FramePart part) {
    if (profile_) profile_->EndPart(part);
  }
  void ProfileStartup(const char* phase) {
    if (profile_) profile_->EndStartupPhase(phase);
  }
  bool HandleInputMessage(const WindowMessage& message);
  void StorePlayerNames();
  void HandleKeyDown(int key);
  std::vector<int> ExtensionModes(int owner, int flagBit) const;
  // The extension table entry of mode `id` under `owner` (0 when none).
  int32_t ExtensionEntry(int owner, int id) const;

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
  int boxListener_ = 0;  // the error log's listener to the boxes, 0 when none
  int useExtClass_ = 0;

  // Modes.
  std::array<std::unique_ptr<CCommonGeneral>, kModeTableSize> modes_;
  std::array<bool, kModeTableSize> classDisabled_{};
  std::array<bool, kModeTableSize> providedElsewhere_{};
  std::array<int32_t, kModeTableSize * extension::kEntriesPerMode> extensionTable_{};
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
  int f4Ok_ = 1, f5Ok_ = 1;
  int shortcutSystemMenuSound_ = 1;
  int shortcutSaveSound_ = 1, shortcutLoadSound_ = 1, shortcutConfigSound_ = 1;
  void PlayShortcutSound(int setting);

  // Pictures.
  std::unique_ptr<CPicture> background_;
  std::unique_ptr<CPicture> second_;
  std::array<std::unique_ptr<CPicture>, 2> captures_;
  std::unique_ptr<CPicture> thumbnail_;
  std::array<std::unique_ptr<CPicture>, kPictureBuffers> pictureBuffers_;
  int thumbnailWidth_ = 132;
  int thumbnailHeight_ = 100;

  // Boss screen and debug display.
  int bossComingType_ = 0;
  int bossR_ = 0, bossG_ = 0, bossB_ = 0;
  std::unique_ptr<CPicture> bossPicture_;
  bool bossScreen_ = false;
  std::vector<std::string> debugLines_;
  CPrintDebugParam debugParam_;
  std::unique_ptr<ScreenTextWriter> textWriter_;
  std::unique_ptr<CDebugTextOverlay> debugLinesOverlay_;
  std::unique_ptr<CDebugTextOverlay> debugPanelOverlay_;
  void DrawDebugPanel();
  void DrawDebugLines();

  // Music, back script and quitting.
  int playingMusic_ = -1;
  bool backScriptInUse_ = false;
  int defaultMusicFadeIn_ = 0;
  bool quitRequested_ = false;

  // Scripts.
  void SetupScripts();
  void LoadScriptLists();
  void LoadPictureToLayer(int layer, std::string_view name, bool preload);
  std::unique_ptr<GameMessageParts> messageParts_;
  MessageModeParts messageModeParts_;
  int lastFrameMs_ = 0;
  int LookUpFunction(const char* name) const;
  // The name of system command `key` in "spt\command.xtx" (UTF-8), for the log.
  std::string SystemCommandName(int32_t key) const;
  std::unique_ptr<ScriptLayers> scriptLayers_;
  std::unique_ptr<CBackScript> backScript_;
  std::unique_ptr<ScriptTraceHook> traceHook_;
  VariableStore variables_;
  SystemVariables systemVariables_;
  CNameList projectList_;
  CNameList functionList_;
  CNameList commandList_;
  struct SystemCommand {
    int key;
    int mode;
  };
  std::vector<SystemCommand> systemCommands_;
  // Built-in functions (game_script.cpp): one row per name; the ids the function list gives them,
  // -1 for a name it does not have.
  struct BuiltInFunction;
  static std::span<const BuiltInFunction> BuiltInFunctions();
  void BindBuiltInFunctions();
  std::vector<int> builtInFunctionIds_;
  int32_t OnStopF5Function(std::span<const int32_t> args);
  int32_t OnSaveSystemFileFunction(std::span<const int32_t> args);
  int32_t OnLayerFunction(std::span<const int32_t> args);
  int32_t OnAdjustDateFunction(std::span<const int32_t> args);
  int32_t OnSetResultFunction(std::span<const int32_t> args);
  int32_t OnGetResultFunction(std::span<const int32_t> args);
  int32_t OnNoticeFunction(std::span<const int32_t> args);
  // Script statements and commands: the route of each code (game_commands.cpp) and the handlers of
  // each family.
  struct CommandRoute;
  static const CommandRoute* FindCommandRoute(uint32_t code);
  void OnIgnoredCommand(const CommandCall& call);
  // commands_story.cpp
  void OnMessageCommand(const CommandCall& call);
  void OnWaitCommand(const CommandCall& call);
  void OnTransitionCommand(const CommandCall& call);
  void OnChoiceCommand(const CommandCall& call);
  void OnCallScriptCommand(const CommandCall& call);
  void OnJumpScriptCommand(const CommandCall& call);
  void OnMessageKindCommand(const CommandCall& call);
  // commands_sound.cpp
  void OnMusicCommand(const CommandCall& call);
  void OnVoiceName(const char* name);
  void OnVoiceCommand(const CommandCall& call);
  void OnSoundEffectCommand(const CommandCall& call);
  // commands_layers.cpp
  void OnCaptureCommand(const CommandCall& call);
  void OnResetLayersCommand(const CommandCall& call);
  void OnLayerEffectCommand(const CommandCall& call);
  void OnClearLayerCommand(const CommandCall& call);
  void OnLoadPictureCommand(const CommandCall& call);
  void OnLayerRectanglesCommand(const CommandCall& call);
  // commands_records.cpp. A seen flag is set unless a back script runs without
  // "backScriptSetCGOkFlag" or fast-forwarding runs without the command's "mustSet...Flag".
  bool MaySetSeenFlags(bool fastForwardSetting) const;
  void OnPictureSeenCommand(const CommandCall& call);
  void OnFilmSeenCommand(const CommandCall& call);
  void OnFilmCommand(const CommandCall& call);
  void OnFilmSettingsCommand(const CommandCall& call);
  // commands_settings.cpp
  void OnMouseModeCommand(const CommandCall& call);
  void OnFrameTimeCommand(const CommandCall& call);
  void OnRestoreFrameTimeCommand(const CommandCall& call);
  void OnDebugLineCommand(const CommandCall& call);
  void OnDebugLabelCommand(const CommandCall& call);
  void OnSceneValueCommand(const CommandCall& call);
  void OnWindowDesignCommand(const CommandCall& call);
  void OnStoredValueCommand(const CommandCall& call);
  void OnSwitchCommand(const CommandCall& call);
  void OnCutInModeCommand(const CommandCall& call);
  void OnSkipFilmCommand(const CommandCall& call);
  void OnDerivedGameCommand(const CommandCall& call);
  FastForward fastForward_;
  int messageKind_ = 0;
  int messageKindOverride_ = -1;
  int currentMessage_ = 0;
  int choiceId_ = 0;
  int forcedAuto_ = 0, clicksDisabled_ = 0, skipDisabled_ = 0, menusDisabled_ = 0;
  int cutInMode_ = 0;
  int skipFilmEnabled_ = 0;
  int savedSceneValue_ = 0;
  int windowDesign_ = 0;
  int storedValue55_ = 0, storedValue56_ = 0;
  int currentFilm_ = -1;
  int filmPresentation_ = -1;
  int currentSong_ = -1;
  int hiddenLayers_ = 0;
  std::array<int, kEffectLayerCount> layerFlags_{};
  std::unique_ptr<EffectSystem> effects_;
  std::array<std::string, kEffectLayerCount> savedLayerNames_;
  int layerFrames_ = 1;  // frames the layers advance this frame step
  // The layer passes of a frame: advance, update, move, finish, redraw check; pass 0 when the frame
  // is presented whole (or always with drawAll), then pass 1.
  // The effect layers advance and draw: layers 0 to 14 (on whole frames, or always with drawAll),
  // then layer 15 unless the mode draws it over its own parts.
  void RunEffectLayers(int frames, bool drawAll, bool drawUpper);
  void SetLayerRectangles(std::span<const int32_t> values);
  std::string voiceName_;
  std::array<std::string, 2> debugLabels_;
  int varInitFlag_ = 0;
  int noScriptFlag_ = 0;
  int mustSetMessageFlag_ = 1, mustSetMusicFlag_ = 1, mustSetCgFlag_ = 1, mustSetFilmFlag_ = 1;
  int backScriptSetCgOk_ = 0;
  void LoadSceneList();
  void LoadPictureLists();
  SceneTable sceneTable_;
  std::vector<int> pictureListSizes_;
  void SetupSound();
  void ReadExtraSettingCounts();
  // The sound side of entering a mode: the screens that pause the story stop every channel (their
  // records kept), the message and choice modes start the looping ones again.
  void StartModeSound(int mode);
  SystemClock soundClock_;  // the music workers read it from their own threads
  CNameList effectList_, systemSoundList_, musicList_, characterList_;
  std::unique_ptr<GameSound> sound_;
  mutable std::array<uint32_t, 32> voiceCutWords_{};
  std::unique_ptr<ResultFile> resultFile_;
  int resultVariable_ = -1;

  std::function<void(const char*)> stageTrace_;
  RunProfile* profile_ = nullptr;

  // Floating layers and the debug overlays.
  void SetupFloatingLayers();
  void SetupWindowButtons();
  // The frame step's parts, in the order FrameStep calls them.
  void BeginFrameTiming(int elapsed);
  void CalculateModes();
  void ComposeEffectLayers();
  void PrintModes();
  // Everything drawn over the modes: notice, window buttons, message cursor, game mouse, then the
  // mode's post-exit hooks, the boss screen and the debug overlays.
  void DrawOverlays();
  void DrawNoticeLayer();
  void DrawWindowButtons();
  void DrawGameMouse();
  void DrawBossScreen();
  void DrawDebugOverlays();
  void SwitchModeIfRequested();
  void EndFrameTiming();
  // Start and end of a frame step: the share of the frame time it took, for the load overlay.
  void MeasureFrameLoad(bool start);
  std::unique_ptr<FloatingLayerStore> floatingLayers_;
  std::unique_ptr<CGameMouse> gameMouse_;
  std::unique_ptr<CNotice> notice_;
  std::unique_ptr<WindowButtons> windowButtons_;
  int optionOffVariable_ = -1;       // "optionOffVarName" when "optionOffVarFlag" is set
  int64_t skipFilmClickFrame_ = -1;  // the frame the skip-film button's click was last running
  std::unique_ptr<CFrameRateDisplay> fpsDisplay_;
  std::unique_ptr<CLoadDisplay> loadDisplay_;
  int floatingLayerFlash_ = 0;
  int noticeFlag_ = 0;
  int loadNoticeNumber_ = 1, saveNoticeNumber_ = 2;
  bool gameMouseHidden_ = false;
  uint32_t frameStartMs_ = 0;
  int lastFrameLoad_ = 0;
};

}  // namespace qvx
