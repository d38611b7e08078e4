// The vector row loops give the same bytes as the reference loops: every set the processor runs
// (SSE2, AVX2), every rule, random rows of widths 1..67 at unaligned starts, masks and keys that hit
// the fast paths (all 0, all 255) and the general one, every weight from 0 to 256. Pixels outside
// the row must stay as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphics/blit_rows.h"
#include "graphics/stretch_blitter.h"

namespace qvx {
namespace {

struct KernelCase {
  const char* name;
  RowKernel BlitRowKernels::*kernel;
};

const KernelCase kKernels[] = {
    {"opaque", &BlitRowKernels::opaque},
    {"colour key", &BlitRowKernels::colorKey},
    {"mask", &BlitRowKernels::mask},
    {"translucent", &BlitRowKernels::trans},
    {"translucent key", &BlitRowKernels::transKey},
    {"translucent mask", &BlitRowKernels::transMask},
    {"additive", &BlitRowKernels::add},
    {"weighted", &BlitRowKernels::weighted},
    {"fade", &BlitRowKernels::fade},
};

// Mask bytes in runs, so that whole groups of four or sixteen are 0 or 255 as often as mixed.
uint8_t MaskByte(std::mt19937& rng, int run) {
  switch (run % 4) {
    case 0:
      return 0;
    case 1:
      return 255;
    case 2:
      return static_cast<uint8_t>(rng() % 3 == 0 ? 0 : (rng() % 2 ? 255 : rng() % 256));
    default:
      return static_cast<uint8_t>(rng() % 256);
  }
}

uint16_t Weight(std::mt19937& rng) {
  const uint32_t pick = rng() % 8;
  if (pick == 0) return kWeightSkip;
  if (pick == 1) return kWeightCopy;
  if (pick == 2) return static_cast<uint16_t>(rng() % 2 ? 0 : 255);
  return static_cast<uint16_t>(rng() % 256);
}

// The vector sets, each run only where the processor has it.
class VectorRowsTest : public ::testing::TestWithParam<RowKernelSet> {};

TEST_P(VectorRowsTest, EqualTheReferenceRows) {
  const BlitRowKernels* vector = RowKernelsOf(GetParam());
  if (vector == nullptr) {
    GTEST_SKIP() << "the " << RowKernelSetName(GetParam()) << " rows are not run: this build or this processor has no "
                 << RowKernelSetName(GetParam());
  }
  const BlitRowKernels& plain = PlainRowKernels();
  const BlitRowKernels& fast = *vector;
  std::mt19937 rng(20261215);
  constexpr int kGuard = 5;
  const uint32_t es[] = {0, 1, 127, 128, 129, 200, 255, 256};
  for (const KernelCase& k : kKernels) {
    SCOPED_TRACE(k.name);
    for (int width = 1; width <= 67; ++width) {
      for (int offset = 0; offset < 4; ++offset) {
        for (int round = 0; round < 4; ++round) {
          const size_t total = static_cast<size_t>(offset + width + kGuard);
          std::vector<uint32_t> src(total), second(total), ground(total);
          std::vector<uint8_t> mask(total);
          std::vector<uint16_t> weights(total);
          const uint32_t key = rng();
          const int runLength = 1 + static_cast<int>(rng() % 40);  // long runs fill whole blocks of 32
          for (size_t i = 0; i < total; ++i) {
            src[i] = rng() % 5 == 0 ? key : static_cast<uint32_t>(rng());
            // Some extreme colours so that saturation and the 0/255 ends are reached.
            if (rng() % 7 == 0) src[i] = rng() % 2 ? 0xFFFFFFFFu : 0u;
            ground[i] = rng() % 7 == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(rng());
            second[i] = rng() % 7 == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(rng());
            mask[i] = MaskByte(rng, static_cast<int>(i) / runLength + round);
            // Weights in the same runs: whole groups skipped or copied, or mixed.
            const int weightRun = static_cast<int>(i) / runLength + round;
            weights[i] = weightRun % 4 == 0 ? kWeightSkip : (weightRun % 4 == 1 ? kWeightCopy : Weight(rng));
          }
          // Keys covering whole groups of four too.
          if (round == 3) {
            for (int i = 0; i < width; ++i) src[offset + i] = (i / 4) % 2 ? key : src[offset + i];
          }
          std::vector<uint32_t> expected = ground, got = ground;
          RowArgs a;
          a.src = src.data() + offset;
          a.mask = mask.data() + offset;
          a.weights = weights.data() + offset;
          a.n = width;
          a.key = key;
          a.e = es[(width + offset + round) % 8];
          a.src2 = second.data() + offset;
          a.e2 = 256 - a.e - (a.e > 0 && round % 2 ? 1 : 0);  // fade weights may leave one 256th
          a.dst = expected.data() + offset;
          (plain.*(k.kernel))(a);
          a.dst = got.data() + offset;
          (fast.*(k.kernel))(a);
          for (size_t i = 0; i < total; ++i) {
            ASSERT_EQ(got[i], expected[i])
                << "width " << width << " offset " << offset << " e " << a.e << " at " << i << " src " << std::hex
                << src[i] << " ground " << ground[i] << " mask " << int{mask[i]} << " weight " << weights[i];
          }
          for (int i = 0; i < offset; ++i) ASSERT_EQ(got[i], ground[i]) << "written before the row";
          for (size_t i = static_cast<size_t>(offset + width); i < total; ++i) {
            ASSERT_EQ(got[i], ground[i]) << "written past the row";
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BlitterSimd, VectorRowsTest, ::testing::Values(RowKernelSet::kSse2, RowKernelSet::kAvx2),
                         [](const ::testing::TestParamInfo<RowKernelSet>& info) {
                           return std::string(RowKernelSetName(info.param));
                         });

// Every set the processor runs, the reference among them, on the values the rules are known by.
TEST(BlitterSimd, RowsKeepTheirWorkedValues) {
  struct Case {
    const char* name;
    RowKernel BlitRowKernels::*kernel;
    uint32_t src, dst;
    uint8_t mask;
    uint16_t weight;
    uint32_t e;
    uint32_t expected;
  };
  const Case cases[] = {
      {"mask 128", &BlitRowKernels::mask, 0xFFFFFFFF, 0, 128, 0, 0, 0x7F7F7F7F},
      {"mask 255 copies", &BlitRowKernels::mask, 0x12345678, 0xFFFFFFFF, 255, 0, 0, 0x12345678},
      {"translucent 128", &BlitRowKernels::trans, 0xFFFFFFFF, 0, 0, 0, 128, 0x7F7F7F7F},
      {"translucent 256", &BlitRowKernels::trans, 0x12345678, 0xFFFFFFFF, 0, 0, 256, 0x12345678},
      {"translucent mask 128 at 256", &BlitRowKernels::transMask, 0xFFFFFFFF, 0, 128, 0, 256, 0x7F7F7F7F},
      {"translucent mask 255 at 256", &BlitRowKernels::transMask, 0x12345678, 0, 255, 0, 256, 0x12345678},
      {"additive", &BlitRowKernels::add, 0x80808080, 0x7F8001FF, 0, 0, 0, 0xFFFF81FF},
      {"weighted 128", &BlitRowKernels::weighted, 0xFFFFFFFF, 0, 0, 128, 0, 0x7F7F7F7F},
      {"weighted 0 still blends", &BlitRowKernels::weighted, 0, 0xFFFFFFFF, 0, 0, 0, 0xFEFEFEFE},
      {"weighted copy", &BlitRowKernels::weighted, 0x12345678, 0, 0, kWeightCopy, 0, 0x12345678},
      {"weighted skip", &BlitRowKernels::weighted, 0x12345678, 0xABCDEF01, 0, kWeightSkip, 0, 0xABCDEF01},
      {"fade 128 of white and 128 of black", &BlitRowKernels::fade, 0xFFFFFFFF, 0, 0, 0, 128, 0x7F7F7F7F},
  };
  for (RowKernelSet set : kRowKernelSets) {
    const BlitRowKernels* kernels = RowKernelsOf(set);
    if (kernels == nullptr) continue;
    SCOPED_TRACE(RowKernelSetName(set));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Forty-five equal pixels: a block of 32, blocks of 8 and 4 and a one-pixel tail all take part.
      constexpr int kPixels = 45;
      std::vector<uint32_t> src(kPixels, c.src), dst(kPixels, c.dst);
      std::vector<uint8_t> mask(kPixels, c.mask);
      std::vector<uint16_t> weights(kPixels, c.weight);
      RowArgs a;
      a.dst = dst.data();
      a.src = src.data();
      a.mask = mask.data();
      a.weights = weights.data();
      a.n = kPixels;
      a.e = c.e;
      a.key = 0x01020304;
      std::vector<uint32_t> second(kPixels, 0);
      a.src2 = second.data();
      a.e2 = 256 - c.e;
      (kernels->*(c.kernel))(a);
      for (uint32_t v : dst) EXPECT_EQ(v, c.expected) << std::hex << v;
    }
  }
}

// The blitters take the best set the processor runs; a benchmark may choose another set, never one
// that cannot run here.
TEST(BlitterSimd, TheChosenSetIsTheOneTheBlittersUse) {
  const RowKernelSet best = BestRowKernelSet();
  ASSERT_NE(RowKernelsOf(best), nullptr);
  EXPECT_EQ(&FastRowKernels(), RowKernelsOf(best));
  for (RowKernelSet set : kRowKernelSets) {
    if (set > best) {
      EXPECT_EQ(RowKernelsOf(set), nullptr) << RowKernelSetName(set) << " runs but is not the best";
    }
  }
  for (RowKernelSet set : kRowKernelSets) {
    SCOPED_TRACE(RowKernelSetName(set));
    const RowKernelSet before = ActiveRowKernelSet();
    if (RowKernelsOf(set) == nullptr) {
      EXPECT_FALSE(SelectRowKernels(set));
      EXPECT_EQ(ActiveRowKernelSet(), before);
      continue;
    }
    ASSERT_TRUE(SelectRowKernels(set));
    EXPECT_EQ(ActiveRowKernelSet(), set);
    EXPECT_EQ(&FastRowKernels(), RowKernelsOf(set));
    EXPECT_EQ(HasVectorRowKernels(), set != RowKernelSet::kPlain);
  }
  ASSERT_TRUE(SelectRowKernels(best));
  EXPECT_EQ(&FastRowKernels(), RowKernelsOf(best));
}

// The scaling blitter's gathered vector path against its one-pixel-at-a-time reference, on random
// rectangles (mirrored, zoomed, clipped) in every mode.
TEST(BlitterSimd, StretchEqualsItsReference) {
  std::mt19937 rng(7);
  constexpr int kTargetW = 2100, kTargetH = 13;  // wider than one 2048-column chunk of the fast path
  for (int round = 0; round < 600; ++round) {
    const int pw = 1 + static_cast<int>(rng() % 300), ph = 1 + static_cast<int>(rng() % 9);
    std::vector<uint32_t> pixels(static_cast<size_t>(pw) * ph);
    std::vector<uint8_t> mask(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = rng() % 4 == 0 ? 0x00FF00FFu : static_cast<uint32_t>(rng());
      mask[i] = static_cast<uint8_t>(rng() % 3 == 0 ? 0 : (rng() % 2 ? 255 : rng() % 256));
    }
    pixels[0] = 0x00FF00FF;
    BlitSource s;
    s.pixels = reinterpret_cast<const uint8_t*>(pixels.data());
    s.mask = rng() % 2 ? mask.data() : nullptr;
    s.width = pw;
    s.height = ph;
    StretchRequest q;
    q.srcX = static_cast<int>(rng() % pw);
    q.srcY = static_cast<int>(rng() % ph);
    q.srcW = rng() % 2 ? static_cast<int>(rng() % (pw - q.srcX + 1)) : -static_cast<int>(rng() % (q.srcX + 2));
    q.srcH = rng() % 2 ? static_cast<int>(rng() % (ph - q.srcY + 1)) : -static_cast<int>(rng() % (q.srcY + 2));
    q.dstW = 1 + static_cast<int>(rng() % 2200);
    q.dstH = 1 + static_cast<int>(rng() % 40);
    q.dstX = static_cast<int>(rng() % 80) - 40;
    q.dstY = static_cast<int>(rng() % 50) - 25;
    q.percent = static_cast<int>(rng() % 4 == 0 ? 100 : rng() % 130);
    q.useTransparency = rng() % 4 != 0;
    std::vector<uint32_t> expected(kTargetW * kTargetH), got;
    for (uint32_t& v : expected) v = static_cast<uint32_t>(rng());
    got = expected;
    BlitTarget t;
    t.width = kTargetW;
    t.height = kTargetH;
    t.clip[0] = static_cast<int32_t>(rng() % 3);
    t.clip[1] = static_cast<int32_t>(rng() % 3);
    t.clip[2] = kTargetW - static_cast<int32_t>(rng() % 3);
    t.clip[3] = kTargetH - static_cast<int32_t>(rng() % 3);
    t.pixels = expected.data();
    StretchPlain(q, s, t);
    t.pixels = got.data();
    CStretchBlt().Draw(q, s, t);
    ASSERT_EQ(got, expected) << "round " << round << " src " << q.srcX << "," << q.srcY << " " << q.srcW << "x"
                             << q.srcH << " dst " << q.dstX << "," << q.dstY << " " << q.dstW << "x" << q.dstH;
  }
}

}  // namespace
}  // namespace qvx
