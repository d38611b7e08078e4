// The game's side of the scripts: setting up the interpreters and the script-side lists, the
// service loop's host, variables, functions and system calls, and starting a new game.
#include <algorithm>
#include <cstdio>

#include "effects/effect_system.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "modes/common_general.h"
#include "modes/mode_registry.h"
#include "persist/system_file.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/path_resolver.h"
#include "platform/text_codec.h"
#include "script/calendar.h"
#include "script/script_trace.h"
#include "shell/game.h"
#include "shell/main_control.h"

namespace qvx {
namespace {

class StderrTrace : public ScriptTraceHook {
 public:
  void OnStatement(const ScriptTraceEvent& event) override {
    std::string line = FormatTraceLine(event);
    std::fprintf(stderr, "%s\n", line.c_str());
  }
};

int SettingOr(const CNameList& list, const char* key, int fallback) {
  int value = fallback;
  list.GetSettingInt(&value, key);
  return value;
}

}  // namespace

void CGame::SetupScripts() {
  noScriptFlag_ = SettingOr(gameList_, "noScriptFlag", 0);
  varInitFlag_ = SettingOr(gameList_, "varInitFlag", 0);
  backScriptSetCgOk_ = SettingOr(gameList_, "backScriptSetCGOkFlag", 0);
  mustSetMessageFlag_ = SettingOr(gameList_, "mustSetMessageFlag", 1);
  mustSetMusicFlag_ = SettingOr(gameList_, "mustSetMusicFlag", 1);
  mustSetCgFlag_ = SettingOr(gameList_, "mustSetCGFlag", 1);
  mustSetFilmFlag_ = SettingOr(gameList_, "mustSetFilmFlag", 1);

  // The four interpreters with the control script.
  if (noScriptFlag_ == 0) {
    std::array<int, ScriptLayers::kLayerCount> capacities = {
        ScriptCapacityFromSetting(SettingOr(gameList_, "controlScriptSize", 64)),
        ScriptCapacityFromSetting(SettingOr(gameList_, "execScriptSize", 2048)),
        ScriptCapacityFromSetting(SettingOr(gameList_, "subScriptSize", 2048)),
        ScriptCapacityFromSetting(SettingOr(gameList_, "subSubScriptSize", 2048))};
    scriptLayers_ = std::make_unique<ScriptLayers>(this, this, capacities);
    if (scriptLayers_->LoadControlScript()) {
      scriptLayers_->RestartControlScript();
      scriptLayers_->RequestRun();
    }
    backScript_ = std::make_unique<CBackScript>(this, this);
    if (traceHook_) scriptLayers_->SetTraceHook(traceHook_.get());
  }

  // Variables.
  if (varInitFlag_ != 0) variables_.LoadInitialValues();
  variables_.LoadNames();
  if (systemFile_ != nullptr) variables_.LoadGameWide(*systemFile_);

  // Script-side lists.
  LoadScriptLists();
  if (SettingOr(gameList_, "noSceneListFlag", 0) == 0) LoadSceneList();
  LoadPictureLists();
  systemVariables_.Resolve(variables_);

  // Result file.
  if (SettingOr(gameList_, "resultFlag", 0) != 0) {
    resultFile_ = std::make_unique<ResultFile>();
    resultFile_->Load();
    std::string name;
    if (gameList_.GetSettingString(&name, "getResultVarName")) resultVariable_ = variables_.FindVariable(name);
  }
  // After the result file: "setresult" and "getresult" are bound only when the game keeps one.
  BindBuiltInFunctions();
}

void CGame::LoadScriptLists() {
  projectList_.Load("spt\\project.xtx", false, noScriptFlag_ != 0);
  functionList_.Load("spt\\function.xtx", false, true);
  commandList_.Load("spt\\command.xtx", false, true);

  // System commands: every name of the command list that names a built-in screen, and the extension
  // screens a game made its own with "%sIsDefault".
  systemCommands_.clear();
  for (int position = 0; position < commandList_.GetCount() && systemCommands_.size() < 50; position += 2) {
    const char* name = commandList_.GetToken(position);
    int id = ModeIdFromName(name ? name : "");
    if (id <= 0 || !IsValidModeId(id) || ModeLookupName(id).empty()) continue;
    if (classDisabled_[id]) continue;
    systemCommands_.push_back({position / 2, id});
  }
}

struct CGame::BuiltInFunction {
  const char* name;
  // Null: the name is bound, and the derived game's OnGameFunction handles it.
  int32_t (CGame::*call)(std::span<const int32_t> args);
  bool needsResultFile = false;
};

std::span<const CGame::BuiltInFunction> CGame::BuiltInFunctions() {
  // The first row whose id matches a call handles it.
  static constexpr BuiltInFunction kFunctions[] = {
      {"stopf5", &CGame::OnStopF5Function},
      {"savesystemfile", &CGame::OnSaveSystemFileFunction},
      {"layer", &CGame::OnLayerFunction},
      {"adjustdate", &CGame::OnAdjustDateFunction},
      {"setresult", &CGame::OnSetResultFunction, true},
      {"getresult", &CGame::OnGetResultFunction, true},
      {"notice", &CGame::OnNoticeFunction},
      {"setscene", nullptr},
  };
  return kFunctions;
}

void CGame::BindBuiltInFunctions() {
  builtInFunctionIds_.clear();
  for (const BuiltInFunction& function : BuiltInFunctions()) {
    bool bound = !function.needsResultFile || resultFile_ != nullptr;
    builtInFunctionIds_.push_back(bound ? LookUpFunction(function.name) : -1);
  }
}

int CGame::LookUpFunction(const char* name) const {
  int position = functionList_.FindToken(name, -1, false);
  return position < 0 ? -1 : position / 2;
}

void CGame::EnableScriptTrace(bool on) {
  traceHook_ = on ? std::make_unique<StderrTrace>() : nullptr;
  if (scriptLayers_) scriptLayers_->SetTraceHook(traceHook_.get());
}

void CGame::Resume() {
  if (scriptLayers_) scriptLayers_->RequestRun();
}

int CGame::FindScriptNumber(std::string_view name) {
  int position = projectList_.FindToken(std::string(name), -1, false);
  return position;
}

std::string CGame::GetScriptName(int number) {
  const char* token = projectList_.GetToken(number);
  return token ? token : "";
}

int CGame::GetSkipFrames(int requested) { return frameSkip_.GetSkipFrames(requested, 1); }

// The frame-skip control is asked once a frame, for the effect layers (BeginFrameTiming); the back
// script moves on by the same steps, so its waits count frames at the game's pace. Taking them from
// the control a second time would leave it short every other frame.
int CGame::GetBackScriptSteps(int requested) {
  return std::max(0, std::min({requested, layerFrames_, maxSkipFrameBackScript_}));
}

void CGame::RequestFullRedraw() { qvx::RequestFullRedraw(); }

void CGame::ReturnToTitle() {
  ComputeFloatingLayers();
  if (CPicture* capture = GetCapturePicture(0)) capture->CaptureScreen();
  if (systemFile_ != nullptr) variables_.StoreGameWide(*systemFile_);
  SetNextMode(mode::kTitle);
}

void CGame::OnSceneEnd() {
  if (fastForward_.stopAtSceneEnd) {
    fastForward_.on = false;
    fastForward_.quiet = false;
    fastForward_.stopAtSceneEnd = false;
    skipFilmEnabled_ = 0;
  }
}

void CGame::LoadSceneList() {
  sceneTable_ = {};
  std::vector<uint8_t> bytes;
  std::optional<std::string> path = ResolveDataPath("spt\\scene.dat");
  ReadStatus status = path ? ReadWholeFile(*path, &bytes, 16 << 20) : ReadStatus::kNotFound;
  std::string error;
  if (status == ReadStatus::kOk && DecodeSceneTable(bytes, &sceneTable_, &error)) return;
  if (status == ReadStatus::kOk) {
    LogError("spt\\scene.dat is damaged (%s); the one-scene list is used", error.c_str());
  } else {
    ShowMessageBox(Cp932FromUtf8Literal("spt\\scene.datがみつからにゃいよ"), "ERROR");
  }
  // One group with one scene: script 2, one part with entry 0.
  SceneRecord scene;
  scene.script = 2;
  scene.parts.push_back({0, true});
  sceneTable_.groups = {{scene}};
}

void CGame::LoadPictureLists() {
  pictureListSizes_.clear();
  // The lists the main control counted, by the same names: two digits up to 99, then a letter for
  // the tens ("spt\cglistA0.xtx" is list 100).
  int lists = systemFile_ != nullptr ? systemFile_->GetLayout().pictureListCount : 0;
  for (int n = 1; n <= lists; ++n) {
    CNameList list;
    pictureListSizes_.push_back(list.Load(PictureListName(n), false, true) ? list.GetCount() : 0);
  }
}

bool CGame::IsSceneSeen(int group, int scene) const {
  if (systemFile_ == nullptr || group < 0 || group >= static_cast<int>(sceneTable_.groups.size())) return false;
  const auto& scenes = sceneTable_.groups[group];
  if (scene < 0 || scene >= static_cast<int>(scenes.size())) return false;
  const SceneRecord& record = scenes[scene];
  for (const ScenePart& part : record.parts) {
    if (part.seenMark && !systemFile_->GetSceneReplayFlag(record.script, part.entry)) return false;
  }
  return true;
}

int CGame::ScenePercent() const {
  long long seen = 0, total = 0;
  for (size_t g = 0; g < sceneTable_.groups.size(); ++g) {
    for (size_t s = 0; s < sceneTable_.groups[g].size(); ++s) {
      ++total;
      if (IsSceneSeen(static_cast<int>(g), static_cast<int>(s))) ++seen;
    }
  }
  return SeenPercent(seen, total);
}

int CGame::PicturePercent() const {
  if (systemFile_ == nullptr) return 0;
  long long seen = 0, total = 0;
  for (size_t list = 0; list < pictureListSizes_.size(); ++list) {
    for (int i = 0; i < pictureListSizes_[list]; ++i) {
      ++total;
      if (systemFile_->GetPictureFlag(static_cast<int>(list), i)) ++seen;
    }
  }
  return SeenPercent(seen, total);
}

int CGame::ConfigValue(int parameter) const {
  if (systemFile_ == nullptr) return 0;
  if (parameter >= 300 && parameter < 316) return systemFile_->GetInt(sysfile::Params300Offset(parameter));
  if (parameter >= 400 && parameter < 432) return systemFile_->GetInt(sysfile::Params400Offset(parameter));
  return 0;
}

LocalDateTime CGame::LocalTime() const {
  if (platform_.clock) return platform_.clock->LocalTime();
  return SystemClock().LocalTime();
}

std::string CGame::SystemCommandName(int32_t key) const {
  const int64_t position = int64_t{key} * 2;
  const char* name =
      key >= 0 && position < commandList_.GetCount() ? commandList_.GetToken(static_cast<int>(position)) : nullptr;
  return name != nullptr ? Cp932ToUtf8(name) : "not in spt\\command.xtx";
}

void CGame::OnSystemCall(int32_t key, std::span<const int32_t> args) {
  StopFastForward();
  for (const SystemCommand& command : systemCommands_) {
    if (command.key != key) continue;
    CCommonGeneral* target = GetMode(command.mode);
    if (target == nullptr) break;
    BeforeSystemCommand();
    target->OnSystemCallValues(ScriptValueOr(args, 0, 0), ScriptValueOr(args, 1, 0));
    SetNextMode(command.mode);
    return;
  }
  OnGameSystemCall(key, args);
}

// The plain game has no system calls of its own: the script waits after this one for a resume that no
// mode will give, so the log says which key it was. A derived game that handles its own keys
// overrides this.
void CGame::OnGameSystemCall(int32_t key, std::span<const int32_t>) {
  const std::string name = SystemCommandName(key);
  for (const SystemCommand& command : systemCommands_) {
    if (command.key != key) continue;
    LogWarning("system call %d (%s) names mode %d, which this game does not have: the script stops after it", key,
               name.c_str(), command.mode);
    return;
  }
  LogWarning("system call %d (%s) names no mode: the script stops after it", key, name.c_str());
}

int32_t CGame::OnFunction(int32_t id, std::span<const int32_t> args) {
  if (id < 0) return 0;
  std::span<const BuiltInFunction> functions = BuiltInFunctions();
  for (size_t i = 0; i < functions.size() && i < builtInFunctionIds_.size(); ++i) {
    if (builtInFunctionIds_[i] != id) continue;
    if (functions[i].call == nullptr) break;
    return (this->*functions[i].call)(args);
  }
  return OnGameFunction(id, args);
}

int32_t CGame::OnStopF5Function(std::span<const int32_t>) {
  StopFastForward();
  return 0;
}

int32_t CGame::OnSaveSystemFileFunction(std::span<const int32_t>) {
  if (systemFile_ != nullptr) {
    variables_.StoreGameWide(*systemFile_);
    systemFile_->Save(false);
  }
  return 0;
}

// layer(n, on): shows (on, the default) or hides effect layer n.
int32_t CGame::OnLayerFunction(std::span<const int32_t> args) {
  if (args.empty()) return 0;
  int layer = args[0];
  bool on = ScriptValueOr(args, 1, 1) != 0;
  if (layer < 0 || layer >= kEffectLayerCount) {
    LogError("function layer: layer %d is outside 0..15", layer);
    return 0;
  }
  if (on) {
    hiddenLayers_ &= ~(1 << layer);
  } else {
    hiddenLayers_ |= 1 << layer;
  }
  if (effects_) effects_->SetLayerVisible(layer, on ? 1 : 0);
  qvx::RequestFullRedraw();
  return 0;
}

int32_t CGame::OnAdjustDateFunction(std::span<const int32_t>) {
  int date = systemVariables_.DateVariable();
  if (date >= 0) variables_.Set(date, variables_.Get(date));
  return 0;
}

// setresult(n, value): entry n of the result file, value 1 by default.
int32_t CGame::OnSetResultFunction(std::span<const int32_t> args) {
  if (args.empty() || !resultFile_) return 0;
  resultFile_->Set(args[0], ScriptValueOr(args, 1, 1));
  return 0;
}

// getresult(n, threshold): entry n of the result file; the result variable tells whether it reaches
// the threshold (1 by default).
int32_t CGame::OnGetResultFunction(std::span<const int32_t> args) {
  if (args.empty() || !resultFile_) return 0;
  int32_t value = resultFile_->Get(args[0]);
  if (resultVariable_ >= 0) variables_.Set(resultVariable_, value >= ScriptValueOr(args, 1, 1) ? 1 : 0);
  return value;
}

// notice(n): notice kind n - 1, when the game has a notice.
int32_t CGame::OnNoticeFunction(std::span<const int32_t> args) {
  if (!args.empty() && args[0] > 0) ShowNotice(args[0] - 1);
  return 0;
}

void CGame::StartQuickFastForward(bool stopAtUnseenFilm) {
  if (systemFile_ != nullptr && scriptLayers_) {
    int layer = scriptLayers_->GetCurrentLayer();
    systemFile_->SetMessageRead(scriptLayers_->GetScriptNumber(layer), currentMessage_);
  }
  fastForward_.on = true;
  fastForward_.quiet = true;
  fastForward_.stopAtUnseenFilm = stopAtUnseenFilm;
  fastForward_.stopAtSceneEnd = false;
  // F5 also resets the effect layers.
  if (!stopAtUnseenFilm && effects_) effects_->ResetAllLayers(0);
  Resume();
}

void CGame::StartNewGame(bool stopMusic, int variable, int value) {
  variables_.ClearGameVariables(varInitFlag_ != 0);
  if (variable != -1) variables_.Set(variable, value);
  messageKind_ = 0;
  SetBackScriptInUse(false);
  hiddenLayers_ = 0;
  if (effects_) {
    for (int i = 0; i < kEffectLayerCount; ++i) effects_->SetLayerVisible(i, 1);
  }
  cutInMode_ = 0;
  ResetPlayState();
  StopFastForward();
  skipFilmEnabled_ = 0;
  if (scriptLayers_) scriptLayers_->RestartControlScript();
  if (stopMusic) StopMusic(-1);
  frameSkip_.Reset();
  Resume();
}

std::string CGame::PictureFileName(std::string_view name) {
  // "__\<name>" with the first two bytes over the underscores, A-Z made lower case. When the name
  // starts with a double-byte character, those two bytes are that character: its second byte is
  // copied as it is (lowering it would turn ア 0x83 0x41 into ヂ 0x83 0x61).
  std::string file = "__\\" + std::string(name);
  const bool doubleByte = !name.empty() && IsCp932LeadByte(static_cast<unsigned char>(name[0]));
  for (size_t i = 0; i < 2 && i < name.size(); ++i) {
    file[i] = doubleByte ? name[i] : LowerAscii(name[i]);
  }
  return file;
}

}  // namespace qvx
