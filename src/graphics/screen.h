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

// Settings the graphics core reads at start-up (game.xtx).
struct GraphicsSettings {
  int dwqPackLevel = 0;  // "dwqPackLevel": picture pack levels, 0 = no packs
  int jpegMMX = 1;       // "jpegMMX": 0 = floating-point JPEG path, else the vector path
};

// Creates the screen buffer (width x (height + 2) pixels, two spare rows for vector loops that run
// past the last row), the row span table and the clip rectangle; then the picture resources (read
// buffer, pack indexes, JPEG decoder, PNG reader), the blitters (CAllPicture) and the picture
// tables (slots, system picture cache). Sizes are bounded; false when the size is refused or memory
// cannot be had.
bool InitGraphics(int width, int height, const GraphicsSettings& settings = {});
void ShutdownGraphics();
bool IsGraphicsReady();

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
