// Story statements: messages, waits, screen transitions, choices, script calls and jumps, and the
// message kind command.
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "modes/print_message.h"
#include "modes/select_message.h"
#include "persist/system_file.h"
#include "shell/game.h"
#include "shell/game_choice_host.h"
#include "shell/game_commands.h"

namespace qvx {

void CGame::OnMessageCommand(const CommandCall& call) {
  messageKind_ = call.code == kCodeMessageKind1 ? 1 : 0;
  if (messageKindOverride_ != -1) {
    messageKind_ = messageKindOverride_;
    messageKindOverride_ = -1;
  }
  const int32_t number = call.countOrValue;
  currentMessage_ = number;
  if (fastForward_.on) {
    if (mustSetMessageFlag_ && systemFile_ != nullptr) systemFile_->SetMessageRead(call.script, number);
    Resume();
    return;
  }
  // The message mode takes kind, id (script of the current layer x 65536 + message number) and text.
  if (auto* printMessage = dynamic_cast<CCommonPrintMessage*>(GetMode(mode::kPrintMessage))) {
    const int32_t id = static_cast<int32_t>(static_cast<uint32_t>(call.script) << 16 | (number & 0xFFFF));
    printMessage->SetMessage(static_cast<int32_t>(call.code), id, call.data.text ? call.data.text : "", call.extra);
  }
  if (currentMode_ != mode::kPrintMessage) SetNextMode(mode::kPrintMessage);
  qvx::RequestFullRedraw();
}

void CGame::OnWaitCommand(const CommandCall& call) {
  const int frames = ScriptValueOr(call.Values(), 0, 0);
  if (backScript_ && backScript_->IsInUse()) {
    backScript_->BeginWait(frames);
    return;
  }
  // The message mode counts the wait down (a wait of 0 only draws it once).
  if (auto* printMessage = dynamic_cast<CCommonPrintMessage*>(GetMode(mode::kPrintMessage))) {
    printMessage->SetWait(frames);
  }
  if (!fastForward_.on && frames > 0) SetNextMode(mode::kPrintMessage);
}

void CGame::OnTransitionCommand(const CommandCall& call) {
  const int transition = ScriptValueOr(call.Values(), 0, 0);
  const int steps = ScriptValueOr(call.Values(), 1, 1);
  if (backScript_ && backScript_->IsInUse()) {
    CaptureTransitionTarget();
    backScript_->BeginTransition(transition, steps);
    return;
  }
  if (call.quiet) return;
  CaptureTransitionTarget();
  if (auto* printMessage = dynamic_cast<CCommonPrintMessage*>(GetMode(mode::kPrintMessage))) {
    printMessage->SetOverrap(transition, steps);
  }
  SetNextMode(mode::kPrintMessage);
}

void CGame::OnChoiceCommand(const CommandCall& call) {
  std::span<const int32_t> values = call.Values();
  messageKind_ = 0;
  choiceId_ = values.size() >= 2 ? values[values.size() - 2] : 0;
  fastForward_.on = fastForward_.quiet = fastForward_.stopAtSceneEnd = false;
  skipFilmEnabled_ = 0;
  if (auto* selectMessage = dynamic_cast<CCommonSelectMessage*>(GetMode(mode::kSelectMessage))) {
    HandOverChoice(this, selectMessage, values);
  }
  SetNextMode(mode::kSelectMessage);
}

void CGame::OnCallScriptCommand(const CommandCall& call) {
  if (scriptLayers_) scriptLayers_->CallScript(call.data.text);
}

void CGame::OnJumpScriptCommand(const CommandCall& call) {
  if (scriptLayers_) scriptLayers_->JumpScript(call.data.text);
}

void CGame::OnMessageKindCommand(const CommandCall&) { messageKind_ = 1; }

}  // namespace qvx
