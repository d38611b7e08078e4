#include "effects/effect_shakes.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "effects/effect_system.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "graphics/shape_fills.h"

namespace qvx {
namespace {

constexpr std::array<int, 4> kShakeOffsets = {-16, -12, 16, 12};
// The sway's phase runs over 0..99; the triangle peaks at 50.
constexpr int64_t kPhaseSteps = 100;
constexpr int64_t kPhaseShift = 75;
constexpr int64_t kTrianglePeak = 50;

int64_t NonNegativeRemainder(int64_t v, int64_t m) {
  const int64_t r = v % m;
  return r < 0 ? r + m : r;
}

// Moves the screen's contents by (dx, dy) pixels (positive: right and down); what the move uncovers
// keeps its previous contents. Shifts of a whole side or more move nothing onto the screen.
void ShiftScreen(int dx, int dy) {
  uint32_t* screen = GetScreenBuffer();
  const int w = GetScreenWidth(), h = GetScreenHeight();
  if (screen == nullptr || (dx == 0 && dy == 0)) return;
  if (dx <= -w || dx >= w || dy <= -h || dy >= h) return;
  const int left = std::max(0, dx), right = std::min(w, w + dx);
  const int top = std::max(0, dy), bottom = std::min(h, h + dy);
  const size_t bytes = static_cast<size_t>(right - left) * sizeof(uint32_t);
  const auto move = [&](int y) {
    uint32_t* to = screen + static_cast<size_t>(y) * w + left;
    const uint32_t* from = screen + static_cast<size_t>(y - dy) * w + (left - dx);
    std::memmove(to, from, bytes);
  };
  // Rows are taken before they are overwritten: moving down, from the bottom up.
  if (dy > 0) {
    for (int y = bottom - 1; y >= top; --y) move(y);
  } else {
    for (int y = top; y < bottom; ++y) move(y);
  }
}

int ColourByte(int32_t v) { return static_cast<int>(static_cast<uint32_t>(v) & 0xFFu); }

// One axis of the sway: amplitude a (the strength applied), a triangle wave over the phase
// p7 + counter x speed, from -a to +a. The phase is taken into 0..99 before the triangle, so
// negative speeds, phases or counters keep the offset within the amplitude.
int64_t SwayAxis(int64_t amplitude, int32_t phase, int32_t counter, int32_t speed) {
  const int64_t u = NonNegativeRemainder(
      NonNegativeRemainder(phase + int64_t{counter} * speed + kPhaseShift, kPhaseSteps) + kPhaseShift, kPhaseSteps);
  const int64_t t = u <= kTrianglePeak ? u : kPhaseSteps - u;
  return amplitude * 2 * t / kTrianglePeak - amplitude;
}

}  // namespace

int CEffectShake::OffsetForFramesLeft(int64_t framesLeft) {
  return kShakeOffsets[static_cast<size_t>(NonNegativeRemainder(framesLeft, kShakeOffsets.size()))];
}

void CEffectShake::Draw(EffectLayer& layer, int) {
  if (layer.Counter() >= layer.Total()) return;
  const int offset = OffsetForFramesLeft(int64_t{layer.Total()} - layer.Counter());
  // A positive offset moves the contents left (across) or up (down the screen).
  if (layer.Param(2) == 0) {
    ShiftScreen(-offset, 0);
  } else {
    ShiftScreen(0, -offset);
  }
}

CEffectHaikeiYure::Offset CEffectHaikeiYure::SwayOffset(const EffectLayer& layer) const {
  const int64_t strength = layer.Param(12) != 0 ? Progress(layer, 0, 100, layer.Param(14), layer.Param(13)) : 100;
  const int64_t ax = strength * layer.Param(2) / 100, ay = strength * layer.Param(3) / 100;
  const int64_t x = SwayAxis(ax, layer.Param(7), layer.Counter(), layer.Param(4));
  const int64_t y = SwayAxis(ay, layer.Param(7), layer.Counter(), layer.Param(5));
  const ScreenSize screen = Screen();
  return {static_cast<int>(std::clamp<int64_t>(x, -screen.width, screen.width)),
          static_cast<int>(std::clamp<int64_t>(y, -screen.height, screen.height))};
}

void CEffectHaikeiYure::Draw(EffectLayer& layer, int index) {
  const Offset o = SwayOffset(layer);
  if (layer.Param(6) == 1) {
    ShiftScreen(o.x, o.y);
    return;
  }
  if (system_ == nullptr || !layer.HasPicture()) return;
  CPicture* picture = system_->GetLayerPicture(index);
  if (picture == nullptr || picture->IsEmpty()) return;
  const int w = GetScreenWidth(), h = GetScreenHeight();
  picture->Put(o.x, o.y, 0, 0, w, h, false);
  // The strips the shift uncovers: a column band across the whole height, a row band across the
  // whole width.
  struct Strip {
    int x, y, w, h;
  };
  Strip strips[2];
  int count = 0;
  if (o.x > 0) strips[count++] = {0, 0, o.x, h};
  if (o.x < 0) strips[count++] = {w + o.x, 0, -o.x, h};
  if (o.y > 0) strips[count++] = {0, 0, w, o.y};
  if (o.y < 0) strips[count++] = {0, h + o.y, w, -o.y};
  for (int i = 0; i < count; ++i) {
    const Strip& s = strips[i];
    if (layer.Param(8) != 0) {
      BoxFill(s.x, s.y, s.w, s.h, ColourByte(layer.Param(9)), ColourByte(layer.Param(10)), ColourByte(layer.Param(11)));
    } else {
      picture->Put(s.x, s.y, s.x, s.y, s.w, s.h, false);
    }
  }
}

}  // namespace qvx
