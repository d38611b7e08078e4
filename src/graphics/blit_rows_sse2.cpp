// The vector row loops: four pixels per step, each colour byte widened to a 16-bit lane, multiplied,
// shifted and packed back with unsigned saturation, as the reference loops do one byte at a time.
// The last one to three pixels of a row go through the reference loop. A build for a processor
// without SSE2 has no such set.
#include <cstring>

#include "graphics/blit_rows.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qvx {

#ifdef __SSE2__
namespace {

inline __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Where `select` has all bits set take a, else b.
inline __m128i Select(__m128i select, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(select, a), _mm_andnot_si128(select, b));
}

inline uint32_t LoadMask4(const uint8_t* m) {
  uint32_t v;
  std::memcpy(&v, m, 4);
  return v;
}

// Four mask bytes spread so that each covers the four bytes of its pixel.
inline __m128i SpreadMask(uint32_t m4) {
  const __m128i m = _mm_cvtsi32_si128(static_cast<int>(m4));
  const __m128i m2 = _mm_unpacklo_epi8(m, m);
  return _mm_unpacklo_epi16(m2, m2);
}

// The rest of a row (fewer than four pixels) through the reference loop.
inline void Tail(RowKernel plain, const RowArgs& a, int done) {
  if (done >= a.n) return;
  RowArgs rest = a;
  rest.dst += done;
  rest.src += done;
  if (rest.mask != nullptr) rest.mask += done;
  if (rest.weights != nullptr) rest.weights += done;
  if (rest.src2 != nullptr) rest.src2 += done;
  rest.n = a.n - done;
  plain(rest);
}

void OpaqueRow(const RowArgs& a) { std::memcpy(a.dst, a.src, static_cast<size_t>(a.n) * 4); }

void ColorKeyRow(const RowArgs& a) {
  const __m128i key = _mm_set1_epi32(static_cast<int>(a.key));
  int x = 0;
  for (; x + 4 <= a.n; x += 4) {
    const __m128i s = Load(a.src + x);
    const __m128i isKey = _mm_cmpeq_epi32(s, key);
    if (_mm_movemask_epi8(isKey) == 0xFFFF) continue;
    Store(a.dst + x, Select(isKey, Load(a.dst + x), s));
  }
  Tail(PlainRowKernels().colorKey, a, x);
}

// The mask blend of four pixels at x, with their mask bytes spread over the pixels' bytes.
inline void MaskBlend4(const RowArgs& a, int x, __m128i m) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i w256 = _mm_set1_epi16(256);
  const __m128i s = Load(a.src + x);
  const __m128i d = Load(a.dst + x);
  const __m128i mLo = _mm_unpacklo_epi8(m, zero), mHi = _mm_unpackhi_epi8(m, zero);
  // ((S * M) >> 8) + ((D * (256 - M)) >> 8). Unpacking under a zero byte gives S << 8, and the high
  // half of (S << 8) * M is exactly (S * M) >> 8: one multiply per product, no shift.
  const __m128i lo = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(zero, s), mLo),
                                   _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, d), _mm_sub_epi16(w256, mLo)));
  const __m128i hi = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(zero, s), mHi),
                                   _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, d), _mm_sub_epi16(w256, mHi)));
  // M = 255 copies the source exactly (the blend would not); M = 0 keeps D through the blend.
  Store(a.dst + x, Select(_mm_cmpeq_epi8(m, _mm_set1_epi8(-1)), s, _mm_packus_epi16(lo, hi)));
}

// Four pixels at x, mask bytes read from the row.
inline void Mask4(const RowArgs& a, int x) {
  const uint32_t m4 = LoadMask4(a.mask + x);
  if (m4 == 0) return;
  if (m4 == 0xFFFFFFFFu) {
    Store(a.dst + x, Load(a.src + x));
    return;
  }
  MaskBlend4(a, x, SpreadMask(m4));
}

// Sixteen pixels at x whose sixteen mask bytes m are mixed: spread them from the one load.
inline void Mask16(const RowArgs& a, int x, __m128i m) {
  const __m128i m01 = _mm_unpacklo_epi8(m, m), m23 = _mm_unpackhi_epi8(m, m);
  MaskBlend4(a, x, _mm_unpacklo_epi16(m01, m01));
  MaskBlend4(a, x + 4, _mm_unpackhi_epi16(m01, m01));
  MaskBlend4(a, x + 8, _mm_unpacklo_epi16(m23, m23));
  MaskBlend4(a, x + 12, _mm_unpackhi_epi16(m23, m23));
}

// Layers of a frame stream from memory, and three streams read at an uneven pace are more than
// the hardware prefetcher keeps ahead of: ask for the mask 512 bytes ahead and the pixels 256
// pixels ahead (prefetches past the end of a row or a picture are harmless hints).
// The addresses are formed as integers: they may lie past the end of the buffers. GCC 12 drops
// some _mm_prefetch calls as dead code inside these loops, so the instruction is written out.
inline void PrefetchAt(const void* p, uintptr_t ahead) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(p) + ahead;
#if defined(__GNUC__)
  asm volatile("prefetcht0 (%0)" : : "r"(address));
#else
  _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T0);
#endif
}
inline void PrefetchAhead(const RowArgs& a, int x) {
  PrefetchAt(a.mask + x, 512);
  PrefetchAt(a.src + x, 1024);
  PrefetchAt(a.dst + x, 1024);
}

// What sixteen mask bytes at m hold: all 0, all 255, or a mixture.
enum class MaskRun { kClear, kSolid, kMixed };
inline MaskRun Classify16(const uint8_t* m) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF) return MaskRun::kClear;
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(-1))) == 0xFFFF) return MaskRun::kSolid;
  return MaskRun::kMixed;
}

void MaskRow(const RowArgs& a) {
  int x = 0;
  // Sixteen pixels at a time: picture masks are mostly long runs of 0 (skipped) and 255 (copied).
  for (; x + 16 <= a.n; x += 16) {
    PrefetchAhead(a, x);
    switch (Classify16(a.mask + x)) {
      case MaskRun::kClear:
        break;
      case MaskRun::kSolid:
        for (int k = 0; k < 16; k += 4) Store(a.dst + x + k, Load(a.src + x + k));
        break;
      case MaskRun::kMixed:
        Mask16(a, x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.mask + x)));
        break;
    }
  }
  for (; x + 4 <= a.n; x += 4) Mask4(a, x);
  Tail(PlainRowKernels().mask, a, x);
}

// (S * e + D * rest) >> 8 for four pixels (rest = 256 - e, or the fade's second weight); the sum
// stays below 65536 as long as e + rest <= 256.
inline __m128i Trans4(__m128i s, __m128i d, __m128i e, __m128i rest) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), e), _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), rest)),
      8);
  const __m128i hi = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), e), _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), rest)),
      8);
  return _mm_packus_epi16(lo, hi);
}

void TransRow(const RowArgs& a) {
  const __m128i e = _mm_set1_epi16(static_cast<int16_t>(a.e));
  const __m128i rest = _mm_set1_epi16(static_cast<int16_t>(256 - a.e));
  int x = 0;
  for (; x + 4 <= a.n; x += 4) Store(a.dst + x, Trans4(Load(a.src + x), Load(a.dst + x), e, rest));
  Tail(PlainRowKernels().trans, a, x);
}

void TransKeyRow(const RowArgs& a) {
  const __m128i e = _mm_set1_epi16(static_cast<int16_t>(a.e));
  const __m128i rest = _mm_set1_epi16(static_cast<int16_t>(256 - a.e));
  const __m128i key = _mm_set1_epi32(static_cast<int>(a.key));
  int x = 0;
  for (; x + 4 <= a.n; x += 4) {
    const __m128i s = Load(a.src + x);
    const __m128i isKey = _mm_cmpeq_epi32(s, key);
    if (_mm_movemask_epi8(isKey) == 0xFFFF) continue;
    const __m128i d = Load(a.dst + x);
    Store(a.dst + x, Select(isKey, d, Trans4(s, d, e, rest)));
  }
  Tail(PlainRowKernels().transKey, a, x);
}

// Mask times percent for four pixels at x.
inline void TransMask4(const RowArgs& a, int x, __m128i e, __m128i rest) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i ones = _mm_set1_epi8(-1);
  const __m128i w255 = _mm_set1_epi16(255);
  const uint32_t m4 = LoadMask4(a.mask + x);
  if (m4 == 0) return;
  const __m128i s = Load(a.src + x);
  const __m128i d = Load(a.dst + x);
  const __m128i full = Trans4(s, d, e, rest);  // the rule at M = 255
  if (m4 == 0xFFFFFFFFu) {
    Store(a.dst + x, full);
    return;
  }
  const __m128i m = SpreadMask(m4);
  // a = (M * e) >> 8, then (S * a + D * (255 - a)) >> 8; the sum stays below 65536.
  const __m128i aLo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(m, zero), e), 8);
  const __m128i aHi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(m, zero), e), 8);
  const __m128i lo =
      _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), aLo),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(w255, aLo))),
                     8);
  const __m128i hi =
      _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), aHi),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(w255, aHi))),
                     8);
  __m128i out = Select(_mm_cmpeq_epi8(m, ones), full, _mm_packus_epi16(lo, hi));
  out = Select(_mm_cmpeq_epi8(m, zero), d, out);
  Store(a.dst + x, out);
}

void TransMaskRow(const RowArgs& a) {
  const __m128i e = _mm_set1_epi16(static_cast<int16_t>(a.e));
  const __m128i rest = _mm_set1_epi16(static_cast<int16_t>(256 - a.e));
  int x = 0;
  for (; x + 16 <= a.n; x += 16) {
    PrefetchAhead(a, x);
    if (Classify16(a.mask + x) == MaskRun::kClear) continue;
    for (int k = 0; k < 16; k += 4) TransMask4(a, x + k, e, rest);
  }
  for (; x + 4 <= a.n; x += 4) TransMask4(a, x, e, rest);
  Tail(PlainRowKernels().transMask, a, x);
}

void AddRow(const RowArgs& a) {
  int x = 0;
  for (; x + 4 <= a.n; x += 4) Store(a.dst + x, _mm_adds_epu8(Load(a.dst + x), Load(a.src + x)));
  Tail(PlainRowKernels().add, a, x);
}

// Two pixels' worth of 16-bit lanes: ((S * W) >> 8) + ((D * (255 - W)) >> 8), with the lanes of
// skipped pixels kept from D and those of copied pixels taken from S.
inline __m128i Weighted2(__m128i s16, __m128i d16, __m128i w) {
  const __m128i skip = _mm_cmpeq_epi16(w, _mm_set1_epi16(-1));
  const __m128i copy = _mm_cmpeq_epi16(w, _mm_set1_epi16(static_cast<int16_t>(kWeightCopy)));
  const __m128i blend = _mm_add_epi16(_mm_mulhi_epu16(_mm_slli_epi16(s16, 8), w),
                                      _mm_mulhi_epu16(_mm_slli_epi16(d16, 8), _mm_sub_epi16(_mm_set1_epi16(255), w)));
  return Select(skip, d16, Select(copy, s16, blend));
}

void WeightedRow(const RowArgs& a) {
  const __m128i zero = _mm_setzero_si128();
  int x = 0;
  for (; x + 4 <= a.n; x += 4) {
    const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a.weights + x));
    // Four skipped pixels (transparent runs) or four copied ones (solid runs) need no arithmetic.
    const int skipBits = _mm_movemask_epi8(_mm_cmpeq_epi16(w, _mm_set1_epi16(-1))) & 0xFF;
    if (skipBits == 0xFF) continue;
    const int copyBits =
        _mm_movemask_epi8(_mm_cmpeq_epi16(w, _mm_set1_epi16(static_cast<int16_t>(kWeightCopy)))) & 0xFF;
    if (copyBits == 0xFF) {
      Store(a.dst + x, Load(a.src + x));
      continue;
    }
    const __m128i w2 = _mm_unpacklo_epi16(w, w);     // w0 w0 w1 w1 w2 w2 w3 w3
    const __m128i w01 = _mm_unpacklo_epi32(w2, w2);  // w0 x4, w1 x4
    const __m128i w23 = _mm_unpackhi_epi32(w2, w2);  // w2 x4, w3 x4
    const __m128i s = Load(a.src + x);
    const __m128i d = Load(a.dst + x);
    const __m128i lo = Weighted2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), w01);
    const __m128i hi = Weighted2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), w23);
    Store(a.dst + x, _mm_packus_epi16(lo, hi));
  }
  Tail(PlainRowKernels().weighted, a, x);
}

void FadeRow(const RowArgs& a) {
  const __m128i e = _mm_set1_epi16(static_cast<int16_t>(a.e));
  const __m128i e2 = _mm_set1_epi16(static_cast<int16_t>(a.e2));
  int x = 0;
  for (; x + 4 <= a.n; x += 4) Store(a.dst + x, Trans4(Load(a.src + x), Load(a.src2 + x), e, e2));
  Tail(PlainRowKernels().fade, a, x);
}

}  // namespace

const BlitRowKernels* Sse2RowKernels() {
  static const BlitRowKernels kernels{OpaqueRow,    ColorKeyRow, MaskRow,     TransRow, TransKeyRow,
                                      TransMaskRow, AddRow,      WeightedRow, FadeRow};
  return &kernels;
}

#else

const BlitRowKernels* Sse2RowKernels() { return nullptr; }

#endif

}  // namespace qvx
