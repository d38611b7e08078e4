// CBackScript: runs the back script of a mode (a mode with "backScriptFlag" shows an animated scene
// driven by a script of its own while the player uses the mode). It owns its own interpreter; its
// waits and screen transitions count frame steps instead of going through the message mode.
#pragma once

#include <cstdint>
#include <string_view>

#include "script/exec_script.h"

namespace qvx {

// What the back-script runner needs from the game.
class BackScriptHost {
 public:
  virtual ~BackScriptHost() = default;
  // Position of the name in "spt\project.xtx" (searched from the start, case-sensitive); -1 when
  // missing.
  virtual int FindBackScript(std::string_view name) = 0;
  // Frame steps the back script moves on by this frame, at most `requested`: the steps this frame
  // stands for, capped by the game's "maxSkipFrameBackScript".
  virtual int GetBackScriptSteps(int requested) = 0;
  virtual void RequestFullRedraw() = 0;
  // Draws the effect layers (both passes) and advances them by `steps` frame steps.
  virtual void DrawEffectLayers(int steps) = 0;
  // Draws the screen transition `number` from the capture pictures at step of steps.
  virtual void DrawTransition(int number, int step, int steps) = 0;
};

class CBackScript {
 public:
  static constexpr int kCapacityWords = 524288;
  static constexpr int kStateWaiting = 0;
  static constexpr int kStateTransition = 1;
  // Records one pass of the back script may execute (it runs inside a frame).
  static constexpr int64_t kStepBudget = 200'000;

  CBackScript(CScriptCallBack* callback, BackScriptHost* host, int capacityWords = kCapacityWords);

  // Finds the name in the project list; a missing name shows a box ("LOAD BACK SCRIPT ERROR") and
  // gives 0. Otherwise loads "spt\<name>.spt" when it is not the loaded one, rewinds, runs it once
  // and updates the timers; gives 1. A script that cannot be loaded gives 0.
  int LoadBackScript(std::string_view name);
  // Runs the interpreter when ready (waiting: the wait is over; transition: its last step reached).
  // A pass ends at the back script's closing return (0x55560006): without loop the result is 1,
  // with loop the script restarts and runs once more, result 0. Then the timers advance.
  int RunBackScript(bool loop);
  void DrawBackScript();
  // Position 0, depth 0, wait 0, step = steps.
  void ResetBackScript();
  // The wait command while a back script is in use: waiting state, wait = frames (0 draws at once).
  void BeginWait(int frames);
  // The screen transition command: transition state, step 0.
  void BeginTransition(int number, int steps);

  void SetInUse(bool inUse) { inUse_ = inUse; }
  bool IsInUse() const { return inUse_; }

  CExecScript& GetInterpreter() { return interpreter_; }
  int GetState() const { return state_; }
  int GetWait() const { return wait_; }
  int GetStep() const { return step_; }
  int GetSteps() const { return steps_; }
  int GetTransitionNumber() const { return transitionNumber_; }
  int GetStepsThisFrame() const { return stepsThisFrame_; }
  int GetScriptNumber() const { return scriptNumber_; }

 private:
  bool IsReady() const;
  void UpdateTimers();
  int RunPass(bool loop);

  BackScriptHost* host_;
  CExecScript interpreter_;
  bool inUse_ = false;
  int state_ = kStateWaiting;
  int scriptNumber_ = -1;
  int wait_ = 1;
  int transitionNumber_ = 0;
  int step_ = 0;
  int steps_ = 1;
  int stepsThisFrame_ = 0;
};

}  // namespace qvx
