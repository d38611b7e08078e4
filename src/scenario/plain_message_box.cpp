#include "scenario/plain_message_box.h"

#include "graphics/shape_fills.h"

namespace qvx {

void PlainMessageBox::DrawWindow(const MessageWindowRequest& request) {
  if (request.width <= 0 || request.height <= 0) return;
  lastRight_ = request.x + request.width;
  lastBottom_ = request.y + request.height;
  // Translucent boxes darken what is under them each time: drawn only when the screen is redrawn.
  if (request.fullRedraw) TransBoxFill(request.x, request.y, request.width, request.height, 16, 24, 64, 70);
}

void PlainMessageBox::PlaceWaitCursor(bool fullKind, int x, int y) {
  int cx = fullKind ? x : (cursorX_ >= 0 ? cursorX_ : lastRight_ - 28);
  int cy = fullKind ? y : (cursorY_ >= 0 ? cursorY_ : lastBottom_ - 24);
  // A small light square; drawn over itself each frame it stays the same.
  BoxFill(cx + 6, cy + 8, 10, 10, 240, 240, 255);
}

void PlainMessageBox::DrawBox(int x, int y, int width, int height, int r, int g, int b, int percent) {
  TransBoxFill(x, y, width, height, r, g, b, percent);
}

}  // namespace qvx
