// Mode 9 "selectmessage": question lines and a list of choices in the choice window. The player
// points at a choice with the mouse (or moves to it with the cursor keys, which carry the pointer
// along) and clicks; the mode marks the choice in the backlog, waits a few frames and hands the
// choice's number to the script, which goes on at that branch. A choice may carry a time limit,
// shown as a bar, picture frames or digits; when it runs out a preset choice is taken.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "modes/common_general.h"
#include "scenario/choice_cursor_animation.h"
#include "scenario/choice_host.h"
#include "scenario/choice_timer.h"
#include "scenario/message_markup.h"
#include "scenario/message_page.h"
#include "scenario/select_message_settings.h"

namespace qvx {

class CPicture;

// A question line as the script hands it over: without its first byte (the compiler's mark); an
// empty text stays empty.
std::string_view QuestionText(std::string_view text);

// What a saved game keeps of an open choice.
struct SavedChoice {
  int questionCount = 0;
  int choiceCount = 0;
  int32_t choiceId = 0;
  int timeLimit = 0;
  int timeoutChoice = 0;
  int timeLeft = 0;
  std::array<std::array<char, kPageLineBytes>, kPageLines> lines{};
};

class CCommonSelectMessage : public CCommonGeneral {
 public:
  // The hosts and the renderer are borrowed and must outlive the mode; the renderer may be null (no
  // text is drawn).
  CCommonSelectMessage(ModeHost* modeHost, MessageHost* host, ChoiceHost* choiceHost, MessageTextRenderer* renderer,
                       int screenWidth, int screenHeight);
  ~CCommonSelectMessage() override;

  // ---- What the script hands over, in this order ----
  // A line holding one full-width space in white, then the heading in its colour.
  void AddBacklogHeading();
  // Counts are held to what the 64-line page holds (questions first).
  void SetChoices(int choiceCount, int questionCount);
  // Slot i (questions first, then choices): the text cut to 254 bytes; also added to the backlog
  // in white. Slots outside the counts are ignored.
  void SetLine(int i, std::string_view text);
  // limit in ms (0 none; -n: script variable n, at least 0; a variable that does not exist is no
  // limit); timeoutChoice 0 becomes choiceCount + 1.
  void SetTimeLimit(int limit, int timeoutChoice);
  void SetChoiceId(int32_t id) { choiceId_ = id; }

  // ---- Saved games ----
  SavedChoice Save() const;
  // Counts are held to the page as SetChoices does; the time left to 0..limit.
  void Restore(const SavedChoice& saved);

  // ---- Parts connected from outside ----
  void SetRenderer(MessageTextRenderer* renderer) { renderer_ = renderer; }
  void SetScrollBar(ChoiceScrollBar* bar) { scrollBar_ = bar; }
  // The strings the markup inserts (names, the flower name, replacements): the game's one set, read
  // each time a line is drawn, so a name entered later shows. Null returns to the mode's own
  // defaults. The strings are borrowed and must outlive the mode.
  void SetMarkupStrings(const MarkupStrings* strings) { strings_ = strings != nullptr ? strings : &ownStrings_; }
  void SetMarkupOptions(const MarkupOptions& options) { markup_ = options; }
  // Keeps the choice host alive as long as the mode (the game's host).
  void AdoptChoiceHost(std::unique_ptr<ChoiceHost> host);

  // ---- Mode operations ----
  int Init() override;
  int Calculate() override;
  void Print() override;
  // With "backPrintMode" 2 the rows lie between layers 0-14 and layer 15; the other backgrounds
  // cover the layers.
  bool DrawsUpperLayer() const override { return true; }
  int MoveSelection(int delta, int horizontal, int vertical) override;

  // ---- State (saved games, tests) ----
  const SelectMessageSettings& GetSettings() const { return settings_; }
  int GetChoiceCount() const { return choiceCount_; }
  int GetQuestionCount() const { return questionCount_; }
  std::string_view GetLineText(int i) const { return page_.GetLineText(i); }
  int GetHover() const { return hover_; }
  int GetKeyRow() const { return keyRow_; }
  int GetScrollPos() const { return scrollPos_; }
  int GetScrollRange() const { return scrollRange_; }
  bool IsChosen() const { return chosen_; }
  bool IsResultReady() const { return resultReady_; }
  int GetResult() const { return result_; }
  bool IsHidden() const { return hidden_; }
  int GetTimeLimit() const { return timeLimit_; }
  int GetTimeLeft() const { return timeLeft_; }
  int GetTimeoutChoice() const { return timeoutChoice_; }
  int32_t GetChoiceId() const { return choiceId_; }
  const ChoiceCursorAnimation& GetAnimation() const { return animation_; }
  const ChoiceTimer& GetTimer() const { return timer_; }
  // Choice rows shown at the current scroll position (rows below "messagePrintGyo" that hold a choice).
  int VisibleChoiceRows() const;
  // The row under a point among the shown choice rows, or -1.
  int RowAt(int x, int y) const;
  // Choice row c's cursor rectangle.
  void RowRect(int row, int* x, int* y, int* width, int* height) const;

 private:
  bool Scrolling() const { return settings_.useScrollFlag != 0; }
  bool OptionsAllowed() const { return timeLimit_ == 0 || settings_.timeLimitOptionOk != 0; }
  // System sound n - 1 of the mode's own (n <= 0: none).
  void PlaySound(int number);
  void AddSeparators();
  void Choose();
  int TimeOut();
  int Leave();
  void PrepareBackground();
  void DrawRows(bool appearing);
  void DrawRow(int screenRow, std::string_view text, bool withCursor, bool appearing);
  void DrawCursor(int x, int y);
  void DrawText(int x, int y, std::string_view text, bool appearing);

  MessageHost* messageHost_;
  ChoiceHost* choice_;
  std::unique_ptr<ChoiceHost> ownedChoiceHost_;
  MessageTextRenderer* renderer_;
  ChoiceScrollBar* scrollBar_ = nullptr;
  int screenWidth_, screenHeight_;
  SelectMessageSettings settings_;
  MarkupStrings ownStrings_;
  const MarkupStrings* strings_ = &ownStrings_;
  MarkupOptions markup_;
  ChoiceCursorAnimation animation_;
  ChoiceTimer timer_;
  std::unique_ptr<CPicture> windowPicture_;
  std::unique_ptr<CPicture> cursorPicture_;
  std::unique_ptr<CPicture> ownBackground_;

  MessagePage page_;
  int choiceCount_ = 0, questionCount_ = 0;
  int32_t choiceId_ = 0;
  int hover_ = -1, hoverBefore_ = -1;
  int keyRow_ = -1;
  int scrollPos_ = 0, scrollRange_ = 1;
  bool chosen_ = false;
  int leaveCountdown_ = 0;
  int result_ = 0;
  bool resultReady_ = false;
  bool hidden_ = false;
  int ignoreFrames_ = 3;
  int appearCount_ = 0;
  bool appearingFrame_ = false;
  int timeLimit_ = 0, timeoutChoice_ = 0, timeLeft_ = 0;
};

// Mode 9, built from the game's message parts (null when the game has none).
std::unique_ptr<CCommonGeneral> CreateSelectMessageMode(ModeHost& host);

}  // namespace qvx
