/*
 * Implements the printmessage mode: its setup, the messages the host hands it, and their
 * frame-by-frame advance and drawing. PrintMessageSettings::Read fills the setup once, in the
 * constructor. SetMessage, SetWait and SetOverrap switch kind_ and reset the per-step state. Each
 * frame, Calculate computes the steps and the character budget_, then dispatches to
 * CalculateWaitOrOverrap or CalculatePage, which decide when to call Resume. Print then spends
 * budget_ in DrawPage, which clears printing_ once the page's last line is complete.
 * CreatePrintMessageMode assembles the mode from the host's shared message parts.
 */
#include "modes/print_message.h"

#include <algorithm>
#include <cstdint>

#include "graphics/picture.h"
#include "modes/mode_host.h"
#include "modes/mode_registry.h"

namespace qvx {
namespace {

// Set when a click or skip stops printing, so the next DrawPage draws up to this many remaining
// cells at once.
constexpr int kCompleteBudget = 10000;

// a + b held to the int range (waits from a voice's length and the setup).
int SaturatingAdd(int a, int64_t b) {
  // Summed in 64 bits, so a voice length of INT32_MAX ms plus a 500 ms wait clamps to INT32_MAX
  // instead of wrapping.
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, INT32_MIN, INT32_MAX));
}

// The font size of cut-in lines: the message size plus the table's extra pixels, within 1..64.
int CutinFontSize(int size, int extra) {
  // For example, size 24 with extra 8 gives 32; an extra of -30 gives 1, never zero or less.
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(size) + extra, 1, 64));
}

// step x line + offset from the cut-in table, held to a range where the later sums stay in int.
int CutinPlace(int step, int line, int64_t offset) {
  int64_t place = static_cast<int64_t>(step) * line + offset;
  return static_cast<int>(std::clamp<int64_t>(place, -(1 << 24), 1 << 24));
}

// Splits the packed 0xRRGGBB default into channels and lets each present key replace its channel.
// It then clamps each channel to 0..255 and repacks them: a default of 0x102030 with only the red
// key set to 300 gives 0xFF2030.
uint32_t ReadColour(const CNameList& list, const char* r, const char* g, const char* b, uint32_t colour) {
  int red = static_cast<int>(colour >> 16 & 0xFF), green = static_cast<int>(colour >> 8 & 0xFF),
      blue = static_cast<int>(colour & 0xFF);
  list.GetSettingInt(&red, r);
  list.GetSettingInt(&green, g);
  list.GetSettingInt(&blue, b);
  return static_cast<uint32_t>(std::clamp(red, 0, 255)) << 16 | static_cast<uint32_t>(std::clamp(green, 0, 255)) << 8 |
         static_cast<uint32_t>(std::clamp(blue, 0, 255));
}

}  // namespace

// Each key falls back to a default, and several defaults come from keys read earlier, so the order
// matters. nextY defaults to fontSize + 6; LNextX and LNextY default to nextX and nextY; nameX and
// nameY to printX - nextX and printY - nextY; autoMessageVoiceLastWait to voiceLastWait.
void PrintMessageSettings::Read(const CNameList& list, int screenHeight) {
  auto get = [&](const char* key, int fallback) {
    int value = fallback;
    list.GetSettingInt(&value, key);
    return value;
  };
  // Held to 1..64 before nextY's default uses it, so that default lies between 7 and 70.
  fontSize = std::clamp(get("fontSize", 24), 1, 64);
  printX = get("printX", 100);
  printY = get("printY", 100);
  nextX = get("nextX", 0);
  nextY = get("nextY", fontSize + 6);
  space = get("space", 1);
  lPrintX = get("LPrintX", 100);
  lPrintY = get("LPrintY", 100);
  lNextX = get("LNextX", nextX);
  lNextY = get("LNextY", nextY);
  wheelDownIsClick = get("wheelDownIsClick", 0);
  // Colours, the name's included, are read only when colorCustomFlag is set; otherwise the fields
  // keep their initial values.
  const bool custom = get("colorCustomFlag", 0) != 0;
  if (custom) {
    colour = ReadColour(list, "colorR", "colorG", "colorB", colour);
    shade = ReadColour(list, "shadeColorR", "shadeColorG", "shadeColorB", shade);
  }
  autoNameWindowFlag = get("autoNameWindowFlag", 0);
  autoMessageWaitVoiceFlag = get("autoMessageWaitVoiceFlag", 0);
  windowMessageNumber = ClampPageLimit(get("windowMessageNumber", 4));
  // The default divides by the full page's line step: a step of 0 gives the whole page instead.
  int fullDefault = lNextY != 0 ? (screenHeight - lPrintY) / lNextY - 1 : kPageLines;
  // For example, screen height 600, LPrintY 100 and LNextY 30 give 500 / 30 - 1 = 15 lines before
  // ClampPageLimit.
  fullMessageNumber = ClampPageLimit(get("fullMessageNumber", fullDefault));
  nameFlag = get("nameFlag", 1);
  nameX = get("nameX", printX - nextX);
  nameY = get("nameY", printY - nextY);
  nameCenterFlag = get("nameCenterFlag", 1);
  // DrawName centres names shorter than this many cells.
  nameLengthMax = std::clamp(get("nameLengthMax", 5), 0, kMaxLineCells);
  nameFontSize = std::clamp(get("nameFontSize", 20), 1, 64);
  nameSpace = get("nameSpace", 1);
  if (nameFlag != 0 && custom) {
    nameColour = ReadColour(list, "nameColorR", "nameColorG", "nameColorB", nameColour);
    nameShade = ReadColour(list, "nameShadeColorR", "nameShadeColorG", "nameShadeColorB", nameShade);
  }
  drawOverrapOptionFlag = get("drawOverrapOptionFlag", 1);
  voiceLastWait = get("voiceLastWait", 500);
  autoMessageVoiceLastWait = get("autoMessageVoiceLastWait", voiceLastWait);
  noVoiceLastWait = get("noVoiceLastWait", 2000);
  nameColorChangeFlag = get("nameColorChangeFlag", 1);
  // The constructor loads this file only when nameColorChangeFlag or autoNameWindowFlag is set.
  list.GetSettingString(&nameColorFileName, "nameColorFileName");
  // Custom speeds are read from the keys messageSpeed1 up to messageSpeedN, where N is
  // kMessageSpeedCount; each entry keeps its built-in value when its key is missing.
  if (get("customMessageSpeed", 0) != 0) {
    for (int i = 0; i < kMessageSpeedCount; ++i) {
      std::string key = "messageSpeed" + std::to_string(i + 1);
      speeds[static_cast<size_t>(i)] = get(key.c_str(), speeds[static_cast<size_t>(i)]);
    }
  }
  // The cut-in pictures are used in turn over this many slots: at least one.
  cutinWindowBufferNumber = std::max(1, get("cutinWindowBufferNumber", 4));
  list.GetSettingString(&filenameCutin, "filenameCutin");
  cutinNamePrintFlag = get("cutinNamePrintFlag", 0);
  autoMessageLastWait = get("autoMessageLastWait", 2000);
  // A sound number plus one: 0 or less plays nothing when the wheel opens the backlog in
  // CalculatePage.
  backlogSound = get("backlogSound", -1);
}

CCommonPrintMessage::CCommonPrintMessage(ModeHost* modeHost, MessageHost* host, MessageTextRenderer* renderer,
                                         MessageWindowPainter* painter, int screenWidth, int screenHeight)
    : CCommonGeneral(modeHost, "PrintMessage"),
      messageHost_(host),
      renderer_(renderer),
      painter_(painter),
      screenWidth_(screenWidth) {
  // The setup is read before anything uses it: the speed table feeds CharacterBudget, and the
  // cut-in table and pictures are built only when the host has the cut-in feature, so
  // cutinPictures_ stays null otherwise.
  ReadFadeSettings();
  ReadMustPrintAll();
  settings_.Read(list_, screenHeight);
  speed_ = CharacterBudget(settings_.speeds);
  if (settings_.nameColorChangeFlag != 0 || settings_.autoNameWindowFlag != 0) {
    nameColours_.Load(settings_.nameColorFileName);
  }
  cutinFeature_ = messageHost_->IsCutinFeatureOn();
  if (cutinFeature_) {
    cutinTable_.Load("spt\\cutinChara.xtx");
    cutinPictures_ = std::make_unique<CutinPictures>(settings_.cutinWindowBufferNumber, settings_.filenameCutin);
  }
  markup_.colour = settings_.colour;
}

CCommonPrintMessage::~CCommonPrintMessage() = default;

// Both the host's feature and a positive mode from SetCutinMode are needed.
bool CCommonPrintMessage::IsCutinPresentation() const { return cutinFeature_ && cutinMode_ > 0; }

bool CCommonPrintMessage::HasNameLine() const {
  // The first page line counts as the speaker's name only on window pages outside cut-in. With
  // autoNameWindowFlag set, it counts only when the name colour file contains it.
  if (settings_.nameFlag == 0 || kind_ != message_kind::kWindow || IsCutinPresentation()) return false;
  if (settings_.autoNameWindowFlag != 0) return page_.GetLineCount() > 0 && nameColours_.Contains(page_.GetLineText(0));
  return true;
}

void CCommonPrintMessage::ShowWindow() {
  // Unhiding requests a full redraw so the window and the printed text are drawn again; on a
  // visible window the call does nothing.
  if (windowHidden_) {
    windowHidden_ = false;
    messageHost_->RequestFullRedraw();
  }
}

void CCommonPrintMessage::SetMessage(int32_t kind, int32_t messageId, std::string_view text, int cutinChara) {
  // The automatic mode's waits, from the voice started for this message.
  resumed_ = false;
  sinceComplete_ = 0;
  int voiceMs = 0;
  // With a voice, both waits are its length plus the setup's last waits: a 3000 ms voice with
  // voiceLastWait 500 gives autoWait_ 3500. Without a voice, autoWait_ is noVoiceLastWait and the
  // voice wait is 1, which falls below 1 on the first frame with time elapsed.
  if (messageHost_->TakeMessageVoice(&voiceMs)) {
    autoWait_ = SaturatingAdd(voiceMs, settings_.voiceLastWait);
    autoVoiceWait_ = SaturatingAdd(voiceMs, settings_.autoMessageVoiceLastWait);
  } else {
    autoWait_ = settings_.noVoiceLastWait;
    autoVoiceWait_ = 1;
  }
  // Kind, id and the printing state.
  if (kind == message_kind::kWindow || kind == message_kind::kFull) {
    // Only window and full kinds set the page kind. An append keeps the current text kind, or
    // becomes a window page when the step before was a wait or an overrap.
    kind_ = kind;
  } else if (!IsTextKind()) {
    kind_ = message_kind::kWindow;  // an append after a wait or a transition
  }
  const bool newPage = kind != message_kind::kAppend;
  // Ids whose low 16 bits are all set are stored as -1: both 0xFFFF and 0x1FFFF give -1.
  messageId_ = (messageId & 0xFFFF) == 0xFFFF ? -1 : messageId;
  printing_ = true;
  nameDrawn_ = false;
  ShowWindow();
  // A new page.
  if (newPage) page_.Clear();

  // The pieces: stored on the page and copied to the backlog.
  const bool cutin = IsCutinPresentation() && cutinChara != 0 && settings_.cutinNamePrintFlag == 0;
  CutinCharacter who;
  if (cutin) who = cutinTable_.Get(cutinChara);
  std::vector<std::string_view> pieces = SplitMessageText(text);
  int stored = 0;
  for (size_t k = 0; k < pieces.size(); ++k) {
    std::string_view piece = pieces[k];
    // In cut-in, with cutinNamePrintFlag off, the first piece is left off the page when it equals
    // the character's name or that name starts with '*'. It still reaches the backlog below.
    bool drop = k == 0 && cutin && ((!who.name.empty() && who.name[0] == '*') || who.name == piece);
    if (!drop) {
      page_.AddLine(piece);
      ++stored;
    }
    // Backlog lines are white, except a window message's first piece, which takes the name colour
    // file's colour when nameColorChangeFlag is set.
    uint32_t colour = 0xFFFFFF;
    if (k == 0 && kind == message_kind::kWindow && settings_.nameColorChangeFlag != 0) {
      colour = nameColours_.Lookup(CutLineText(piece));
    }
    messageHost_->AddBacklogLine(CutLineText(piece), colour);
  }
  // The cut-in character of each stored line and the lines left to its message's end.
  if (IsCutinPresentation() && cutinChara != 0) {
    // Only lines stored by this call are tagged, as the page's last count lines. Their remaining
    // counts run down, so three stored lines get 3, 2 and 1; DrawPage uses the rise to find where
    // a message's block starts.
    int count = std::min(stored, page_.GetLineCount());
    for (int j = 0; j < count; ++j) {
      PageLine& line = page_.GetLine(page_.GetLineCount() - count + j);
      line.cutinChara = cutinChara;
      line.cutinRemain = count - j;
    }
  }
  // Page limits.
  if (kind_ == message_kind::kWindow) {
    page_.CutTo(settings_.windowMessageNumber);
  } else {
    page_.ScrollToFit(settings_.fullMessageNumber);
  }
}

void CCommonPrintMessage::SetWait(int count) {
  kind_ = message_kind::kWait;
  // Negative counts become 0, so the wait ends the next time CalculateWaitOrOverrap runs.
  waitCount_ = std::max(0, count);
  resumed_ = false;
}

void CCommonPrintMessage::SetOverrap(int transition, int steps) {
  // resumed_ is cleared so the end of this transition can resume the host once.
  kind_ = message_kind::kOverrap;
  overrapTransition_ = transition;
  overrapTotal_ = std::max(0, steps);
  overrapDone_ = 0;
  overrapPrevious_ = 0;
  resumed_ = false;
}

void CCommonPrintMessage::SetCutinMode(int n) {
  // Ignored without the cut-in feature, so IsCutinPresentation stays false.
  if (cutinFeature_) cutinMode_ = n;
}

void CCommonPrintMessage::RestartPrint() { page_.RestartPrint(); }

int CCommonPrintMessage::Init() {
  // Runs on entry. It takes skip-unread and the speed from the host and clears the skip tracking,
  // so on the first frame a running skip counts as just started. It also resets the window
  // buttons.
  skipUnread_ = messageHost_->IsSkipUnreadSet();
  speed_.ResetRemainder();
  speedIndex_ = CharacterBudget::ClampSpeedIndex(messageHost_->GetMessageSpeed());
  skipNow_ = skipBefore_ = false;
  messageHost_->ResetWindowButtons();
  return -1;
}

void CCommonPrintMessage::MarkReadAndResume() {
  messageHost_->MarkMessageRead(messageId_);
  Resume();
}

void CCommonPrintMessage::Resume() {
  // Each SetMessage, SetWait and SetOverrap clears resumed_, so the host resumes at most once per
  // step, whichever path calls this first.
  if (resumed_) return;
  resumed_ = true;
  messageHost_->Resume();
}

int CCommonPrintMessage::Calculate() {
  // The steps, the budget and the skip rollover are computed before any early return, so Print
  // sees this frame's values even when the demo or a press ends the frame.
  const MessageInput input = messageHost_->ReadInput();
  const int forced = messageHost_->GetForcedAuto();
  const int lastMs = messageHost_->GetLastFrameMs();

  // Frame steps.
  int steps = std::max(1, messageHost_->GetFrameSteps());
  // Waits and overraps never step past their end: waitCount_ 3 with 5 frame steps uses 3 and
  // leaves 0. At least one step is always taken.
  if (kind_ == message_kind::kWait) {
    steps = std::max(1, std::min(steps, waitCount_));
    waitCount_ = std::max(0, waitCount_ - steps);
  } else if (kind_ == message_kind::kOverrap) {
    steps = std::max(1, std::min(steps, overrapTotal_ - overrapDone_));
    // overrapPrevious_ keeps the position from before this frame's advance.
    overrapPrevious_ = overrapDone_;
    overrapDone_ = std::min(overrapTotal_, overrapDone_ + steps);
  }
  stepsThisFrame_ = steps;

  // The character budget.
  budget_ = speed_.Advance(lastMs, forced > 0 ? forced - 1 : speedIndex_);

  // Skip.
  skipBefore_ = skipNow_;
  // Skipping is off while the script forces the automatic mode or the host disables skip.
  skipNow_ = messageHost_->IsSkipOn() && forced == 0 && !messageHost_->IsSkipDisabled();

  // The demo: a held button returns to the title.
  if (messageHost_->IsDemo()) {
    if (input.leftHeld || input.rightHeld) return EndMode(mode::kTitle);
    return -1;
  }

  // The skip-film button.
  if (messageHost_->TakeSkipFilmPress()) {
    // Ends a wait or overrap at once and resumes; on a text page it resumes without marking the
    // message read.
    waitCount_ = 0;
    overrapDone_ = overrapTotal_;
    Resume();
    return -1;
  }

  // The message window's buttons.
  int32_t button = -1;
  // Buttons are polled only on a finished, visible text page, with menus allowed and no forced
  // automatic mode. Otherwise button stays -1, which also lets the shortcuts run later.
  if (forced == 0 && !messageHost_->AreMenusDisabled() && IsTextKind() && !printing_ && !windowHidden_) {
    button = messageHost_->PollWindowButtons();
  }

  // A click, a held right button or the wheel turned up ends the automatic mode and skipping.
  if (input.leftPressed || input.rightHeld || input.wheel > 0) {
    messageHost_->SetAutoMode(false);
    if (skipNow_) {
      messageHost_->SetSkip(false);
      skipNow_ = false;
    }
  }

  // A left press, Enter and, when wheelDownIsClick is set, the wheel turned down all count as a
  // click.
  const bool click = input.leftPressed || input.enter || (settings_.wheelDownIsClick != 0 && input.wheel < 0);
  if (!IsTextKind()) return CalculateWaitOrOverrap(input, click);
  return CalculatePage(input, click, button);
}

int CCommonPrintMessage::CalculateWaitOrOverrap(const MessageInput&, bool click) {
  // A skip or an allowed click jumps to the end; Resume follows whenever the end is reached, by a
  // click or by steps.
  if (skipNow_ || (click && !messageHost_->AreClicksDisabled())) {
    waitCount_ = 0;
    overrapDone_ = overrapTotal_;
  }
  bool done = kind_ == message_kind::kWait ? waitCount_ <= 0 : overrapDone_ >= overrapTotal_;
  if (done) Resume();
  return -1;
}

int CCommonPrintMessage::CalculatePage(const MessageInput& input, bool click, int32_t button) {
  // Checks run in priority order, each returning once it acts: buttons, printing, a hidden window,
  // hiding, the backlog, the automatic modes, skip, then the A key and shortcuts.
  const int forced = messageHost_->GetForcedAuto();
  const bool menusAllowed = forced == 0 && !messageHost_->AreMenusDisabled();
  const bool clicksAllowed = !messageHost_->AreClicksDisabled();
  const int lastMs = messageHost_->GetLastFrameMs();

  // A window button: its sound; the system menu; kinds that only sound end the frame.
  if (button != -1) {
    uint32_t code = static_cast<uint32_t>(button);
    // The top bits give the button's kind. A result kind carrying the attached flag and an empty
    // result opens the system menu, after a snapshot and with printmessage as its return mode.
    uint32_t kind = code >> button_code::kKindShift;
    if (button_code::Sound(button) > 0) {
      messageHost_->PlaySystemSound(button_code::Sound(button) - 1, button_code::VolumeClass(button));
    }
    if (kind == button_code::kKindResult && (code & button_code::kResultAttached) != 0 &&
        (code & button_code::kResultMask) == 0 && messageHost_->HasMode(mode::kSystemMenu)) {
      messageHost_->TakeSnapshot();
      messageHost_->SetReturnMode(mode::kSystemMenu, mode::kPrintMessage);
      return EndMode(mode::kSystemMenu);
    }
    // Kinds 0xF8 and 0xF9 end the frame after their sound; other kinds go on through the page
    // logic.
    if (kind == 0xF8 || kind == 0xF9) return -1;
  }

  // The forced automatic mode's voice wait runs down.
  autoVoiceWait_ = SaturatingAdd(autoVoiceWait_, -static_cast<int64_t>(lastMs));

  // Still printing: skipping passes the message; a click shows the rest of the page at once.
  if (printing_) {
    // Skip completes printing only for read messages, unless skip-unread is set; it marks the
    // message and resumes in the same frame.
    if (skipNow_ && (skipUnread_ || messageHost_->IsMessageRead(messageId_))) {
      budget_ = kCompleteBudget;
      printing_ = false;
      MarkReadAndResume();
      return -1;
    }
    // (A hidden window is shown again by the click instead, below: text is not drawn while hidden.)
    if (forced == 0 && click && clicksAllowed && !windowHidden_) {
      // A click completes the page but does not resume; once printing_ is false, the next click
      // moves on.
      messageHost_->SetAutoMode(false);
      budget_ = kCompleteBudget;
      printing_ = false;
      return -1;
    }
  }

  // A hidden window comes back on a click, the space key or the hide button.
  if (windowHidden_) {
    // While hidden, the automatic modes and the advancing click wait too; the window must come
    // back first.
    if (input.leftPressed || input.rightPressed || input.space || input.hideButton) {
      messageHost_->SetAutoMode(false);
      ShowWindow();
    }
    return -1;
  }

  // Hiding the window.
  if ((input.hideButton || input.space) && menusAllowed) {
    // The full redraw leaves the window out, because DrawPage skips the window and the text while
    // hidden.
    windowHidden_ = true;
    messageHost_->RequestFullRedraw();
    return -1;
  }

  // The wheel turned up opens the backlog, which returns here.
  if (input.wheel > 0 && menusAllowed && messageHost_->HasMode(mode::kBacklog)) {
    // The snapshot and return mode are set before EndMode, as for the system menu.
    messageHost_->TakeSnapshot();
    if (settings_.backlogSound > 0) messageHost_->PlaySystemSound(settings_.backlogSound - 1, kPlainSoundClass);
    messageHost_->SetReturnMode(mode::kBacklog, mode::kPrintMessage);
    return EndMode(mode::kBacklog);
  }

  // The automatic modes. The player's counts its wait from the message's arrival; the script's
  // counts from the page's completion. Neither moves on before the page is complete, so no text is
  // cut short.
  bool fire = false;
  // The script's mode passes forced - 1 as the speed index. It fires once sinceComplete_ reaches
  // autoMessageLastWait after completion and, with autoMessageWaitVoiceFlag set, once the voice
  // wait has run out and no voice plays. With 2000 ms and 16 ms frames, it fires on the 126th
  // frame after completion.
  if (forced > 0) {
    if (!printing_) {
      fire = sinceComplete_ >= settings_.autoMessageLastWait &&
             (settings_.autoMessageWaitVoiceFlag == 0 || (autoVoiceWait_ < 1 && !messageHost_->IsVoicePlaying()));
      sinceComplete_ = SaturatingAdd(sinceComplete_, lastMs);
    }
  } else if (messageHost_->IsAutoModeOn()) {
    // Counts down from SetMessage's autoWait_ even while printing, so slow text can use up a
    // voice's wait; it still fires only after printing_ clears.
    autoWait_ = SaturatingAdd(autoWait_, -static_cast<int64_t>(lastMs));
    fire = autoWait_ <= 0 && !printing_;
  } else {
    // Whenever the player's automatic mode is off, the wait is 1, so switching it on fires on the
    // first complete frame with time elapsed rather than after the voice wait.
    autoWait_ = 1;
  }

  // A click or the automatic mode moves on.
  const bool advanceClick = click && clicksAllowed && forced == 0 && !printing_;
  if (advanceClick || fire) {
    // A click that moves on also ends the player's automatic mode; a firing automatic mode leaves
    // it on.
    if (advanceClick) messageHost_->SetAutoMode(false);
    MarkReadAndResume();
    return -1;
  }

  // Skipping a complete page.
  if (skipNow_ && (!skipBefore_ || skipUnread_ || messageHost_->IsMessageRead(messageId_))) {
    // This runs when skipping just started this frame, the message was read, or skip-unread is
    // set; an unread page met while skipping continues stays put.
    MarkReadAndResume();
    return -1;
  }

  // The "A" key starts the automatic mode; the game's shortcut keys.
  if (input.keyA && menusAllowed) messageHost_->SetAutoMode(true);
  // Shortcuts run only when no window button was polled; a shortcut's target becomes the mode
  // result and stops the automatic mode.
  if (button == -1) {
    int target = messageHost_->HandleShortcuts();
    if (target != -1) {
      messageHost_->SetAutoMode(false);
      return target;
    }
  }
  return -1;
}

MarkedLine CCommonPrintMessage::Mark(std::string_view text, uint32_t colour) const {
  // strings_ is dereferenced, so SetMarkupStrings must have supplied it before any drawing.
  MarkupOptions options = markup_;
  options.colour = colour;
  return ScanMessageLine(text, *strings_, options);
}

void CCommonPrintMessage::Print() {
  // Cut-in and overrap frames always redraw fully. Overraps draw only the transition and the
  // buttons, and skip the upper layers and the effect advance, which waits and text pages do take.
  if (IsCutinPresentation()) messageHost_->RequestFullRedraw();
  if (kind_ == message_kind::kOverrap) {
    messageHost_->RequestFullRedraw();
    messageHost_->DrawTransition(overrapTransition_, overrapDone_, overrapTotal_);
    MarkWindowButtons();
    return;
  }
  // Between the effect layers' passes: the game has drawn layers 0 to 14, layer 15 goes on top.
  if (kind_ == message_kind::kWait) {
    if (!messageHost_->IsDemo() && painter_ != nullptr && !windowHidden_) {
      MessageWindowRequest request;
      request.fullRedraw = messageHost_->IsFullRedraw();
      painter_->DrawWindow(request);
    }
  } else {
    DrawPage();
  }
  messageHost_->DrawUpperLayers();
  messageHost_->AdvanceEffects(stepsThisFrame_);
  MarkWindowButtons();
}

void CCommonPrintMessage::MarkWindowButtons() {
  // The window's buttons are shown with the window, and during waits and overraps when the setup
  // asks for it; never while the script forces the automatic mode or disables the menus.
  if (messageHost_->GetForcedAuto() != 0 || messageHost_->AreMenusDisabled()) return;
  // Text pages show the buttons unless hidden; waits and overraps show them only with
  // drawOverrapOptionFlag set, outside the demo.
  const bool shown = IsTextKind() ? !windowHidden_ : settings_.drawOverrapOptionFlag != 0 && !messageHost_->IsDemo();
  if (shown) messageHost_->ShowWindowButtons();
}

void CCommonPrintMessage::DrawName(bool) {
  std::string_view name = page_.GetLineText(0);
  MarkupOptions options = markup_;
  int n = CountTextCells(name, *strings_, options);
  // With one-byte code, a cell is half the name font size wide. Centring adds half the unused
  // cells' width: nameX 100, a 3-cell name, nameLengthMax 5, size 20 and nameSpace 1 give 100 + 2
  // × 21 / 2 = 121.
  int w = markup_.codeByte == 1 ? settings_.nameFontSize / 2 : settings_.nameFontSize;
  int x = settings_.nameX;
  if (settings_.nameCenterFlag != 0) x += std::max(0, settings_.nameLengthMax - n) * (w + settings_.nameSpace) / 2;
  // The name colour file takes precedence when loaded; otherwise the setup's nameColour is used.
  uint32_t colour = nameColours_.IsLoaded() ? nameColours_.Lookup(name) : settings_.nameColour;
  MessageTextStyle style;
  style.size = settings_.nameFontSize;
  style.spacing = settings_.nameSpace;
  style.colour = colour;
  style.shadow = static_cast<int32_t>(settings_.nameShade);
  style.nextY = settings_.nextY;
  if (renderer_ != nullptr) renderer_->DrawCells(Mark(name, colour), style, x, settings_.nameY, 0, kMaxLineCells);
  // Set even without a renderer, so DrawPage draws the name again only for a new message or a full
  // redraw.
  nameDrawn_ = true;
}

void CCommonPrintMessage::DrawCutinBackdrop(int line, const CutinCharacter& who) {
  // The backdrop covers the block starting at line and spanning its cutinRemain lines, placed at
  // step × line + offset - margin. A negative backdrop selects cut-in picture -backdrop, 1 sizes a
  // box from the widest line, 2 or more gives the box width directly, and 0 draws nothing.
  const PageLine& first = page_.GetLine(line);
  int lines = std::max(1, first.cutinRemain);
  int size = CutinFontSize(settings_.fontSize, who.extraSize);
  int widest = 0;
  for (int j = line; j < line + lines && j < page_.GetLineCount(); ++j) {
    widest = std::max(widest, CountTextCells(page_.GetLineText(j), *strings_, markup_));
  }
  int x = CutinPlace(who.stepX, line, int64_t{who.offsetX} - who.marginX);
  int y = CutinPlace(who.stepY, line, int64_t{who.offsetY} - who.marginY);
  if (who.backdrop <= -1) {
    if (cutinPictures_) {
      int64_t number = -static_cast<int64_t>(who.backdrop);
      // Picture numbers beyond the int range give no picture.
      CPicture* picture = number <= INT32_MAX ? cutinPictures_->Get(static_cast<int>(number)) : nullptr;
      if (picture != nullptr) picture->PutAll(x, y, true);
    }
  } else if (who.backdrop == 1 || who.backdrop >= 2) {
    // For example, 10 widest cells, size 24, marginX 8 and 2 lines with stepX 0 give 10 × 25 + 16
    // = 266; with stepY 30 and marginY 8, the height is 30 + 25 + 16 = 71.
    int64_t width = who.backdrop >= 2 ? who.backdrop
                                      : static_cast<int64_t>(widest) * (size + 1) + 2LL * who.marginX +
                                            static_cast<int64_t>(lines - 1) * who.stepX;
    int64_t height = static_cast<int64_t>(lines - 1) * who.stepY + size + 1 + 2LL * who.marginY;
    if (painter_ != nullptr) {
      painter_->DrawBox(x, y, static_cast<int>(std::clamp<int64_t>(width, 0, 1 << 16)),
                        static_cast<int>(std::clamp<int64_t>(height, 0, 1 << 16)), who.boxR, who.boxG, who.boxB,
                        who.boxPercent);
    }
  }
}

void CCommonPrintMessage::DrawPage() {
  // Spends budget_ line by line. On a full redraw, an unfinished line is drawn again from cell 0
  // and its printed cells are added back to the budget, so the redraw costs no progress.
  const bool full = messageHost_->IsFullRedraw();
  const bool window = kind_ == message_kind::kWindow;
  const bool cutin = IsCutinPresentation();
  const bool nameLine = HasNameLine();
  const int count = page_.GetLineCount();

  // The message window under a window page; a full-screen page lies on the scene itself.
  if (window && !windowHidden_ && painter_ != nullptr && !cutin) {
    MessageWindowRequest request;
    request.fullRedraw = full;
    request.nameWindow = settings_.autoNameWindowFlag != 0 && count > 0 && nameColours_.Contains(page_.GetLineText(0));
    // The box sits 16 pixels left of the leftmost text or name and 10 above the top one, and its
    // width is symmetric about the screen. printX 100, nameX 90 and screen width 800 give x 74 and
    // width 652; the height fits windowMessageNumber rows (one fewer with a name line) plus 10
    // pixels.
    request.x = std::min(settings_.printX, settings_.nameX) - 16;
    request.y = (settings_.nameFlag != 0 ? std::min(settings_.nameY, settings_.printY) : settings_.printY) - 10;
    request.width = screenWidth_ - 2 * request.x;
    int rows = std::max(1, settings_.windowMessageNumber - (settings_.nameFlag != 0 ? 1 : 0));
    request.height = settings_.printY + rows * settings_.nextY + 10 - request.y;
    painter_->DrawWindow(request);
  }
  // No text is drawn while hidden, so printing_ cannot clear until the window is back.
  if (windowHidden_) return;

  // The name line.
  const int firstText = nameLine ? 1 : 0;
  // Drawn once per message and again on every full redraw.
  if (nameLine && count > 0 && (!nameDrawn_ || full)) DrawName(full);

  // The text lines.
  int previousRemain = 0;
  for (int i = firstText; i < count; ++i) {
    PageLine& line = page_.GetLine(i);
    const int d = i - firstText;
    MessageTextStyle style;
    style.size = settings_.fontSize;
    style.spacing = settings_.space;
    style.colour = settings_.colour;
    style.shadow = static_cast<int32_t>(settings_.shade);
    style.nextY = settings_.nextY;
    // Window lines step from printX/printY by nextX/nextY, and full pages from lPrintX/lPrintY by
    // lNextX/lNextY. d counts from the first text line, so the name takes no slot.
    int x = window ? settings_.printX + d * settings_.nextX : settings_.lPrintX + d * settings_.lNextX;
    int y = window ? settings_.printY + d * settings_.nextY : settings_.lPrintY + d * settings_.lNextY;
    // Cut-in lines are placed by the page index i, not d; a backdrop is drawn where cutinRemain
    // rises, the first line of a new message's block.
    if (cutin && line.cutinChara != 0) {
      CutinCharacter who = cutinTable_.Get(line.cutinChara);
      x = CutinPlace(who.stepX, i, who.offsetX);
      y = CutinPlace(who.stepY, i, who.offsetY);
      style.size = CutinFontSize(settings_.fontSize, who.extraSize);
      if (line.cutinRemain > previousRemain) DrawCutinBackdrop(i, who);
      previousRemain = line.cutinRemain;
    }
    MarkedLine marked = Mark(line.Text(), style.colour);
    // A return of 0 means the line ends exactly at end, a positive value is the cells left beyond
    // end, and a negative value is the unused surplus. Without a renderer, the same figure comes
    // from the marked line.
    auto draw = [&](int start, int end) {
      if (renderer_ != nullptr) return renderer_->DrawCells(marked, style, x, y, start, end);
      return marked.TotalCells() - end;
    };
    if (line.total == -1 || line.printed < line.total) {
      if (full) {
        budget_ += line.printed;
        line.printed = 0;
      }
      // For example, a 12-cell line with 4 printed and budget 10 gives end 14 and r -2: the line
      // completes at 12 and 2 carry to the next line. With budget 5, end is 9 and r is 3, so 9 of
      // 12 cells are printed and budget_ becomes 0.
      if (budget_ > 0) {
        int end = line.printed + budget_;
        int r = draw(line.printed, end);
        if (r == 0) {
          line.printed = line.total = end;
          budget_ = 0;
        } else if (r < 0) {
          line.printed = line.total = end + r;
          budget_ = -r;
        } else {
          line.printed = end;
          line.total = end + r;
          budget_ = 0;
        }
      }
      page_.SetCurrentLine(i);
      // printing_ clears only when the page's last line is complete; a line never drawn keeps
      // total -1 and counts as unfinished.
      if (i == count - 1 && line.total != -1 && line.printed >= line.total) {
        printing_ = false;
        break;
      }
    } else if (full) {
      // Finished lines are drawn again only on a full redraw.
      draw(0, line.total);
      page_.SetCurrentLine(i);
    }
  }

  // The wait cursor once the page is complete; on a full page it follows the last line's cells as
  // they are laid out (inserted names and strings included).
  if (!printing_ && painter_ != nullptr && messageHost_->GetForcedAuto() == 0) {
    // The cursor follows the last line's first row using lPrintX, lPrintY and lNextY for either
    // kind: lPrintX 100, font 24, space 1 and 10 cells give x 350. The painter receives !window to
    // tell full pages from window pages.
    int lastCells = 0;
    if (count > 0) {
      const MarkedLine last = Mark(page_.GetLineText(count - 1), settings_.colour);
      lastCells = last.rows.empty() ? 0 : last.RowCells(0);
    }
    int cx = settings_.lPrintX + (settings_.fontSize + settings_.space) * lastCells;
    int cy = settings_.lPrintY + std::max(0, count - 1) * settings_.lNextY;
    painter_->PlaceWaitCursor(!window, cx, cy);
  }
}

std::unique_ptr<CCommonGeneral> CreatePrintMessageMode(ModeHost& host) {
  // Without message parts, no mode is built. Otherwise the shared markup options are copied, with
  // their colour replaced by the mode's own setting.
  const MessageModeParts* parts = host.GetMessageModeParts();
  if (parts == nullptr) return nullptr;
  auto mode = std::make_unique<CCommonPrintMessage>(&host, parts->host, parts->renderer, parts->painter,
                                                    host.GetScreenWidth(), host.GetScreenHeight());
  MarkupOptions options = *parts->markup;
  options.colour = mode->GetSettings().colour;
  mode->SetMarkupOptions(options);
  mode->SetMarkupStrings(parts->strings);
  return mode;
}

}  // namespace qvx
