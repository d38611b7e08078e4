#include "effects/effect_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effects/effect_progress.h"
#include "effects/effect_system.h"
#include "graphics/picture.h"

namespace qvx {
namespace {

// The special move's timers, in the layer record after its 17 parameters.
constexpr int kMotionTimer = 18;
constexpr int kOpacityTimer = 19;
constexpr int kFullOpacity = 100;

enum class Path { kLinear = 0, kEased = 1, kCurved = 2 };

int32_t ToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Rounds half up: floor(v + 0.5), held far beyond any screen (the drawing clips it away). Adding
// 0.5 and truncating toward zero would move every negative whole coordinate one pixel toward zero
// (-4 would land on -3), so a path could never end on a negative point it names.
int64_t RoundHalfUp(double v) { return static_cast<int64_t>(std::floor(std::clamp(v, -4.0e12, 4.0e12) + 0.5)); }

struct Offset {
  int64_t x = 0;
  int64_t y = 0;
};

// The whole layer picture at the destination origin plus `offset`: nothing at opacity 0 or below,
// translucent below 100, else Put with or without transparency.
void DrawMovedPicture(EffectSystem* system, const EffectLayer& layer, int index, Offset offset, int opacity,
                      bool transparency) {
  if (system == nullptr || !layer.HasPicture() || opacity <= 0) return;
  CPicture* picture = system->GetLayerPicture(index);
  if (picture == nullptr || picture->IsEmpty()) return;
  const LayerRect dst = layer.Rect(layer_rect::kDestination);
  const int x = ToInt32(int64_t{dst.x} + offset.x), y = ToInt32(int64_t{dst.y} + offset.y);
  const int w = picture->GetWidth(), h = picture->GetHeight();
  // The entry points clip to the picture and the screen in 64 bits.
  if (opacity < kFullOpacity) {
    picture->TransPut(x, y, 0, 0, w, h, opacity);
  } else {
    picture->Put(x, y, 0, 0, w, h, transparency);
  }
}

// One timer step: the timer counts up to `length` (at least 1) and then wraps to 0 when `loop` is
// set, else stays at the length. A timer from a save outside 0 .. length is taken into it first.
void AdvanceTimer(EffectLayer& layer, int parameter, int32_t length, int32_t loop) {
  const int64_t limit = std::max<int64_t>(1, length);
  int64_t timer = std::clamp<int64_t>(layer.Param(parameter), 0, limit) + 1;
  if (timer >= limit) timer = loop != 0 ? 0 : limit;
  layer.SetParam(parameter, static_cast<int32_t>(timer));
}

Offset PathOffset(const EffectLayer& layer, int progress) {
  const int64_t x0 = layer.Param(8), y0 = layer.Param(9), x1 = layer.Param(10), y1 = layer.Param(11);
  const int64_t h = progress;
  switch (static_cast<Path>(layer.Param(2))) {
    case Path::kEased: {
      const double e = std::clamp((1.0 - std::cos(std::numbers::pi * static_cast<double>(h) / 1000.0)) / 2.0, 0.0, 1.0);
      return {x0 + RoundHalfUp(static_cast<double>(x1 - x0) * e), y0 + RoundHalfUp(static_cast<double>(y1 - y0) * e)};
    }
    case Path::kCurved: {
      const double t = static_cast<double>(h) / 1000.0, a = 2.0 * t * (1.0 - t), b = t * t;
      return {RoundHalfUp(a * static_cast<double>(x0) + b * static_cast<double>(x1)),
              RoundHalfUp(a * static_cast<double>(y0) + b * static_cast<double>(y1))};
    }
    case Path::kLinear:
    default:
      // Paths other than 0, 1 and 2 move linearly as well.
      return {x0 + (x1 - x0) * h / 1000, y0 + (y1 - y0) * h / 1000};
  }
}

// A coordinate of a Bezier offset, computed in single precision, rounded half up.
int64_t CurveCoordinate(float v) { return RoundHalfUp(static_cast<double>(v)); }

// The curve parameter t of 62 and 119: EP(0 -> 10000) in ten-thousandths, in single precision.
float CurveParameter(const EffectLayer& layer, int period, int mode) {
  return static_cast<float>(EffectProgress(layer.Counter(), layer.Total(), 0, 10000, period, mode)) * 0.0001f;
}

}  // namespace

void CEffectSpecialMove::BeforeMove(EffectLayer& layer, int) {
  AdvanceTimer(layer, kMotionTimer, layer.Param(5), layer.Param(4));
  AdvanceTimer(layer, kOpacityTimer, layer.Param(15), layer.Param(14));
}

void CEffectSpecialMove::Draw(EffectLayer& layer, int index) {
  const int progress =
      EffectProgress(layer.Param(kMotionTimer), layer.Param(5), 0, 1000, layer.Param(7), layer.Param(6));
  const int32_t end = layer.Param(12), start = layer.Param(13);
  const int opacity = start == end ? start
                                   : EffectProgress(layer.Param(kOpacityTimer), layer.Param(15), start, end,
                                                    layer.Param(17), layer.Param(16));
  DrawMovedPicture(system_, layer, index, PathOffset(layer, progress), std::min(opacity, kFullOpacity),
                   layer.Param(3) != 0);
}

void CEffectBezierMove::Draw(EffectLayer& layer, int index) {
  const float t = CurveParameter(layer, layer.Param(11), layer.Param(10)), u = 1.0f - t;
  const float a = u * u * u, b = 3.0f * t * u * u, c = 3.0f * t * t * u, d = t * t * t;
  const auto coordinate = [&](int first) {
    return CurveCoordinate(a * static_cast<float>(layer.Param(first)) + b * static_cast<float>(layer.Param(first + 2)) +
                           c * static_cast<float>(layer.Param(first + 4)) +
                           d * static_cast<float>(layer.Param(first + 6)));
  };
  DrawMovedPicture(system_, layer, index, {coordinate(2), coordinate(3)}, kFullOpacity, !IsOpaqueLayer(index));
}

void CEffectBSpline2::Draw(EffectLayer& layer, int index) {
  const float t = CurveParameter(layer, layer.Param(9), layer.Param(8)), u = 1.0f - t;
  const float a = u * u, b = 2.0f * t * u, c = t * t;
  const auto coordinate = [&](int first) {
    return CurveCoordinate(a * static_cast<float>(layer.Param(first)) + b * static_cast<float>(layer.Param(first + 2)) +
                           c * static_cast<float>(layer.Param(first + 4)));
  };
  DrawMovedPicture(system_, layer, index, {coordinate(2), coordinate(3)}, kFullOpacity, !IsOpaqueLayer(index));
}

}  // namespace qvx
