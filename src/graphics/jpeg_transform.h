// Inverse transform and colour conversion for the JPEG decoder, in three forms that share one set of
// numbers: the fixed-point AAN transform on SSE2 lanes, the same arithmetic one sample at a time (the
// reference the vector code is tested against), and single-precision floating point.
#pragma once

#include <cstdint>

namespace qvx::jpeg {

// Zig-zag index -> position in a block stored row by row (natural order) and column by column
// (transposed order; the fixed-point transform reads its blocks this way round).
extern const uint8_t kZigzagToNatural[64];
extern const uint8_t kZigzagToTransposed[64];

// Fixed-point dequantisation: a coefficient with zig-zag index k becomes
// (value * multiplier[k] + 2048) >> kFixedMultiplierShift, i.e. value * quantisation * AAN scale in
// units of 1/4 (the transform carries two fraction bits). `quant` is in natural order.
constexpr int kFixedMultiplierShift = 12;
void BuildFixedMultipliers(const uint16_t quant[64], int32_t multiplier[64]);

// Floating-point dequantisation: quantisation * a(i) * a(j) / 8 in natural order, a(0) = 1 and
// a(k) = sqrt(2) * cos(k * pi / 16).
void BuildFloatMultipliers(const uint16_t quant[64], float multiplier[64]);

// Fixed-point transform of one dequantised block in transposed order; writes 8x8 samples, level
// shifted to 0..255 and clamped, rows `stride` bytes apart. `block` must be 16-byte aligned for the
// vector form. The two forms give identical samples.
void InverseTransformFixedPlain(const int16_t* block, uint8_t* out, int stride);
void InverseTransformFixedVector(const int16_t* block, uint8_t* out, int stride);
// The result of either fixed-point transform for a block whose only coefficient is the DC term.
void FillDcFixed(int16_t dc, uint8_t* out, int stride);

// Floating-point transform of one block of raw (not dequantised) coefficients in natural order;
// writes 8x8 samples centred on 0, rows `stride` floats apart.
void InverseTransformFloat(const int16_t* block, const float* multiplier, float* out, int stride);

// Colour conversion of one row of `count` pixels (8 or 16) into 0x00RRGGBB words. With halfChroma
// each chroma sample covers two neighbouring pixels. Fixed point: samples 0..255; the plain and
// vector forms give identical pixels. Floating point: samples centred on 0 as the float transform
// leaves them, clamped to the 8-bit range first.
void ConvertRowFixedPlain(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int count, bool halfChroma,
                          uint32_t* out);
void ConvertRowFixedVector(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int count, bool halfChroma,
                           uint32_t* out);
void ConvertRowFloat(const float* y, const float* cb, const float* cr, int count, bool halfChroma, uint32_t* out);

// The same for streams whose three components are red, green and blue (an Adobe marker with
// transform 0, or component identifiers 'R', 'G', 'B'): no colour transform, each sample is its
// channel. The halfChroma layout is the same (the second and third components sampled like chroma).
void ConvertRowRgbFixed(const uint8_t* r, const uint8_t* g, const uint8_t* b, int count, bool halfChroma,
                        uint32_t* out);
void ConvertRowRgbFloat(const float* r, const float* g, const float* b, int count, bool halfChroma, uint32_t* out);

// True when the vector forms use SSE2; otherwise they run the plain code.
bool VectorUnitAvailable();

}  // namespace qvx::jpeg
