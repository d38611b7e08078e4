/*
 * Four interpreter layers (control, exec, sub, sub-sub) each own a CExecScript with its own
 * capacity and error context, and layer_ selects the one that runs. Service runs the current layer
 * within a step budget and acts on each run result: a return moves up a layer, end codes restart
 * the control script or go back to the title, and stops wait for the next request. CallScript
 * moves one layer down and JumpScript replaces the current layer's script; both record a script
 * number per layer through the host. SaveState keeps those numbers, and RestoreState uses them to
 * reload each layer's script by name before restoring interpreter values, call stacks and the
 * current position.
 */
#include "script/script_layers.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"

namespace qvx {

namespace {

constexpr char kScriptFolderPrefix[] = "spt\\";
constexpr char kScriptExtension[] = ".spt";

}  // namespace

std::optional<std::string> MakeScriptFileName(std::string_view name, ScriptErrorRecord& errors) {
  // sizeof includes the NUL, so each string drops one byte; the name gets kNameSize minus the NUL,
  // the 4-byte prefix and the 4-byte extension.
  constexpr size_t kLongestName =
      CExecScript::kNameSize - 1 - (sizeof kScriptFolderPrefix - 1) - (sizeof kScriptExtension - 1);
  // The name is cut to the longest allowed length so error messages stay bounded.
  std::string shown(name.substr(0, std::min(name.size(), kLongestName)));
  if (name.empty()) {
    errors.Record("empty script name");
    return std::nullopt;
  }
  if (name.size() > kLongestName) {
    errors.RecordFormat("script name longer than %zu bytes: %s", kLongestName, shown.c_str());
    return std::nullopt;
  }
  std::string fileName = kScriptFolderPrefix;
  fileName.append(name);
  fileName += kScriptExtension;
  // Sub-folders of "spt" are fine; ".." (or anything else the resolver refuses) is not.
  if (!IsSafeDataName(fileName)) {
    errors.RecordFormat("script name names a path outside spt: %s", shown.c_str());
    return std::nullopt;
  }
  return fileName;
}

int ScriptCapacityFromSetting(int size) {
  // The setting is in units of 256 words; zero or negative gives the default. The largest is
  // 16777216 words, so any size above 65536 is clamped, which also keeps size * 256 from
  // overflowing. Example: 100 gives 25600 words.
  if (size <= 0) return CExecScript::kDefaultCapacityWords;
  constexpr int kLargest = static_cast<int>(kMaxScriptFileBytes / 4);
  return size > kLargest / 256 ? kLargest : size * 256;
}

ScriptLayers::ScriptLayers(CScriptCallBack* callback, ScriptServiceHost* host,
                           const std::array<int, kLayerCount>& capacities)
    : callback_(callback), host_(host) {
  for (int layer = 0; layer < kLayerCount; ++layer) {
    interpreters_[static_cast<size_t>(layer)] =
        std::make_unique<CExecScript>(callback_, capacities[static_cast<size_t>(layer)]);
    // The names follow the layer order and become the error context of each interpreter.
    static const char* const kNames[kLayerCount] = {"control", "exec", "sub", "sub-sub"};
    interpreters_[static_cast<size_t>(layer)]->GetErrors().SetContext(kNames[layer]);
  }
}

bool ScriptLayers::LoadControlScript() {
  CExecScript& control = GetInterpreter(kControlLayer);
  if (!control.Load(kControlScriptName)) {
    LogError("the control script %s cannot be loaded", kControlScriptName);
    return false;
  }
  return true;
}

CExecScript& ScriptLayers::GetInterpreter(int layer) {
  // Out-of-range layers clamp to the nearest one: -1 gives control and 9 gives sub-sub.
  return *interpreters_[static_cast<size_t>(std::clamp(layer, 0, kLayerCount - 1))];
}

bool ScriptLayers::SetCurrentLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) {
    LogWarning("script layer %d does not exist; the layer stays %d", layer, layer_);
    return false;
  }
  layer_ = layer;
  return true;
}

int ScriptLayers::GetScriptNumber(int layer) const {
  return layer >= 0 && layer < kLayerCount ? scriptNumbers_[static_cast<size_t>(layer)] : 0;
}

void ScriptLayers::SetScriptNumber(int layer, int number) {
  // Negative numbers are stored as 0.
  if (layer >= 0 && layer < kLayerCount) scriptNumbers_[static_cast<size_t>(layer)] = std::max(number, 0);
}

int ScriptLayers::NumberOf(std::string_view name) {
  // Without a host, or when the host returns a negative number, the number is 0.
  return host_ != nullptr ? std::max(host_->FindScriptNumber(name), 0) : 0;
}

bool ScriptLayers::CallScript(std::string_view name) {
  CExecScript& caller = GetCurrent();
  if (layer_ >= kDeepestLayer) {
    // There is no layer below: the box says so, and the called script takes the caller's place in
    // the deepest layer (its closing return goes up to the layer above).
    std::string text(name.substr(0, std::min<size_t>(name.size(), 200)));
    ShowMessageBox(text, kErrorNoLowerLayer);
    caller.GetErrors().Record(kErrorNoLowerLayer);
  }
  std::optional<std::string> fileName = MakeScriptFileName(name, caller.GetErrors());
  if (!fileName) return false;
  // At the deepest layer the target is the caller's own layer, so the callee is the caller and its
  // script is replaced.
  int target = std::min(layer_ + 1, kDeepestLayer);
  CExecScript& callee = GetInterpreter(target);
  if (!callee.Load(*fileName)) {
    // The callee's error is copied only for another interpreter; otherwise it is already in the
    // caller's record.
    if (&callee != &caller) caller.GetErrors().Record(callee.GetErrors().GetLast());
    return false;
  }
  // layer_ and the number change only after a successful load, so a failed call leaves the caller
  // current.
  callee.Rewind();
  layer_ = target;
  scriptNumbers_[static_cast<size_t>(target)] = NumberOf(name);
  return true;
}

bool ScriptLayers::JumpScript(std::string_view name) {
  CExecScript& current = GetCurrent();
  std::optional<std::string> fileName = MakeScriptFileName(name, current.GetErrors());
  if (!fileName) return false;
  // The layer stays the same; only its script and number are replaced.
  if (!current.Load(*fileName)) return false;
  current.Rewind();
  scriptNumbers_[static_cast<size_t>(layer_)] = NumberOf(name);
  return true;
}

void ScriptLayers::RestartControlScript() {
  layer_ = kControlLayer;
  GetInterpreter(kControlLayer).Rewind();
}

void ScriptLayers::SetTraceHook(ScriptTraceHook* hook) {
  for (int layer = 0; layer < kLayerCount; ++layer) GetInterpreter(layer).SetTraceHook(hook, layer);
}

void ScriptLayers::ReportBudgetSpent() {
  ++budgetStreak_;
  // Logging happens on the first frame of a streak and on every 100th after it. The streak is
  // reset only when Service ends without running out of budget.
  if (budgetStreak_ == 1 || budgetStreak_ % 100 == 0) {
    CExecScript& current = GetCurrent();
    LogWarning(
        "script layer %d (%s) used the step budget of this frame at position %d; it goes on next frame "
        "(%d frames in a row)",
        layer_, current.GetName().c_str(), current.GetPosition(), budgetStreak_);
  }
}

void ScriptLayers::Service(int64_t stepBudget) {
  int64_t left = stepBudget;
  while (runRequested_) {
    if (left <= 0) {
      ReportBudgetSpent();
      return;
    }
    CExecScript& current = GetCurrent();
    int result = current.Run(-1, left);
    // Each run costs at least one step, so a run that reports 0 steps still uses up the budget and
    // the loop cannot spin forever.
    left -= std::max<int64_t>(current.GetLastRunSteps(), 1);
    switch (result) {
      case kRunStepBudgetSpent:
        ReportBudgetSpent();
        return;
      // The control script starts again within this same call.
      case static_cast<int>(kCodeEndRestart):
        RestartControlScript();
        continue;
      case static_cast<int>(kCodeReturnScript):
        // A return moves up one layer; at the control layer it stays there.
        layer_ = std::max(layer_ - 1, 0);
        continue;
      case static_cast<int>(kCodeCallScript):
      case static_cast<int>(kCodeCallScriptAlt):
      case static_cast<int>(kCodeJumpScript):
      case static_cast<int>(kCodeYield):
      case static_cast<int>(kCodeYieldAlt):
        // These go on running within the same budget, on whichever layer is now current.
        continue;
      case static_cast<int>(kCodeEndTitle):
        if (host_ != nullptr) host_->ReturnToTitle();
        runRequested_ = false;
        break;
      case static_cast<int>(kCodeEndScene):
        // In a scene replay, the next part keeps running; after the last part the replay ends and
        // running stops.
        if (host_ != nullptr && host_->IsSceneReplay()) {
          if (host_->NextScenePart()) continue;
          host_->EndSceneReplay();
          runRequested_ = false;
          break;
        }
        if (host_ != nullptr) host_->OnSceneEnd();
        continue;
      case kRunEnded:
      case kRunStopped:
        // Nothing more can run until something changes: waiting for the next request even while
        // fast-forwarding (running again would only spin).
        runRequested_ = false;
        break;
      case kRunSystemCall:
        if (host_ != nullptr) host_->OnSystemCallResult();
        [[fallthrough]];
      default:
        // Other results stop running unless the host is fast-forwarding, in which case the loop
        // runs again while budget remains.
        if (host_ == nullptr || !host_->IsFastForwarding()) runRequested_ = false;
        break;
    }
  }
  budgetStreak_ = 0;
}

ScriptLayersState ScriptLayers::SaveState() const {
  ScriptLayersState state;
  state.layer = layer_;
  state.scriptNumbers = scriptNumbers_;
  // Every layer is saved, including layers below the current one.
  for (int layer = 0; layer < kLayerCount; ++layer) {
    state.interpreters[static_cast<size_t>(layer)] = interpreters_[static_cast<size_t>(layer)]->SaveState();
  }
  return state;
}

bool ScriptLayers::RestoreState(const ScriptLayersState& state, const ScriptRestorePlan& plan) {
  ScriptErrorRecord& errors = GetInterpreter(kControlLayer).GetErrors();
  // An out-of-range layer is refused before anything changes.
  if (state.layer < 0 || state.layer >= kLayerCount) {
    errors.RecordFormat("saved script layer %d is outside 0..%d; the scripts are not restored", state.layer,
                        kLayerCount - 1);
    return false;
  }
  bool ok = true;
  layer_ = state.layer;
  std::array<bool, kLayerCount> loaded{};
  // The control script is not reloaded; its current loaded state counts.
  loaded[0] = GetInterpreter(kControlLayer).IsLoaded();
  // Layers 1..layer_ are reloaded by name from their saved numbers. A failure clears ok but the
  // loop goes on, so the other layers are still restored.
  for (int layer = 1; layer <= layer_; ++layer) {
    int32_t number = state.scriptNumbers[static_cast<size_t>(layer)];
    std::string name = host_ != nullptr ? host_->GetScriptName(number) : std::string();
    std::optional<std::string> fileName;
    if (name.empty()) {
      errors.RecordFormat("saved script number %d of layer %d names no script", number, layer);
    } else {
      fileName = MakeScriptFileName(name, errors);
    }
    CExecScript& exec = GetInterpreter(layer);
    loaded[static_cast<size_t>(layer)] = fileName && exec.Load(*fileName);
    if (!loaded[static_cast<size_t>(layer)]) {
      ok = false;
      continue;
    }
    // A layer's number is updated only after a successful load.
    scriptNumbers_[static_cast<size_t>(layer)] = std::max(number, 0);
  }
  scriptNumbers_[0] = std::max(state.scriptNumbers[0], 0);
  for (int layer = 0; layer < kLayerCount; ++layer) {
    CExecScript& exec = GetInterpreter(layer);
    bool inUse = layer <= layer_;
    // Layers below the current one hold nothing the game will run; only loaded ones take their values.
    if (inUse ? !loaded[static_cast<size_t>(layer)] : !exec.IsLoaded()) continue;
    // A failure in a layer that is not in use does not clear ok.
    if (!exec.RestoreState(state.interpreters[static_cast<size_t>(layer)]) && inUse) ok = false;
  }
  // Call stacks are restored only when the plan says the saved stacks have the current layout.
  // Each layer above the current one then goes on after its script call.
  if (plan.currentStackLayout) {
    for (int layer = 0; layer <= layer_; ++layer) {
      if (!loaded[static_cast<size_t>(layer)]) continue;
      if (!GetInterpreter(layer).RestoreCallStack()) ok = false;
    }
    for (int layer = 0; layer < layer_; ++layer) {
      if (!loaded[static_cast<size_t>(layer)]) continue;
      if (!GetInterpreter(layer).ResumeAfterScriptCall()) ok = false;  // each caller goes on after its call
    }
  }
  CExecScript& current = GetCurrent();
  if (loaded[static_cast<size_t>(layer_)]) {
    // The current layer's position is restored by finding the saved message or choice, or, in
    // other mode, by resuming after the system call.
    switch (plan.mode) {
      case ScriptRestorePlan::Mode::kMessage:
        if (plan.messagesShown && !current.FindMessage(plan.messageNumber)) {
          errors.RecordFormat("the saved message %d is not in the script", plan.messageNumber);
          ok = false;
        }
        break;
      case ScriptRestorePlan::Mode::kChoice:
        if (plan.choiceOpen && !current.FindChoice(plan.choiceId)) {
          errors.RecordFormat("the saved choice %d is not in the script", plan.choiceId);
          ok = false;
        }
        break;
      case ScriptRestorePlan::Mode::kOther:
        if (plan.currentStackLayout && !current.ResumeAfterSystemCall()) ok = false;
        break;
    }
  }
  // ok is false when any needed step failed, though everything that could be restored has been.
  return ok;
}

}  // namespace qvx
