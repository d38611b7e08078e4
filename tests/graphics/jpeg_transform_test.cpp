/*
 * Checks the decoder's inverse transforms, colour conversion and Huffman block decoding against
 * double-precision formulas and against each other. Random 8x8 pictures go through an exact
 * forward DCT and quantisation to give realistic coefficient blocks. PlaceFixed then stores them
 * with fixed-point multipliers in the zig-zag-to-transposed layout that the fixed transforms read.
 * The vector transform and vector colour conversion must equal the plain ones byte for byte, and
 * the plain ones must stay within one level of the exact results. The Huffman tests check the
 * code-space limits of a table and that block decoding stops at the end of its data.
 */
#include "graphics/jpeg_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "graphics/jpeg_huffman.h"

namespace qvx::jpeg {
namespace {

// Exact inverse DCT of T.81 A.3.3 in double precision, natural order in, level-shifted samples out.
void ReferenceInverseDct(const double* coefficients, double* samples) {
  // Each output sample sums all 64 basis functions, 4096 products per block, so this is a
  // yardstick and not a model of the decoder's arithmetic.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      double sum = 0;
      for (int v = 0; v < 8; ++v) {
        for (int u = 0; u < 8; ++u) {
          // Only the DC row and column carry 1/sqrt(2); with the division by 4 below this gives
          // the orthonormal scaling.
          const double cu = u == 0 ? 1 / std::sqrt(2.0) : 1;
          const double cv = v == 0 ? 1 / std::sqrt(2.0) : 1;
          sum += cu * cv * coefficients[v * 8 + u] * std::cos((2 * x + 1) * u * std::numbers::pi / 16) *
                 std::cos((2 * y + 1) * v * std::numbers::pi / 16);
        }
      }
      // The division by 4 completes the scaling and adding 128 undoes the level shift; the result
      // is neither rounded nor clamped, so callers do both.
      samples[y * 8 + x] = sum / 4 + 128;
    }
  }
}

// Forward DCT with the same scaling, used only to make test coefficients: a flat block of 136
// gives a sum of 8 * 64 = 512, and DC = 0.5 * 512 / 4 = 64 with every other coefficient 0.
void ForwardDct(const double* samples, double* coefficients) {
  for (int v = 0; v < 8; ++v) {
    for (int u = 0; u < 8; ++u) {
      double sum = 0;
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          sum += (samples[y * 8 + x] - 128) * std::cos((2 * x + 1) * u * std::numbers::pi / 16) *
                 std::cos((2 * y + 1) * v * std::numbers::pi / 16);
        }
      }
      const double cu = u == 0 ? 1 / std::sqrt(2.0) : 1;
      const double cv = v == 0 ? 1 / std::sqrt(2.0) : 1;
      // cu and cv are applied after the sum, mirroring the inverse.
      coefficients[v * 8 + u] = cu * cv * sum / 4;
    }
  }
}

// A block of quantised coefficients as a decoder meets them: a random smooth-plus-texture 8x8
// picture, transformed and quantised with step `q`.
std::vector<int> QuantisedBlock(std::mt19937& random, int q) {
  double samples[64];
  std::uniform_int_distribution<int> base(0, 255);
  std::uniform_int_distribution<int> detail(-40, 40);
  const int a = base(random);
  const int b = base(random);
  for (int i = 0; i < 64; ++i) {
    // Columns ramp from a at column 0 to b at column 7 by integer division, plus noise of up to 40
    // either way, then clamp to 0..255; with a = 0 and b = 70, column 3 gets 30 before noise.
    samples[i] = std::clamp(a + (b - a) * (i % 8) / 7 + detail(random), 0, 255);
  }
  double coefficients[64];
  ForwardDct(samples, coefficients);
  std::vector<int> quantised(64);
  // Each coefficient is divided by q and rounded to the nearest integer, halves away from zero, as
  // quantisation does.
  for (int i = 0; i < 64; ++i) quantised[static_cast<size_t>(i)] = static_cast<int>(std::lround(coefficients[i] / q));
  return quantised;
}

// Places quantised natural-order coefficients as the entropy decoder would for the fixed path.
void PlaceFixed(const std::vector<int>& natural, const int32_t* multipliers, int16_t* block) {
  for (int k = 0; k < 64; ++k) {
    // The multiplier is read by zig-zag position k while the coefficient is fetched by its natural
    // index; the product is widened to 64 bits so large values cannot overflow.
    const int64_t scaled = int64_t{natural[kZigzagToNatural[k]]} * multipliers[k];
    // 2048 is added before the shift by kFixedMultiplierShift, and the result lands in transposed
    // order, the layout the fixed transforms take.
    block[kZigzagToTransposed[k]] = static_cast<int16_t>((scaled + 2048) >> kFixedMultiplierShift);
  }
}

TEST(JpegTransformTest, TransposedOrderIsTheNaturalOrderWithRowsAndColumnsSwapped) {
  for (int k = 0; k < 64; ++k) {
    const int n = kZigzagToNatural[k];
    // For natural index 1 (row 0, column 1) the transposed position is 1 * 8 + 0 = 8.
    EXPECT_EQ(kZigzagToTransposed[k], (n % 8) * 8 + n / 8);
  }
}

TEST(JpegTransformTest, FixedTransformStaysWithinOneLevelOfTheExactOne) {
  std::mt19937 random(11);
  // Steps 1 to 16 cover fine and coarse quantisation; one random stream runs through all of them.
  for (int q : {1, 2, 4, 8, 16}) {
    const std::vector<uint16_t> quant(64, static_cast<uint16_t>(q));
    int32_t multipliers[64];
    BuildFixedMultipliers(quant.data(), multipliers);
    int worst = 0;
    for (int trial = 0; trial < 300; ++trial) {
      const std::vector<int> coefficients = QuantisedBlock(random, q);
      double dequantised[64];
      // The exact path sees the dequantised values coefficient * q, while the fixed path gets the
      // raw coefficients through PlaceFixed and its multipliers.
      for (int i = 0; i < 64; ++i) dequantised[i] = coefficients[static_cast<size_t>(i)] * q;
      double exact[64];
      ReferenceInverseDct(dequantised, exact);
      alignas(16) int16_t block[64] = {};
      PlaceFixed(coefficients, multipliers, block);
      uint8_t samples[64];
      InverseTransformFixedPlain(block, samples, 8);
      for (int i = 0; i < 64; ++i) {
        // Rounded and clamped to 0..255, as the fixed transform's output is.
        const int expected = std::clamp(static_cast<int>(std::lround(exact[i])), 0, 255);
        worst = std::max(worst, std::abs(samples[i] - expected));
      }
    }
    // This is the worst difference over 300 blocks for the step, so a single bad sample fails it.
    EXPECT_LE(worst, 1) << "quantisation step " << q;
  }
}

TEST(JpegTransformTest, FloatTransformMatchesTheExactOne) {
  std::mt19937 random(12);
  const std::vector<uint16_t> quant(64, 3);
  float multipliers[64];
  // The block below holds undequantised coefficients in natural order, so InverseTransformFloat
  // must apply these multipliers itself.
  BuildFloatMultipliers(quant.data(), multipliers);
  for (int trial = 0; trial < 200; ++trial) {
    const std::vector<int> coefficients = QuantisedBlock(random, 3);
    double dequantised[64];
    int16_t block[64];
    for (int i = 0; i < 64; ++i) {
      dequantised[i] = coefficients[static_cast<size_t>(i)] * 3;
      block[i] = static_cast<int16_t>(coefficients[static_cast<size_t>(i)]);
    }
    double exact[64];
    ReferenceInverseDct(dequantised, exact);
    float samples[64];
    InverseTransformFloat(block, multipliers, samples, 8);
    // The float output is not level-shifted, hence the 128 added here; 0.01 leaves room only for
    // float rounding.
    for (int i = 0; i < 64; ++i) ASSERT_NEAR(samples[i] + 128, exact[i], 0.01);
  }
}

TEST(JpegTransformTest, VectorTransformGivesTheSameSamplesAsThePlainOne) {
  std::mt19937 random(13);
  // Realistic blocks, sparse blocks and blocks of any 16-bit values (where the lanes wrap).
  for (int trial = 0; trial < 3000; ++trial) {
    alignas(16) int16_t block[64] = {};
    // trial % 3 picks the kind, so each kind gets 1000 blocks; kind 0 also varies the step from 1
    // to 20.
    const int kind = trial % 3;
    if (kind == 0) {
      const std::vector<uint16_t> quant(64, static_cast<uint16_t>(1 + trial % 20));
      int32_t multipliers[64];
      BuildFixedMultipliers(quant.data(), multipliers);
      PlaceFixed(QuantisedBlock(random, 1 + trial % 20), multipliers, block);
    } else if (kind == 1) {
      std::uniform_int_distribution<int> position(0, 63);
      std::uniform_int_distribution<int> value(-2000, 2000);
      for (int i = 0; i < 4; ++i) block[position(random)] = static_cast<int16_t>(value(random));
    } else {
      std::uniform_int_distribution<int> value(-32768, 32767);
      for (int16_t& c : block) c = static_cast<int16_t>(value(random));
    }
    uint8_t plain[8 * 11];
    uint8_t vector[8 * 11];
    // Rows of 11 bytes leave three gap bytes after each 8-sample row; both buffers start with the
    // same fill, so the whole-buffer compare also requires both transforms to leave those gaps
    // alike.
    std::memset(plain, 0x5A, sizeof(plain));
    std::memset(vector, 0x5A, sizeof(vector));
    InverseTransformFixedPlain(block, plain, 11);
    InverseTransformFixedVector(block, vector, 11);
    ASSERT_EQ(std::memcmp(plain, vector, sizeof(plain)), 0) << "trial " << trial;
  }
}

TEST(JpegTransformTest, DcFillEqualsTheFullTransformOfADcOnlyBlock) {
  for (int dc = -32768; dc <= 32767; dc += 7) {
    alignas(16) int16_t block[64] = {};
    block[0] = static_cast<int16_t>(dc);
    uint8_t full[64];
    uint8_t fill[64];
    InverseTransformFixedPlain(block, full, 8);
    // FillDcFixed sees only the DC value, yet must reproduce the full transform's rounding and
    // clamping for every DC tried, including values near both ends of the 16-bit range.
    FillDcFixed(static_cast<int16_t>(dc), fill, 8);
    ASSERT_EQ(std::memcmp(full, fill, sizeof(full)), 0) << "dc " << dc;
  }
}

TEST(JpegTransformTest, VectorColourConversionGivesTheSamePixelsAsThePlainOne) {
  std::mt19937 random(14);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int trial = 0; trial < 4000; ++trial) {
    uint8_t y[16], cb[16], cr[16];
    for (int i = 0; i < 16; ++i) {
      // Mostly random, with runs of the extremes where clamping happens.
      const bool extreme = trial % 4 == 0;
      y[i] = static_cast<uint8_t>(extreme ? (byte(random) & 1) * 255 : byte(random));
      cb[i] = static_cast<uint8_t>(extreme ? (byte(random) & 1) * 255 : byte(random));
      cr[i] = static_cast<uint8_t>(byte(random));
    }
    const bool halfChroma = trial % 2 == 1;
    // Odd trials use half chroma with 16 pixels; even trials use 16 pixels when the trial is a
    // multiple of 3 and 8 otherwise, e.g. trial 0 gives 16, trial 2 gives 8, trial 6 gives 16.
    const int count = halfChroma || trial % 3 == 0 ? 16 : 8;
    uint32_t plain[16] = {};
    // The compare covers all 16 entries, so with a count of 8 both conversions must leave the
    // unused zeroed entries alike.
    uint32_t vector[16] = {};
    ConvertRowFixedPlain(y, cb, cr, count, halfChroma, plain);
    ConvertRowFixedVector(y, cb, cr, count, halfChroma, vector);
    ASSERT_EQ(std::memcmp(plain, vector, sizeof(plain)), 0) << "trial " << trial;
  }
}

TEST(JpegTransformTest, FixedColourConversionIsWithinOneOfTheExactFormula) {
  int worst = 0;
  // Steps of 3 and 5 give 86 * 52 * 52 combinations; only the first of the eight pixels is set and
  // checked.
  for (int y = 0; y < 256; y += 3) {
    for (int cb = 0; cb < 256; cb += 5) {
      for (int cr = 0; cr < 256; cr += 5) {
        const uint8_t yy[8] = {static_cast<uint8_t>(y)};
        const uint8_t bb[8] = {static_cast<uint8_t>(cb)};
        const uint8_t rr[8] = {static_cast<uint8_t>(cr)};
        uint32_t pixel[8];
        ConvertRowFixedPlain(yy, bb, rr, 8, false, pixel);
        // JFIF YCbCr to RGB in double precision, the reference the fixed-point result must stay
        // within one of.
        const double r = y + 1.402 * (cr - 128);
        const double g = y - 0.344136 * (cb - 128) - 0.714136 * (cr - 128);
        const double b = y + 1.772 * (cb - 128);
        const int expected[3] = {std::clamp(static_cast<int>(std::lround(r)), 0, 255),
                                 std::clamp(static_cast<int>(std::lround(g)), 0, 255),
                                 std::clamp(static_cast<int>(std::lround(b)), 0, 255)};
        const int got[3] = {static_cast<int>(pixel[0] >> 16 & 0xFF), static_cast<int>(pixel[0] >> 8 & 0xFF),
                            static_cast<int>(pixel[0] & 0xFF)};
        // The top byte of each 0x00RRGGBB pixel must be zero.
        ASSERT_EQ(pixel[0] >> 24, 0u);
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(got[c] - expected[c]));
      }
    }
  }
  EXPECT_LE(worst, 1);
}

TEST(JpegTransformTest, HalfChromaCoversTwoNeighbouringPixels) {
  uint8_t y[16], cb[8], cr[8];
  for (int i = 0; i < 16; ++i) y[i] = 128;
  for (int i = 0; i < 8; ++i) {
    cb[i] = static_cast<uint8_t>(i * 30);
    cr[i] = static_cast<uint8_t>(255 - i * 30);
  }
  uint32_t wide[16];
  // In half-chroma mode chroma entry i serves pixels 2i and 2i+1, so 8 chroma samples cover the 16
  // pixels.
  ConvertRowFixedVector(y, cb, cr, 16, true, wide);
  for (int i = 0; i < 8; ++i) {
    uint32_t single[8];
    const uint8_t yy[8] = {128}, bb[8] = {cb[i]}, rr[8] = {cr[i]};
    // Each chroma sample converted alone at full resolution with the same Y gives the value both
    // wide pixels must have.
    ConvertRowFixedPlain(yy, bb, rr, 8, false, single);
    EXPECT_EQ(wide[2 * i], single[0]);
    EXPECT_EQ(wide[2 * i + 1], single[0]);
  }
}

// ---------------------------------------------------------------------------------------------
// Huffman tables.

TEST(JpegHuffmanTest, TableBuildRefusesCountsThatOverflowTheCodeSpace) {
  // lengthCounts says how many codes each length has; accepted says whether BuildHuffmanTable must
  // take them.
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> lengthCounts;  // (length, count)
    bool accepted;
  };
  // Canonical codes must leave the all-ones code of their length unused, so two one-bit codes or
  // four two-bit codes fail while three two-bit codes or 255 sixteen-bit codes fit.
  const Case cases[] = {
      {"one code of one bit", {{1, 1}}, true},
      {"two codes of one bit (one is all ones)", {{1, 2}}, false},
      {"three codes of two bits", {{2, 3}}, true},
      {"four codes of two bits", {{2, 4}}, false},
      {"one of one bit, three of three bits", {{1, 1}, {3, 3}}, true},
      {"one of one bit, four of three bits", {{1, 1}, {3, 4}}, false},
      {"255 codes of sixteen bits", {{16, 255}}, true},
      {"the standard luminance DC counts", {{2, 1}, {3, 5}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}, true},
  };
  for (const Case& c : cases) {
    uint8_t counts[16] = {};
    int total = 0;
    for (const auto& [length, count] : c.lengthCounts) {
      // Lengths run 1..16 and are stored at index length - 1.
      counts[length - 1] = static_cast<uint8_t>(count);
      total += count;
    }
    std::vector<uint8_t> symbols(static_cast<size_t>(total));
    // Symbol values merely repeat 0..11; the outcome depends on the counts alone.
    for (int i = 0; i < total; ++i) symbols[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 12);
    HuffmanTable table;
    EXPECT_EQ(BuildHuffmanTable(counts, symbols.data(), total, true, &table), c.accepted) << c.name;
    // A refused table must also be left marked as not defined.
    EXPECT_EQ(table.defined, c.accepted) << c.name;
  }
}

TEST(JpegHuffmanTest, DecodeBlockStopsAtTheEndOfTheData) {
  // DC table: category 0 = "0". AC table: end of block = "0". One block is "00": two bits; a byte of
  // them holds four blocks, and the fifth must fail instead of reading past the data.
  const uint8_t counts[16] = {1};
  const uint8_t dcSymbols[] = {0};
  const uint8_t acSymbols[] = {0};
  HuffmanTable dc, ac;
  ASSERT_TRUE(BuildHuffmanTable(counts, dcSymbols, 1, true, &dc));
  ASSERT_TRUE(BuildHuffmanTable(counts, acSymbols, 1, false, &ac));
  // Exactly one byte on the heap, so there is no slack after the data for the reader to use.
  const std::unique_ptr<uint8_t[]> data(new uint8_t[1]{0x00});
  BitReader reader;
  StartBitReader(&reader, data.get(), data.get() + 1);
  int32_t unit[64];
  std::fill(std::begin(unit), std::end(unit), 1);
  // Unit multipliers leave decoded values unscaled.
  const CoefficientPlacement placement{kZigzagToNatural, unit, 0};
  int16_t predictor = 0;
  for (int i = 0; i < 4; ++i) {
    alignas(16) int16_t block[64] = {};
    int end = 0;
    ASSERT_TRUE(DecodeBlock(&reader, dc, ac, &predictor, placement, block, &end)) << i;
    // An end of 1 for a block whose only coefficient is its DC.
    EXPECT_EQ(end, 1);
  }
  alignas(16) int16_t block[64] = {};
  int end = 0;
  // All eight bits are used by the four blocks, so the fifth has nothing to read.
  EXPECT_FALSE(DecodeBlock(&reader, dc, ac, &predictor, placement, block, &end));
}

}  // namespace
}  // namespace qvx::jpeg
