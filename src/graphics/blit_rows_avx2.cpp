// The AVX2 row loops: eight pixels per vector. Each function is compiled for AVX2 on its own (the
// target attribute), so the rest of the program runs on any x86-64, and the set is offered only when
// the processor and the system support AVX2. The colour bytes are worked on where they lie: the even
// bytes (blue, red) and the odd ones (green, the top byte) of each 16-bit lane apart, which needs no
// unpacking. The last one to seven pixels of a row go through the SSE2 loops.
#include <cstdint>
#include <cstring>

#include "graphics/blit_rows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QVX_AVX2_ROWS 1
#include <immintrin.h>
#endif

namespace qvx {

#ifdef QVX_AVX2_ROWS
namespace {

#define QVX_AVX2 __attribute__((target("avx2")))

QVX_AVX2 inline __m256i Load8(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
QVX_AVX2 inline void Store8(uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
QVX_AVX2 inline void Copy8(const RowArgs& a, int x) { Store8(a.dst + x, Load8(a.src + x)); }

inline uint64_t LoadMask8(const uint8_t* m) {
  uint64_t v;
  std::memcpy(&v, m, 8);
  return v;
}

// Where `select` has all bits set take a, else b.
QVX_AVX2 inline __m256i Select(__m256i select, __m256i a, __m256i b) { return _mm256_blendv_epi8(b, a, select); }

QVX_AVX2 inline __m256i Set16(int v) { return _mm256_set1_epi16(static_cast<int16_t>(v)); }

// The eight mask bytes at m as weights: each pixel's byte in both 16-bit lanes of the pixel.
QVX_AVX2 inline __m256i SpreadMask8(const uint8_t* m) {
  const __m256i bytes = _mm256_set1_epi64x(static_cast<long long>(LoadMask8(m)));
  // The shuffle works within each 128-bit half, and each half holds all eight bytes: pixel k of the
  // low half takes byte k, pixel k of the high half byte 4 + k, with zero above it.
  const __m256i spread = _mm256_setr_epi8(0, -1, 0, -1, 1, -1, 1, -1, 2, -1, 2, -1, 3, -1, 3, -1,  //
                                          4, -1, 4, -1, 5, -1, 5, -1, 6, -1, 6, -1, 7, -1, 7, -1);
  return _mm256_shuffle_epi8(bytes, spread);
}

// ((S * ws) >> 8) + ((D * wd) >> 8) for each byte, with the weights (0..256, ws + wd <= 256) per
// 16-bit lane. Even bytes shifted up and odd bytes masked in place both stand as byte << 8 in their
// lane, and the high half of (byte << 8) * w is exactly (byte * w) >> 8: one multiply per product.
// The sum stays below 256, so the odd result moves back up without spilling.
QVX_AVX2 inline __m256i Blend8(__m256i s, __m256i d, __m256i ws, __m256i wd) {
  const __m256i high = Set16(0xFF00);
  const __m256i even = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_slli_epi16(s, 8), ws),
                                        _mm256_mulhi_epu16(_mm256_slli_epi16(d, 8), wd));
  const __m256i odd = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_and_si256(s, high), ws),
                                       _mm256_mulhi_epu16(_mm256_and_si256(d, high), wd));
  return _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
}

// (S * ws + D * wd) >> 8 for each byte, one rounding for the sum, with the weights (ws + wd <= 256)
// per 16-bit lane: the products of a byte stay below 65536.
QVX_AVX2 inline __m256i Trans8(__m256i s, __m256i d, __m256i ws, __m256i wd) {
  const __m256i low = Set16(0x00FF);
  const __m256i even = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, low), ws),
                                                          _mm256_mullo_epi16(_mm256_and_si256(d, low), wd)),
                                         8);
  const __m256i odd = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(s, 8), ws),
                                       _mm256_mullo_epi16(_mm256_srli_epi16(d, 8), wd));
  return _mm256_or_si256(even, _mm256_andnot_si256(low, odd));
}

// The rest of a row (fewer than eight pixels) through the SSE2 loop of the rule.
inline void Tail(RowKernel BlitRowKernels::*rule, const RowArgs& a, int done) {
  if (done >= a.n) return;
  RowArgs rest = a;
  rest.dst += done;
  rest.src += done;
  if (rest.mask != nullptr) rest.mask += done;
  if (rest.weights != nullptr) rest.weights += done;
  if (rest.src2 != nullptr) rest.src2 += done;
  rest.n = a.n - done;
  (Sse2RowKernels()->*rule)(rest);
}

// Layers of a frame stream from memory, three streams at an uneven pace: ask for the mask 512 bytes
// ahead and the pixels 256 pixels ahead, each cache line once (prefetches past the end of a row or
// a picture are harmless hints, so the addresses are formed as integers). GCC drops some
// _mm_prefetch calls inside these loops as dead code, so the instruction is written out.
inline void PrefetchAt(const void* p, uintptr_t ahead) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(p) + ahead;
  asm volatile("prefetcht0 (%0)" : : "r"(address));
}
// At x, a multiple of 16: the pixels' next line, and the mask's every fourth step.
inline void PrefetchLine(const RowArgs& a, int x, bool withMask) {
  if (withMask && (x & 63) == 0) PrefetchAt(a.mask + x, 512);
  PrefetchAt(a.src + x, 1024);
  PrefetchAt(a.dst + x, 1024);
}

QVX_AVX2 void ColorKeyRow(const RowArgs& a) {
  const __m256i key = _mm256_set1_epi32(static_cast<int>(a.key));
  int x = 0;
  for (; x + 8 <= a.n; x += 8) {
    const __m256i s = Load8(a.src + x);
    const __m256i isKey = _mm256_cmpeq_epi32(s, key);
    if (_mm256_movemask_epi8(isKey) == -1) continue;
    Store8(a.dst + x, Select(isKey, Load8(a.dst + x), s));
  }
  Tail(&BlitRowKernels::colorKey, a, x);
}

// The mask rule for eight pixels at x: the weight M, 255 raised to 256 so that the blend copies S
// exactly; M = 0 weighs D by 256 and keeps it.
QVX_AVX2 inline void Mask8(const RowArgs& a, int x) {
  __m256i m = SpreadMask8(a.mask + x);
  m = _mm256_sub_epi16(m, _mm256_cmpeq_epi16(m, Set16(255)));
  Store8(a.dst + x, Blend8(Load8(a.src + x), Load8(a.dst + x), m, _mm256_sub_epi16(Set16(256), m)));
}

QVX_AVX2 void MaskRow(const RowArgs& a) {
  const __m256i ones = _mm256_set1_epi8(-1);
  int x = 0;
  // Thirty-two pixels at a time: picture masks are mostly long runs of 0 (skipped) and 255 (copied).
  for (; x + 32 <= a.n; x += 32) {
    PrefetchLine(a, x, true);
    PrefetchLine(a, x + 16, false);
    const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a.mask + x));
    if (_mm256_testz_si256(m, m)) continue;
    if (_mm256_testc_si256(m, ones)) {
      for (int k = 0; k < 32; k += 8) Copy8(a, x + k);
      continue;
    }
    for (int k = 0; k < 32; k += 8) Mask8(a, x + k);
  }
  for (; x + 8 <= a.n; x += 8) {
    const uint64_t m8 = LoadMask8(a.mask + x);
    if (m8 == 0) continue;
    if (m8 == ~uint64_t{0}) {
      Copy8(a, x);
      continue;
    }
    Mask8(a, x);
  }
  Tail(&BlitRowKernels::mask, a, x);
}

QVX_AVX2 void TransRow(const RowArgs& a) {
  const __m256i e = Set16(static_cast<int>(a.e));
  const __m256i rest = Set16(static_cast<int>(256 - a.e));
  int x = 0;
  for (; x + 16 <= a.n; x += 16) {
    PrefetchLine(a, x, false);
    Store8(a.dst + x, Trans8(Load8(a.src + x), Load8(a.dst + x), e, rest));
    Store8(a.dst + x + 8, Trans8(Load8(a.src + x + 8), Load8(a.dst + x + 8), e, rest));
  }
  for (; x + 8 <= a.n; x += 8) Store8(a.dst + x, Trans8(Load8(a.src + x), Load8(a.dst + x), e, rest));
  Tail(&BlitRowKernels::trans, a, x);
}

QVX_AVX2 void TransKeyRow(const RowArgs& a) {
  const __m256i e = Set16(static_cast<int>(a.e));
  const __m256i rest = Set16(static_cast<int>(256 - a.e));
  const __m256i key = _mm256_set1_epi32(static_cast<int>(a.key));
  int x = 0;
  for (; x + 8 <= a.n; x += 8) {
    const __m256i s = Load8(a.src + x);
    const __m256i isKey = _mm256_cmpeq_epi32(s, key);
    if (_mm256_movemask_epi8(isKey) == -1) continue;
    const __m256i d = Load8(a.dst + x);
    Store8(a.dst + x, Select(isKey, d, Trans8(s, d, e, rest)));
  }
  Tail(&BlitRowKernels::transKey, a, x);
}

// Mask times percent for eight pixels at x. The source weight is a = (M * e) >> 8, but e itself at
// M = 255 (where (255 * e) >> 8 is one less for any e > 0); the destination weight is 255 - a, one
// more at M = 255 (256 - e, the translucent rule) and at M = 0 (256, D kept).
QVX_AVX2 inline void TransMask8(const RowArgs& a, int x, __m256i e, __m256i eGiven) {
  const __m256i m = SpreadMask8(a.mask + x);
  const __m256i full = _mm256_cmpeq_epi16(m, Set16(255));
  const __m256i clear = _mm256_cmpeq_epi16(m, _mm256_setzero_si256());
  const __m256i ws = _mm256_sub_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(m, e), 8), _mm256_and_si256(full, eGiven));
  const __m256i wd = _mm256_sub_epi16(_mm256_sub_epi16(Set16(255), ws), _mm256_or_si256(full, clear));
  Store8(a.dst + x, Trans8(Load8(a.src + x), Load8(a.dst + x), ws, wd));
}

QVX_AVX2 void TransMaskRow(const RowArgs& a) {
  const __m256i e = Set16(static_cast<int>(a.e));
  const __m256i eGiven = a.e > 0 ? _mm256_set1_epi8(-1) : _mm256_setzero_si256();
  int x = 0;
  for (; x + 32 <= a.n; x += 32) {
    PrefetchLine(a, x, true);
    PrefetchLine(a, x + 16, false);
    const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a.mask + x));
    if (_mm256_testz_si256(m, m)) continue;
    for (int k = 0; k < 32; k += 8) TransMask8(a, x + k, e, eGiven);
  }
  for (; x + 8 <= a.n; x += 8) {
    if (LoadMask8(a.mask + x) != 0) TransMask8(a, x, e, eGiven);
  }
  Tail(&BlitRowKernels::transMask, a, x);
}

QVX_AVX2 void AddRow(const RowArgs& a) {
  int x = 0;
  for (; x + 8 <= a.n; x += 8) Store8(a.dst + x, _mm256_adds_epu8(Load8(a.dst + x), Load8(a.src + x)));
  Tail(&BlitRowKernels::add, a, x);
}

// Weights of eight pixels: kWeightSkip keeps D (S weighs 0, D 256), kWeightCopy and above take S
// (S weighs 256, D 0), any other W blends with W and 255 - W.
QVX_AVX2 void WeightedRow(const RowArgs& a) {
  int x = 0;
  for (; x + 8 <= a.n; x += 8) {
    const __m128i w8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.weights + x));
    // Eight skipped pixels (transparent runs) or eight copied ones (solid runs) need no arithmetic.
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(w8, _mm_set1_epi16(-1))) == 0xFFFF) continue;
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(w8, _mm_set1_epi16(static_cast<int16_t>(kWeightCopy)))) == 0xFFFF) {
      Copy8(a, x);
      continue;
    }
    const __m256i w32 = _mm256_cvtepu16_epi32(w8);
    const __m256i w = _mm256_or_si256(w32, _mm256_slli_epi32(w32, 16));
    const __m256i skip = _mm256_cmpeq_epi16(w, _mm256_set1_epi16(-1));
    const __m256i ws = _mm256_andnot_si256(skip, _mm256_min_epu16(w, Set16(kWeightCopy)));
    const __m256i wd =
        _mm256_sub_epi16(_mm256_max_epi16(_mm256_sub_epi16(Set16(255), ws), _mm256_setzero_si256()), skip);
    Store8(a.dst + x, Blend8(Load8(a.src + x), Load8(a.dst + x), ws, wd));
  }
  Tail(&BlitRowKernels::weighted, a, x);
}

QVX_AVX2 void FadeRow(const RowArgs& a) {
  const __m256i e = Set16(static_cast<int>(a.e));
  const __m256i e2 = Set16(static_cast<int>(a.e2));
  int x = 0;
  for (; x + 8 <= a.n; x += 8) Store8(a.dst + x, Trans8(Load8(a.src + x), Load8(a.src2 + x), e, e2));
  Tail(&BlitRowKernels::fade, a, x);
}

void OpaqueRow(const RowArgs& a) { std::memcpy(a.dst, a.src, static_cast<size_t>(a.n) * 4); }

#undef QVX_AVX2

// AVX2 needs both the instructions and a system that saves the wide registers; the compiler's
// feature check asks the processor for both.
bool CanRunAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}

}  // namespace

const BlitRowKernels* Avx2RowKernels() {
  static const bool usable = CanRunAvx2() && Sse2RowKernels() != nullptr;
  static const BlitRowKernels kernels{OpaqueRow,    ColorKeyRow, MaskRow,     TransRow, TransKeyRow,
                                      TransMaskRow, AddRow,      WeightedRow, FadeRow};
  return usable ? &kernels : nullptr;
}

#else

const BlitRowKernels* Avx2RowKernels() { return nullptr; }

#endif

}  // namespace qvx
