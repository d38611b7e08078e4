// Where the game screen sits inside the window, and the mapping between window coordinates (the unit
// of mouse events) and game-screen pixels. Pure arithmetic, no SDL calls.
#pragma once

namespace qvx {

struct GameViewport {
  int gameWidth = 800;
  int gameHeight = 600;
  // The window's client area in window coordinates and in drawable pixels (they differ on high-DPI
  // displays).
  int windowWidth = 800;
  int windowHeight = 600;
  int drawableWidth = 800;
  int drawableHeight = 600;
  // The game screen's rectangle inside the drawable area, in drawable pixels.
  int left = 0;
  int top = 0;
  int width = 800;
  int height = 600;
};

// The largest rectangle of the game's aspect that fits the drawable area, centred (letterboxed).
// With integer scaling the scale is a whole number whenever the area holds the game at least once.
// Degenerate sizes (a minimised window) give a 1:1 rectangle at the origin.
GameViewport FitGameViewport(int gameWidth, int gameHeight, int windowWidth, int windowHeight, int drawableWidth,
                             int drawableHeight, bool integerScaling);

// Window coordinates -> the game pixel under the centre of that window unit. Points outside the game
// screen map to coordinates outside 0..size-1 (negative or beyond), limited to the 16-bit range, never
// wrapped.
void WindowToGame(const GameViewport& viewport, int windowX, int windowY, int* gameX, int* gameY);
// Game pixel -> the window unit that holds its centre. When the game is scaled up, WindowToGame maps
// that unit back to the same pixel.
void GameToWindow(const GameViewport& viewport, int gameX, int gameY, int* windowX, int* windowY);

}  // namespace qvx
