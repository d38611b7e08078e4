/*
 * Computes where the game picture sits in the window's drawable area and converts points between
 * window and game coordinates. FitGameViewport fills a GameViewport that WindowToGame and
 * GameToWindow then read; both fall back to a 1:1 mapping when any size in it is not positive.
 */
#include "platform/sdl/game_viewport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qvx {
namespace {

int ClampToInt16(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(value, static_cast<double>(INT16_MIN), static_cast<double>(INT16_MAX)));
}

bool IsUsable(const GameViewport& v) {
  return v.gameWidth > 0 && v.gameHeight > 0 && v.windowWidth > 0 && v.windowHeight > 0 && v.drawableWidth > 0 &&
         v.drawableHeight > 0 && v.width > 0 && v.height > 0;
}

}  // namespace

GameViewport FitGameViewport(int gameWidth, int gameHeight, int windowWidth, int windowHeight, int drawableWidth,
                             int drawableHeight, bool integerScaling) {
  GameViewport v;
  v.gameWidth = std::max(gameWidth, 1);
  v.gameHeight = std::max(gameHeight, 1);
  v.windowWidth = windowWidth;
  v.windowHeight = windowHeight;
  v.drawableWidth = drawableWidth;
  v.drawableHeight = drawableHeight;
  v.left = 0;
  v.top = 0;
  v.width = v.gameWidth;
  v.height = v.gameHeight;
  // Without usable window sizes the viewport is the game size at 1:1, and every size is set to it.
  if (windowWidth <= 0 || windowHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) {
    v.windowWidth = v.drawableWidth = v.gameWidth;
    v.windowHeight = v.drawableHeight = v.gameHeight;
    return v;
  }
  const int64_t gw = v.gameWidth;
  const int64_t gh = v.gameHeight;
  const int64_t dw = drawableWidth;
  const int64_t dh = drawableHeight;
  // The whole-number scale that fits both ways; e.g. 640x480 in 1920x1200 gives min(3, 2) = 2, a
  // 1280x960 picture. A scale of 0 (drawable smaller than the game, or scaling off) falls through
  // to aspect fitting.
  int64_t scale = integerScaling ? std::min(dw / gw, dh / gh) : 0;
  int64_t width = 0;
  int64_t height = 0;
  if (scale >= 1) {
    width = gw * scale;
    height = gh * scale;
  } else if (dw * gh <= dh * gw) {
    // The width limits: full width, height by the aspect (rounded).
    width = dw;
    // E.g. 640x480 in 1000x1000: 1000*480 <= 1000*640, so the width is 1000 and the height is
    // (480*1000+320)/640 = 750.
    height = std::max<int64_t>(1, (gh * dw + gw / 2) / gw);
  } else {
    height = dh;
    width = std::max<int64_t>(1, (gw * dh + gh / 2) / gh);
  }
  v.width = static_cast<int>(width);
  v.height = static_cast<int>(height);
  // Centred; an odd leftover puts the extra pixel on the right or bottom.
  v.left = static_cast<int>((dw - width) / 2);
  v.top = static_cast<int>((dh - height) / 2);
  return v;
}

void WindowToGame(const GameViewport& v, int windowX, int windowY, int* gameX, int* gameY) {
  if (!IsUsable(v)) {
    *gameX = ClampToInt16(windowX);
    *gameY = ClampToInt16(windowY);
    return;
  }
  // The centre of the window point is scaled to drawable pixels, which may differ from window
  // units; results are clamped to the signed 16-bit range.
  double pixelX = (windowX + 0.5) * v.drawableWidth / v.windowWidth;
  double pixelY = (windowY + 0.5) * v.drawableHeight / v.windowHeight;
  *gameX = ClampToInt16(std::floor((pixelX - v.left) * v.gameWidth / v.width));
  *gameY = ClampToInt16(std::floor((pixelY - v.top) * v.gameHeight / v.height));
}

void GameToWindow(const GameViewport& v, int gameX, int gameY, int* windowX, int* windowY) {
  if (!IsUsable(v)) {
    *windowX = gameX;
    *windowY = gameY;
    return;
  }
  double pixelX = v.left + (gameX + 0.5) * v.width / v.gameWidth;
  double pixelY = v.top + (gameY + 0.5) * v.height / v.gameHeight;
  *windowX = ClampToInt16(std::floor(pixelX * v.windowWidth / v.drawableWidth));
  *windowY = ClampToInt16(std::floor(pixelY * v.windowHeight / v.drawableHeight));
}

}  // namespace qvx
