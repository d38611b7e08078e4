#include "effects/effect_shapes.h"

#include <algorithm>
#include <cstdint>

#include "effects/effect_progress.h"
#include "effects/effect_system.h"
#include "graphics/shape_fills.h"

namespace qvx {
namespace {

enum class Blend { kTranslucent, kAdded };

// EffectProgress from parameter `from` to parameter `to` with the curve of (period, mode).
int Run(const EffectLayer& layer, int from, int to, int period, int mode) {
  return EffectProgress(layer.Counter(), layer.Total(), layer.Param(from), layer.Param(to), layer.Param(period),
                        layer.Param(mode));
}

// Ends p2 .. p9; starts p10 .. p25, each group with its mode and period.
void DrawEllipse(const EffectLayer& layer, Blend blend) {
  const int cx = Run(layer, 10, 2, 13, 12), cy = Run(layer, 11, 3, 13, 12);
  const int rx = Run(layer, 14, 4, 17, 16), ry = Run(layer, 15, 5, 17, 16);
  const int red = Run(layer, 18, 6, 22, 21), green = Run(layer, 19, 7, 22, 21), blue = Run(layer, 20, 8, 22, 21);
  const int percent = Run(layer, 23, 9, 25, 24);
  if (blend == Blend::kTranslucent) {
    TransCircleFill(cx, cy, rx, ry, red, green, blue, percent);
  } else {
    AddCircleFill(cx, cy, rx, ry, red, green, blue, percent);
  }
}

// Ends p2 .. p13; starts p14 .. p33, each group with its mode and period.
void DrawRing(const EffectLayer& layer, Blend blend) {
  const int cx = Run(layer, 14, 2, 19, 18), cy = Run(layer, 15, 3, 19, 18);
  const int innerCx = Run(layer, 16, 6, 19, 18), innerCy = Run(layer, 17, 7, 19, 18);
  const int rx = Run(layer, 20, 4, 25, 24), ry = Run(layer, 21, 5, 25, 24);
  const int innerRx = Run(layer, 22, 8, 25, 24), innerRy = Run(layer, 23, 9, 25, 24);
  const int red = Run(layer, 26, 10, 30, 29), green = Run(layer, 27, 11, 30, 29), blue = Run(layer, 28, 12, 30, 29);
  const int percent = Run(layer, 31, 13, 33, 32);
  if (blend == Blend::kTranslucent) {
    TransTorusFill(cx, cy, rx, ry, innerCx, innerCy, innerRx, innerRy, red, green, blue, percent);
  } else {
    AddTorusFill(cx, cy, rx, ry, innerCx, innerCy, innerRx, innerRy, red, green, blue, percent);
  }
}

// The values of 114 and 118 at the layer's counter: linear over the n = total - p2 - p3 frames
// that start after p2 frames; false outside them.
struct BoxValues {
  int x = 0, y = 0, w = 0, h = 0, red = 0, green = 0, blue = 0;
};

bool BoxAt(const EffectLayer& layer, BoxValues* v) {
  const int64_t counter = layer.Counter(), before = layer.Param(2), after = layer.Param(3);
  const int64_t n = int64_t{layer.Total()} - before - after;
  if (n <= 0 || counter < before || counter >= int64_t{layer.Total()} - after) return false;
  const int64_t t = counter - before;  // 0 .. n - 1
  // start + (end - start) x t / n lies between start and end; the product takes 128 bits.
  const auto value = [&](int start, int end) {
    const __int128 from = layer.Param(start), to = layer.Param(end);
    return static_cast<int>(from + (to - from) * t / n);
  };
  *v = {value(14, 16), value(15, 17), value(4, 6), value(5, 7), value(8, 11), value(9, 12), value(10, 13)};
  return true;
}

// A coordinate or size from 128-bit arithmetic, held to the int range: the fills clip in 64 bits,
// so a held value lands as far off the screen as the true one.
int HoldToInt(__int128 v) { return static_cast<int>(std::clamp<__int128>(v, INT32_MIN, INT32_MAX)); }

constexpr int kTargetUnit = 10000;  // Target1's progress: 10000 is the end

}  // namespace

void CEffectGeoCircle::Draw(EffectLayer& layer, int) { DrawEllipse(layer, Blend::kTranslucent); }
void CEffectGeoCircleAdd::Draw(EffectLayer& layer, int) { DrawEllipse(layer, Blend::kAdded); }
void CEffectGeoTorus::Draw(EffectLayer& layer, int) { DrawRing(layer, Blend::kTranslucent); }
void CEffectGeoTorusAdd::Draw(EffectLayer& layer, int) { DrawRing(layer, Blend::kAdded); }

void CEffectGeoBox::Draw(EffectLayer& layer, int) {
  BoxValues v;
  if (BoxAt(layer, &v)) TransBoxFill(v.x, v.y, v.w, v.h, v.red, v.green, v.blue, 100);
}

void CEffectGeoBoxAdd::Draw(EffectLayer& layer, int) {
  BoxValues v;
  if (BoxAt(layer, &v)) TransCircleFill(v.x, v.y, v.w, v.h, v.red, v.green, v.blue, 100);
}

void CEffectTarget1::Draw(EffectLayer& layer, int) {
  const ScreenSize screen = Screen();
  const int64_t width = screen.width, height = screen.height;
  const int start = static_cast<int>(std::clamp<int64_t>(int64_t{layer.Param(13)} * 100, INT32_MIN, INT32_MAX));
  const __int128 d = Progress(layer, start, kTargetUnit, layer.Param(12), layer.Param(11));
  const int64_t x = layer.Param(2), y = layer.Param(3), w = layer.Param(4), h = layer.Param(5);
  const int thickness = layer.Param(6);
  // Each bar runs from its screen edge (d = 0) to its edge of the target rectangle (d = 10000).
  const int left = HoldToInt(x * d / kTargetUnit);
  const int right = HoldToInt((x + w - thickness - (width - thickness)) * d / kTargetUnit + (width - thickness));
  const int top = HoldToInt(y * d / kTargetUnit);
  const int bottom = HoldToInt((y + h - thickness - (height - thickness)) * d / kTargetUnit + (height - thickness));
  const struct {
    int x, y, w, h;
  } bars[] = {{left, 0, thickness, static_cast<int>(height)},
              {right, 0, thickness, static_cast<int>(height)},
              {0, top, static_cast<int>(width), thickness},
              {0, bottom, static_cast<int>(width), thickness}};
  const int red = layer.Param(7), green = layer.Param(8), blue = layer.Param(9);
  for (const auto& bar : bars) {
    switch (layer.Param(10)) {
      case 0:
        BoxFill(bar.x, bar.y, bar.w, bar.h, red, green, blue);
        break;
      case 1:
        TransBoxFill(bar.x, bar.y, bar.w, bar.h, red, green, blue, layer.Param(14));
        break;
      default:
        AddBoxFill(bar.x, bar.y, bar.w, bar.h, red, green, blue, 100);
        break;
    }
  }
}

}  // namespace qvx
