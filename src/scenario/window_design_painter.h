// The message mode's window painter once the window designs are in: the message window and name
// window pictures of "messageWindow" under window pages (full-screen pages have none), and the wait
// cursor of "messageCursor". The message mode asks for the cursor while it waits; the game draws it at
// the end of the frame (DrawPendingCursor), so it shows and animates only on frames where it was
// asked for.
#pragma once

#include "scenario/message_cursor.h"
#include "scenario/message_host.h"
#include "scenario/message_window.h"

namespace qvx {

class FloatingLayerStore;

class WindowDesignPainter : public MessageWindowPainter {
 public:
  // Reads "init\messageWindow.xtx" and "init\messageCursor.xtx"; the cursor takes a slot of the store.
  explicit WindowDesignPainter(FloatingLayerStore* store);
  // Settings from lists in memory (tests).
  WindowDesignPainter(FloatingLayerStore* store, const CNameList* windowList, const CNameList* cursorList);

  void DrawWindow(const MessageWindowRequest& request) override;
  void PlaceWaitCursor(bool fullKind, int x, int y) override;
  void DrawBox(int x, int y, int width, int height, int r, int g, int b, int percent) override;

  // The cursor asked for this frame, if any: type = (automatic mode ? 1 : 0) + (full page ? 2 : 0);
  // it advances one step and draws. The request is cleared either way.
  void DrawPendingCursor(bool autoMode);
  bool IsCursorPending() const { return cursorPending_; }

  CCommonMessageWindow& GetWindow() { return window_; }
  CMessageCursor& GetCursor() { return cursor_; }

 private:
  CCommonMessageWindow window_;
  CMessageCursor cursor_;
  bool cursorPending_ = false;
  bool cursorFull_ = false;
};

}  // namespace qvx
