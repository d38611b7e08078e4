#include "effects/effect_mask_wipe.h"

#include <algorithm>

#include "effects/effect_system.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qvx {
namespace {

constexpr int kAfterLayer = 2;
constexpr int kMaskLayer = 3;
constexpr int kSoftness = 4;
constexpr int kBeforeFromSavedScreen = 7;
constexpr int kAfterFromSavedScreen = 8;

// A picture placed on the screen: screen (x, y) shows picture (x - originX, y - originY).
struct PlacedPicture {
  const CPicture* picture = nullptr;
  int64_t originX = 0;
  int64_t originY = 0;
};

// A 32-bit picture of at least the screen's size; false for anything else.
bool Usable(const CPicture* picture, ScreenSize screen) {
  return picture != nullptr && !picture->IsEmpty() && !picture->Is8Bit() && picture->GetWidth() >= screen.width &&
         picture->GetHeight() >= screen.height;
}

uint32_t BlendByte(uint32_t before, uint32_t after, uint32_t weight) {
  return ((256 - weight) * before + weight * after) >> 8;
}

}  // namespace

MaskWipeWeights MakeMaskWipeWeights(int64_t percent, int64_t softness) {
  // The softness comes from a script or a save: at most the int range, so the products below fit
  // 64 bits (255 x 2^31 and 100 x 2^39).
  const int64_t d = std::clamp<int64_t>(softness, 0, INT32_MAX);
  const int64_t range = 256 * d + 256;
  const int64_t p = std::clamp<int64_t>(std::clamp<int64_t>(percent, 0, 100) * range / 100, 0, range);
  const int64_t c = p - 256 * d;
  MaskWipeWeights w;
  for (int m = 0; m < 256; ++m) {
    w.table[static_cast<size_t>(m)] = static_cast<uint8_t>(std::clamp<int64_t>(m * d + c, 0, 255));
  }
  if (d == 0) {
    // One weight for every mask byte.
    w.offset = static_cast<int16_t>(std::min<int64_t>(p, 255));
    w.reach = 1;
    return w;
  }
  // M d + c = d (M - k) + e with k = ceil(-c / d) (in -256 .. 256) and e = c + d k in 0 .. d - 1:
  // below k the weight is 0, from k on it rises by d a step from e. A slope above 256 and an offset
  // above 255 clamp the same, and past `reach` steps the weight is 255 whatever the slope.
  const int64_t k = -c >= 0 ? (-c + d - 1) / d : -(c / d);
  const int64_t e = c + d * k;
  w.start = static_cast<int16_t>(k);
  w.slope = static_cast<int16_t>(std::min<int64_t>(d, 256));
  w.offset = static_cast<int16_t>(std::min<int64_t>(e, 255));
  w.reach = static_cast<int16_t>(255 / w.slope + 1);
  return w;
}

void MaskWipeRowPlain(const MaskWipeWeights& weights, const uint32_t* before, const uint32_t* after,
                      const uint32_t* mask, uint32_t* dst, int count) {
  const uint8_t* w = weights.table.data();
  for (int x = 0; x < count; ++x) {
    const uint32_t b = before[x], a = after[x], m = mask[x];
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      out |= BlendByte((b >> shift) & 0xFF, (a >> shift) & 0xFF, w[(m >> shift) & 0xFF]) << shift;
    }
    dst[x] = out;
  }
}

#ifdef __SSE2__
namespace {

// Eight weights (16-bit lanes) from eight mask bytes (16-bit lanes) by the clamped line.
inline __m128i LineWeights(__m128i m, const MaskWipeWeights& w) {
  __m128i x = _mm_sub_epi16(m, _mm_set1_epi16(w.start));
  x = _mm_min_epi16(_mm_max_epi16(x, _mm_set1_epi16(-1)), _mm_set1_epi16(w.reach));
  const __m128i v = _mm_add_epi16(_mm_mullo_epi16(x, _mm_set1_epi16(w.slope)), _mm_set1_epi16(w.offset));
  return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(255));
}

// ((256 - v) b + v a) >> 8 in 16-bit lanes: each sum is at most 255 x 256, so the unsigned lanes
// hold it.
inline __m128i BlendLanes(__m128i b, __m128i a, __m128i v) {
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), v);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(b, keep), _mm_mullo_epi16(a, v)), 8);
}

}  // namespace

void MaskWipeRowVector(const MaskWipeWeights& weights, const uint32_t* before, const uint32_t* after,
                       const uint32_t* mask, uint32_t* dst, int count) {
  const __m128i zero = _mm_setzero_si128();
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + x));
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(after + x));
    const __m128i low = BlendLanes(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(a, zero),
                                   LineWeights(_mm_unpacklo_epi8(m, zero), weights));
    const __m128i high = BlendLanes(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(a, zero),
                                    LineWeights(_mm_unpackhi_epi8(m, zero), weights));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(low, high));
  }
  MaskWipeRowPlain(weights, before + x, after + x, mask + x, dst + x, count - x);
}
#else
void MaskWipeRowVector(const MaskWipeWeights& weights, const uint32_t* before, const uint32_t* after,
                       const uint32_t* mask, uint32_t* dst, int count) {
  MaskWipeRowPlain(weights, before, after, mask, dst, count);
}
#endif

void CEffectMaskWipe::Draw(EffectLayer& layer, int index) {
  if (system_ == nullptr) return;
  const ScreenSize screen = Screen();
  CPicture* saved = system_->GetSavedScreen();
  // The layer of a picture: its picture at its destination origin; layer words from a script or a
  // save that name no layer draw nothing.
  const auto fromLayer = [&](int32_t i, PlacedPicture* out) {
    if (i < 0 || i >= kEffectLayerCount) return false;
    const LayerRect dst = system_->GetLayer(i).Rect(layer_rect::kDestination);
    *out = {system_->GetLayerPicture(i), dst.x, dst.y};
    return true;
  };
  PlacedPicture before, after, mask;
  if (layer.Param(kBeforeFromSavedScreen) != 0) {
    before = {saved, 0, 0};
  } else if (!layer.HasPicture() || !fromLayer(index, &before)) {
    return;
  }
  if (layer.Param(kAfterFromSavedScreen) != 0) {
    after = {saved, 0, 0};
  } else if (!fromLayer(layer.Param(kAfterLayer), &after)) {
    return;
  }
  if (!fromLayer(layer.Param(kMaskLayer), &mask)) return;
  if (!Usable(before.picture, screen) || !Usable(after.picture, screen) || !Usable(mask.picture, screen)) return;

  // The screen pixels inside the clip rectangle that all three pictures cover.
  const int32_t* clip = GetClipRect();
  uint32_t* screenPixels = GetScreenBuffer();
  if (clip == nullptr || screenPixels == nullptr) return;
  int64_t left = std::max<int64_t>(clip[0], 0), top = std::max<int64_t>(clip[1], 0);
  int64_t right = std::min<int64_t>(clip[2], screen.width), bottom = std::min<int64_t>(clip[3], screen.height);
  for (const PlacedPicture* p : {&before, &after, &mask}) {
    left = std::max(left, p->originX);
    top = std::max(top, p->originY);
    right = std::min(right, p->originX + p->picture->GetWidth());
    bottom = std::min(bottom, p->originY + p->picture->GetHeight());
  }
  if (left >= right || top >= bottom) return;

  const int64_t percent = Progress(layer, layer.Param(10), layer.Param(9), layer.Param(6), layer.Param(5));
  const MaskWipeWeights weights = MakeMaskWipeWeights(percent, layer.Param(kSoftness));
  const auto row = [&](const PlacedPicture& p, int64_t y) {
    const int64_t width = p.picture->GetWidth();
    return p.picture->GetPixels() + (y - p.originY) * width + (left - p.originX);
  };
  const int count = static_cast<int>(right - left);
  for (int64_t y = top; y < bottom; ++y) {
    MaskWipeRowVector(weights, row(before, y), row(after, y), row(mask, y), screenPixels + y * screen.width + left,
                      count);
  }
}

}  // namespace qvx
