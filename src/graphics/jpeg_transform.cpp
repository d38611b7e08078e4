/*
 * Turns dequantised coefficient blocks into 8-bit samples, and component samples into 0x00RRGGBB
 * pixels. On the fixed-point path, BuildFixedMultipliers folds the AAN scale into dequantisation,
 * so Aan1d can run directly on the stored block. The same Aan1d template runs on one int16 lane or
 * on eight SSE2 lanes with the same wrap-around, which is why the plain and vector forms match.
 * The float path keeps raw coefficients and multiplies them by BuildFloatMultipliers' table inside
 * InverseTransformFloat. Colour conversion is split the same way: high-half 16-bit products for
 * fixed point, and clamping with direct rounding for float.
 */
#include "graphics/jpeg_transform.h"

#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qvx::jpeg {

namespace {

// Scale factors of the AAN transform in 1/16384 units: 16384 * a(k), a(0) = 1,
// a(k) = sqrt(2) * cos(k * pi / 16).
constexpr int32_t kAanScale[8] = {16384, 22725, 21407, 19266, 16384, 12873, 8867, 4520};

// Transform constants in 1/16384 units. 2.613125930 does not fit a 16-bit lane and is applied as
// 0.613125930 plus two.
constexpr int16_t kFix1_414 = 23170;  // 1.414213562
constexpr int16_t kFix1_847 = 30274;  // 1.847759065
constexpr int16_t kFix1_082 = 17734;  // 1.082392200
constexpr int16_t kFix0_613 = 10045;  // 2.613125930 - 2

// Colour conversion: chroma enters as (C - 128) * 8, so the high half of the product with these
// constants is twice the colour term; halving with rounding gives the term rounded to nearest.
constexpr int16_t kCrToR = 22970;   // 1.402 * 2 * 8192
constexpr int16_t kCbToG = -5638;   // -0.344136 * 2 * 8192
constexpr int16_t kCrToG = -11700;  // -0.714136 * 2 * 8192
constexpr int16_t kCbToB = 29032;   // 1.772 * 2 * 8192

// One 16-bit lane, with the wrap-around of the vector instructions.
struct ScalarLanes {
  using V = int16_t;
  // Casting back to int16_t wraps like _mm_add_epi16.
  static V Add(V a, V b) { return static_cast<int16_t>(a + b); }
  static V Sub(V a, V b) { return static_cast<int16_t>(a - b); }
  // x * c / 16384: the lane is shifted up by two, then the high half of the 32-bit product is kept.
  static V Mul(V x, int16_t c) {
    // The shift is done through uint16_t so negative lanes wrap like _mm_slli_epi16. Example: x
    // 100 and c 23170 give 400 * 23170 >> 16 = 141, close to 100 * 1.414.
    const auto shifted = static_cast<int16_t>(static_cast<uint16_t>(x) << 2);
    return static_cast<int16_t>((int32_t{shifted} * c) >> 16);
  }
};

#if defined(__SSE2__)
struct VectorLanes {
  using V = __m128i;
  static V Add(V a, V b) { return _mm_add_epi16(a, b); }
  static V Sub(V a, V b) { return _mm_sub_epi16(a, b); }
  // _mm_mulhi_epi16 keeps the high 16 bits of each 32-bit product, matching the scalar Mul.
  static V Mul(V x, int16_t c) { return _mm_mulhi_epi16(_mm_slli_epi16(x, 2), _mm_set1_epi16(c)); }
};
#endif

// One-dimensional AAN inverse transform over v[0..7] (the factorisation of the IJG fast integer
// transform). With two fraction bits in the input, the second pass leaves samples times 32.
template <class L>
inline void Aan1d(typename L::V* v) {
  using V = typename L::V;
  const V tmp10 = L::Add(v[0], v[4]);
  const V tmp11 = L::Sub(v[0], v[4]);
  const V tmp13 = L::Add(v[2], v[6]);
  const V tmp12 = L::Sub(L::Mul(L::Sub(v[2], v[6]), kFix1_414), tmp13);
  const V even0 = L::Add(tmp10, tmp13);
  const V even3 = L::Sub(tmp10, tmp13);
  const V even1 = L::Add(tmp11, tmp12);
  const V even2 = L::Sub(tmp11, tmp12);

  const V z13 = L::Add(v[5], v[3]);
  const V z10 = L::Sub(v[5], v[3]);
  const V z11 = L::Add(v[1], v[7]);
  const V z12 = L::Sub(v[1], v[7]);
  const V odd7 = L::Add(z11, z13);
  const V odd11 = L::Mul(L::Sub(z11, z13), kFix1_414);
  const V z5 = L::Mul(L::Add(z10, z12), kFix1_847);
  // odd10 here is the negative of the float version's odd10, so odd4 adds odd5 below and the
  // outputs for positions 3 and 4 swap their signs.
  const V odd10 = L::Sub(L::Mul(z12, kFix1_082), z5);
  // z10 * 2.613 is computed as z10 * 0.613 plus z10 + z10, because 2.613 in 1/16384 units
  // overflows int16.
  const V odd12 = L::Sub(z5, L::Add(L::Mul(z10, kFix0_613), L::Add(z10, z10)));
  const V odd6 = L::Sub(odd12, odd7);
  const V odd5 = L::Sub(odd11, odd6);
  const V odd4 = L::Add(odd10, odd5);

  v[0] = L::Add(even0, odd7);
  v[7] = L::Sub(even0, odd7);
  v[1] = L::Add(even1, odd6);
  v[6] = L::Sub(even1, odd6);
  v[2] = L::Add(even2, odd5);
  v[5] = L::Sub(even2, odd5);
  v[4] = L::Add(even3, odd4);
  v[3] = L::Sub(even3, odd4);
}

// Samples * 32 -> rounded sample, level shifted (before clamping).
inline int16_t DescaleFixed(int16_t v) {
  // Adding 16 before the shift by 5 rounds half up. Example: -4096 (sample -128 times 32) gives
  // -4080 >> 5 = -128, and adding 128 gives 0. The sum wraps in 16 bits like the vector add.
  const auto rounded = static_cast<int16_t>(v + 16);
  return static_cast<int16_t>((rounded >> 5) + 128);
}

inline uint8_t ClampToByte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// The high half of the 32-bit product matches _mm_mulhi_epi16.
inline int16_t MulHigh(int16_t a, int16_t b) { return static_cast<int16_t>((int32_t{a} * b) >> 16); }

inline uint32_t ConvertPixelFixed(uint8_t y, uint8_t cb, uint8_t cr) {
  // The values range from -1024 to 1016, well within int16.
  const auto cb8 = static_cast<int16_t>((cb - 128) * 8);
  const auto cr8 = static_cast<int16_t>((cr - 128) * 8);
  // Example: cr 255 gives cr8 1016, and 1016 * 22970 >> 16 = 356. Then (356 + 1) >> 1 = 178, which
  // matches 1.402 * 127 = 178.05.
  const int r = (MulHigh(cr8, kCrToR) + 1) >> 1;
  const int g = (MulHigh(cb8, kCbToG) + MulHigh(cr8, kCrToG) + 1) >> 1;
  const int b = (MulHigh(cb8, kCbToB) + 1) >> 1;
  return static_cast<uint32_t>(ClampToByte(y + r)) << 16 | static_cast<uint32_t>(ClampToByte(y + g)) << 8 |
         ClampToByte(y + b);
}

inline void Aan1dFloat(float* v) {
  const float tmp10 = v[0] + v[4];
  const float tmp11 = v[0] - v[4];
  const float tmp13 = v[2] + v[6];
  const float tmp12 = (v[2] - v[6]) * 1.414213562f - tmp13;
  const float even0 = tmp10 + tmp13;
  const float even3 = tmp10 - tmp13;
  const float even1 = tmp11 + tmp12;
  const float even2 = tmp11 - tmp12;

  const float z13 = v[5] + v[3];
  const float z10 = v[5] - v[3];
  const float z11 = v[1] + v[7];
  const float z12 = v[1] - v[7];
  const float odd7 = z11 + z13;
  const float odd11 = (z11 - z13) * 1.414213562f;
  const float z5 = (z10 + z12) * 1.847759065f;
  const float odd10 = z5 - z12 * 1.082392200f;
  // Floats need no split constant here, so odd10 and odd4 keep their plain signs.
  const float odd12 = z5 - z10 * 2.613125930f;
  const float odd6 = odd12 - odd7;
  const float odd5 = odd11 - odd6;
  const float odd4 = odd10 - odd5;

  v[0] = even0 + odd7;
  v[7] = even0 - odd7;
  v[1] = even1 + odd6;
  v[6] = even1 - odd6;
  v[2] = even2 + odd5;
  v[5] = even2 - odd5;
  v[3] = even3 + odd4;
  v[4] = even3 - odd4;
}

inline float ClampFloat(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

inline int ClampInt(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

#if defined(__SSE2__)
// Three interleaving stages (16-, 32- and 64-bit) leave row j holding what was column j.
inline void Transpose8x8(__m128i* r) {
  const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]);
  const __m128i a1 = _mm_unpackhi_epi16(r[0], r[1]);
  const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]);
  const __m128i a3 = _mm_unpackhi_epi16(r[2], r[3]);
  const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]);
  const __m128i a5 = _mm_unpackhi_epi16(r[4], r[5]);
  const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]);
  const __m128i a7 = _mm_unpackhi_epi16(r[6], r[7]);
  const __m128i b0 = _mm_unpacklo_epi32(a0, a2);
  const __m128i b1 = _mm_unpackhi_epi32(a0, a2);
  const __m128i b2 = _mm_unpacklo_epi32(a1, a3);
  const __m128i b3 = _mm_unpackhi_epi32(a1, a3);
  const __m128i b4 = _mm_unpacklo_epi32(a4, a6);
  const __m128i b5 = _mm_unpackhi_epi32(a4, a6);
  const __m128i b6 = _mm_unpacklo_epi32(a5, a7);
  const __m128i b7 = _mm_unpackhi_epi32(a5, a7);
  r[0] = _mm_unpacklo_epi64(b0, b4);
  r[1] = _mm_unpackhi_epi64(b0, b4);
  r[2] = _mm_unpacklo_epi64(b1, b5);
  r[3] = _mm_unpackhi_epi64(b1, b5);
  r[4] = _mm_unpacklo_epi64(b2, b6);
  r[5] = _mm_unpackhi_epi64(b2, b6);
  r[6] = _mm_unpacklo_epi64(b3, b7);
  r[7] = _mm_unpackhi_epi64(b3, b7);
}

// Eight pixels from the low eight bytes of y, cb and cr.
inline void Convert8(__m128i y8, __m128i cb8, __m128i cr8, uint32_t* out) {
  // Each lane follows ConvertPixelFixed step for step. _mm_packus_epi16 clamps to 0..255 as
  // ClampToByte does.
  const __m128i zero = _mm_setzero_si128();
  const __m128i center = _mm_set1_epi16(128);
  const __m128i one = _mm_set1_epi16(1);
  const __m128i y = _mm_unpacklo_epi8(y8, zero);
  const __m128i cb = _mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(cb8, zero), center), 3);
  const __m128i cr = _mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(cr8, zero), center), 3);
  const __m128i r = _mm_srai_epi16(_mm_add_epi16(_mm_mulhi_epi16(cr, _mm_set1_epi16(kCrToR)), one), 1);
  const __m128i g = _mm_srai_epi16(
      _mm_add_epi16(
          _mm_add_epi16(_mm_mulhi_epi16(cb, _mm_set1_epi16(kCbToG)), _mm_mulhi_epi16(cr, _mm_set1_epi16(kCrToG))), one),
      1);
  const __m128i b = _mm_srai_epi16(_mm_add_epi16(_mm_mulhi_epi16(cb, _mm_set1_epi16(kCbToB)), one), 1);
  const __m128i red = _mm_packus_epi16(_mm_add_epi16(y, r), zero);
  const __m128i green = _mm_packus_epi16(_mm_add_epi16(y, g), zero);
  const __m128i blue = _mm_packus_epi16(_mm_add_epi16(y, b), zero);
  // Bytes are interleaved as blue, green, red, zero, so each little-endian 32-bit word reads
  // 0x00RRGGBB.
  const __m128i blueGreen = _mm_unpacklo_epi8(blue, green);
  const __m128i redZero = _mm_unpacklo_epi8(red, zero);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(blueGreen, redZero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(blueGreen, redZero));
}
#endif

}  // namespace

const uint8_t kZigzagToNatural[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// The same order with rows and columns swapped: natural position n = 8 * row + column goes to
// 8 * column + row.
const uint8_t kZigzagToTransposed[64] = {
    0,  8,  1,  2,  9,  16, 24, 17, 10, 3,  4,  11, 18, 25, 32, 40, 33, 26, 19, 12, 5,  6,
    13, 20, 27, 34, 41, 48, 56, 49, 42, 35, 28, 21, 14, 7,  15, 22, 29, 36, 43, 50, 57, 58,
    51, 44, 37, 30, 23, 31, 38, 45, 52, 59, 60, 53, 46, 39, 47, 54, 61, 62, 55, 63,
};

// quant is read in natural order but multiplier is written in zig-zag order, matching the index k
// the entropy decoder places by.
void BuildFixedMultipliers(const uint16_t quant[64], int32_t multiplier[64]) {
  for (int k = 0; k < 64; ++k) {
    const int n = kZigzagToNatural[k];
    // This is a(row) * a(column) * 16384 rounded. With shift 12 the result keeps a factor of 4.
    // Example: n 0 gives scale 16384, and value 10 with quant 16 gives 10 * 16 * 16384 >> 12 = 640
    // = 160 * 4.
    const int32_t scale = (kAanScale[n / 8] * kAanScale[n % 8] + 8192) >> 14;
    multiplier[k] = static_cast<int32_t>(quant[n]) * scale;  // at most 65535 * 31520 < 2^31
  }
}

void BuildFloatMultipliers(const uint16_t quant[64], float multiplier[64]) {
  double a[8];
  a[0] = 1.0;
  for (int k = 1; k < 8; ++k) a[k] = std::sqrt(2.0) * std::cos(k * std::numbers::pi / 16.0);
  for (int n = 0; n < 64; ++n) {
    // Dividing by 8 folds in the normalisation of the two 1-D passes, so the float output needs no
    // later descaling. This table is indexed in natural order.
    multiplier[n] = static_cast<float>(quant[n] * a[n / 8] * a[n % 8] / 8.0);
  }
}

void InverseTransformFixedPlain(const int16_t* block, uint8_t* out, int stride) {
  int16_t pass[64];
  int16_t v[8];
  // First pass: along each stored row (horizontal frequencies, as the block is transposed).
  for (int lane = 0; lane < 8; ++lane) {
    // The block is stored transposed, so this gathers natural row `lane` across its columns j and
    // transforms horizontally.
    for (int j = 0; j < 8; ++j) v[j] = block[j * 8 + lane];
    Aan1d<ScalarLanes>(v);
    for (int x = 0; x < 8; ++x) pass[x * 8 + lane] = v[x];
  }
  // Second pass: vertical, one column of output at a time.
  for (int x = 0; x < 8; ++x) {
    // pass[x * 8 + i] holds column x at vertical frequency i.
    for (int i = 0; i < 8; ++i) v[i] = pass[x * 8 + i];
    Aan1d<ScalarLanes>(v);
    for (int y = 0; y < 8; ++y) out[y * stride + x] = ClampToByte(DescaleFixed(v[y]));
  }
}

void InverseTransformFixedVector(const int16_t* block, uint8_t* out, int stride) {
#if defined(__SSE2__)
  __m128i r[8];
  // The aligned load needs `block` on a 16-byte boundary. Each register holds one stored row, so
  // lane i is natural row i.
  for (int j = 0; j < 8; ++j) r[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(block + j * 8));
  // Each lane is transformed across the registers, which is the horizontal pass for its row.
  // Transposing then lets the vertical pass leave output row y in r[y], with no transpose back.
  Aan1d<VectorLanes>(r);
  Transpose8x8(r);
  Aan1d<VectorLanes>(r);
  const __m128i rounding = _mm_set1_epi16(16);
  const __m128i center = _mm_set1_epi16(128);
  for (int y = 0; y < 8; y += 2) {
    // This uses the same rounding and level shift as DescaleFixed. The pack clamps to 0..255.
    const __m128i a = _mm_add_epi16(_mm_srai_epi16(_mm_add_epi16(r[y], rounding), 5), center);
    const __m128i b = _mm_add_epi16(_mm_srai_epi16(_mm_add_epi16(r[y + 1], rounding), 5), center);
    const __m128i packed = _mm_packus_epi16(a, b);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + y * stride), packed);
    // Shifting right by eight bytes brings the second packed row into the low half for the 64-bit
    // store.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (y + 1) * stride), _mm_srli_si128(packed, 8));
  }
#else
  InverseTransformFixedPlain(block, out, stride);
#endif
}

void FillDcFixed(int16_t dc, uint8_t* out, int stride) {
  // With only v[0] nonzero, every even and odd term except tmp10 and tmp11 is 0, so both passes
  // copy v[0] to all eight outputs.
  const uint8_t value = ClampToByte(DescaleFixed(dc));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) out[y * stride + x] = value;
  }
}

void InverseTransformFloat(const int16_t* block, const float* multiplier, float* out, int stride) {
  float pass[64];
  float v[8];
  for (int row = 0; row < 8; ++row) {
    // Both the block and the multipliers are in natural order, so one index serves both.
    for (int c = 0; c < 8; ++c) v[c] = block[row * 8 + c] * multiplier[row * 8 + c];
    Aan1dFloat(v);
    for (int c = 0; c < 8; ++c) pass[row * 8 + c] = v[c];
  }
  for (int c = 0; c < 8; ++c) {
    for (int row = 0; row < 8; ++row) v[row] = pass[row * 8 + c];
    Aan1dFloat(v);
    for (int row = 0; row < 8; ++row) out[row * stride + c] = v[row];
  }
}

void ConvertRowFixedPlain(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int count, bool halfChroma,
                          uint32_t* out) {
  for (int i = 0; i < count; ++i) {
    // Each chroma sample serves two pixels. For example, pixels 6 and 7 both read chroma 3.
    const int c = halfChroma ? i >> 1 : i;
    out[i] = ConvertPixelFixed(y[i], cb[c], cr[c]);
  }
}

void ConvertRowFixedVector(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int count, bool halfChroma,
                           uint32_t* out) {
#if defined(__SSE2__)
  if (halfChroma) {
    // Each step converts 16 pixels from 16 luma bytes and 8 bytes of each chroma component.
    for (int i = 0; i < count; i += 16) {
      const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i));
      const __m128i blue = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + i / 2));
      const __m128i red = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + i / 2));
      // Unpacking a register with itself doubles each chroma byte, so neighbouring pixels share
      // it.
      const __m128i blueWide = _mm_unpacklo_epi8(blue, blue);
      const __m128i redWide = _mm_unpacklo_epi8(red, red);
      Convert8(luma, blueWide, redWide, out + i);
      Convert8(_mm_srli_si128(luma, 8), _mm_srli_si128(blueWide, 8), _mm_srli_si128(redWide, 8), out + i + 8);
    }
    return;
  }
  for (int i = 0; i < count; i += 8) {
    Convert8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + i)),
             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + i)),
             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + i)), out + i);
  }
#else
  ConvertRowFixedPlain(y, cb, cr, count, halfChroma, out);
#endif
}

void ConvertRowFloat(const float* y, const float* cb, const float* cr, int count, bool halfChroma, uint32_t* out) {
  for (int i = 0; i < count; ++i) {
    const int c = halfChroma ? i >> 1 : i;
    // Samples are clamped to the 8-bit range before conversion, as a decoder must.
    const float luma = ClampFloat(y[i] + 128.0f, 0.0f, 255.0f);
    const float blue = ClampFloat(cb[c], -128.0f, 127.0f);
    const float red = ClampFloat(cr[c], -128.0f, 127.0f);
    // Adding 0.5 before truncation rounds positive sums to nearest. Negative sums clamp to 0
    // either way.
    const int r = static_cast<int>(luma + 1.402f * red + 0.5f);
    const int g = static_cast<int>(luma - 0.344136f * blue - 0.714136f * red + 0.5f);
    const int b = static_cast<int>(luma + 1.772f * blue + 0.5f);
    out[i] = static_cast<uint32_t>(ClampInt(r)) << 16 | static_cast<uint32_t>(ClampInt(g)) << 8 |
             static_cast<uint32_t>(ClampInt(b));
  }
}

void ConvertRowRgbFixed(const uint8_t* r, const uint8_t* g, const uint8_t* b, int count, bool halfChroma,
                        uint32_t* out) {
  for (int i = 0; i < count; ++i) {
    const int c = halfChroma ? i >> 1 : i;
    out[i] = static_cast<uint32_t>(r[i]) << 16 | static_cast<uint32_t>(g[c]) << 8 | static_cast<uint32_t>(b[c]);
  }
}

void ConvertRowRgbFloat(const float* r, const float* g, const float* b, int count, bool halfChroma, uint32_t* out) {
  auto channel = [](float sample) {
    // The sample is level shifted by 128, clamped, then rounded by adding 0.5 and truncating.
    return static_cast<uint32_t>(static_cast<int>(ClampFloat(sample + 128.0f, 0.0f, 255.0f) + 0.5f));
  };
  for (int i = 0; i < count; ++i) {
    const int c = halfChroma ? i >> 1 : i;
    out[i] = channel(r[i]) << 16 | channel(g[c]) << 8 | channel(b[c]);
  }
}

bool VectorUnitAvailable() {
#if defined(__SSE2__)
  // Chosen at compile time from whether SSE2 is enabled.
  return true;
#else
  return false;
#endif
}

}  // namespace qvx::jpeg
