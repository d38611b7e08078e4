#include "graphics/screen_filters.h"

#include <algorithm>
#include <cstdint>

#include "graphics/all_graphics.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

// Applies `op` to every pixel of the screen (any width x height: no assumption of a multiple of 8).
template <typename Op>
void ForEachPixel(Op op) {
  uint32_t* screen = GetScreenBuffer();
  if (screen == nullptr) return;
  const size_t count = static_cast<size_t>(GetScreenWidth()) * static_cast<size_t>(GetScreenHeight());
  for (size_t i = 0; i < count; ++i) screen[i] = op(screen[i]);
  // This frame is presented whole. The next one is not asked for: a scene that clears or fills the
  // screen on every frame it draws would otherwise be redrawn whole for ever.
  SetFullRedraw(true);
}

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

}  // namespace

void CFillScreen::Draw(int red, int green, int blue) {
  const uint32_t colour = (static_cast<uint32_t>(red & 0xFF) << 16) | (static_cast<uint32_t>(green & 0xFF) << 8) |
                          static_cast<uint32_t>(blue & 0xFF);
  ForEachPixel([colour](uint32_t) { return colour; });
}

void CFade::Draw(int level, int red, int green, int blue, int colourLevel) {
  level = std::clamp(level, 0, 100);
  colourLevel = std::clamp(colourLevel, 0, 100);
  // Q(p) = p x 32767 / 100; a byte becomes hi(Q(level) x 2D) + hi(Q(colour level) x 2C), where hi is the
  // upper half of the 32-bit product.
  const uint32_t q = static_cast<uint32_t>(level) * 32767 / 100;
  const uint32_t qc = static_cast<uint32_t>(colourLevel) * 32767 / 100;
  const uint32_t colour[3] = {static_cast<uint32_t>(std::clamp(red, 0, 255)),
                              static_cast<uint32_t>(std::clamp(green, 0, 255)),
                              static_cast<uint32_t>(std::clamp(blue, 0, 255))};
  ForEachPixel([&](uint32_t d) {
    uint32_t out = 0;
    const int shifts[3] = {16, 8, 0};
    for (int i = 0; i < 3; ++i) {
      uint32_t v = ((q * 2 * Channel(d, shifts[i])) >> 16) + ((qc * 2 * colour[i]) >> 16);
      out |= std::min<uint32_t>(v, 255) << shifts[i];
    }
    return out | (d & 0xFF000000u);
  });
}

void CMulti::Draw(int redPercent, int greenPercent, int bluePercent) {
  const uint32_t factor[3] = {static_cast<uint32_t>(std::clamp(redPercent, 0, 100)) * 256 / 100,
                              static_cast<uint32_t>(std::clamp(greenPercent, 0, 100)) * 256 / 100,
                              static_cast<uint32_t>(std::clamp(bluePercent, 0, 100)) * 256 / 100};
  ForEachPixel([&](uint32_t d) {
    return (((Channel(d, 16) * factor[0]) >> 8) << 16) | (((Channel(d, 8) * factor[1]) >> 8) << 8) |
           ((Channel(d, 0) * factor[2]) >> 8);  // byte 3 becomes 0
  });
}

void CAddSub::Draw(int red, int green, int blue) {
  const int offsets[3] = {std::clamp(red, -255, 255), std::clamp(green, -255, 255), std::clamp(blue, -255, 255)};
  ForEachPixel([&](uint32_t d) {
    uint32_t out = d & 0xFF000000u;
    const int shifts[3] = {16, 8, 0};
    for (int i = 0; i < 3; ++i) {
      int v = static_cast<int>(Channel(d, shifts[i])) + offsets[i];
      out |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << shifts[i];
    }
    return out;
  });
}

void CGrey::Draw() {
  ForEachPixel([](uint32_t d) {
    uint32_t g = (29 * Channel(d, 0) + 150 * Channel(d, 8) + 76 * Channel(d, 16)) >> 8;
    return (d & 0xFF000000u) | (g << 16) | (g << 8) | g;
  });
}

void CNega::Draw() {
  ForEachPixel([](uint32_t d) { return d ^ 0x00FFFFFFu; });
}

// The plain functions fill in the defaults and forward to the process-wide filters; without them
// they do nothing.

void FillScreen(int red, int green, int blue) {
  if (green == -1) green = red;
  if (blue == -1) blue = green;
  if (CAllGraphics* all = GetAllGraphics()) all->fill->Draw(red, green, blue);
}

void FadeScreen(int level, int red, int green, int blue, int colourLevel) {
  if (green == -1) green = red;
  if (blue == -1) blue = green;
  if (colourLevel == -1) colourLevel = 100 - level;
  if (CAllGraphics* all = GetAllGraphics()) all->fade->Draw(level, red, green, blue, colourLevel);
}

void MultiScreen(int redPercent, int greenPercent, int bluePercent) {
  if (greenPercent == -1) greenPercent = redPercent;
  if (bluePercent == -1) bluePercent = greenPercent;
  if (CAllGraphics* all = GetAllGraphics()) all->multi->Draw(redPercent, greenPercent, bluePercent);
}

void AddSubScreen(int red, int green, int blue) {
  if (green == -9999) green = red;
  if (blue == -9999) blue = green;
  if (CAllGraphics* all = GetAllGraphics()) all->addSub->Draw(red, green, blue);
}

void GreyScreen() {
  if (CAllGraphics* all = GetAllGraphics()) all->grey->Draw();
}

void NegaScreen() {
  if (CAllGraphics* all = GetAllGraphics()) all->nega->Draw();
}

}  // namespace qvx
