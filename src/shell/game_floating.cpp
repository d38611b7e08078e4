// The game's floating layers: the save-under store with the game mouse and the notice on it, and the
// frame-rate and load overlays. The frame step restores the saved areas before the picture is
// composed (ComputeFloatingLayers) and draws the floating objects after the modes have drawn.
#include <algorithm>

#include "graphics/screen.h"
#include "platform/log.h"
#include "shell/game.h"
#include "shell/game_message_host.h"

namespace qvx {

void CGame::SetupFloatingLayers() {
  floatingLayerFlash_ = GameInt("floatingLayerFlashFlag", 0);
  floatingLayers_ = std::make_unique<FloatingLayerStore>();
  if (GameInt("gameMouseCreateFlag", 1) != 0) gameMouse_ = std::make_unique<CGameMouse>(floatingLayers_.get());
  // The message window with its floating wait cursor, then the option, scene and skip-film buttons.
  if (messageParts_) messageParts_->windowPainter = std::make_unique<WindowDesignPainter>(floatingLayers_.get());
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
    messageParts_->windowPainter->GetWindow().SetScriptNumber(windowDesign_);
    messageParts_->windowPainter->GetCursor().SetScriptNumber(windowDesign_);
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
  if (fpsDisplay_) {
    uint32_t now = platform_.clock ? platform_.clock->NowMs() : 0;
    fpsDisplay_->Count(static_cast<int>(now % static_cast<uint32_t>(kMsPerDay)));
    fpsDisplay_->Draw();
  }
  // The load: the share of the frame time the previous frame step took, in percent.
  if (loadDisplay_) loadDisplay_->Draw(lastFrameLoad_);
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
