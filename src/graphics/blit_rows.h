// Row loops shared by the blitters: each walks one row of n pixels with one pixel rule. Every rule
// has a plain reference loop and vector loops that must give the same bytes (the tests compare each
// set with the reference over random rows): SSE2 on every x86-64, AVX2 where the processor has it.
// The blitters call FastRowKernels(), which is the best set the processor runs; the plain set stays
// as the reference.
#pragma once

#include <cstdint>

namespace qvx {

// One row: n pixels of destination and source, the source's mask bytes (rules that use a mask),
// per-pixel weights (the weighted rule), a second source (the fade), the colour key and the
// weights in 256ths.
struct RowArgs {
  uint32_t* dst = nullptr;
  const uint32_t* src = nullptr;
  const uint8_t* mask = nullptr;
  const uint16_t* weights = nullptr;
  const uint32_t* src2 = nullptr;  // the second source of the fade (may be dst itself)
  int n = 0;
  uint32_t key = 0;
  uint32_t e = 0;   // 0..256
  uint32_t e2 = 0;  // the second source's weight in the fade; e + e2 <= 256
};

using RowKernel = void (*)(const RowArgs& a);

// Weights of the weighted rule beyond the plain 0..255 blend weights.
inline constexpr uint16_t kWeightCopy = 256;     // D = S
inline constexpr uint16_t kWeightSkip = 0xFFFF;  // D left

// Per colour byte, S source, D destination, M mask byte:
struct BlitRowKernels {
  RowKernel opaque;    // D = S
  RowKernel colorKey;  // D = S unless S == key
  RowKernel mask;      // M = 0: left; M = 255: D = S; else ((S * M) >> 8) + ((D * (256 - M)) >> 8)
  RowKernel trans;     // D = (S * e + D * (256 - e)) >> 8
  RowKernel transKey;  // as trans, pixels equal to key left
  // M = 0: left; M = 255: as trans; else a = (M * e) >> 8, D = (S * a + D * (255 - a)) >> 8
  RowKernel transMask;
  RowKernel add;  // D = min(255, D + S)
  // W = weights[x]: kWeightSkip left, kWeightCopy D = S, else ((S * W) >> 8) + ((D * (255 - W)) >> 8)
  RowKernel weighted;
  // T = src2: D = (S * e + T * e2) >> 8
  RowKernel fade;
};

// The sets of row loops, slowest first.
enum class RowKernelSet { kPlain, kSse2, kAvx2 };
inline constexpr RowKernelSet kRowKernelSets[] = {RowKernelSet::kPlain, RowKernelSet::kSse2, RowKernelSet::kAvx2};
const char* RowKernelSetName(RowKernelSet set);  // "plain", "sse2", "avx2"

const BlitRowKernels& PlainRowKernels();
// The SSE2 loops; null when the build is not for a processor with SSE2.
const BlitRowKernels* Sse2RowKernels();
// The AVX2 loops; null when the build has none or the processor (or the system) cannot run them.
const BlitRowKernels* Avx2RowKernels();
// A set's loops, or null when they cannot run here.
const BlitRowKernels* RowKernelsOf(RowKernelSet set);

// The loops the blitters use: the best set the processor runs, unless SelectRowKernels chose another.
const BlitRowKernels& FastRowKernels();
RowKernelSet ActiveRowKernelSet();
// Makes FastRowKernels() the given set (benchmarks and tests compare the sets through the blitters);
// false, and nothing changes, when the set cannot run here.
bool SelectRowKernels(RowKernelSet set);
// The best set the processor runs.
RowKernelSet BestRowKernelSet();
// True when FastRowKernels() are vector loops.
bool HasVectorRowKernels();

// A percentage in 256ths: percent * 256 / 100 with integer division, the percentage first held to
// 0..100 so that no weight is ever negative or above 256.
inline uint32_t PercentTo256(int percent) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  return static_cast<uint32_t>(percent) * 256 / 100;
}

}  // namespace qvx
