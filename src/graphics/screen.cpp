/*
 * Keeps the one process-wide screen (pixels, row span table, clip rectangle) and the frame's list
 * of changed rectangles in a lazily built static ScreenState. CreateScreenBuffer sizes everything
 * and asks for a full redraw. Drawing code reports changes with AddDirtyRect. BeginDirtyFrame
 * empties the list each frame and turns a pending request into that frame's full redraw.
 * fullRedraw covers the current frame only, while fullRedrawPending waits for the next
 * BeginDirtyFrame.
 */
#include "graphics/screen.h"

#include <new>
#include <vector>

#include "platform/log.h"

namespace qvx {
namespace {

struct ScreenState {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> buffer;
  std::vector<uint8_t> rowSpans;
  int32_t clip[4] = {0, 0, 0, 0};
  DirtyRect dirty[kMaxDirtyRects];
  int dirtyCount = 0;
  // Sum of the listed areas; overlapping rectangles count twice, so a full redraw can trigger
  // before the screen is truly covered.
  int64_t dirtyArea = 0;
  bool fullRedraw = true;
  bool fullRedrawPending = true;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

}  // namespace

bool CreateScreenBuffer(int width, int height) {
  ScreenState& s = State();
  if (width < 1 || height < 1 || width > kMaxScreenSide || height > kMaxScreenSide) {
    LogError("screen size %d x %d refused: each side must be 1 to %d pixels", width, height, kMaxScreenSide);
    return false;
  }
  try {
    // Two spare rows: 640 x 480 allocates 640 x 482 pixels.
    s.buffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height + 2), 0);
    s.rowSpans.assign(static_cast<size_t>(height) * kRowSpanEntryBytes, 0);
  } catch (const std::bad_alloc&) {
    LogError("no memory for a %d x %d screen", width, height);
    return false;
  }
  s.width = width;
  s.height = height;
  s.clip[0] = 0;
  s.clip[1] = 0;
  s.clip[2] = width;
  s.clip[3] = height;
  s.dirtyCount = 0;
  s.dirtyArea = 0;
  s.fullRedraw = true;
  s.fullRedrawPending = true;
  return true;
}

// Clip and dirty list stay as they are; with width 0, every later AddDirtyRect is dropped as
// off-screen.
void DestroyScreenBuffer() {
  ScreenState& s = State();
  s.buffer = {};
  s.rowSpans = {};
  s.width = 0;
  s.height = 0;
}

int GetScreenWidth() { return State().width; }
int GetScreenHeight() { return State().height; }
uint32_t* GetScreenBuffer() { return State().buffer.empty() ? nullptr : State().buffer.data(); }
uint8_t* GetRowSpanTable() { return State().rowSpans.empty() ? nullptr : State().rowSpans.data(); }
const int32_t* GetClipRect() { return State().clip; }

void AddDirtyRect(int x, int y, int w, int h) {
  ScreenState& s = State();
  // A full list falls back to redrawing everything rather than losing the rectangle.
  if (s.dirtyCount >= kMaxDirtyRects) {
    s.fullRedraw = true;
    return;
  }
  // 64-bit edges: huge rectangles from scripts cannot overflow.
  int64_t left = x, top = y;
  int64_t right = left + w, bottom = top + h;
  if (right <= 0 || bottom <= 0 || left >= s.width || top >= s.height) return;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right > s.width) right = s.width;
  if (bottom > s.height) bottom = s.height;
  // Clipped, then dropped if empty: x = -10, w = 30 on a 640-wide screen becomes columns 0..20
  // exclusive.
  if (right <= left || bottom <= top) return;
  DirtyRect r{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
              static_cast<int32_t>(bottom - top)};
  for (int i = 0; i < s.dirtyCount; ++i) {
    const DirtyRect& d = s.dirty[i];
    // A rectangle inside one already listed adds nothing; any other is kept as it is, not merged.
    if (r.x >= d.x && r.y >= d.y && r.x + r.w <= d.x + d.w && r.y + r.h <= d.y + d.h) return;
  }
  s.dirty[s.dirtyCount++] = r;
  s.dirtyArea += static_cast<int64_t>(r.w) * r.h;
  if (s.dirtyArea >= static_cast<int64_t>(s.width) * s.height) s.fullRedraw = true;
}

void RequestFullRedraw() {
  State().fullRedraw = true;
  State().fullRedrawPending = true;
}

// Leaves any pending request untouched.
void SetFullRedraw(bool full) { State().fullRedraw = full; }
bool IsFullRedraw() { return State().fullRedraw; }
bool IsFullRedrawPending() { return State().fullRedrawPending; }

void BeginDirtyFrame() {
  ScreenState& s = State();
  s.dirtyCount = 0;
  s.dirtyArea = 0;
  s.fullRedraw = false;
  if (s.fullRedrawPending) {
    s.fullRedrawPending = false;
    s.fullRedraw = true;
  }
}

int GetDirtyRectCount() { return State().dirtyCount; }

bool GetDirtyRect(int index, DirtyRect* rect) {
  ScreenState& s = State();
  if (index < 0 || index >= s.dirtyCount) {
    *rect = {0, 0, 8, 8};
    return false;
  }
  *rect = s.dirty[index];
  return true;
}

}  // namespace qvx
