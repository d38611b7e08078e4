/*
 * Serves the choice mode's host calls from the game object: reading and warping the pointer,
 * recolouring backlog lines, bounds-checked reads of script variables, and resuming the current
 * script layer at the case a choice picked. HandOverChoice first clamps the record's counts to the
 * words its block really holds. It then requests a full redraw, adds the backlog heading, and
 * fills the mode's counts, lines and time limit in that order.
 */
#include "shell/game_choice_host.h"

#include <algorithm>
#include <string>

#include "graphics/screen.h"
#include "modes/select_message.h"
#include "script/variables.h"
#include "shell/game.h"
#include "shell/game_message_host.h"

namespace qvx {

void GameChoiceHost::GetPointer(int* x, int* y) const {
  *x = game_->GetMouse()->GetX();
  *y = game_->GetMouse()->GetY();
}

void GameChoiceHost::WarpPointer(int x, int y) {
  if (game_->GetPlatform().window) game_->GetPlatform().window->WarpCursor(x, y);
}

void GameChoiceHost::RecolourBacklogLine(int n, uint32_t colour) {
  if (GameMessageParts* parts = game_->GetMessageParts()) {
    // The colour is split as 0xRRGGBB, so 0x336699 gives 0x33, 0x66 and 0x99; the top byte is
    // ignored.
    parts->backlog.Recolour(n, static_cast<int>(colour >> 16 & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                            static_cast<int>(colour & 0xFF));
  }
}

bool GameChoiceHost::ReadScriptVariable(int number, int32_t* value) {
  if (number < 0 || number >= kVariableCount) return false;
  *value = game_->GetVariables().Get(number);
  return true;
}

void GameChoiceHost::ContinueScriptWithCase(int result) {
  if (ScriptLayers* layers = game_->GetScriptLayers()) {
    CExecScript& script = layers->GetCurrent();
    const int position = script.JumpToCase(result);
    // A case result of -1 means no case matched, so the position stays; the game resumes either
    // way.
    if (position != -1) script.SetPosition(position);
  }
  game_->Resume();
}

void HandOverChoice(CGame* game, CCommonSelectMessage* mode, std::span<const int32_t> block) {
  const int64_t words = static_cast<int64_t>(block.size());
  const int64_t n = words >= 1 ? std::max(0, block[0]) : 0;
  const int64_t e = words >= 2 ? std::max(0, block[1]) : 0;
  // The texts the block really holds: questions first, then choices.
  const int64_t texts = std::clamp<int64_t>(words - 2, 0, n + e);
  // Example: five words with n = 3 and e = 2 give texts = 3, questions = 2 and choices = 1.
  const int64_t questions = std::min(e, texts);
  const int64_t choices = std::min(n, texts - questions);
  // The limit and default follow all n + e indexes, so both stay 0 unless the block holds its full
  // declared length.
  const int32_t limit = words >= 2 + n + e + 2 ? block[static_cast<size_t>(2 + n + e)] : 0;
  const int32_t fallback = words >= 2 + n + e + 2 ? block[static_cast<size_t>(3 + n + e)] : 0;

  qvx::RequestFullRedraw();  // the message window goes off
  mode->AddBacklogHeading();
  mode->SetChoices(static_cast<int>(std::min<int64_t>(choices, kPageLines)),
                   static_cast<int>(std::min<int64_t>(questions, kPageLines)));
  // The mode's own counts bound the loop, since it may keep fewer lines than it was given.
  const int stored = mode->GetQuestionCount() + mode->GetChoiceCount();
  ScriptLayers* layers = game->GetScriptLayers();
  for (int i = 0; i < stored; ++i) {
    // A choice past the kept questions is still the i-th choice of the block.
    const int64_t k = i < mode->GetQuestionCount() ? i : questions + (i - mode->GetQuestionCount());
    std::string text = layers ? layers->GetCurrent().GetString(block[static_cast<size_t>(2 + k)]) : "";
    mode->SetLine(i, i < mode->GetQuestionCount() ? QuestionText(text) : std::string_view(text));
  }
  mode->SetChoiceId(limit);
  mode->SetTimeLimit(limit, fallback);
}

}  // namespace qvx
