/*
 * Runs a mode's back script on its own interpreter, paced by frame steps that the host grants.
 * LoadBackScript finds, loads and first runs the script. Each frame, RunBackScript runs a pass
 * only once the current wait or transition is over, then UpdateTimers moves the wait or step
 * counters. DrawBackScript draws the effect layers or the transition according to the state.
 * BeginWait and BeginTransition are what the script's commands call to set that state.
 */
#include "script/back_script.h"

#include <algorithm>
#include <string>

#include "platform/log.h"
#include "platform/message_box.h"
#include "script/script_layers.h"

namespace qvx {

CBackScript::CBackScript(CScriptCallBack* callback, BackScriptHost* host, int capacityWords)
    : host_(host), interpreter_(callback, capacityWords) {}

int CBackScript::LoadBackScript(std::string_view name) {
  int number = host_->FindBackScript(name);
  if (number < 0) {
    ShowMessageBox(name, "LOAD BACK SCRIPT ERROR");
    return 0;
  }
  // A reload happens only for a different script or an empty interpreter. Asking again for the
  // loaded script just rewinds it.
  if (number != scriptNumber_ || !interpreter_.IsLoaded()) {
    std::optional<std::string> fileName = MakeScriptFileName(name, interpreter_.GetErrors());
    if (!fileName || !interpreter_.Load(*fileName)) {
      scriptNumber_ = -1;  // the next request tries again
      return 0;
    }
    scriptNumber_ = number;
  }
  interpreter_.Rewind();
  RunPass(true);
  UpdateTimers();
  return 1;
}

// Waiting is over once wait_ reaches 0. A transition is over once step_ reaches steps_.
bool CBackScript::IsReady() const { return state_ == kStateWaiting ? wait_ <= 0 : step_ >= steps_; }

// Gives 1 only when the pass reached the closing return without loop. Running out of budget, or
// stopping elsewhere, gives 0. With loop, ResetBackScript makes the script ready again (wait 0,
// step = steps), and a second pass runs straight away; that pass's result is ignored.
int CBackScript::RunPass(bool loop) {
  int result = interpreter_.Run(-1, kStepBudget);
  if (result == kRunStepBudgetSpent) {
    LogWarning("back script %s used its step budget at position %d", interpreter_.GetName().c_str(),
               interpreter_.GetPosition());
  }
  if (result != static_cast<int>(kCodeReturnScript)) return 0;
  if (!loop) return 1;
  ResetBackScript();
  interpreter_.Run(-1, kStepBudget);
  return 0;
}

int CBackScript::RunBackScript(bool loop) {
  int result = IsReady() ? RunPass(loop) : 0;
  UpdateTimers();
  return result;
}

// The request is at least 1 even when nothing remains, and a negative grant counts as 0. For
// example, a transition at step 7 of 10 requests 3; if the host grants 2, step_ becomes 9 and
// stepsThisFrame_ is 2.
void CBackScript::UpdateTimers() {
  int n = 0;
  if (state_ == kStateWaiting) {
    n = std::max(host_->GetBackScriptSteps(std::max(wait_, 1)), 0);
    wait_ = std::max(wait_ - n, 0);
  } else {
    n = std::max(host_->GetBackScriptSteps(std::max(steps_ - step_, 1)), 0);
    step_ = std::min(step_ + n, steps_);
  }
  stepsThisFrame_ = n;
}

// In the waiting state the effect layers advance by this frame's granted steps. Otherwise the
// transition is drawn at its current step.
void CBackScript::DrawBackScript() {
  host_->RequestFullRedraw();
  if (state_ == kStateWaiting) {
    host_->DrawEffectLayers(stepsThisFrame_);
  } else {
    host_->DrawTransition(transitionNumber_, step_, steps_);
  }
}

void CBackScript::ResetBackScript() {
  interpreter_.Rewind();
  wait_ = 0;
  step_ = steps_;
}

void CBackScript::BeginWait(int frames) {
  state_ = kStateWaiting;
  wait_ = frames;
  // A zero wait draws right away, because no frame step is left in which to draw it.
  if (frames == 0) DrawBackScript();
}

void CBackScript::BeginTransition(int number, int steps) {
  state_ = kStateTransition;
  transitionNumber_ = number;
  step_ = 0;
  steps_ = std::max(steps, 1);  // a transition takes at least one step (steps divide the drawing)
}

}  // namespace qvx
