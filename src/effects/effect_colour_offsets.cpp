#include "effects/effect_colour_offsets.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "graphics/picture.h"
#include "graphics/screen.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qvx {
namespace {

constexpr int kNormalContrast = 254;
// 254 - 508 x percent / 100 runs from normal (0 %) to inverted (100 %).
constexpr int64_t kContrastSpan = 2 * kNormalContrast;

int32_t ToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Every colour byte of the screen through one table of the contrast factor c (-254..254); byte 3
// is kept.
void ContrastScreen(int c) {
  uint32_t* screen = GetScreenBuffer();
  if (screen == nullptr) return;
  std::array<uint8_t, 256> table{};
  for (int x = 0; x < 256; ++x) {
    // ((x - 128) x 4 x (c x 64)) >> 16, the shift rounding toward minus infinity.
    const int v = (((x - 128) * 4 * (c * 64)) >> 16) + 128;
    table[static_cast<size_t>(x)] = static_cast<uint8_t>(std::clamp(v, 0, 255));
  }
  const size_t count = static_cast<size_t>(GetScreenWidth()) * static_cast<size_t>(GetScreenHeight());
  for (size_t i = 0; i < count; ++i) {
    const uint32_t d = screen[i];
    screen[i] = (d & 0xFF000000u) | (uint32_t{table[(d >> 16) & 0xFF]} << 16) |
                (uint32_t{table[(d >> 8) & 0xFF]} << 8) | uint32_t{table[d & 0xFF]};
  }
}

#ifdef __SSE2__
// Four pixels a step with saturating byte adds; byte 3 of `amounts` is 0, so byte 3 is kept.
void LightRowVector(uint32_t* pixels, size_t n, uint32_t amounts) {
  const __m128i add = _mm_set1_epi32(static_cast<int>(amounts & 0x00FFFFFFu));
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i* p = reinterpret_cast<__m128i*>(pixels + i);
    _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), add));
  }
  LightRowPlain(pixels + i, n - i, amounts);
}
#endif

}  // namespace

void LightRowPlain(uint32_t* pixels, size_t n, uint32_t amounts) {
  for (size_t i = 0; i < n; ++i) {
    const uint32_t d = pixels[i];
    uint32_t out = d & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
      const uint32_t sum = ((d >> shift) & 0xFFu) + ((amounts >> shift) & 0xFFu);
      out |= std::min<uint32_t>(sum, 255) << shift;
    }
    pixels[i] = out;
  }
}

LightRow FastLightRow() {
#ifdef __SSE2__
  return &LightRowVector;
#else
  return &LightRowPlain;
#endif
}

void CEffectLight::Draw(EffectLayer& layer, int) {
  uint32_t* screen = GetScreenBuffer();
  if (screen == nullptr) return;
  const int period = layer.Param(6), mode = layer.Param(5);
  // The light only adds: amounts below 0 add nothing, above 255 saturate every byte.
  const uint32_t r = static_cast<uint32_t>(std::clamp(Progress(layer, 0, layer.Param(2), period, mode), 0, 255));
  const uint32_t g = static_cast<uint32_t>(std::clamp(Progress(layer, 0, layer.Param(3), period, mode), 0, 255));
  const uint32_t b = static_cast<uint32_t>(std::clamp(Progress(layer, 0, layer.Param(4), period, mode), 0, 255));
  // The screen's rows lie one after another: one run of W x H pixels.
  const size_t count = static_cast<size_t>(GetScreenWidth()) * static_cast<size_t>(GetScreenHeight());
  FastLightRow()(screen, count, (r << 16) | (g << 8) | b);
}

void CEffectColorAddSub::Draw(EffectLayer& layer, int index) {
  CPicture* picture = nullptr;
  LayerDrawArea a;
  if (!LayerArea(layer, index, &picture, &a)) return;
  const int period = layer.Param(10), mode = layer.Param(9);
  const int r = Progress(layer, layer.Param(5), layer.Param(2), period, mode);
  const int g = Progress(layer, layer.Param(6), layer.Param(3), period, mode);
  const int b = Progress(layer, layer.Param(7), layer.Param(4), period, mode);
  picture->ColorAddPut(a.dstX, a.dstY, a.srcX, a.srcY, a.w, a.h, layer.Param(8) != 0, std::clamp(r, -255, 255),
                       std::clamp(g, -255, 255), std::clamp(b, -255, 255));
}

void CEffectNega::Draw(EffectLayer& layer, int) {
  const int32_t from = ToInt32(kNormalContrast - int64_t{layer.Param(5)} * kContrastSpan / 100);
  const int32_t to = ToInt32(kNormalContrast - int64_t{layer.Param(4)} * kContrastSpan / 100);
  const int c =
      std::clamp(Progress(layer, from, to, layer.Param(3), layer.Param(2)), -kNormalContrast, kNormalContrast);
  ContrastScreen(c);
}

}  // namespace qvx
