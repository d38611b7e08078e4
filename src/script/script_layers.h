// The four script layers and the control-script service loop. Layer 0 runs the control script
// "spt\sys.spt"; layers 1, 2 and 3 (exec, sub, sub-sub) run the scripts called one layer down from
// the layer above. Once per frame the service loop runs the current layer's interpreter while a run
// is requested and reacts to the run results. The game object owns one ScriptLayers and implements
// ScriptServiceHost for the parts of the loop that belong to it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "script/exec_script.h"

namespace qvx {

class ScriptServiceHost {
 public:
  virtual ~ScriptServiceHost() = default;
  // After a system call (empty in the plain game).
  virtual void OnSystemCallResult() {}
  // 0x5556000B: let the floating layers compute, copy the screen into the title's exit picture, copy
  // the game-wide values into the system file, run the title-return hooks, request mode 4 "title".
  virtual void ReturnToTitle() = 0;
  virtual bool IsSceneReplay() const = 0;
  // Jumps the exec interpreter to the next part of the replayed scene; false after the last part.
  virtual bool NextScenePart() = 0;
  // Ends the replay and requests mode 18 "selectscene".
  virtual void EndSceneReplay() = 0;
  // 0x5556000C outside a replay: when stop at the scene end is on, switch fast-forward, quiet and
  // stop at the scene end off and disable skip-film.
  virtual void OnSceneEnd() = 0;
  virtual bool IsFastForwarding() const = 0;
  // Position of a script name in "spt\project.xtx" (-1 when missing), and the name at a position
  // ("" when there is none).
  virtual int FindScriptNumber(std::string_view name) = 0;
  virtual std::string GetScriptName(int number) = 0;
};

// "spt\<name>.spt" for a script name from a script or a list. nullopt (error recorded) when the
// name is empty, does not fit the 256-byte name field or names a path outside "spt".
std::optional<std::string> MakeScriptFileName(std::string_view name, ScriptErrorRecord& errors);

// Capacity in words of an interpreter whose size setting is `size` (256 x size; 262144 without a
// size; at most the largest script file).
int ScriptCapacityFromSetting(int size);

// What the layers keep across a save.
struct ScriptLayersState {
  int32_t layer = 0;
  std::array<int32_t, 4> scriptNumbers{};
  std::array<ExecScriptState, 4> interpreters{};
};

// How a loaded game finds its way back into the scripts.
struct ScriptRestorePlan {
  enum class Mode { kOther, kMessage, kChoice };
  bool currentStackLayout = true;  // the save holds call-site and resume numbers
  Mode mode = Mode::kOther;        // the saved mode: "printmessage", "selectmessage" or another
  bool messagesShown = false;
  int32_t messageNumber = 0;
  bool choiceOpen = false;
  int32_t choiceId = 0;
};

class ScriptLayers {
 public:
  static constexpr int kLayerCount = 4;
  static constexpr int kControlLayer = 0;
  static constexpr int kDeepestLayer = 3;
  // Records the service loop may execute in one frame; an endless script cannot freeze the window.
  static constexpr int64_t kDefaultStepBudget = 2'000'000;
  static constexpr char kControlScriptName[] = "spt\\sys.spt";

  ScriptLayers(CScriptCallBack* callback, ScriptServiceHost* host, const std::array<int, kLayerCount>& capacities);

  ScriptLayers(const ScriptLayers&) = delete;
  ScriptLayers& operator=(const ScriptLayers&) = delete;

  // Loads "spt\sys.spt" into the control interpreter.
  bool LoadControlScript();

  CExecScript& GetInterpreter(int layer);
  CExecScript& GetCurrent() { return GetInterpreter(layer_); }
  int GetCurrentLayer() const { return layer_; }
  bool SetCurrentLayer(int layer);
  int GetScriptNumber(int layer) const;
  void SetScriptNumber(int layer, int number);

  // The script changes the game forwards from OnCommand: a call one layer down (0x5556000A,
  // 0x55560016) and a jump in the current layer (0x55560015). A call from layer 3 shows a box and
  // loads the script into layer 3 itself. A script that cannot be loaded leaves the layers as they
  // were (the caller goes on after the call); both return false then.
  bool CallScript(std::string_view name);
  bool JumpScript(std::string_view name);

  void RequestRun() { runRequested_ = true; }
  void ClearRunRequest() { runRequested_ = false; }
  bool IsRunRequested() const { return runRequested_; }

  // The service loop, once per frame. When the budget runs out the run request stays, the loop goes
  // on from the same place next frame, and the log says so.
  void Service(int64_t stepBudget = kDefaultStepBudget);

  // Layer 0, control interpreter at position 0, depth 0.
  void RestartControlScript();

  void SetTraceHook(ScriptTraceHook* hook);

  ScriptLayersState SaveState() const;
  // Loads the scripts of layers 1 to the saved layer, restores every interpreter and finds the
  // positions again as the plan says. A saved layer outside 0..3 refuses the whole restore; other
  // bad values are recorded and replaced (ExecScript::RestoreState). Returns false on any error.
  bool RestoreState(const ScriptLayersState& state, const ScriptRestorePlan& plan);

  // Frames in a row that ended with the budget spent.
  int GetBudgetStreak() const { return budgetStreak_; }

 private:
  void ReportBudgetSpent();
  // Number stored for a layer: the position in "spt\project.xtx", -1 stored as 0.
  int NumberOf(std::string_view name);

  CScriptCallBack* callback_;
  ScriptServiceHost* host_;
  std::array<std::unique_ptr<CExecScript>, kLayerCount> interpreters_;
  std::array<int, kLayerCount> scriptNumbers_{};
  int layer_ = 0;
  bool runRequested_ = false;
  int budgetStreak_ = 0;
};

}  // namespace qvx
