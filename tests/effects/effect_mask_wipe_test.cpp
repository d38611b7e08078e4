// The mask wipe (60): every colour byte blends the before and after pictures by the weight its mask
// byte gives at the progress and softness; the saved screen stands in for either picture; layer
// words that name no layer, pictures smaller than the screen and a negative softness.
#include "effects/effect_mask_wipe.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "effects/drawn_effect_fixture.h"

namespace qvx {
namespace {

using testing_support::DrawnEffectTest;
using testing_support::Flat;
using testing_support::kScreenH;
using testing_support::kScreenW;

constexpr int kLayer = 4;
constexpr int kAfter = 12;
constexpr int kMask = 13;
constexpr uint32_t kBefore = 0xC86400;       // (200, 100, 0)
constexpr uint32_t kAfterColour = 0x0064C8;  // (0, 100, 200)
constexpr uint32_t kGrey = 0x404040;

// Column x of the mask: red and green M = 8 x, blue 255 - M (each byte has its own mask byte).
uint32_t MaskPixel(int x, int) {
  const uint32_t m = static_cast<uint32_t>(x) * 8;
  return (m << 16) | (m << 8) | (255 - m);
}

class MaskWipeTest : public DrawnEffectTest {
 protected:
  void SetUp() override {
    DrawnEffectTest::SetUp();
    ShowPicture(kLayer, kScreenW, kScreenH, Flat(kBefore));
    ShowPicture(kAfter, kScreenW, kScreenH, Flat(kAfterColour));
    ShowPicture(kMask, kScreenW, kScreenH, MaskPixel);
  }
  bool ScreenIsGrey() const {
    for (uint32_t p : ScreenPixels()) {
      if ((p & 0xFFFFFF) != kGrey) return false;
    }
    return true;
  }
};

// P = q (256 d + 256) / 100, v = clamp(M d + P - 256 d, 0, 255), byte = ((256 - v) b + v a) >> 8.
TEST_F(MaskWipeTest, EachByteFollowsItsMaskByte) {
  struct Case {
    const char* what;
    int32_t softness;
    int counter;  // of 20: progress 0 %, 50 % at 10, 100 % at 20
    int x;        // mask column (M = 8 x)
    uint32_t expected;
  };
  const Case cases[] = {
      {"start", 1, 0, 16, kBefore},
      // d = 1, q = 50: P = 256, v = M. M = 128: red 100, green 100; blue mask 127: 25400 >> 8 = 99.
      {"half, M 128", 1, 10, 16, 0x646463},
      // M 0: red and green stay; the blue mask 255 gives v = 255: (255 x 200) >> 8 = 199.
      {"half, M 0", 1, 10, 0, 0xC864C7},
      // d = 4: P = 640, v = clamp(4 M - 384): M 128 gives 128, the blue mask 127 gives 124 (96).
      {"sharp, M 128", 4, 10, 16, 0x646460},
      // M 192: v = 255 for red and green (red 200 / 256 = 0, green 100), blue mask 63: v = 0.
      {"sharp, M 192", 4, 10, 24, 0x006400},
      // d = 0: P = 128 everywhere whatever the mask.
      {"no softness, M 0", 0, 10, 0, 0x646464},
      {"no softness, M 248", 0, 10, 31, 0x646464},
      // A negative softness counts as 0 (its progress range would be empty).
      {"negative softness", -5, 10, 31, 0x646464},
      {"INT_MIN softness", INT_MIN, 10, 8, 0x646464},
      // The end at d = 1: v = 255 everywhere: (b + 255 a) >> 8.
      {"end", 1, 20, 16, 0x0064C7},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Start(kLayer, 60, {20, kAfter, kMask, c.softness}), 1);
    FillScreenWith(kGrey);
    DrawAt(kLayer, c.counter);
    EXPECT_EQ(At(c.x, 5), c.expected) << c.what;
    EXPECT_EQ(At(c.x, kScreenH - 1), c.expected) << c.what;
  }
}

TEST(MaskWipeWeights, RunFromNothingToEverythingForAnySoftness) {
  // At progress 0 no mask byte has changed, at 100 every one has, and between the weights never
  // fall as the mask brightens, for every softness a script or a save may hold.
  for (int64_t d : {int64_t{0}, int64_t{1}, int64_t{7}, int64_t{INT32_MAX}, int64_t{-3}, int64_t{INT32_MIN}}) {
    for (int64_t q : {int64_t{-10}, int64_t{0}, int64_t{33}, int64_t{100}, int64_t{1000}}) {
      const auto w = MakeMaskWipeWeights(q, d).table;
      for (size_t m = 1; m < w.size(); ++m) EXPECT_GE(w[m], w[m - 1]) << d << " " << q;
      if (q <= 0) {
        EXPECT_EQ(w[255], 0) << d;
      }
      if (q >= 100) {
        EXPECT_EQ(w[0], 255) << d;
      }
    }
  }
}

TEST(MaskWipeRows, VectorRowGivesThePlainRowsBytes) {
  // Random pixels (the unused top byte as well), every softness a script or a save may hold, the
  // progress beyond both ends, and row lengths that leave every tail.
  std::mt19937 rng(17);
  const int64_t softnesses[] = {0, 1, 2, 3, 7, 100, 255, 256, 257, 1000, 65535, INT32_MAX, -1, INT32_MIN};
  for (int64_t d : softnesses) {
    for (int round = 0; round < 40; ++round) {
      const int64_t q = static_cast<int64_t>(rng() % 111) - 5;
      const MaskWipeWeights weights = MakeMaskWipeWeights(q, d);
      const int count = static_cast<int>(rng() % 38);
      std::vector<uint32_t> before(static_cast<size_t>(count)), after(before.size()), mask(before.size());
      for (size_t i = 0; i < before.size(); ++i) {
        before[i] = rng();
        after[i] = rng();
        mask[i] = rng();
      }
      std::vector<uint32_t> plain(before.size(), 0x12345678u), vector = plain;
      MaskWipeRowPlain(weights, before.data(), after.data(), mask.data(), plain.data(), count);
      MaskWipeRowVector(weights, before.data(), after.data(), mask.data(), vector.data(), count);
      ASSERT_EQ(plain, vector) << "softness " << d << " progress " << q << " count " << count;
    }
  }
}

TEST(MaskWipeRows, VectorRowGivesThePlainRowsBytesForEveryMaskByte) {
  // Each mask byte 0..255 in each of the four byte places, at every progress for a few softnesses.
  for (int64_t d : {int64_t{0}, int64_t{1}, int64_t{4}, int64_t{255}, int64_t{256}, int64_t{300}, int64_t{INT32_MAX}}) {
    for (int64_t q = 0; q <= 100; ++q) {
      const MaskWipeWeights weights = MakeMaskWipeWeights(q, d);
      std::vector<uint32_t> before(256), after(256), mask(256);
      for (uint32_t m = 0; m < 256; ++m) {
        before[m] = 0xFF00FF00u ^ (m * 0x01010101u);
        after[m] = 0x00FF00FFu ^ (m * 0x00010203u);
        mask[m] = m | ((255 - m) << 8) | (((m * 7) & 0xFF) << 16) | (((m * 13) & 0xFF) << 24);
      }
      std::vector<uint32_t> plain(256), vector(256);
      MaskWipeRowPlain(weights, before.data(), after.data(), mask.data(), plain.data(), 256);
      MaskWipeRowVector(weights, before.data(), after.data(), mask.data(), vector.data(), 256);
      ASSERT_EQ(plain, vector) << "softness " << d << " progress " << q;
    }
  }
}

TEST_F(MaskWipeTest, SavedScreenStandsInForEitherPicture) {
  system_->GetSavedScreen()->Fill(0, 0, 0);
  struct Case {
    int32_t beforeSaved, afterSaved;
    int32_t afterLayer;
    uint32_t expected;  // d = 0, half way: every byte (b + a) / 2
  };
  const Case cases[] = {
      {0, 0, kAfter, 0x646464}, {1, 0, kAfter, 0x003264},  // black before
      {0, 1, kAfter, 0x643200},                            // black after
      {0, 1, 16, 0x643200},                                // p2 is not read when the saved screen is the after picture
      {1, 1, kAfter, 0x000000},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Start(kLayer, 60, {20, c.afterLayer, kMask, 0, 0, 0, c.beforeSaved, c.afterSaved}), 1);
    FillScreenWith(kGrey);
    DrawAt(kLayer, 10);
    EXPECT_EQ(At(3, 3), c.expected) << c.beforeSaved << " " << c.afterSaved << " " << c.afterLayer;
  }
}

TEST_F(MaskWipeTest, LayersThatCannotServeDrawNothing) {
  struct Case {
    const char* what;
    int32_t afterLayer, maskLayer;
  };
  const Case cases[] = {
      {"after layer 16", 16, kMask}, {"after layer -2", -2, kMask},     {"mask layer 16", kAfter, 16},
      {"mask layer -1", kAfter, -1}, {"mask INT_MIN", kAfter, INT_MIN}, {"after INT_MAX", INT_MAX, kMask},
      {"after empty", 9, kMask},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Start(kLayer, 60, {20, c.afterLayer, c.maskLayer}), 1);
    FillScreenWith(kGrey);
    DrawAt(kLayer, 10);
    EXPECT_TRUE(ScreenIsGrey()) << c.what;
  }
  // A mask one column narrower than the screen.
  ShowPicture(kMask, kScreenW - 1, kScreenH, MaskPixel);
  ASSERT_EQ(Start(kLayer, 60, {20, kAfter, kMask}), 1);
  FillScreenWith(kGrey);
  DrawAt(kLayer, 10);
  EXPECT_TRUE(ScreenIsGrey()) << "mask smaller than the screen";
}

TEST_F(MaskWipeTest, PicturesSitAtTheirLayersOrigins) {
  // The mask moved 4 columns right: screen column x reads mask column x - 4, and the 4 columns it
  // leaves uncovered are not drawn.
  Place(kMask, 4, 0);
  ASSERT_EQ(Start(kLayer, 60, {20, kAfter, kMask, 1}), 1);
  FillScreenWith(kGrey);
  DrawAt(kLayer, 10);
  EXPECT_EQ(At(3, 0), kGrey);
  EXPECT_EQ(At(20, 0), 0x646463u);            // mask column 16, as "half, M 128" above
  EXPECT_EQ(At(4, kScreenH - 1), 0xC864C7u);  // mask column 0, as "half, M 0" above
}

}  // namespace
}  // namespace qvx
