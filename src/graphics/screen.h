// The process-wide screen buffer that all drawing goes into, and the list of rectangles changed this
// frame. The presenter copies only those rectangles (or everything) to the display.
#pragma once

#include <cstdint>

namespace qvx {

struct DirtyRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
};

constexpr int kMaxDirtyRects = 255;
constexpr int kRowSpanEntryBytes = 32;

// Creates the screen buffer (width x (height + 2) pixels, two spare rows for vector loops that run
// past the last row), the row span table and the clip rectangle, and marks the whole screen changed.
// Sizes are bounded; false when the size is refused or memory cannot be had.
bool CreateScreenBuffer(int width, int height);
void DestroyScreenBuffer();
constexpr int kMaxScreenSide = 16384;

int GetScreenWidth();
int GetScreenHeight();
uint32_t* GetScreenBuffer();
uint8_t* GetRowSpanTable();
// left, top, right (exclusive), bottom (exclusive)
const int32_t* GetClipRect();

void AddDirtyRect(int x, int y, int w, int h);
void RequestFullRedraw();
void SetFullRedraw(bool full);
bool IsFullRedraw();
bool IsFullRedrawPending();
void BeginDirtyFrame();
int GetDirtyRectCount();
// Out of range: (0, 0, 8, 8) and false.
bool GetDirtyRect(int index, DirtyRect* rect);

}  // namespace qvx
