/*
 * Fills boxes, ellipses and rings and draws lines straight into the screen buffer, each clipped to
 * the screen, then marks the touched bounding box changed. A Painter built per call fixes what
 * each covered pixel becomes: the colour, a weighted blend with it, or a clamped per-channel
 * offset. FillBox and FillEllipse hand it one inclusive span per row. The C* classes only build
 * the painter; the plain functions at the end forward to the process-wide CAllGeo objects.
 */
#include "graphics/shape_fills.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/all_geo.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

// Only the low byte of each component counts: 256 gives 0 and -1 gives 255.
uint32_t Colour(int r, int g, int b) {
  return (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) |
         static_cast<uint32_t>(b & 0xFF);
}

// Weights of a translucent fill: e for the colour, 256 - e for the screen; percent clamped so no
// weight is ever negative or above 256.
int Weight(int percent) { return std::clamp(percent, 0, 100) * 256 / 100; }

struct Painter {
  enum class Kind { kOpaque, kTrans, kAdd } kind;
  uint32_t colour = 0;
  int weight = 0;              // kTrans: colour weight
  int screenWeight = 0;        // kTrans: screen weight
  int offsets[3] = {0, 0, 0};  // kAdd: red, green, blue

  // Callers clip left and right to the row first; there is no bounds check here.
  void Span(uint32_t* row, int left, int right) const {  // inclusive
    for (int x = left; x <= right; ++x) row[x] = Pixel(row[x]);
  }
  uint32_t Pixel(uint32_t d) const {
    switch (kind) {
      case Kind::kOpaque:
        return colour;
      case Kind::kTrans: {
        uint32_t out = 0;
        // Blue, green, red in turn; the top byte ends up 0. Weights 128 and 128 blend colour 255
        // over screen 0 into 127.
        for (int shift = 0; shift <= 16; shift += 8) {
          uint32_t c = (colour >> shift) & 0xFF, s = (d >> shift) & 0xFF;
          out |= (((c * static_cast<uint32_t>(weight) + s * static_cast<uint32_t>(screenWeight)) >> 8) & 0xFF) << shift;
        }
        return out;
      }
      case Kind::kAdd: {
        uint32_t out = 0;
        const int shifts[3] = {16, 8, 0};
        for (int i = 0; i < 3; ++i) {
          // Offsets may be negative; each channel is clamped to 0..255 and the top byte becomes 0.
          int s = static_cast<int>((d >> shifts[i]) & 0xFF) + offsets[i];
          out |= static_cast<uint32_t>(std::clamp(s, 0, 255)) << shifts[i];
        }
        return out;
      }
    }
    return d;
  }
};

// Rectangles weigh the screen by 256 - e; ellipses and rings by (100 - percent) x 256 / 100.
Painter Trans(int r, int g, int b, int percent, bool ellipse) {
  // Aggregate initialisation sets kind; the other fields keep their defaults.
  Painter p{Painter::Kind::kTrans};
  p.colour = Colour(r, g, b);
  p.weight = Weight(percent);
  // The two weightings differ: at 33 percent a rectangle uses 84 and 172, an ellipse 84 and 171.
  p.screenWeight = ellipse ? Weight(100 - std::clamp(percent, 0, 100)) : 256 - p.weight;
  return p;
}

Painter Add(int r, int g, int b, int percent) {
  Painter p{Painter::Kind::kAdd};
  int pc = std::clamp(percent, 0, 100);
  const int colour[3] = {r, g, b};
  // Offsets shrink with percent: red 200 at 50 percent adds 100, and -300 is first capped at -255.
  for (int i = 0; i < 3; ++i) p.offsets[i] = std::clamp(colour[i], -255, 255) * pc / 100;
  return p;
}

// No screen, or w or h of 0 or less, draws nothing.
void FillBox(int x, int y, int w, int h, const Painter& painter) {
  uint32_t* screen = GetScreenBuffer();
  if (screen == nullptr || w <= 0 || h <= 0) return;
  const int width = GetScreenWidth(), height = GetScreenHeight();
  // 64-bit edges: x = -5, w = 10 paints columns 0..4, and x + w cannot overflow.
  int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  int64_t right = std::min<int64_t>(int64_t{x} + w, width), bottom = std::min<int64_t>(int64_t{y} + h, height);
  if (right <= left || bottom <= top) return;
  for (int64_t row = top; row < bottom; ++row) {
    painter.Span(screen + row * width, static_cast<int>(left), static_cast<int>(right - 1));
  }
  // Marks only the clipped part.
  AddDirtyRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
               static_cast<int>(bottom - top));
}

// Half-width of an ellipse row, as the nearest whole pixel.
int64_t HalfWidth(int64_t y, int cy, int rx, int ry) {
  double t = static_cast<double>(y - cy) / ry;
  // Rounded to nearest: rx 10, ry 4, two rows from the centre gives t 0.5, then 8.66, so 9. The
  // max keeps sqrt off negative input.
  return static_cast<int64_t>(std::floor(std::sqrt(std::max(0.0, 1.0 - t * t)) * rx + 0.5));
}

void FillEllipse(int cx, int cy, int rx, int ry, const int* inner, const Painter& painter) {
  uint32_t* screen = GetScreenBuffer();
  if (screen == nullptr || rx <= 0 || ry <= 0) return;
  const int width = GetScreenWidth(), height = GetScreenHeight();
  // Only rows cy - ry .. cy + ry that lie on screen are visited.
  int64_t first = std::max<int64_t>(0, int64_t{cy} - ry), last = std::min<int64_t>(int64_t{cy} + ry, height - 1);
  if (last < first) return;
  // Bounds of what was really painted, so the changed box is no wider than the painted spans.
  int64_t minX = width, maxX = -1;
  for (int64_t y = first; y <= last; ++y) {
    int64_t half = HalfWidth(y, cy, rx, ry);
    int64_t left = std::max<int64_t>(0, cx - half), right = std::min<int64_t>(cx + half, width - 1);
    if (right < left) continue;
    uint32_t* row = screen + y * width;
    // Clamps each part to the row's on-screen span before painting it and widening the bounds.
    auto paint = [&](int64_t a, int64_t b) {
      a = std::max(a, left);
      b = std::min(b, right);
      if (b < a) return;
      painter.Span(row, static_cast<int>(a), static_cast<int>(b));
      minX = std::min(minX, a);
      maxX = std::max(maxX, b);
    };
    // inner is {centre x, centre y, radius x, radius y}. On rows the hole reaches, only the parts
    // left and right of it are painted, and the hole's columns keep their pixels.
    if (inner != nullptr && y >= std::max<int64_t>(0, int64_t{inner[1]} - inner[3]) &&
        y <= int64_t{inner[1]} + inner[3]) {
      int64_t ih = HalfWidth(y, inner[1], inner[2], inner[3]);
      // A hole wider than the outer row leaves an empty part, which paint skips.
      paint(left, inner[0] - ih - 1);
      paint(inner[0] + ih + 1, right);
    } else {
      paint(left, right);
    }
  }
  // Nothing painted, nothing marked; otherwise the box still spans every visited row.
  if (maxX >= minX) {
    AddDirtyRect(static_cast<int>(minX), static_cast<int>(first), static_cast<int>(maxX - minX + 1),
                 static_cast<int>(last - first + 1));
  }
}

void FillRing(int cx, int cy, int rx, int ry, int icx, int icy, int irx, int iry, const Painter& painter) {
  // Any radius below 1 draws nothing, the hole's radii included.
  if (rx < 1 || ry < 1 || irx < 1 || iry < 1) return;
  const int inner[4] = {icx, icy, irx, iry};
  FillEllipse(cx, cy, rx, ry, inner, painter);
}

// First index i in [lo, hi] (or hi + 1) for which pred(i) holds, pred monotone false..true.
template <typename Pred>
int64_t FirstTrue(int64_t lo, int64_t hi, Pred pred) {
  // Example: lo 0, hi 9, pred true from 6 on returns 6; if pred is never true, the result is 10.
  while (lo <= hi) {
    int64_t mid = lo + (hi - lo) / 2;
    if (pred(mid)) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

}  // namespace

void CBoxFill::Draw(int x, int y, int w, int h, int red, int green, int blue) {
  Painter p{Painter::Kind::kOpaque};
  p.colour = Colour(red, green, blue);
  FillBox(x, y, w, h, p);
}

void CTransBoxFill::Draw(int x, int y, int w, int h, int red, int green, int blue, int percent) {
  FillBox(x, y, w, h, Trans(red, green, blue, percent, false));
}

void CAddBoxFill::Draw(int x, int y, int w, int h, int red, int green, int blue, int percent) {
  FillBox(x, y, w, h, Add(red, green, blue, percent));
}

// Ellipses weigh the screen by Weight(100 - percent), not 256 - e.
void CTransCircleFill::Draw(int cx, int cy, int rx, int ry, int red, int green, int blue, int percent) {
  FillEllipse(cx, cy, rx, ry, nullptr, Trans(red, green, blue, percent, true));
}

void CAddCircleFill::Draw(int cx, int cy, int rx, int ry, int red, int green, int blue, int percent) {
  FillEllipse(cx, cy, rx, ry, nullptr, Add(red, green, blue, percent));
}

void CTransTorusFill::Draw(int cx, int cy, int rx, int ry, int icx, int icy, int irx, int iry, int red, int green,
                           int blue, int percent) {
  FillRing(cx, cy, rx, ry, icx, icy, irx, iry, Trans(red, green, blue, percent, true));
}

void CAddTorusFill::Draw(int cx, int cy, int rx, int ry, int icx, int icy, int irx, int iry, int red, int green,
                         int blue, int percent) {
  FillRing(cx, cy, rx, ry, icx, icy, irx, iry, Add(red, green, blue, percent));
}

void CLine::Draw(int x0, int y0, int x1, int y1, int red, int green, int blue) {
  uint32_t* screen = GetScreenBuffer();
  if (screen == nullptr) return;
  const int width = GetScreenWidth(), height = GetScreenHeight();
  const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
  // n points, endpoints included; d is n - 1, or 1 for a single point so there is no division by
  // zero.
  const int64_t n = std::max(std::llabs(dx), std::llabs(dy)) + 1;
  const int64_t d = n == 1 ? 1 : n - 1;
  // dx x i needs more than 64 bits for lines across the whole int range.
  auto px = [&](int64_t i) { return static_cast<int64_t>(x0 + static_cast<__int128>(dx) * i / d); };
  auto py = [&](int64_t i) { return static_cast<int64_t>(y0 + static_cast<__int128>(dy) * i / d); };
  // Each coordinate moves monotonically with i, so the points on the screen form one run of i:
  // find it by bisection instead of walking a line that may be billions of points long.
  auto range = [&](auto coord, int64_t delta, int64_t limit, int64_t* lo, int64_t* hi) {
    // For rising coordinates the run starts at the first i with coord >= 0 and ends before the
    // first i past limit - 1; falling ones swap the two tests.
    if (delta >= 0) {
      *lo = std::max(*lo, FirstTrue(0, n - 1, [&](int64_t i) { return coord(i) >= 0; }));
      *hi = std::min(*hi, FirstTrue(0, n - 1, [&](int64_t i) { return coord(i) > limit - 1; }) - 1);
    } else {
      *lo = std::max(*lo, FirstTrue(0, n - 1, [&](int64_t i) { return coord(i) <= limit - 1; }));
      *hi = std::min(*hi, FirstTrue(0, n - 1, [&](int64_t i) { return coord(i) < 0; }) - 1);
    }
  };
  // Intersecting the x and y runs leaves exactly the i whose point is on screen.
  int64_t lo = 0, hi = n - 1;
  range(px, dx, width, &lo, &hi);
  range(py, dy, height, &lo, &hi);
  // The line misses the screen.
  if (hi < lo) return;
  const uint32_t colour = Colour(red, green, blue);
  for (int64_t i = lo; i <= hi; ++i) screen[py(i) * width + px(i)] = colour;
  // Coordinates move monotonically with i, so the run's two ends give the changed box.
  int64_t left = std::min(px(lo), px(hi)), top = std::min(py(lo), py(hi));
  AddDirtyRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(std::llabs(px(hi) - px(lo)) + 1),
               static_cast<int>(std::llabs(py(hi) - py(lo)) + 1));
}

// The plain functions forward to the process-wide shapes and do nothing without them.

void BoxFill(int x, int y, int w, int h, int red, int green, int blue) {
  // Without the process-wide CAllGeo, nothing is drawn.
  if (CAllGeo* geo = GetAllGeo()) geo->boxFill->Draw(x, y, w, h, red, green, blue);
}

void TransBoxFill(int x, int y, int w, int h, int red, int green, int blue, int percent) {
  if (CAllGeo* geo = GetAllGeo()) geo->transBoxFill->Draw(x, y, w, h, red, green, blue, percent);
}

void AddBoxFill(int x, int y, int w, int h, int red, int green, int blue, int percent) {
  if (CAllGeo* geo = GetAllGeo()) geo->addBoxFill->Draw(x, y, w, h, red, green, blue, percent);
}

void TransCircleFill(int cx, int cy, int rx, int ry, int red, int green, int blue, int percent) {
  if (CAllGeo* geo = GetAllGeo()) geo->transCircleFill->Draw(cx, cy, rx, ry, red, green, blue, percent);
}

void AddCircleFill(int cx, int cy, int rx, int ry, int red, int green, int blue, int percent) {
  if (CAllGeo* geo = GetAllGeo()) geo->addCircleFill->Draw(cx, cy, rx, ry, red, green, blue, percent);
}

void TransTorusFill(int cx, int cy, int rx, int ry, int icx, int icy, int irx, int iry, int red, int green, int blue,
                    int percent) {
  if (CAllGeo* geo = GetAllGeo())
    geo->transTorusFill->Draw(cx, cy, rx, ry, icx, icy, irx, iry, red, green, blue, percent);
}

void AddTorusFill(int cx, int cy, int rx, int ry, int icx, int icy, int irx, int iry, int red, int green, int blue,
                  int percent) {
  if (CAllGeo* geo = GetAllGeo())
    geo->addTorusFill->Draw(cx, cy, rx, ry, icx, icy, irx, iry, red, green, blue, percent);
}

void DrawLine(int x0, int y0, int x1, int y1, int red, int green, int blue) {
  if (CAllGeo* geo = GetAllGeo()) geo->line->Draw(x0, y0, x1, y1, red, green, blue);
}

}  // namespace qvx
