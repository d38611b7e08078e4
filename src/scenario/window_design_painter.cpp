/*
 * Draws the message mode's optional window and wait cursor. Each part is built only when the game
 * has it, and every draw call checks for a null part first. A cursor request from PlaceWaitCursor
 * is only recorded; DrawPendingCursor later turns it into one advance-and-draw and clears it, so a
 * frame with no request draws no cursor.
 */
#include "scenario/window_design_painter.h"

#include "graphics/shape_fills.h"

namespace qvx {

// Either part may be left null. All methods below test for that, so a game without a window or
// cursor draws its page without it.
WindowDesignPainter::WindowDesignPainter(FloatingLayerStore* store, bool withWindow, bool withCursor) {
  if (withWindow) window_ = std::make_unique<CCommonMessageWindow>();
  if (withCursor) cursor_ = std::make_unique<CMessageCursor>(store);
}

// Builds both parts unconditionally, from the given lists instead of files.
WindowDesignPainter::WindowDesignPainter(FloatingLayerStore* store, const CNameList* windowList,
                                         const CNameList* cursorList)
    : window_(std::make_unique<CCommonMessageWindow>(windowList)),
      cursor_(std::make_unique<CMessageCursor>(store, cursorList)) {}

void WindowDesignPainter::DrawWindow(const MessageWindowRequest& request) {
  if (window_) window_->Draw(request.fullRedraw, request.nameWindow);
}

// Only the full kind moves the cursor. Other requests draw it wherever it was last placed.
void WindowDesignPainter::PlaceWaitCursor(bool fullKind, int x, int y) {
  if (!cursor_) return;
  cursorPending_ = true;
  cursorFull_ = fullKind;
  if (fullKind) cursor_->Place(x, y);
}

void WindowDesignPainter::DrawBox(int x, int y, int width, int height, int r, int g, int b, int percent) {
  TransBoxFill(x, y, width, height, r, g, b, percent);
}

// The flag is cleared before drawing, so one request gives one draw. For example, auto mode on a
// full page gives type 1 + 2 = 3.
void WindowDesignPainter::DrawPendingCursor(bool autoMode) {
  if (!cursorPending_ || !cursor_) return;
  cursorPending_ = false;
  const int type = (autoMode ? 1 : 0) + (cursorFull_ ? 2 : 0);
  cursor_->Advance(1);
  cursor_->Draw(type);
}

}  // namespace qvx
