#include "effects/effect_bands.h"

#include <algorithm>
#include <cmath>

#include "graphics/screen.h"
#include "graphics/shape_fills.h"

namespace qvx {
namespace {

int ColourByte(int32_t v) { return static_cast<int>(static_cast<uint32_t>(v) & 0xFFu); }

uint32_t Colour(int32_t r, int32_t g, int32_t b) {
  return (static_cast<uint32_t>(ColourByte(r)) << 16) | (static_cast<uint32_t>(ColourByte(g)) << 8) |
         static_cast<uint32_t>(ColourByte(b));
}

int32_t ToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

int64_t CEffectCircle::Radius(const EffectLayer& layer) {
  int64_t total = layer.Total(), counter = layer.Counter();
  if (total <= 0) {
    total = 1;
    counter = 1;
  }
  // 64 bits hold (p4 - p5) x counter for any words a save brings. The quotient rounds half away
  // from zero, as the layer moves do: truncating a negative quotient toward zero would leave a
  // closing iris one pixel wider than p4 at its end.
  const int64_t moved = (int64_t{layer.Param(4)} - layer.Param(5)) * counter;
  const int64_t step = moved >= 0 ? (moved + total / 2) / total : -((total / 2 - moved) / total);
  // Beyond 2^31 every pixel a screen has lies inside the circle already; the bound keeps r x r in
  // 64 bits.
  return std::clamp<int64_t>(layer.Param(5) + step, 1, INT32_MAX);
}

void CEffectCircle::Draw(EffectLayer& layer, int) {
  uint32_t* screen = GetScreenBuffer();
  if (screen == nullptr) return;
  const int w = GetScreenWidth(), h = GetScreenHeight();
  const int64_t r = Radius(layer), cx = layer.Param(2), cy = layer.Param(3);
  const uint32_t colour = Colour(layer.Param(6), layer.Param(7), layer.Param(8));
  for (int y = 0; y < h; ++y) {
    uint32_t* row = screen + static_cast<size_t>(y) * w;
    const int64_t i = y - cy;
    if (i <= -r || i >= r) {
      std::fill_n(row, w, colour);
      continue;
    }
    // Inside the circle's rows: columns 0 .. cx - m and cx + m .. W - 1 take the colour.
    const int64_t m = static_cast<int64_t>(std::sqrt(static_cast<double>(std::max<int64_t>(0, r * r - i * i))) + 0.5);
    const int64_t leftEnd = std::min<int64_t>(cx - m, w - 1);  // inclusive
    if (leftEnd >= 0) std::fill_n(row, leftEnd + 1, colour);
    const int64_t rightStart = std::max<int64_t>(cx + m, 0);
    if (rightStart < w) std::fill(row + rightStart, row + w, colour);
  }
}

void CEffectMeltDown::Draw(EffectLayer& layer, int) {
  uint32_t* screen = GetScreenBuffer();
  if (screen == nullptr) return;
  const int w = GetScreenWidth(), h = GetScreenHeight();
  const int risen = Progress(layer, 0, h - 1, layer.Param(3), layer.Param(2));
  const int v = std::clamp(h - 1 - risen, 0, h - 1);
  const uint32_t* line = screen + static_cast<size_t>(v) * w;
  for (int y = v + 1; y < h; ++y) std::copy_n(line, w, screen + static_cast<size_t>(y) * w);
}

void CEffectCurtain::Draw(EffectLayer& layer, int) {
  const int w = GetScreenWidth(), h = GetScreenHeight();
  const int period = layer.Param(8), mode = layer.Param(7);
  const int top = std::clamp(Progress(layer, 0, layer.Param(2), period, mode), 0, h);
  const int32_t bottomEnd = ToInt32(int64_t{h} - layer.Param(2) - layer.Param(3));
  const int bottom = std::clamp(Progress(layer, 0, bottomEnd, period, mode), 0, h - top);
  const int colourPeriod = layer.Param(13), colourMode = layer.Param(12);
  const int red = Progress(layer, layer.Param(9), layer.Param(4), colourPeriod, colourMode);
  const int green = Progress(layer, layer.Param(10), layer.Param(5), colourPeriod, colourMode);
  const int blue = Progress(layer, layer.Param(11), layer.Param(6), colourPeriod, colourMode);
  if (top > 0) BoxFill(0, 0, w, top, ColourByte(red), ColourByte(green), ColourByte(blue));
  if (bottom > 0) BoxFill(0, h - bottom, w, bottom, ColourByte(red), ColourByte(green), ColourByte(blue));
}

}  // namespace qvx
