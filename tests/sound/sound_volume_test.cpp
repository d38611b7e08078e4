// The volume scale: 0..100 to hundredths of a decibel, the clamps, the pan from a slot's x position,
// and the script's byte arguments.
#include "sound/sound_volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace qvx {
namespace {

// The scale is linear at 100 hundredths of a decibel per step (90 gives -1000, 1 gives -9900);
// volumes above 100 act as 100, and volumes below 0 act as 0.
TEST(SoundVolumeTest, VolumeMapsLinearlyToDecibels) {
  const struct {
    int volume;
    int attenuation;
  } cases[] = {{100, 0}, {90, -1000}, {50, -5000}, {1, -9900}, {0, -10000}, {150, 0}, {-5, -10000}};
  for (const auto& c : cases) EXPECT_EQ(VolumeToAttenuation(c.volume), c.attenuation) << c.volume;
}

TEST(SoundVolumeTest, SettingPlusOffsetClampsWithoutOverflow) {
  EXPECT_EQ(ClampVolume(90 + int64_t{20}), 100);
  EXPECT_EQ(ClampVolume(90 - int64_t{120}), 0);
  // The 64-bit argument lets a setting plus an offset go past int range and still clamp instead of
  // wrapping.
  EXPECT_EQ(ClampVolume(int64_t{std::numeric_limits<int>::max()} + 90), 100);
  EXPECT_EQ(ClampVolume(int64_t{std::numeric_limits<int>::min()} - 1), 0);
  EXPECT_EQ(ClampVolume(37), 37);
}

// x·100 + 0.5 is truncated toward zero: -0.5 gives -49.5, so -49, and 1.234 gives 123.9, so 123;
// results stay within ±10000, and NaN gives 0.
TEST(SoundVolumeTest, PanComesFromXRoundedHalfUpThenTruncated) {
  const struct {
    float x;
    int pan;
  } cases[] = {{0.5f, 50}, {-0.5f, -49}, {0.0f, 0}, {1.234f, 123}, {-12.8f, -1279}, {200.0f, 10000}, {-200.0f, -10000}};
  for (const auto& c : cases) EXPECT_EQ(PanFromPositionX(c.x), c.pan) << c.x;
  EXPECT_EQ(PanFromPositionX(std::nanf("")), 0);
  EXPECT_EQ(PanFromPositionX(std::numeric_limits<float>::infinity()), 10000);
}

// The low byte is read as signed: 200 gives -56, and 300 keeps 44 (300 - 256).
TEST(SoundVolumeTest, ByteArgumentsReadAsSigned) {
  const struct {
    int in;
    int out;
  } cases[] = {{200, -56}, {128, -128}, {127, 127}, {255, -1}, {0, 0}, {5, 5}, {-5, -5}, {300, 44}};
  for (const auto& c : cases) EXPECT_EQ(SignedByteArgument(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace qvx
