/*
 * Runs the choice screen: question lines on top, choice rows below, picked with the pointer, the
 * cursor keys or Enter, optionally under a time limit, after which the picked case goes to the
 * script. The script first calls SetChoices, then SetLine for each line (each line is also added
 * to the backlog), and may call SetTimeLimit; Init then resets the per-entry state, loads the
 * window and cursor pictures and captures the background. Calculate runs once per frame in a fixed
 * order: the lines appearing, the clicking countdown, the window buttons, the keys, the scroll
 * bar, the hovered row, choosing or hiding, the backlog, the shortcuts and the clock. Print draws
 * the background, window, rows, clock and scroll bar from that state. Save and Restore carry the
 * counts, the timer and the line texts through saved games.
 */
#include "modes/select_message.h"

#include <algorithm>
#include <cstring>

#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "graphics/shape_fills.h"
#include "modes/mode_host.h"
#include "modes/mode_registry.h"

namespace qvx {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kSeparatorColour = 0x808080;
constexpr uint32_t kTimeOverColour = 0xFF4080;
// One full-width space.
constexpr char kFullWidthSpace[] = "\x81\x40";
// Twelve full-width spaces and a middle dot.
constexpr char kSeparatorLine[] =
    "\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x45";
// "制限時間オーバー"
constexpr char kTimeOverText[] = "\x90\xa7\x8c\xc0\x8e\x9e\x8a\xd4\x83\x49\x81\x5b\x83\x6f\x81\x5b";
// A rectangle the game keeps presenting while the choices are shown.
constexpr int kFixedRectX = 589, kFixedRectY = 7, kFixedRectW = 50, kFixedRectH = 54;

// Tests the kind field above kKindShift against two kinds; callers treat such a code as consuming
// the frame, or as blocking the wheel from opening the backlog.
bool SoundOrResultOnly(int32_t code) {
  const uint32_t kind = static_cast<uint32_t>(code) >> button_code::kKindShift;
  return kind == 0xF8 || kind == 0xF9;
}

}  // namespace

// Drops the first byte of a non-empty text, so "Xabc" gives "abc"; an empty text is returned
// unchanged.
std::string_view QuestionText(std::string_view text) { return text.empty() ? text : text.substr(1); }

CCommonSelectMessage::CCommonSelectMessage(ModeHost* modeHost, MessageHost* host, ChoiceHost* choiceHost,
                                           MessageTextRenderer* renderer, int screenWidth, int screenHeight)
    : CCommonGeneral(modeHost, "SelectMessage"),
      messageHost_(host),
      choice_(choiceHost),
      renderer_(renderer),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight) {
  // The mode's settings must be read before the animation is configured, because Configure takes
  // its pattern count, frame count and direction from them.
  ReadFadeSettings();
  ReadMustPrintAll();
  ReadKeyMoveSettings(false, true, false);
  settings_.Read(list_);
  animation_.Configure(settings_.animePatternNumber, settings_.animeFrame, settings_.animeReverse != 0);
}

CCommonSelectMessage::~CCommonSelectMessage() = default;

// The mode now owns the host, and choice_ points into it; assigning a new host frees the old one,
// so choice_ is reassigned in the same step.
void CCommonSelectMessage::AdoptChoiceHost(std::unique_ptr<ChoiceHost> host) {
  ownedChoiceHost_ = std::move(host);
  choice_ = ownedChoiceHost_.get();
}

// ---- What the script hands over ----

void CCommonSelectMessage::AddBacklogHeading() {
  // The heading is a full-width space line followed by the configured backlog message, cut by
  // CutLineText and drawn in its own colour.
  messageHost_->AddBacklogLine(kFullWidthSpace, kWhite);
  messageHost_->AddBacklogLine(CutLineText(settings_.backlogMessage), settings_.backlogMessageColour);
}

void CCommonSelectMessage::SetChoices(int choiceCount, int questionCount) {
  // Questions take at most kPageLines lines and the choices get whatever is left, so 3 questions
  // and 20 choices leave kPageLines - 3 choices. The default timeout case is one past the last
  // choice, and the cleared result flags let a new choice run after the last one was left.
  questionCount_ = std::clamp(questionCount, 0, kPageLines);
  choiceCount_ = std::clamp(choiceCount, 0, kPageLines - questionCount_);
  page_.Clear();
  page_.SetLineCount(questionCount_ + choiceCount_);
  timeLimit_ = timeLeft_ = 0;
  timeoutChoice_ = choiceCount_ + 1;
  result_ = 0;
  resultReady_ = false;
  chosen_ = false;
}

void CCommonSelectMessage::SetLine(int i, std::string_view text) {
  // Indices outside the page are ignored. Every line that is set also goes to the backlog in
  // white, in the order of the calls.
  if (i < 0 || i >= page_.GetLineCount()) return;
  page_.GetLine(i).SetText(text);
  messageHost_->AddBacklogLine(page_.GetLineText(i), kWhite);
}

void CCommonSelectMessage::SetTimeLimit(int limit, int timeoutChoice) {
  // A negative limit names a script variable by its negation, so -5 reads variable 5 and a
  // negative value there counts as 0. Widening to 64 bits and checking against -0x7FFFFFFF keeps
  // the negation of the most negative int from overflowing; such a value sets no limit.
  int64_t ms = limit;
  if (ms < 0) {
    int32_t value = 0;
    // A variable that does not exist sets no limit.
    ms = ms >= -0x7FFFFFFFLL && choice_->ReadScriptVariable(static_cast<int>(-ms), &value) ? std::max(0, value) : 0;
  }
  timeLimit_ = timeLeft_ = static_cast<int>(ms);
  // 0 selects the default timeout case, one past the last choice; any other value is kept as
  // given.
  timeoutChoice_ = timeoutChoice == 0 ? choiceCount_ + 1 : timeoutChoice;
}

// ---- Saved games ----

SavedChoice CCommonSelectMessage::Save() const {
  SavedChoice saved;
  saved.questionCount = questionCount_;
  saved.choiceCount = choiceCount_;
  saved.choiceId = choiceId_;
  saved.timeLimit = timeLimit_;
  saved.timeoutChoice = timeoutChoice_;
  saved.timeLeft = timeLeft_;
  // All kPageLines slots are written, including lines beyond the current count; each text is
  // copied without a terminator.
  for (int i = 0; i < kPageLines; ++i) {
    std::string_view text = page_.GetLineText(i);
    std::memcpy(saved.lines[static_cast<size_t>(i)].data(), text.data(), text.size());
  }
  return saved;
}

void CCommonSelectMessage::Restore(const SavedChoice& saved) {
  // Counts are clamped exactly as in SetChoices. The clock is kept within 0 to timeLimit_, and the
  // result flags are cleared so the restored choice runs again from the start.
  questionCount_ = std::clamp(saved.questionCount, 0, kPageLines);
  choiceCount_ = std::clamp(saved.choiceCount, 0, kPageLines - questionCount_);
  page_.Clear();
  page_.SetLineCount(questionCount_ + choiceCount_);
  for (int i = 0; i < page_.GetLineCount(); ++i) {
    const auto& slot = saved.lines[static_cast<size_t>(i)];
    // Each saved line ends at its first zero byte, or at kPageLineTextMax bytes when it has none.
    const char* end = std::find(slot.data(), slot.data() + kPageLineTextMax, '\0');
    page_.GetLine(i).SetText(std::string_view(slot.data(), static_cast<size_t>(end - slot.data())));
  }
  choiceId_ = saved.choiceId;
  timeLimit_ = std::max(0, saved.timeLimit);
  timeLeft_ = std::clamp(saved.timeLeft, 0, timeLimit_);
  timeoutChoice_ = saved.timeoutChoice == 0 ? choiceCount_ + 1 : saved.timeoutChoice;
  result_ = 0;
  resultReady_ = chosen_ = false;
}

// ---- Geometry ----

int CCommonSelectMessage::VisibleChoiceRows() const {
  // Screen rows left for choices after the questions, limited by the choices from scrollPos_ on.
  // For example, messagePrintGyo 6, 2 questions, 7 choices and scrollPos_ 2 give min(4, 5) = 4.
  // The result is never negative.
  int rows = std::min(settings_.messagePrintGyo - questionCount_, choiceCount_ - scrollPos_);
  return std::max(0, rows);
}

// row is a visible choice row, so the question rows above it are added. For example, messagePrintY
// 100, messageNextY 30, 2 questions, row 1 and cursorDeltaY -4 give y = 100 + 3 * 30 - 4 = 186.
void CCommonSelectMessage::RowRect(int row, int* x, int* y, int* width, int* height) const {
  const SelectMessageSettings& s = settings_;
  *x = s.messagePrintX + s.cursorDeltaX;
  *y = s.messagePrintY + (row + questionCount_) * s.messageNextY + s.cursorDeltaY;
  *width = s.cursorSizeX;
  *height = s.cursorSizeY;
}

int CCommonSelectMessage::RowAt(int px, int py) const {
  // Only rows that are drawn can be pointed at.
  const int rows = VisibleChoiceRows();
  // Returns the first row whose cursor rectangle holds the point, or -1. It is a screen row, so
  // callers add scrollPos_ to get the choice.
  for (int row = 0; row < rows; ++row) {
    int x, y, w, h;
    RowRect(row, &x, &y, &w, &h);
    if (px >= x && px < x + w && py >= y && py < y + h) return row;
  }
  return -1;
}

// ---- Entering ----

void CCommonSelectMessage::PrepareBackground() {
  // Only mode 0 (a colour fill) and mode 1 (a picture file) build a background of their own; any
  // other mode leaves the screen as the game drew it.
  if (settings_.backPrintMode != 0 && settings_.backPrintMode != 1) return;
  if (!IsGraphicsReady()) return;
  if (settings_.backPrintMode == 0) {
    BoxFill(0, 0, GetScreenWidth(), GetScreenHeight(), settings_.backColorR, settings_.backColorG,
            settings_.backColorB);
  } else {
    CPicture back;
    if (back.LoadDWQ(settings_.backFileName.c_str())) back.PutAll(0, 0, false);
  }
  CPicture* target = background_;
  // The screen is captured into background_ only when it exists and covers the whole screen;
  // otherwise it goes into a screen-sized picture that the mode creates once and keeps.
  if (target == nullptr || target->GetWidth() < GetScreenWidth() || target->GetHeight() < GetScreenHeight()) {
    if (!ownBackground_) ownBackground_ = std::make_unique<CPicture>(GetScreenWidth(), GetScreenHeight());
    target = ownBackground_.get();
  }
  target->CaptureScreen();
}

int CCommonSelectMessage::Init() {
  hover_ = hoverBefore_ = -1;
  chosen_ = false;
  resultReady_ = false;
  leaveCountdown_ = 0;
  // For three frames after the lines have appeared, no click or key chooses a row or hides the
  // window.
  ignoreFrames_ = 3;
  hidden_ = false;
  appearCount_ = 0;
  appearingFrame_ = false;
  keyRow_ = -1;
  messageHost_->ResetWindowButtons();
  animation_.Reset();
  if (Scrolling()) {
    scrollPos_ = 0;
    // The number of scroll positions is the page lines beyond messagePrintGyo plus one. For
    // example, 2 questions, 7 choices and 6 page rows give 4 positions, 0 to 3, and position 3
    // still shows the last choice.
    scrollRange_ = std::max(1, questionCount_ + choiceCount_ - settings_.messagePrintGyo + 1);
    if (scrollBar_ != nullptr) scrollBar_->SetRange(scrollRange_, scrollPos_);
  } else {
    scrollPos_ = 0;
    scrollRange_ = 1;
  }
  // The time-limit window look is used whenever a limit is set. A picture that fails to load is
  // dropped, so drawing skips it.
  const ChoiceWindowLook& look = timeLimit_ > 0 ? settings_.timeLimitWindow : settings_.window;
  windowPicture_.reset();
  if (look.printFlag != 0) {
    windowPicture_ = std::make_unique<CPicture>();
    if (!windowPicture_->LoadSystemPicture(look.fileName)) windowPicture_.reset();
  }
  // The cursor picture is loaded once and kept across entries.
  if (!cursorPicture_) {
    cursorPicture_ = std::make_unique<CPicture>();
    if (!cursorPicture_->LoadSystemPicture(settings_.cursorFileName)) cursorPicture_.reset();
  }
  if (timeLimit_ > 0) timer_.Prepare(settings_);
  PrepareBackground();
  messageHost_->RequestFullRedraw();
  return -1;
}

// ---- Per frame ----

void CCommonSelectMessage::PlaySound(int number) {
  // Sound numbers in the settings start at 1, so 0 or a negative number plays nothing.
  if (number > 0) messageHost_->PlaySystemSound(number - 1, kPlainSoundClass);
}

void CCommonSelectMessage::AddSeparators() {
  for (int k = 0; k < 3; ++k) messageHost_->AddBacklogLine(kSeparatorLine, kSeparatorColour);
}

int CCommonSelectMessage::MoveSelection(int delta, int horizontal, int vertical) {
  // An explicit delta wins, then vertical, then horizontal; only the sign is used, so one call
  // moves at most one row. Below the last shown row the list scrolls down, and above row 0 it
  // scrolls up.
  int step = delta != 0 ? delta : (vertical != 0 ? vertical : horizontal);
  if (step == 0) return -1;
  const int lastRow = VisibleChoiceRows() - 1;
  if (step > 0) {
    if (keyRow_ < lastRow) {
      ++keyRow_;
    } else if (Scrolling() && scrollPos_ < scrollRange_ - 1) {
      ++scrollPos_;
      if (scrollBar_ != nullptr) scrollBar_->SetRange(scrollRange_, scrollPos_);
    }
  } else {
    if (keyRow_ >= 1) {
      --keyRow_;
    } else {
      keyRow_ = 0;
      if (Scrolling() && scrollPos_ > 0) {
        --scrollPos_;
        if (scrollBar_ != nullptr) scrollBar_->SetRange(scrollRange_, scrollPos_);
      }
    }
  }
  // Scrolling may leave the row past the last one shown.
  keyRow_ = std::min(keyRow_, std::max(0, VisibleChoiceRows() - 1));
  if (VisibleChoiceRows() > 0) {
    int x, y, w, h;
    RowRect(keyRow_, &x, &y, &w, &h);
    // The pointer is put at the row's centre so that Calculate's hover test, which reads the
    // pointer, follows the keys. For example, x 96 and width 400 give 296.
    choice_->WarpPointer(x + w / 2, y + h / 2);
  }
  messageHost_->RequestFullRedraw();
  return 1;
}

void CCommonSelectMessage::Choose() {
  PlaySound(settings_.selectSound);
  // hover_ is a screen row, so adding scrollPos_ gives the choice index. result_ is that index
  // plus one, so the first choice gives 1. For the backlog line, the first choice passes
  // choiceCount_ and the last passes 1.
  const int index = hover_ + scrollPos_;
  choice_->RecolourBacklogLine(choiceCount_ - index, settings_.backlogSelectColour);
  AddSeparators();
  result_ = index + 1;
  chosen_ = true;
  // Calculate decrements this countdown before testing it, so a clicking time of 0 or 1 leaves on
  // the next frame.
  leaveCountdown_ = settings_.clickingTime;
  messageHost_->RequestFullRedraw();
  hover_ = -1;
}

int CCommonSelectMessage::TimeOut() {
  timeLeft_ = 0;
  // Only a timeout case that names a real choice is recoloured; the default, one past the last
  // choice, recolours nothing. The mode then leaves at once, with no clicking time.
  if (timeoutChoice_ >= 1 && timeoutChoice_ <= choiceCount_) {
    choice_->RecolourBacklogLine(choiceCount_ - (timeoutChoice_ - 1), settings_.backlogSelectColour);
  }
  messageHost_->AddBacklogLine(kTimeOverText, kTimeOverColour);
  AddSeparators();
  result_ = timeoutChoice_;
  return Leave();
}

int CCommonSelectMessage::Leave() {
  resultReady_ = true;
  chosen_ = false;
  hidden_ = true;  // nothing of the choice is drawn any more
  messageHost_->RequestFullRedraw();
  // Once resultReady_ is set, Calculate returns at once until SetChoices, Restore or Init clears
  // it.
  choice_->ContinueScriptWithCase(result_);
  return -1;
}

int CCommonSelectMessage::Calculate() {
  // The result went to the script, which says where the game goes next.
  if (resultReady_) return -1;
  const SelectMessageSettings& s = settings_;
  // Input is read once and shared by every step below. Each early return ends the frame, so the
  // steps after it, including the clock, do not run that frame.
  const MessageInput input = messageHost_->ReadInput();
  appearingFrame_ = false;

  // The lines appear.
  if (appearCount_ < s.firstAppearTime) {
    // While the lines appear, only the window buttons are polled; nothing can be chosen yet.
    ++appearCount_;
    appearingFrame_ = true;
    messageHost_->PollWindowButtons();
    messageHost_->RequestFullRedraw();
    return -1;
  }

  // Chosen: the mode leaves after the clicking time.
  if (chosen_) {
    messageHost_->RequestFullRedraw();
    if (--leaveCountdown_ <= 0) return Leave();
    return -1;
  }

  const bool options = OptionsAllowed();

  // The message window's buttons.
  if (s.optionOk != 0 && options && !hidden_) {
    const int32_t code = messageHost_->PollWindowButtons();
    if (code != -1) {
      const uint32_t bits = static_cast<uint32_t>(code);
      if (button_code::Sound(code) > 0) {
        messageHost_->PlaySystemSound(button_code::Sound(code) - 1, button_code::VolumeClass(code));
      }
      // A result-kind button with the attached bit set and a zero result value opens the system
      // menu, if the game has one. A snapshot is taken and the return mode is set so the menu
      // comes back to this mode.
      if (bits >> button_code::kKindShift == button_code::kKindResult && (bits & button_code::kResultAttached) != 0 &&
          (bits & button_code::kResultMask) == 0 && messageHost_->HasMode(mode::kSystemMenu)) {
        messageHost_->TakeSnapshot();
        messageHost_->SetReturnMode(mode::kSystemMenu, mode::kSelectMessage);
        return EndMode(mode::kSystemMenu);
      }
      if (SoundOrResultOnly(code)) return -1;
    }
  }

  // The cursor keys (MoveSelection) move the key row and the pointer.
  movedByKey_ = false;
  // movedByKey_ is cleared before KeyMove. Whatever this frame's key handling leaves in it keeps
  // the scroll bar and the wheel out of the same frame.
  KeyMove();
  const bool movedByKey = movedByKey_;

  // The scroll bar.
  bool wheelBlocked = false;
  if (Scrolling() && !hidden_ && !movedByKey && scrollBar_ != nullptr) {
    int position = scrollPos_;
    bool moved = false;
    const int32_t code = scrollBar_->Poll(&position, &moved);
    // The bar's position is clamped into range, and a real move ends the frame with a full redraw.
    position = std::clamp(position, 0, scrollRange_ - 1);
    if (moved && position != scrollPos_) {
      scrollPos_ = position;
      messageHost_->RequestFullRedraw();
      return -1;
    }
    if (code != -1 && SoundOrResultOnly(code)) wheelBlocked = true;
  }

  // The cursor animation.
  hoverBefore_ = hover_;
  animation_.Step();

  // While hidden, only a click, space or the hide button does anything, so the clock does not run
  // down while the window is off.
  if (hidden_) {
    // The window comes back.
    if (input.leftPressed || input.rightPressed || input.space || input.hideButton) {
      PlaySound(s.windowOnSound);
      hidden_ = false;
      messageHost_->RequestFullRedraw();
      if (scrollBar_ != nullptr && scrollRange_ > 1) scrollBar_->Refresh();
    }
    return -1;
  }

  // The row under the pointer; the rows are drawn again when it or its cursor changes.
  int px = 0, py = 0;
  choice_->GetPointer(&px, &py);
  hover_ = RowAt(px, py);
  // A changed row, or a cursor animation with more than one period on a hovered row, asks for the
  // full redraw that Print needs before it draws rows again.
  if (hover_ != hoverBefore_ || (hover_ != -1 && animation_.GetPeriod() > 1)) messageHost_->RequestFullRedraw();

  // Choosing, or hiding the window.
  if (ignoreFrames_ > 0) {
    --ignoreFrames_;
  } else if ((input.leftPressed || (input.enter && keyMoveEnable_ != 0)) && hover_ != -1) {
    Choose();
    return -1;
  } else if ((input.space || input.hideButton) && options) {
    PlaySound(s.windowOffSound);
    hidden_ = true;
    messageHost_->RequestFullRedraw();
    return -1;
  }

  // The wheel turned up opens the backlog, which returns here.
  if (input.wheel > 0 && s.backLogOk != 0 && options && !wheelBlocked && !movedByKey &&
      messageHost_->HasMode(mode::kBacklog)) {
    messageHost_->TakeSnapshot();
    PlaySound(s.backlogSound);
    messageHost_->SetReturnMode(mode::kBacklog, mode::kSelectMessage);
    return EndMode(mode::kBacklog);
  }

  // The game's shortcut keys; the time limit runs down.
  if (s.optionOk != 0 && options) {
    const int target = messageHost_->HandleShortcuts();
    if (target != -1) return target;
  }
  // The clock runs in milliseconds of the last frame, and negative frame times are ignored.
  // Reaching zero picks timeoutChoice_.
  if (timeLimit_ > 0) {
    timeLeft_ -= std::max(0, messageHost_->GetLastFrameMs());
    if (timeLeft_ <= 0) return TimeOut();
  }
  return -1;
}

// ---- Drawing ----

void CCommonSelectMessage::DrawCursor(int x, int y) {
  if (!cursorPicture_) return;
  const SelectMessageSettings& s = settings_;
  const int pattern = animation_.GetPattern();
  const int percent = animation_.GetPercent();
  // With a blended animation type and a pattern change in progress, the next pattern is drawn
  // opaque and the current one is laid over it by percent. Patterns are stacked vertically, each
  // cursorSizeY tall.
  if (s.animePrintType != 0 && percent != 100) {
    cursorPicture_->Put(x, y, 0, animation_.GetNext() * s.cursorSizeY, s.cursorSizeX, s.cursorSizeY, true);
    cursorPicture_->TransPut(x, y, 0, pattern * s.cursorSizeY, s.cursorSizeX, s.cursorSizeY, percent);
  } else {
    cursorPicture_->Put(x, y, 0, pattern * s.cursorSizeY, s.cursorSizeX, s.cursorSizeY, true);
  }
}

void CCommonSelectMessage::DrawText(int x, int y, std::string_view text, bool appearing) {
  if (renderer_ == nullptr) return;
  MarkupOptions options = markup_;
  options.colour = kWhite;
  MarkedLine marked = ScanMessageLine(text, *strings_, options);
  MessageTextStyle style;
  style.size = settings_.fontSize;
  style.spacing = 1;
  style.colour = kWhite;
  style.nextY = settings_.messageNextY;
  const SelectMessageSettings& s = settings_;
  // Text is drawn whole unless the lines are appearing, a positive appear time is set and graphics
  // are ready; the last two conditions also keep the division below away from zero.
  if (!appearing || s.firstAppearTime <= 0 || !IsGraphicsReady()) {
    renderer_->DrawCells(marked, style, x, y, 0, kMaxLineCells);
    return;
  }
  // While appearing only a part of each row band shows: the screen under the hidden part is put
  // back after the text was drawn.
  const int bandX = std::max(0, x - 2);
  const int bandW = std::max(1, GetScreenWidth() - bandX);
  const int bandH = s.fontSize + 4;
  const int bandY = y - 2;
  CPicture saved(bandW, bandH);
  saved.GrabScreenRect(bandX, bandY, bandW, bandH);
  renderer_->DrawCells(marked, style, x, y, 0, kMaxLineCells);
  // The product is taken in 64 bits. For example, 5 of 10 frames with bandH 28 shows 14 rows.
  const int shown =
      static_cast<int>(static_cast<int64_t>(bandH) * std::min(appearCount_, s.firstAppearTime) / s.firstAppearTime);
  int top = 0;  // first shown row of the band
  // Type 1 reveals from the middle, so top = (28 - 14) / 2 = 7; type 3 reveals from the bottom,
  // top 14; any other type reveals from the top.
  switch (s.firstAppearType) {
    case 1:
      top = (bandH - shown) / 2;
      break;
    case 3:
      top = bandH - shown;
      break;
    default:
      top = 0;
      break;
  }
  // The saved screen is put back above and below the shown slice, hiding the text there.
  if (top > 0) saved.Put(bandX, bandY, 0, 0, bandW, top, false);
  if (top + shown < bandH) saved.Put(bandX, bandY + top + shown, 0, top + shown, bandW, bandH - top - shown, false);
}

void CCommonSelectMessage::DrawRow(int screenRow, std::string_view text, bool withCursor, bool appearing) {
  const SelectMessageSettings& s = settings_;
  const int x = s.messagePrintX;
  const int y = s.messagePrintY + screenRow * s.messageNextY;
  const int cx = x + s.cursorDeltaX, cy = y + s.cursorDeltaY;
  if (withCursor) DrawCursor(cx, cy);
  DrawText(x, y, text, appearing);
  // Only the cursor rectangle is marked dirty, not the text beside it.
  AddDirtyRect(cx, cy, s.cursorSizeX, s.cursorSizeY);
}

void CCommonSelectMessage::DrawRows(bool appearing) {
  for (int q = 0; q < questionCount_; ++q) DrawRow(q, page_.GetLineText(q), false, appearing);
  const int rows = VisibleChoiceRows();
  for (int c = 0; c < rows; ++c) {
    // c == hover_ works because both count screen rows from the first visible choice.
    DrawRow(questionCount_ + c, page_.GetLineText(questionCount_ + scrollPos_ + c), c == hover_, appearing);
  }
}

void CCommonSelectMessage::Print() {
  const SelectMessageSettings& s = settings_;
  // Scrolling and a running clock redraw everything.
  if (!resultReady_ && (Scrolling() || timeLimit_ > 0)) messageHost_->RequestFullRedraw();
  const bool full = messageHost_->IsFullRedraw();

  // The background: the captured one, or the scene of the effect layers 0 to 14 (which the game
  // has drawn).
  if ((s.backPrintMode == 0 || s.backPrintMode == 1) && full) {
    // The mode's own picture is preferred whenever one was created, even over a background_ given
    // later.
    CPicture* back = ownBackground_ ? ownBackground_.get() : background_;
    if (back != nullptr) back->PutOpaque(0, 0);
  }
  if (!hidden_) {
    // The cursor animation is not advanced on frames where the lines are appearing.
    if (!appearingFrame_) animation_.Step();
    // The window and the rows. Rows change only on frames drawn whole: the calculation asks for
    // one whenever the pointer's row or its cursor pattern changes.
    if (full || chosen_ || appearingFrame_) {
      const ChoiceWindowLook& look = timeLimit_ > 0 ? s.timeLimitWindow : s.window;
      if (windowPicture_) windowPicture_->Put(look.x, look.y, 0, 0, look.width, look.height, true);
      DrawRows(appearingFrame_);
    }
    // The fixed rectangle is presented on every frame of the choice.
    AddDirtyRect(kFixedRectX, kFixedRectY, kFixedRectW, kFixedRectH);
  }
  // Over the scene kept behind the choice goes its layer 15; a background of the mode's own has no layers.
  if (s.backPrintMode == 2) messageHost_->DrawUpperLayers();
  if (hidden_) return;

  // The clock.
  if (timeLimit_ > 0) timer_.Draw(timeLeft_, timeLimit_);
  // The scroll bar.
  if (Scrolling() && scrollBar_ != nullptr) scrollBar_->Draw();
  // The message window's buttons are shown while options are allowed.
  if (OptionsAllowed()) messageHost_->ShowWindowButtons();
}

std::unique_ptr<CCommonGeneral> CreateSelectMessageMode(ModeHost& host) {
  const MessageModeParts* parts = host.GetMessageModeParts();
  // Without message parts the game gets no mode. The markup options are copied, while the strings
  // stay borrowed from the parts.
  if (parts == nullptr) return nullptr;
  auto mode = std::make_unique<CCommonSelectMessage>(&host, parts->host, parts->choiceHost, parts->renderer,
                                                     host.GetScreenWidth(), host.GetScreenHeight());
  mode->SetMarkupOptions(*parts->markup);
  mode->SetMarkupStrings(parts->strings);
  return mode;
}

}  // namespace qvx
