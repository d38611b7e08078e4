// The message mode's window painter once the window designs are in: the message window and name
// window pictures of "messageWindow" under window pages (full-screen pages have none), and the wait
// cursor of "messageCursor". The message mode asks for the cursor while it waits; the game draws it at
// the end of the frame (DrawPendingCursor), so it shows and animates only on frames where it was
// asked for. A game may go without either part: the page is then drawn without it.
#pragma once

#include <memory>

#include "scenario/message_cursor.h"
#include "scenario/message_host.h"
#include "scenario/message_window.h"

namespace qvx {

class FloatingLayerStore;

class WindowDesignPainter : public MessageWindowPainter {
 public:
  // Reads "init\messageWindow.xtx" when `withWindow` and "init\messageCursor.xtx" when `withCursor`;
  // the cursor takes a slot of the store.
  explicit WindowDesignPainter(FloatingLayerStore* store, bool withWindow = true, bool withCursor = true);
  // Both parts, with settings from lists in memory (tests).
  WindowDesignPainter(FloatingLayerStore* store, const CNameList* windowList, const CNameList* cursorList);

  void DrawWindow(const MessageWindowRequest& request) override;
  void PlaceWaitCursor(bool fullKind, int x, int y) override;
  void DrawBox(int x, int y, int width, int height, int r, int g, int b, int percent) override;

  // The cursor asked for this frame, if any: type = (automatic mode ? 1 : 0) + (full page ? 2 : 0);
  // it advances one step and draws. The request is cleared either way.
  void DrawPendingCursor(bool autoMode);
  bool IsCursorPending() const { return cursorPending_; }

  // Null when the game has no message window or no wait cursor.
  CCommonMessageWindow* GetWindow() { return window_.get(); }
  CMessageCursor* GetCursor() { return cursor_.get(); }

 private:
  std::unique_ptr<CCommonMessageWindow> window_;
  std::unique_ptr<CMessageCursor> cursor_;
  bool cursorPending_ = false;
  bool cursorFull_ = false;
};

}  // namespace qvx
