// The game's floating layers: the save-under store with the game mouse and the notice on it, and the
// debug overlays (the variable panel, the frame-rate and load displays, the debug text lines). The
// frame step restores the saved areas before the picture is composed (ComputeFloatingLayers) and
// draws the floating objects after the modes have drawn.
#include <algorithm>

#include "graphics/screen.h"
#include "graphics/screen_text.h"
#include "platform/log.h"
#include "shell/game.h"
#include "shell/game_message_host.h"

namespace qvx {
namespace {

// 【 and 】 in CP932.
constexpr char kOpenLabelBracket[] = "\x81\x79";
constexpr char kCloseLabelBracket[] = "\x81\x7a";

}  // namespace

void CGame::SetupFloatingLayers() {
  floatingLayerFlash_ = GameInt("floatingLayerFlashFlag", 0);
  floatingLayers_ = std::make_unique<FloatingLayerStore>();
  // The store puts the saved areas back in slot order, which must be the reverse of the order they
  // are saved in. The debug texts are drawn last in a frame, the panel before the lines, so they take
  // the first slots: the lines' slot, then the panel's.
  debugLinesOverlay_ = std::make_unique<CDebugTextOverlay>(floatingLayers_.get(), "debug lines");
  debugPanelOverlay_ = std::make_unique<CDebugTextOverlay>(floatingLayers_.get(), "debug panel");
  if (GameInt("gameMouseCreateFlag", 1) != 0) gameMouse_ = std::make_unique<CGameMouse>(floatingLayers_.get());
  // The message window with its floating wait cursor, then the option, scene and skip-film buttons.
  if (messageParts_) {
    messageParts_->windowPainter = std::make_unique<WindowDesignPainter>(
        floatingLayers_.get(), GameInt("noMessageWindowFlag", 0) == 0, GameInt("messageCursorCreateFlag", 1) != 0);
  }
  SetupWindowButtons();
  noticeFlag_ = GameInt("noticeFlag", 0);
  loadNoticeNumber_ = GameInt("loadNoticeNumber", 1);
  saveNoticeNumber_ = GameInt("saveNoticeNumber", 2);
  if (noticeFlag_ != 0) notice_ = std::make_unique<CNotice>(floatingLayers_.get());
  if (GameInt("fpsPrintFlag", 0) != 0) fpsDisplay_ = std::make_unique<CFrameRateDisplay>(&gameList_, screenHeight_);
  if (GameInt("fukaPrintFlag", 0) != 0) loadDisplay_ = std::make_unique<CLoadDisplay>(&gameList_, screenHeight_);
}

void CGame::ComputeFloatingLayers() {
  if (!floatingLayers_) return;
  // On a frame that redraws the whole screen the saved areas are stale; the flash variant drops
  // them instead of drawing them back.
  if (floatingLayerFlash_ != 0 && IsFullRedraw()) {
    floatingLayers_->ForgetAll();
  } else {
    floatingLayers_->RestoreAll();
  }
}

void CGame::ShowNotice(int kind) {
  if (notice_) notice_->Push(kind);
}

void CGame::DrawNoticeLayer() {
  if (notice_ && noticeFlag_ != 0) {
    int sound = notice_->Calc(true);
    if (sound > 0) PlaySystemSound(sound - 1, 0);
  }
}

void CGame::ApplyWindowDesign() {
  // The script's design number picks the window's and the cursor's design (numbers outside their
  // designs fall back to the first).
  if (messageParts_ && messageParts_->windowPainter) {
    if (CCommonMessageWindow* window = messageParts_->windowPainter->GetWindow())
      window->SetScriptNumber(windowDesign_);
    if (CMessageCursor* cursor = messageParts_->windowPainter->GetCursor()) cursor->SetScriptNumber(windowDesign_);
  }
}

void CGame::DrawMessageCursor() {
  if (messageParts_ && messageParts_->windowPainter) {
    messageParts_->windowPainter->DrawPendingCursor(messageParts_->host.IsAutoModeOn());
  }
}

void CGame::DrawGameMouse() {
  // At the pointer, when the pointer is known and on the screen.
  int x = 0, y = 0;
  if (gameMouse_ && !gameMouseHidden_ && platform_.window && platform_.window->GetCursorPosition(&x, &y) && x >= 0 &&
      y >= 0 && x < screenWidth_ && y < screenHeight_) {
    gameMouse_->Draw(x, y, GetGameMouseMode(), true);
  }
  gameMouseHidden_ = false;
}

void CGame::DrawDebugOverlays() {
  DrawDebugPanel();
  if (fpsDisplay_) {
    uint32_t now = platform_.clock ? platform_.clock->NowMs() : 0;
    fpsDisplay_->Count(static_cast<int>(now % static_cast<uint32_t>(kMsPerDay)));
    fpsDisplay_->Draw();
  }
  // The load: the share of the frame time the previous frame step took, in percent.
  if (loadDisplay_) loadDisplay_->Draw(lastFrameLoad_);
  // The debug text lines come last, over everything the frame drew, and are presented with it.
  DrawDebugLines();
}

void CGame::DrawDebugPanel() {
  if (!debugPanelOverlay_ || !debugParam_.IsShown()) return;
  // The heading: the running script and the two labels the script set ("%s【%s】%s").
  std::string heading = scriptLayers_ ? scriptLayers_->GetCurrent().GetName() : std::string();
  heading += kOpenLabelBracket;
  heading += debugLabels_[0];
  heading += kCloseLabelBracket;
  heading += debugLabels_[1];
  std::vector<DebugTextRow> rows = debugParam_.PanelRows(
      heading, [this](int n) { return variables_.NameOf(n); }, [this](int n) { return variables_.Get(n); });
  debugPanelOverlay_->DrawPanel(rows, debugParam_.PanelStyle(screenWidth_), TextWriter());
}

void CGame::DrawDebugLines() {
  if (!debugLinesOverlay_ || !debugMode_ || debugLines_.empty()) return;
  debugLinesOverlay_->DrawLines(debugLines_, TextWriter());
}

void CGame::MeasureFrameLoad(bool start) {
  if (!platform_.clock) return;
  uint32_t now = platform_.clock->NowMs();
  if (start) {
    frameStartMs_ = now;
    return;
  }
  uint32_t spent = now - frameStartMs_;
  int frameTime = frameTime_ > 0 ? frameTime_ : 1;
  lastFrameLoad_ = static_cast<int>(std::min<uint64_t>(uint64_t{spent} * 100 / static_cast<uint64_t>(frameTime), 100));
}

}  // namespace qvx
