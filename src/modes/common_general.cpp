/*
 * Shared base of the screen modes. It reads a mode's settings list; runs the enter and exit fades,
 * voices, music, back script and standard buttons; and leaves the rest to hooks that the derived
 * mode overrides. Enter resets the per-visit state, runs the init hooks and starts the enter fade
 * and music. RunCalculate and RunPrint form the per-frame pair: RunCalculate sets fadePhase_, and
 * RunPrint uses it to choose between the enter fade, the exit fade and the mode's own drawing.
 * EndMode starts leaving: with an exit fade it returns -1 and stores the target, which
 * RunCalculate returns once exitCounter_ runs out.
 */
#include "modes/common_general.h"

#include <algorithm>

#include "base/input_state.h"
#include "graphics/picture.h"
#include "graphics/picture_tables.h"
#include "graphics/screen.h"
#include "modes/mode_host.h"
#include "modes/mode_registry.h"
#include "platform/win_messages.h"
#include "ui/common_button.h"

namespace qvx {

// Takes the shared pictures, mouse and input from the host. An empty list name skips loading and
// leaves the list as default-constructed.
CCommonGeneral::CCommonGeneral(ModeHost* host, std::string_view listName) : host_(host) {
  background_ = host->GetBackgroundPicture();
  second_ = host->GetSecondPicture();
  mouse_ = host->GetMouse();
  input_ = host->GetInput();
  musicFadeIn_ = host->GetDefaultMusicFadeIn();
  if (!listName.empty()) LoadSetup(listName);
}

CCommonGeneral::~CCommonGeneral() = default;

// The list is replaced even when loading fails, so a failed load never keeps earlier settings. The
// file read is init\<name>.xtx.
bool CCommonGeneral::LoadSetup(std::string_view name, int pairs) {
  CNameList fresh(pairs * 2);
  bool ok = fresh.Load("init\\" + std::string(name) + ".xtx");
  list_ = std::move(fresh);
  return ok;
}

// The default is preloaded into value, which GetSettingInt receives to write into. value is
// returned whatever the lookup reports.
int CCommonGeneral::SettingInt(std::string_view key, int defaultValue) const {
  int value = defaultValue;
  list_.GetSettingInt(&value, key);
  return value;
}

// Returns -1 when the key is absent. Otherwise it returns whatever ModeIdFromName gives for the
// stored text.
int CCommonGeneral::SettingMode(std::string_view key) const {
  std::string text;
  if (!list_.GetSettingString(&text, key)) return -1;
  return ModeIdFromName(text);
}

// The enter colour is read only for type -1, the colour-blend fade. The exit colour is always
// read, because CreateExitScreen and FillExitScreen may use it.
void CCommonGeneral::ReadFadeSettings() {
  enterFadeType_ = SettingInt("enterFadeInType", 0);
  enterFadeTime_ = SettingInt("enterFadeInTime", 10);
  if (enterFadeType_ == -1) {
    enterR_ = SettingInt("enterFadeInColorR", 0);
    enterG_ = SettingInt("enterFadeInColorG", 0);
    enterB_ = SettingInt("enterFadeInColorB", 0);
  }
  exitFadeType_ = SettingInt("exitFadeOutType", 0);
  exitFadeTime_ = SettingInt("exitFadeOutTime", 10);
  exitR_ = SettingInt("exitFadeOutColorR", 0);
  exitG_ = SettingInt("exitFadeOutColorG", 0);
  exitB_ = SettingInt("exitFadeOutColorB", 0);
  // fillExitScreen_ is read only for a fading exit; otherwise it keeps its previous value.
  if (exitFadeType_ != 0) fillExitScreen_ = SettingInt("fillExitScreenFlag", 1);
  createExitScreen_ = SettingInt("createExitScreenFlag", 1);
  // Only a mode number above 0 is kept. Anything else, including a missing key, stores -2.
  int special = SettingMode("exitFadeOutSpecialMode");
  specialExitMode_ = special > 0 ? special : -2;
  specialExitType_ = SettingInt("exitFadeOutTypeSpecial", 0);
  specialExitTime_ = SettingInt("exitFadeOutTimeSpecial", 10);
  specialR_ = SettingInt("exitFadeOutColorSpecialR", 0);
  specialG_ = SettingInt("exitFadeOutColorSpecialG", 0);
  specialB_ = SettingInt("exitFadeOutColorSpecialB", 0);
  // The special exit capture defaults to on when a special fade type is set.
  createSpecialExitScreen_ = SettingInt("createExitScreenFlagSpecial", specialExitType_ != 0 ? 1 : 0);
  fillSpecialExitScreen_ = SettingInt("fillExitScreenFlagSpecial", 0);
}

void CCommonGeneral::ReadVoiceSettings() {
  enterExitVoiceFlag_ = SettingInt("enterExitVoiceFlag", 0);
  GetSettingString(&enterVoiceName_, "enterVoiceFileName");
  GetSettingString(&exitVoiceName_, "exitVoiceFileName");
  enterVoiceWait_ = SettingInt("enterVoiceWaitTime", 20);
  exitVoiceWait_ = SettingInt("exitVoiceWaitTime", 5);
}

void CCommonGeneral::ReadDialogVoiceSettings() {
  dialogVoiceFlag_ = SettingInt("dialogVoiceFlag", 0);
  GetSettingString(&dialogVoiceName_, "dialogVoiceFileName");
  dialogVoiceWait_ = SettingInt("dialogVoiceWaitTime", 10);
  GetSettingString(&yesVoiceName_, "dialogYesVoiceFileName");
  GetSettingString(&noVoiceName_, "dialogNoVoiceFileName");
}

void CCommonGeneral::ReadMusicSettings() {
  musicNumber_ = SettingInt("bgmNumber", -1);
  restartMusic_ = SettingInt("bgmRestartFlag", 0);
  musicVolume_ = SettingInt("bgmVolume", 0);
  musicLoop_ = SettingInt("bgmLoop", 0);
  // The fade-in default is the host's, the same value the constructor sets.
  musicFadeIn_ = SettingInt("bgmFadeInTime", host_->GetDefaultMusicFadeIn());
}

void CCommonGeneral::ReadBackScriptSettings() {
  backScriptFlag_ = SettingInt("backScriptFlag", 0);
  GetSettingString(&backScriptName_, "backScriptName");
  backScriptLoop_ = SettingInt("backScriptLoopFlag", 1);
}

// The three arguments are the defaults a derived mode supplies for keys missing from its list.
void CCommonGeneral::ReadKeyMoveSettings(bool tateYoko, bool upDown, bool leftRight) {
  keyMoveEnable_ = SettingInt("keyMoveEnable", 1);
  cannotSelectOk_ = SettingInt("keyMoveCannotSelectOk", 0);
  upDownEnable_ = SettingInt("keyMoveUpDownEnable", upDown ? 1 : 0);
  leftRightEnable_ = SettingInt("keyMoveLeftRightEnable", leftRight ? 1 : 0);
  tateYoko_ = SettingInt("keyMoveTateYoko", tateYoko ? 1 : 0);
}

void CCommonGeneral::ReadButtonSettings() {
  backButtonType_ = SettingInt("backButtonType", 0);
  backPrintX_ = SettingInt("backPrintX", 0);
  backPrintY_ = SettingInt("backPrintY", 0);
  GetSettingString(&backFileName_, "BackFileName");
  backButtonBGUse_ = SettingInt("backButtonBGUse", 1);
  useCommonBackSetup_ = SettingInt("useCommonBackSetup", 0);
  updownButtonType_ = SettingInt("updownButtonType", 0);
  GetSettingString(&upFileName_, "UpFileName");
  GetSettingString(&downFileName_, "DownFileName");
  useCommonUpDownSetup_ = SettingInt("useCommonUpDownSetup", 0);
}

// Rebuilt from scratch on every call. The background picture is given as the button's underlay
// only when backButtonBGUse_ is set and no back script draws the background.
void CCommonGeneral::CreateBackButton() {
  backButton_.reset();
  if (backButtonType_ != 0) return;  // the game's shared back button: none in this game
  const CNameList* list = useCommonBackSetup_ != 0 ? &host_->GetGameList() : &list_;
  CPicture* under = backButtonBGUse_ != 0 && backScriptFlag_ == 0 ? background_ : nullptr;
  backButton_ = std::make_unique<CCommonButton>(list, "back", under);
  backButton_->SetPicture(GetSystemPicture(backFileName_.c_str()));
}

void CCommonGeneral::CreateUpDownButtons() {
  upButton_.reset();
  downButton_.reset();
  if (updownButtonType_ != 0) return;
  // The names start from the values ReadButtonSettings read. In common mode the lookups below may
  // replace them.
  std::string upName = upFileName_, downName = downFileName_;
  CButtonSetup up, down;
  if (useCommonUpDownSetup_ != 0) {
    // The game's list first, then the mode's own keys override it.
    const CNameList& common = host_->GetGameList();
    common.GetSettingString(&upName, "upFileName");
    common.GetSettingString(&downName, "downFileName");
    list_.GetSettingString(&upName, "upFileName");
    list_.GetSettingString(&downName, "downFileName");
    // ReadFrom starts from the game list's up setup and is given the mode list with the same up
    // prefix to layer on top.
    up = CButtonSetup::ReadFrom(CButtonSetup::Read(&common, "up"), 0, 0, &list_, "up");
    down = CButtonSetup::ReadFrom(CButtonSetup::Read(&common, "down"), 0, 0, &list_, "down");
  } else {
    up = CButtonSetup::Read(&list_, "up");
    down = CButtonSetup::Read(&list_, "down");
  }
  upButton_ = std::make_unique<CCommonButton>(up, background_);
  downButton_ = std::make_unique<CCommonButton>(down, background_);
  upButton_->SetPicture(GetSystemPicture(upName.c_str()));
  downButton_->SetPicture(GetSystemPicture(downName.c_str()));
}

void CCommonGeneral::PlaceBackButton() {
  if (backButton_) backButton_->SetPosition(backPrintX_, backPrintY_);
}

// Maps button ids to the owned buttons. Returns null for an unknown id or a button that was not
// created.
CCommonButton* CCommonGeneral::GetButtonObject(int button) const {
  switch (button) {
    case kBackButton:
      return backButton_.get();
    case kUpButton:
      return upButton_.get();
    case kDownButton:
      return downButton_.get();
    default:
      return nullptr;
  }
}

void CCommonGeneral::ReadMustPrintAll() { mustPrintAll_ = SettingInt("mustAllPrintFlag", 0); }

// Per-visit counters and the selection are reset before BeforeInit. The back script is loaded
// before Init runs. The enter fade is prepared only after AfterInit, because PrepareEnterFade
// draws the initialised mode for capture.
int CCommonGeneral::Enter() {
  exitHooksPending_ = false;
  movedByKey_ = false;
  selection_ = -1;
  FlushKeys();
  host_->ResetClickLatches();

  enterVoiceCountdown_ = enterVoiceWait_;
  exitVoiceCountdown_ = 0;
  enterCounter_ = 0;
  exitCounter_ = 0;
  fadePhase_ = 0;
  exitScreenCreated_ = false;
  exitTarget_ = -1;

  BeforeInit();
  if (backScriptFlag_ != 0) {
    host_->SetBackScriptInUse(true);
    host_->LoadBackScript(backScriptName_);
  } else {
    host_->SetBackScriptInUse(false);
  }
  backScriptFinished_ = false;
  int result = Init();
  AfterInit();

  if (enterFadeType_ != 0) {
    // RunCalculate counts this down once per frame while the enter fade runs.
    enterCounter_ = enterFadeTime_;
    PrepareEnterFade();
  }
  StartMusic();
  return result;
}

// Draws a full frame and grabs it into capture 1. For the colour fade, capture 0 is filled with
// the enter colour. PrintEnterFade then blends the two.
void CCommonGeneral::PrepareEnterFade() {
  PrintForCapture();
  CPicture* capture0 = host_->GetCapturePicture(0);
  CPicture* capture1 = host_->GetCapturePicture(1);
  if (capture1 != nullptr) capture1->CaptureScreen();
  if (enterFadeType_ == -1 && capture0 != nullptr) capture0->Fill(enterR_, enterG_, enterB_);
}

void CCommonGeneral::PrintForCapture() {
  RequestFullRedraw();
  Print();
}

// bgmNumber is 1-based, and values below 1 start nothing. For example, bgmNumber 3 plays track 2
// unless track 2 is already playing. With the restart flag set, the music is stopped first.
void CCommonGeneral::StartMusic() {
  if (restartMusic_ != 0) host_->StopMusic(-1);
  if (musicNumber_ >= 1 && musicNumber_ - 1 != host_->GetPlayingMusic()) {
    host_->PlayMusic(musicNumber_ - 1, musicLoop_, musicVolume_, musicFadeIn_);
  }
}

// The order matters. Voices tick every frame. Then an active enter fade takes the frame, then an
// active exit fade, then a pending mini game, and only then the mode's own calculation. Every fade
// frame returns -1.
int CCommonGeneral::RunCalculate() {
  fadePhase_ = 0;
  bool click = mouse_ != nullptr && (mouse_->IsPressed(0) || mouse_->IsPressed(1));

  if (enterExitVoiceFlag_ != 0) {
    // Each countdown fires its voice once, on the frame it reaches 0, and then stays at 0.
    if (enterVoiceCountdown_ > 0 && --enterVoiceCountdown_ == 0 && !enterVoiceName_.empty()) {
      host_->PlaySystemVoice(enterVoiceName_);
    }
    if (exitVoiceCountdown_ > 0 && --exitVoiceCountdown_ == 0 && !exitVoiceName_.empty()) {
      host_->PlaySystemVoice(exitVoiceName_);
    }
  }

  // For example, fade time 10 gives ten fade frames, with the counter going from 10 to 0, unless a
  // click with clickEndsEnterFade_ set zeroes it at once.
  if (enterFadeType_ != 0 && enterCounter_ >= 1) {
    fadePhase_ = 1;
    enterCounter_ = (click && clickEndsEnterFade_) ? 0 : enterCounter_ - 1;
    return -1;
  }

  // On the frame the counter reaches 0, the exit screen is optionally filled with the exit colour,
  // the post-exit hooks are requested and the stored target is returned.
  if (ExitType() != 0 && exitCounter_ > 0) {
    fadePhase_ = 2;
    bool clickEnds = UsesSpecialExit() ? clickEndsSpecialFade_ : clickEndsExitFade_;
    exitCounter_ = (click && clickEnds) ? 0 : exitCounter_ - 1;
    if (exitCounter_ > 0) return -1;
    bool fill = UsesSpecialExit() ? fillSpecialExitScreen_ : fillExitScreen_;
    if (fill) FillExitScreen();
    RequestExitHooks();
    return exitTarget_;
  }

  // The mini-game mode receives its number before the switch. If the host has no such mode, the
  // frame continues normally.
  if (CheckMiniGame()) {
    if (CCommonGeneral* miniGame = host_->GetMode(mode::kMiniGame)) {
      miniGame->SetParameter(miniGameNumber_);
      return EndMode(mode::kMiniGame);
    }
  }

  BeforeCalculate();
  if (backScriptFlag_ != 0 && host_->IsBackScriptInUse()) {
    if (host_->RunBackScript(backScriptLoop_ != 0) == 1) backScriptFinished_ = true;
  }
  // The mouse moves the selection only while it points at an item. -1 keeps the last selection, so
  // keyboard and mouse share selection_.
  if (keyMoveEnable_ != 0 && mouse_ != nullptr) {
    int item = SelectionAt(mouse_->GetX(), mouse_->GetY());
    if (item != -1) selection_ = item;
  }
  int result = Calculate();
  AfterCalculate();
  return result;
}

void CCommonGeneral::RunPrint() {
  // Fade frames always redraw fully and skip the mode's own print hooks.
  if (fadePhase_ == 1) {
    RequestFullRedraw();
    PrintEnterFade();
    return;
  }
  if (fadePhase_ == 2) {
    RequestFullRedraw();
    PrintExitFade();
    return;
  }
  if (mustPrintAll_ != 0) RequestFullRedraw();
  BeforePrint();
  Print();
  AfterPrint();
}

void CCommonGeneral::RunExitHooks() {
  if (!exitHooksPending_) return;
  SecondPostExitHook();
  FirstPostExitHook();
  exitHooksPending_ = false;
}

void CCommonGeneral::PrintBackground() {
  // A back script owns the background and forces full redraws. Otherwise the background picture is
  // drawn only on full redraws.
  if (backScriptFlag_ != 0) {
    RequestFullRedraw();
    host_->DrawBackScript();
    return;
  }
  if (IsFullRedraw() && background_ != nullptr) background_->PutOpaque(0, 0);
}

void CCommonGeneral::PrintEnterFade() {
  // Colour fade with time 10: RunCalculate has already decremented the counter, so the frames
  // print 10, 20 and so on up to 100 percent. The divisor of 1 guards time 0. Effect transitions
  // get the elapsed frames, capped at time.
  int time = enterFadeTime_;
  if (enterFadeType_ == -1) {
    int divisor = time > 0 ? time : 1;
    int percent = std::clamp(static_cast<int>((static_cast<int64_t>(time) - enterCounter_) * 100 / divisor), 0, 100);
    CPicture* capture0 = host_->GetCapturePicture(0);
    CPicture* capture1 = host_->GetCapturePicture(1);
    if (capture0 != nullptr && capture1 != nullptr) capture0->PutBlend(*capture1, percent);
  } else if (enterFadeType_ > 0) {
    host_->DrawEffectTransition(enterFadeType_ - 1, std::min(time, time - enterCounter_), time);
  }
}

void CCommonGeneral::PrintExitFade() {
  // With time 10 the first frame after EndMode has counter 9 and prints 0 percent, counter 1
  // prints 88, and counter 0 gives 100. A divisor of time - 1 fits those nine steps.
  int type = ExitType();
  int time = ExitTime();
  if (type == -1) {
    int divisor = time < 2 ? 1 : time - 1;
    int percent = std::clamp(static_cast<int>((static_cast<int64_t>(time) - exitCounter_ - 1) * 100 / divisor), 0, 100);
    CPicture* capture0 = host_->GetCapturePicture(0);
    CPicture* capture1 = host_->GetCapturePicture(1);
    if (capture0 != nullptr && capture1 != nullptr) capture0->PutBlend(*capture1, percent);
  } else if (type > 0) {
    int steps = time < 2 ? 1 : time - 1;
    host_->DrawEffectTransition(type - 1, std::min(time - 1, time - exitCounter_), steps);
  }
}

// Records the target and captures the exit screen when asked to or when a fade will run. With a
// fade it returns -1, and exitCounter_ is at least 1, so even time 0 fades for one frame. Without
// a fade it requests the hooks, releases the back script and returns the target at once.
int CCommonGeneral::EndMode(int target) {
  RequestFullRedraw();
  exitTarget_ = target;
  bool special = UsesSpecialExit();
  int type = ExitType();
  bool wantScreen = special ? (createSpecialExitScreen_ != 0 || type != 0) : (createExitScreen_ != 0 || type != 0);
  bool captured = false;
  if (wantScreen) {
    CreateExitScreen();
    captured = true;
  }
  if (type != 0) {
    exitCounter_ = ExitTime();
    if (exitCounter_ < 1) exitCounter_ = 1;
    return -1;
  }
  RequestExitHooks();
  if (captured) exitScreenCreated_ = true;
  host_->SetBackScriptInUse(false);
  return target;
}

// Capture 0 grabs the screen only after the host computes the floating layers and BeforeCapture
// has run.
void CCommonGeneral::CreateExitScreen() {
  host_->ComputeFloatingLayers();
  BeforeCapture();
  CPicture* capture0 = host_->GetCapturePicture(0);
  CPicture* capture1 = host_->GetCapturePicture(1);
  if (capture0 != nullptr) capture0->CaptureScreen();
  // Both fade kinds blend the captured exit screen toward the exit colour.
  if (ExitType() != 0 && capture1 != nullptr) {
    if (UsesSpecialExit()) {
      capture1->Fill(specialR_, specialG_, specialB_);
    } else {
      capture1->Fill(exitR_, exitG_, exitB_);
    }
  }
  exitScreenCreated_ = true;
}

void CCommonGeneral::FillExitScreen() {
  CPicture* capture0 = host_->GetCapturePicture(0);
  if (capture0 == nullptr) return;
  if (UsesSpecialExit()) {
    capture0->Fill(specialR_, specialG_, specialB_);
  } else {
    capture0->Fill(exitR_, exitG_, exitB_);
  }
}

// Decodes a packed button code. It plays any attached system sound, where sound number 0 means
// none. It returns the result field only for result-kind codes that carry a result, and -1
// otherwise.
int CCommonGeneral::DecodeButtonResult(int32_t code) {
  if (code == -1) return -1;
  uint32_t c = static_cast<uint32_t>(code);
  if (c & button_code::kSoundAttached) {
    int number = static_cast<int>((c >> button_code::kSoundNumberShift) & button_code::kSoundNumberMask);
    int setting = static_cast<int>((c >> button_code::kSoundSettingShift) & button_code::kSoundSettingMask);
    if (number > 0) host_->PlaySystemSound(number - 1, setting);
  }
  if ((c >> button_code::kKindShift) == button_code::kKindResult && (c & button_code::kResultAttached)) {
    return static_cast<int>(c & button_code::kResultMask);
  }
  return -1;
}

// For the numbered kind, the sound comes from the code itself. For the other kinds it comes from
// the button's setup, whose volume type replaces the code's setting. Enter and exit sounds play
// here only when their setup wait is 0.
void CCommonGeneral::PlayButtonSound(int button, int32_t code) {
  if (code == button_code::kNone) return;
  const uint32_t kind = button_code::KindByte(code);
  int setting = static_cast<int>((static_cast<uint32_t>(code) >> button_code::kSoundSettingShift) &
                                 button_code::kSoundSettingMask);
  int sound = 0;
  if (kind == button_code::kKindNumberedSound) {
    // The sound travels in the code's sound field.
    sound = button_code::Sound(code);
  } else if (const CCommonButton* b = GetButtonObject(button)) {
    const CButtonSetup& setup = b->GetSetup();
    setting = setup.volumeType;
    if (kind == button_code::kKindFirstSound) sound = setup.clickSound;
    if (kind == button_code::kKindSecondSound) sound = setup.badSound;
    if (kind == button_code::kKindThirdSound && setup.enterWait == 0) sound = setup.enterSound;
    if (kind == button_code::kKindFourthSound && setup.exitWait == 0) sound = setup.exitSound;
  }
  if (sound > 0) host_->PlaySystemSound(sound - 1, setting);
}

// A negative mini-game number disables the check entirely.
bool CCommonGeneral::CheckMiniGame() { return miniGameNumber_ >= 0 && host_->ShouldStartMiniGame(miniGameNumber_); }

void CCommonGeneral::FlushKeys() { host_->FlushKeys(); }

// Arrow keys become a single linear delta or, with tateYoko_ set, separate horizontal and vertical
// steps; opposite keys cancel to 0. MoveSelection returning -1 means nothing moved, and 0 makes
// SetSelection apply selection_ again. Every path returns -1, so key movement never ends the mode.
int CCommonGeneral::KeyMove() {
  if (keyMoveEnable_ == 0) return -1;
  movedByKey_ = false;
  int delta = 0, horizontal = 0, vertical = 0;
  bool any = false;
  if (upDownEnable_ != 0) {
    if (host_->IsKeyPressed(win::VK_UP)) {
      (tateYoko_ ? vertical : delta) -= 1;
      any = true;
    }
    if (host_->IsKeyPressed(win::VK_DOWN)) {
      (tateYoko_ ? vertical : delta) += 1;
      any = true;
    }
  }
  if (leftRightEnable_ != 0) {
    if (host_->IsKeyPressed(win::VK_LEFT)) {
      (tateYoko_ ? horizontal : delta) -= 1;
      any = true;
    }
    if (host_->IsKeyPressed(win::VK_RIGHT)) {
      (tateYoko_ ? horizontal : delta) += 1;
      any = true;
    }
  }
  if (!any) return -1;
  int r = MoveSelection(delta, horizontal, vertical);
  if (r == -1) return -1;
  movedByKey_ = true;
  if (r == 0) SetSelection(selection_);
  return -1;
}

// True when forced, or when neither the enter counter nor the exit counter is still running.
bool CCommonGeneral::CanCalculateAsExtension(bool force) const {
  return force || (enterCounter_ <= 0 && exitCounter_ <= 0);
}

// True when forced, or on frames that RunCalculate left in phase 0, outside both fades.
bool CCommonGeneral::CanPrintAsExtension(bool force) const { return force || fadePhase_ == 0; }

}  // namespace qvx
