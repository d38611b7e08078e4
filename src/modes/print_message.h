// Mode 10 "printmessage": the mode the game sits in while the scenario shows text. It keeps the
// page, reveals it cell by cell at the reader's speed, waits for a click, the automatic mode or
// skipping, marks the message read, copies its lines to the backlog and lets the script go on. It
// also serves the plain timed wait and the run of a screen transition ("overrap").
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "modes/common_general.h"
#include "scenario/cutin_pictures.h"
#include "scenario/cutin_table.h"
#include "scenario/message_host.h"
#include "scenario/message_markup.h"
#include "scenario/message_page.h"
#include "scenario/message_speed.h"
#include "scenario/name_colors.h"

namespace qvx {

namespace message_kind {
constexpr int32_t kWindow = 0x22220001;
constexpr int32_t kFull = 0x22220002;
constexpr int32_t kAppend = 0x22220003;
constexpr int32_t kWait = 0x22220004;
constexpr int32_t kOverrap = 0x22220005;
}  // namespace message_kind

// The mode's setup ("init\PrintMessage.xtx"), every key with its default.
struct PrintMessageSettings {
  int fontSize = 24;
  int printX = 100, printY = 100, nextX = 0, nextY = 30;
  int space = 1;
  int lPrintX = 100, lPrintY = 100, lNextX = 0, lNextY = 30;
  int wheelDownIsClick = 0;
  uint32_t colour = 0xFFFFFF, shade = 0x000000;
  int autoNameWindowFlag = 0;
  int autoMessageWaitVoiceFlag = 0;
  int windowMessageNumber = 4;
  int fullMessageNumber = 15;
  int nameFlag = 1;
  int nameX = 100, nameY = 70;
  int nameCenterFlag = 1;
  int nameLengthMax = 5;
  int nameFontSize = 20;
  int nameSpace = 1;
  uint32_t nameColour = 0xFFFFFF, nameShade = 0x000000;
  int drawOverrapOptionFlag = 1;
  int voiceLastWait = 500;
  int autoMessageVoiceLastWait = 500;
  int noVoiceLastWait = 2000;
  int nameColorChangeFlag = 1;
  std::string nameColorFileName = "spt\\namecol.xtx";
  std::array<int, kMessageSpeedCount> speeds = CharacterBudget::kDefaultSpeeds;
  int cutinWindowBufferNumber = 4;
  std::string filenameCutin = "ta_cutinwindow";
  int cutinNamePrintFlag = 0;
  int autoMessageLastWait = 2000;
  int backlogSound = -1;

  // Reads the keys from a setup list; `screenHeight` gives the default of "fullMessageNumber".
  // Line limits are clamped to what the page holds and steps that would divide by zero are refused.
  void Read(const CNameList& list, int screenHeight);
};

class CCommonPrintMessage : public CCommonGeneral {
 public:
  // The host, renderer and painter are borrowed and must outlive the mode; the renderer and painter
  // may be null (nothing is drawn) and replaced later.
  CCommonPrintMessage(ModeHost* modeHost, MessageHost* host, MessageTextRenderer* renderer,
                      MessageWindowPainter* painter, int screenWidth, int screenHeight);
  ~CCommonPrintMessage() override;

  // ---- What the game hands over ----
  // kind: window, full or append; text: lines separated by CR LF; cutinChara: 0 or a character.
  void SetMessage(int32_t kind, int32_t messageId, std::string_view text, int cutinChara = 0);
  void SetWait(int count);
  void SetOverrap(int transition, int steps);
  void SetCutinMode(int n);
  void RestartPrint();
  std::string_view GetLineText(int i) const { return page_.GetLineText(i); }
  int GetLineCount() const { return page_.GetLineCount(); }

  void SetRenderer(MessageTextRenderer* renderer) { renderer_ = renderer; }
  void SetWindowPainter(MessageWindowPainter* painter) { painter_ = painter; }
  // The strings the markup inserts (names, the flower name, replacements): the game's one set, read
  // each time a line is drawn, so a name entered later shows. Null returns to the mode's own
  // defaults. The strings are borrowed and must outlive the mode.
  void SetMarkupStrings(const MarkupStrings* strings) { strings_ = strings != nullptr ? strings : &ownStrings_; }
  void SetMarkupOptions(const MarkupOptions& options) { markup_ = options; }
  const MarkupOptions& GetMarkupOptions() const { return markup_; }

  // ---- Mode operations ----
  int Init() override;
  int Calculate() override;
  void Print() override;
  // The page lies between layers 0-14 and layer 15; a screen transition covers all of them.
  bool DrawsUpperLayer() const override { return true; }

  // ---- State (saved games, tests) ----
  const MessagePage& GetPage() const { return page_; }
  const PrintMessageSettings& GetSettings() const { return settings_; }
  int32_t GetKind() const { return kind_; }
  int32_t GetMessageId() const { return messageId_; }
  bool IsPrinting() const { return printing_; }
  bool IsWindowHidden() const { return windowHidden_; }
  bool HasResumed() const { return resumed_; }
  int GetBudget() const { return budget_; }
  int GetWaitCount() const { return waitCount_; }
  int GetOverrapDone() const { return overrapDone_; }
  int GetOverrapTotal() const { return overrapTotal_; }
  int GetAutoWait() const { return autoWait_; }
  int GetSpeedIndex() const { return speedIndex_; }
  const NameColorList& GetNameColours() const { return nameColours_; }

 private:
  bool IsCutinPresentation() const;
  bool IsTextKind() const { return kind_ == message_kind::kWindow || kind_ == message_kind::kFull; }
  bool HasNameLine() const;
  void MarkReadAndResume();
  void Resume();
  void ShowWindow();
  int CalculateWaitOrOverrap(const MessageInput& input, bool click);
  int CalculatePage(const MessageInput& input, bool click, int32_t button);
  void DrawPage();
  void DrawName(bool full);
  // Asks the host to show the window's buttons this frame when the window and the script allow it.
  void MarkWindowButtons();
  void DrawCutinBackdrop(int line, const CutinCharacter& who);
  MarkedLine Mark(std::string_view text, uint32_t colour) const;

  MessageHost* messageHost_;
  MessageTextRenderer* renderer_;
  MessageWindowPainter* painter_;
  int screenWidth_;
  PrintMessageSettings settings_;
  NameColorList nameColours_;
  CutinTable cutinTable_;
  std::unique_ptr<CutinPictures> cutinPictures_;
  bool cutinFeature_ = false;
  MarkupStrings ownStrings_;
  const MarkupStrings* strings_ = &ownStrings_;
  MarkupOptions markup_;
  CharacterBudget speed_;

  MessagePage page_;
  int32_t kind_ = message_kind::kWindow;
  int32_t messageId_ = -1;
  bool printing_ = false;
  bool nameDrawn_ = false;
  bool windowHidden_ = false;
  int budget_ = 0;
  int speedIndex_ = 0;
  bool skipNow_ = false, skipBefore_ = false, skipUnread_ = false;
  int autoWait_ = 1, autoVoiceWait_ = 1, sinceComplete_ = 0;
  int waitCount_ = 0;
  int overrapTransition_ = 0, overrapTotal_ = 0, overrapDone_ = 0, overrapPrevious_ = 0;
  int stepsThisFrame_ = 1;
  int cutinMode_ = 0;
  // The script was told to go on and has not handed over anything new yet: no second resume.
  bool resumed_ = false;
};

// Mode 10, built from the game's message parts (null when the game has none).
std::unique_ptr<CCommonGeneral> CreatePrintMessageMode(ModeHost& host);

}  // namespace qvx
