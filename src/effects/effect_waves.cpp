#include "effects/effect_waves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/screen.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qvx {
namespace {

// The haze's blend per colour byte: (4 x D x 10240) >> 16 plus (4 x S x 6144) >> 16, 5/8 and 3/8.
constexpr uint32_t kKeptWeight = 4 * 10240;
constexpr uint32_t kCopyWeight = 4 * 6144;
// The raster wave: three periods over the screen's height; the phase moves 10 steps a frame.
constexpr double kRasterPeriods = 3.0;
constexpr double kRasterPhaseSpeed = 10.0;

int32_t ToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

uint32_t HazeBlend(uint32_t d, uint32_t s) {
  uint32_t out = d & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t a = (d >> shift) & 0xFFu, b = (s >> shift) & 0xFFu;
    const uint32_t v = ((a * kKeptWeight) >> 16) + ((b * kCopyWeight) >> 16);
    out |= std::min<uint32_t>(v, 255) << shift;
  }
  return out;
}

#ifdef __SSE2__
// Four pixels a step: each byte widened to a 16-bit lane, the high halves of the two products
// (exactly the shifts of the reference) added, packed back with unsigned saturation; byte 3 taken
// from the destination.
void HazeRowVector(uint32_t* dst, const uint32_t* src, size_t n) {
  const __m128i kept = _mm_set1_epi16(static_cast<int16_t>(kKeptWeight));
  const __m128i copy = _mm_set1_epi16(static_cast<int16_t>(kCopyWeight));
  const __m128i byte3 = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i low = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(d, zero), kept),
                                      _mm_mulhi_epu16(_mm_unpacklo_epi8(s, zero), copy));
    const __m128i high = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(d, zero), kept),
                                       _mm_mulhi_epu16(_mm_unpackhi_epi8(s, zero), copy));
    const __m128i blended = _mm_packus_epi16(low, high);
    const __m128i out = _mm_or_si128(_mm_and_si128(byte3, d), _mm_andnot_si128(byte3, blended));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
  HazeRowPlain(dst + i, src + i, n - i);
}
#endif

// A double offset held to -limit .. limit (a NaN counts as 0).
double HoldOffset(double v, int limit) {
  if (!(v == v)) return 0.0;
  return std::clamp(v, -static_cast<double>(limit), static_cast<double>(limit));
}

}  // namespace

void HazeRowPlain(uint32_t* dst, const uint32_t* src, size_t n) {
  for (size_t i = 0; i < n; ++i) dst[i] = HazeBlend(dst[i], src[i]);
}

HazeRow FastHazeRow() {
#ifdef __SSE2__
  return &HazeRowVector;
#else
  return &HazeRowPlain;
#endif
}

int CEffectKagerou::RowOffset(const EffectLayer& layer, int row) const {
  const int w = GetScreenWidth(), h = std::max(1, GetScreenHeight());
  double strength = 1.0;
  const int32_t ramp = layer.Param(4), counter = layer.Counter();
  if (ramp > 0 && counter < ramp) strength = std::max(0.0, static_cast<double>(counter) / ramp);
  const double amplitude = layer.Param(5) / 100.0, spatial = layer.Param(6) / 100.0, speed = layer.Param(7) / 100.0;
  const double k = 2.0 * std::numbers::pi / h, i = row, c = counter;
  const auto wave = [&](int a, int f, int s, double sign) {
    return amplitude * layer.Param(a) *
           std::cos(k * (i * spatial * layer.Param(f) + sign * c * speed * layer.Param(s)));
  };
  const double sum = wave(8, 9, 10, 1.0) + wave(11, 12, 13, -1.0) + wave(14, 15, 16, -1.0);
  return static_cast<int>(std::round(HoldOffset(strength * sum, w)));
}

void CEffectKagerou::Draw(EffectLayer& layer, int) {
  uint32_t* screen = GetScreenBuffer();
  if (screen == nullptr) return;
  const int w = GetScreenWidth(), h = GetScreenHeight();
  const int first = std::clamp(layer.Param(2), 0, h - 1);
  const int rows = std::min(std::clamp(layer.Param(3), 1, h), h - first);
  row_.resize(static_cast<size_t>(w));
  const HazeRow blend = FastHazeRow();
  for (int y = first; y < first + rows; ++y) {
    const int d = RowOffset(layer, y);
    const int span = w - std::abs(d);
    if (span <= 0) continue;  // every source lies outside the row
    uint32_t* row = screen + static_cast<size_t>(y) * w;
    std::copy_n(row, w, row_.data());
    // d >= 0: pixel x takes the one d to its right; d < 0: the one |d| to its left. Pixels whose
    // source lies outside the row stay as they are.
    const int to = d >= 0 ? 0 : -d, from = d >= 0 ? d : 0;
    blend(row + to, row_.data() + from, static_cast<size_t>(span));
  }
}

void CEffectRaster::Draw(EffectLayer& layer, int) {
  uint32_t* screen = GetScreenBuffer();
  if (screen == nullptr) return;
  const int w = GetScreenWidth(), h = GetScreenHeight();
  if (w < 2) return;  // no shift fits the limits below
  const int32_t from = ToInt32(int64_t{layer.Param(2)} * 100), to = ToInt32(int64_t{layer.Param(3)} * 100);
  const int a = Progress(layer, from, to, layer.Param(5), layer.Param(4));  // hundredths of a pixel
  if (a < 100) return;
  // A growing wave runs its phase backwards from the end.
  int64_t phase = layer.Counter();
  double direction = 1.0;
  if (layer.Param(2) < layer.Param(3)) {
    phase = int64_t{layer.Total()} - layer.Counter();
    direction = -1.0;
  }
  const double k = 2.0 * std::numbers::pi / std::max(1, h) * kRasterPeriods;
  for (int y = 0; y < h; ++y) {
    const double wave = std::cos(k * (direction * y + kRasterPhaseSpeed * static_cast<double>(phase))) * a / 100.0;
    // Truncated toward zero, then held to -(W - 1) .. W - 2.
    const int d = std::clamp(static_cast<int>(HoldOffset(wave, w)), -(w - 1), w - 2);
    uint32_t* row = screen + static_cast<size_t>(y) * w;
    if (d > 0) {
      std::copy_backward(row, row + (w - d), row + w);
      std::fill_n(row, d, 0u);
    } else if (d < 0) {
      std::copy(row - d, row + w, row);
      std::fill(row + (w + d), row + w, 0u);
    }
  }
}

}  // namespace qvx
