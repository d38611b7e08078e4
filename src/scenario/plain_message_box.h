// The message window of a game without window designs: a plain translucent box under the name and
// the text lines of a window page (a full-screen page has none), and a small wait mark once the page
// is complete.
#pragma once

#include "scenario/message_host.h"

namespace qvx {

class PlainMessageBox : public MessageWindowPainter {
 public:
  void DrawWindow(const MessageWindowRequest& request) override;
  void PlaceWaitCursor(bool fullKind, int x, int y) override;
  void DrawBox(int x, int y, int width, int height, int r, int g, int b, int percent) override;

  // Where the wait mark of a window page goes (the text area's bottom right corner by default).
  void SetCursorPlace(int x, int y) {
    cursorX_ = x;
    cursorY_ = y;
  }

 private:
  int cursorX_ = -1, cursorY_ = -1;
  int lastRight_ = 0, lastBottom_ = 0;
};

}  // namespace qvx
