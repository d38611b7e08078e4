// Start-up and shutdown of the graphics core: the screen buffer, then the picture resources, the
// blitters, the picture tables, the shape fills and the screen filters, released in reverse.
#pragma once

namespace qvx {

// Settings the graphics core reads at start-up (game.xtx).
struct GraphicsSettings {
  int dwqPackLevel = 0;  // "dwqPackLevel": picture pack levels, 0 = no packs
  int jpegMMX = 1;       // "jpegMMX": 0 = floating-point JPEG path, else the vector path
};

// Creates the screen buffer (CreateScreenBuffer), the picture resources (read buffer, pack indexes,
// JPEG decoder, PNG reader), the blitters (CAllPicture), the picture tables (slots, system picture
// cache), the shape fills (CAllGeo) and the screen filters (CAllGraphics). False when the screen
// size is refused or memory cannot be had.
bool InitGraphics(int width, int height, const GraphicsSettings& settings = {});
void ShutdownGraphics();
bool IsGraphicsReady();

}  // namespace qvx
