// Script commands: the fixed opcodes scripts send to the game.
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "persist/system_file.h"
#include "platform/log.h"
#include "modes/common_general.h"
#include "effects/effect_system.h"
#include "shell/game.h"
#include "shell/game_choice_host.h"
#include "modes/print_message.h"
#include "modes/select_message.h"

namespace qvx {
namespace {

namespace code {
constexpr int32_t kMessage1 = 0x22220001;
constexpr int32_t kMessage2 = 0x22220002;
constexpr int32_t kMessage3 = 0x22220003;
constexpr int32_t kWait = 0x22220004;
constexpr int32_t kTransition = 0x22220005;
constexpr int32_t kChoice = 0x22220006;
constexpr int32_t kCallScript = 0x5556000A;
constexpr int32_t kCallScript2 = 0x55560016;
constexpr int32_t kJumpScript = 0x55560015;
constexpr int32_t kMusic = 0x33330007;
constexpr int32_t kVoice = 0x33330008;
constexpr int32_t kSound = 0x33330009;
constexpr int32_t kCapture = 0x33330011;
constexpr int32_t kResetLayers = 0x33330012;
constexpr int32_t kSetEffect = 0x33330013;
constexpr int32_t kClearLayer = 0x33330014;
constexpr int32_t kLoadPicture = 0x33330015;
constexpr int32_t kSetRects = 0x33330016;
constexpr int32_t kKindOne = 0x33330017;
constexpr int32_t kPictureSeen = 0x33330018;
constexpr int32_t kNothing19 = 0x33330019;
constexpr int32_t kFilmSeen = 0x3333001A;
constexpr int32_t kFilm = 0x3333001B;
constexpr int32_t kFilmSettings = 0x3333001C;
constexpr int32_t kGameMouse = 0x3333001E;
constexpr int32_t kPreloadPicture = 0x3333001F;
constexpr int32_t kFrameTime = 0x33330028;
constexpr int32_t kRestoreFrameTime = 0x33330029;
constexpr int32_t kDebugLine = 0x33330042;
constexpr int32_t kDebugLabel1 = 0x33330050;
constexpr int32_t kDebugLabel2 = 0x33330051;
constexpr int32_t kNothing52 = 0x33330052;
constexpr int32_t kSceneValue = 0x33330053;
constexpr int32_t kWindowDesign = 0x33330054;
constexpr int32_t kStored55 = 0x33330055;
constexpr int32_t kStored56 = 0x33330056;
constexpr int32_t kForcedAuto = 0x33330057;
constexpr int32_t kClicksDisabled = 0x33330058;
constexpr int32_t kSkipDisabled = 0x33330059;
constexpr int32_t kMenusDisabled = 0x3333005A;
constexpr int32_t kCutIn = 0x3333005B;
constexpr int32_t kAccepted5C = 0x3333005C;
constexpr int32_t kSkipFilm = 0x3333005D;
constexpr int32_t kGameCommand = 0x3333005E;
}  // namespace code

}  // namespace

void CGame::HandleMessage(int32_t kind, int32_t number, const char* text, int32_t cutinChara) {
  messageKind_ = kind == code::kMessage1 ? 1 : 0;
  if (messageKindOverride_ != -1) {
    messageKind_ = messageKindOverride_;
    messageKindOverride_ = -1;
  }
  currentMessage_ = number;
  int layer = scriptLayers_ ? scriptLayers_->GetCurrentLayer() : 0;
  int script = scriptLayers_ ? scriptLayers_->GetScriptNumber(layer) : 0;
  if (fastForward_.on) {
    if (mustSetMessageFlag_ && systemFile_ != nullptr) systemFile_->SetMessageRead(script, number);
    Resume();
    return;
  }
  // The message mode takes kind, id (script of the current layer x 65536 + message number) and text.
  if (auto* printMessage = dynamic_cast<CCommonPrintMessage*>(GetMode(mode::kPrintMessage))) {
    printMessage->SetMessage(kind, static_cast<int32_t>(static_cast<uint32_t>(script) << 16 | (number & 0xFFFF)),
                             text ? text : "", cutinChara);
  }
  if (currentMode_ != mode::kPrintMessage) SetNextMode(mode::kPrintMessage);
  qvx::RequestFullRedraw();
}

void CGame::OnCommandName(int32_t commandCode, int32_t, const char* name) {
  if (commandCode == code::kVoice) voiceName_ = name ? name : "";
}

void CGame::OnCommand(int32_t commandCode, int32_t countOrValue, const ScriptData& data, int32_t extra) {
  std::span<const int32_t> values = data.values;
  const bool quiet = fastForward_.on && fastForward_.quiet;
  int layer = scriptLayers_ ? scriptLayers_->GetCurrentLayer() : 0;
  int script = scriptLayers_ ? scriptLayers_->GetScriptNumber(layer) : 0;
  switch (commandCode) {
    case code::kMessage1:
    case code::kMessage2:
    case code::kMessage3:
      HandleMessage(commandCode, countOrValue, data.text, extra);
      break;
    case code::kWait:
      if (backScript_ && backScript_->IsInUse()) {
        backScript_->BeginWait(ScriptValueOr(values, 0, 0));
      } else {
        // The message mode counts the wait down (a wait of 0 only draws it once).
        int frames = ScriptValueOr(values, 0, 0);
        if (auto* printMessage = dynamic_cast<CCommonPrintMessage*>(GetMode(mode::kPrintMessage))) {
          printMessage->SetWait(frames);
        }
        if (!fastForward_.on && frames > 0) SetNextMode(mode::kPrintMessage);
      }
      break;
    case code::kTransition:
      if (backScript_ && backScript_->IsInUse()) {
        backScript_->BeginTransition(ScriptValueOr(values, 0, 0), ScriptValueOr(values, 1, 1));
      } else if (!quiet) {
        if (CPicture* capture = GetCapturePicture(1)) capture->CaptureScreen();
        if (auto* printMessage = dynamic_cast<CCommonPrintMessage*>(GetMode(mode::kPrintMessage))) {
          printMessage->SetOverrap(ScriptValueOr(values, 0, 0), ScriptValueOr(values, 1, 1));
        }
        SetNextMode(mode::kPrintMessage);
      }
      break;
    case code::kChoice:
      messageKind_ = 0;
      choiceId_ = values.size() >= 2 ? values[values.size() - 2] : 0;
      fastForward_.on = fastForward_.quiet = fastForward_.stopAtSceneEnd = false;
      skipFilmEnabled_ = 0;
      if (auto* selectMessage = dynamic_cast<CCommonSelectMessage*>(GetMode(mode::kSelectMessage))) {
        HandOverChoice(this, selectMessage, values);
      }
      SetNextMode(mode::kSelectMessage);
      break;
    case code::kCallScript:
    case code::kCallScript2:
      if (scriptLayers_) scriptLayers_->CallScript(data.text);
      break;
    case code::kJumpScript:
      if (scriptLayers_) scriptLayers_->JumpScript(data.text);
      break;
    case code::kMusic:
      if (quiet) {
        // Quiet fast-forwarding only marks the song heard (with "mustSetMusicFlag").
        int song = ScriptValueOr(values, 0, 0);
        if (song > 0 && mustSetMusicFlag_ && systemFile_ != nullptr) systemFile_->CountMusic(song - 1);
        if (song > 0) currentSong_ = song - 1;
      } else if (sound_) {
        sound_->GetMusicControl().MusicCommand(static_cast<int>(values.size()), values.data());
        playingMusic_ = sound_->GetMusicControl().GetCurrentMusic();
      }
      break;
    case code::kVoice:
      if (sound_) sound_->GetChannels().VoiceCommand(static_cast<int>(values.size()), values.data(), voiceName_);
      break;
    case code::kSound:
      if (sound_) sound_->GetChannels().SoundEffectCommand(static_cast<int>(values.size()), values.data());
      break;
    case code::kCapture:
      if (!quiet) {
        ComputeFloatingLayers();
        if (CPicture* capture = GetCapturePicture(0)) capture->CaptureScreen();
      }
      break;
    case code::kSetRects:
      SetLayerRectangles(values);
      break;
    case code::kClearLayer: {
      int target = ScriptValueOr(values, 0, -1);
      if (effects_ && target >= 0 && target < 16) {
        effects_->ResetLayer(target);
        qvx::RequestFullRedraw();
      }
      break;
    }
    case code::kResetLayers:
      if (effects_) effects_->ResetAllLayers(0);
      qvx::RequestFullRedraw();
      break;
    case code::kSetEffect: {
      // layer, effect, parameters; effect -1 clears the layer.
      if (quiet || !effects_ || values.size() < 2) break;
      const int target = values[0], effect = values[1];
      if (effect == -1) {
        effects_->ResetLayer(target);
      } else {
        effects_->SetLayerEffect(target, effect, static_cast<int>(values.size() - 2), values.data() + 2);
      }
      // A layer that changes its effect changes the picture even when it then sits idle.
      qvx::RequestFullRedraw();
      break;
    }
    case code::kLoadPicture:
    case code::kPreloadPicture:
      LoadPictureToLayer(countOrValue, data.text, commandCode == code::kPreloadPicture);
      break;
    case code::kKindOne:
      messageKind_ = 1;
      break;
    case code::kPictureSeen: {
      if (backScript_ && backScript_->IsInUse() && !backScriptSetCgOk_) break;
      if (fastForward_.on && !mustSetCgFlag_) break;
      int list = ScriptValueOr(values, 0, 0), number = ScriptValueOr(values, 1, 0);
      if (systemFile_ != nullptr) systemFile_->SetPictureFlag(list - 1, number - 1);
      break;
    }
    case code::kFilmSeen: {
      if (backScript_ && backScript_->IsInUse() && !backScriptSetCgOk_) break;
      if (fastForward_.on && !mustSetFilmFlag_) break;
      if (systemFile_ != nullptr) systemFile_->SetSceneReplayFlag(script, ScriptValueOr(values, 0, 0) - 1);
      break;
    }
    case code::kFilm: {
      int film = ScriptValueOr(values, 0, -1);
      if (film >= 0) currentFilm_ = film;
      if (fastForward_.on && fastForward_.stopAtUnseenFilm && systemFile_ != nullptr &&
          !systemFile_->GetSceneReplayFlag(script, film)) {
        fastForward_.on = false;
        fastForward_.quiet = false;
      }
      int modeValue = ScriptValueOr(values, 1, -2);
      filmPresentation_ = modeValue == -2 ? -1 : modeValue - 1;
      break;
    }
    case code::kFilmSettings: {
      int film = ScriptValueOr(values, 0, -1);
      if (film != -1 && fastForward_.on && fastForward_.quiet && fastForward_.stopAtUnseenFilm &&
          systemFile_ != nullptr && !systemFile_->GetSceneReplayFlag(script, film)) {
        fastForward_.quiet = false;
      }
      filmPresentation_ = values.size() >= 3 ? values[2] : -1;
      break;
    }
    case code::kGameMouse:
      if (systemFile_ != nullptr) {
        int value = countOrValue == 2 ? 0 : countOrValue;
        systemFile_->SetInt(sysfile::kParams400 + 4 * 6, value);
      }
      break;
    case code::kFrameTime: {
      int ms = ScriptValueOr(values, 0, countOrValue);
      if (ms == 0) {
        RestoreFrameTime();
      } else if (ms > 0) {
        SetFrameTime(ms);
      }
      break;
    }
    case code::kRestoreFrameTime:
      RestoreFrameTime();
      break;
    case code::kDebugLine:
      if (debugMode_) AddDebugLine(data.text);
      break;
    case code::kDebugLabel1:
    case code::kDebugLabel2:
      debugLabels_[commandCode == code::kDebugLabel1 ? 0 : 1] = std::string(data.text).substr(0, 62);
      break;
    case code::kNothing19:
    case code::kNothing52:
    case code::kAccepted5C:
      break;
    case code::kSceneValue:
      if (countOrValue > 0) {
        savedSceneValue_ = countOrValue;
      } else if (countOrValue < 0) {
        savedSceneValue_ = 0;
      }
      break;
    case code::kWindowDesign:
      windowDesign_ = countOrValue;
      ApplyWindowDesign();
      break;
    case code::kStored55:
      storedValue55_ = countOrValue;
      break;
    case code::kStored56:
      storedValue56_ = countOrValue;
      break;
    case code::kForcedAuto:
    case code::kClicksDisabled:
    case code::kSkipDisabled:
    case code::kMenusDisabled: {
      int value = countOrValue == -1 ? 0 : countOrValue;
      int* target = commandCode == code::kForcedAuto       ? &forcedAuto_
                    : commandCode == code::kClicksDisabled ? &clicksDisabled_
                    : commandCode == code::kSkipDisabled   ? &skipDisabled_
                                                           : &menusDisabled_;
      *target = value;
      break;
    }
    case code::kCutIn:
      cutInMode_ = countOrValue;
      if (auto* printMessage = dynamic_cast<CCommonPrintMessage*>(GetMode(mode::kPrintMessage))) {
        printMessage->SetCutinMode(countOrValue);
      }
      break;
    case code::kSkipFilm:
      if (countOrValue == 1) skipFilmEnabled_ = 1;
      break;
    case code::kGameCommand:
      OnGameCommand(countOrValue);
      break;
    default:
      break;
  }
}

}  // namespace qvx
