// System parameters of the volumes and switches: their places in the settings record, movies and
// sound voices borrowing another kind, the extra settings, and numbers outside the table.
#include "sound/volume_settings.h"

#include <gtest/gtest.h>

#include "persist/system_file.h"

namespace qvx {
namespace {

// Fills a settings record before each test, with each field's own offset as its value.
class VolumeSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_.Reset();
    // A distinct value in every field, so a read shows where it came from.
    const size_t offsets[] = {240, 244, 248, 252, 256, 260,  264,  268,  276,
                              280, 200, 204, 148, 228, 1856, 1860, 1920, 1928};
    for (size_t offset : offsets) file_.SetInt(offset, static_cast<int32_t>(offset));
  }
  CCommonSystemFile file_;
};

// Volumes 100 to 105 and switches 200 to 204 read fixed places. Extras count from 300 and 400 in
// four-byte steps, so 301 reads 1856 + 4 and 402 reads 1920 + 8. With extra counts of 2 and 3, 302
// and 403 lie past the end and read 0, as do numbers outside the table.
TEST_F(VolumeSettingsTest, ParametersReadTheirPlaces) {
  VolumeOptions own;
  own.soundVoiceVolumeNotUse = 0;
  own.extraFirstCount = 2;
  own.extraSecondCount = 3;
  const struct {
    int parameter;
    int32_t value;
  } cases[] = {{100, 240}, {101, 248},  {102, 244},  {103, 252}, {104, 276}, {105, 200}, {200, 256},  {201, 264},
               {202, 260}, {203, 268},  {204, 280},  {2, 204},   {4, 148},   {6, 228},   {300, 1856}, {301, 1860},
               {302, 0},   {400, 1920}, {402, 1928}, {403, 0},   {1, 0},     {99, 0},    {205, 0},    {-100, 0}};
  for (const auto& c : cases) EXPECT_EQ(ReadSystemParameter(file_, c.parameter, own), c.value) << c.parameter;
}

// A movie option of 1, 2 or 3 reads the music, sound or voice places (240, 248 or 244, and their
// switches), while 0 and the unknown 7 keep the movie's own 252 and 268. A sound-voice option of 1
// reads the voice places, 244 and 260, instead of its own 276 and 280.
TEST_F(VolumeSettingsTest, MoviesAndSoundVoicesBorrow) {
  const struct {
    int movieNotUse;
    int soundVoiceNotUse;
    int32_t movieVolume, movieSwitch, soundVoiceVolume, soundVoiceSwitch;
  } cases[] = {
      {0, 0, 252, 268, 276, 280}, {1, 0, 240, 256, 276, 280}, {2, 1, 248, 264, 244, 260},
      {3, 1, 244, 260, 244, 260}, {7, 0, 252, 268, 276, 280},  // an unknown kind to borrow from: movies keep their own
  };
  for (const auto& c : cases) {
    // Traces the two options as one number, for example 21 for movie option 2 and sound-voice
    // option 1.
    SCOPED_TRACE(c.movieNotUse * 10 + c.soundVoiceNotUse);
    VolumeOptions options{c.movieNotUse, c.soundVoiceNotUse, 0, 0};
    EXPECT_EQ(ReadSystemParameter(file_, 103, options), c.movieVolume);
    EXPECT_EQ(ReadSystemParameter(file_, 203, options), c.movieSwitch);
    EXPECT_EQ(ReadSystemParameter(file_, 104, options), c.soundVoiceVolume);
    EXPECT_EQ(ReadSystemParameter(file_, 204, options), c.soundVoiceSwitch);
  }
}

// Here movies borrow from sound effects and sound voices borrow from voices, with one extra of the
// first kind and none of the second.
TEST_F(VolumeSettingsTest, WritesGoToTheirPlaceUnlessBorrowed) {
  VolumeOptions options{2, 1, 1, 0};
  EXPECT_TRUE(WriteSystemParameter(&file_, 101, 55, options));
  EXPECT_EQ(file_.GetInt(248), 55);
  EXPECT_EQ(ReadSystemParameter(file_, 103, options), 55);  // movies read the sound-effect volume
  // Writes to a borrowed volume or switch are refused, and the own places stay untouched.
  EXPECT_FALSE(WriteSystemParameter(&file_, 103, 11, options));
  EXPECT_FALSE(WriteSystemParameter(&file_, 203, 0, options));
  EXPECT_FALSE(WriteSystemParameter(&file_, 104, 11, options));
  EXPECT_EQ(file_.GetInt(252), 252);
  EXPECT_EQ(file_.GetInt(268), 268);
  EXPECT_EQ(file_.GetInt(276), 276);
  EXPECT_TRUE(WriteSystemParameter(&file_, 300, 9, options));
  EXPECT_EQ(file_.GetInt(1856), 9);
  // With one extra of the first kind only 300 exists, and 7 is not a parameter.
  EXPECT_FALSE(WriteSystemParameter(&file_, 301, 9, options));
  EXPECT_FALSE(WriteSystemParameter(&file_, 7, 9, options));
}

TEST(VolumeParametersTest, KindsAndOptions) {
  EXPECT_EQ(VolumeParameterOf(SoundKind::kMusic), 100);
  EXPECT_EQ(VolumeParameterOf(SoundKind::kSound), 101);
  EXPECT_EQ(VolumeParameterOf(SoundKind::kVoice), 102);
  EXPECT_EQ(VolumeParameterOf(SoundKind::kMovie), 103);
  EXPECT_EQ(SwitchParameterOf(SoundKind::kSoundVoice), 204);
  // With no record, the defaults let movies keep their own volume and make sound voices read the
  // voice volume.
  VolumeOptions defaults = ReadVolumeOptions(nullptr);
  EXPECT_EQ(defaults.movieVolumeNotUse, 0);
  EXPECT_EQ(defaults.soundVoiceVolumeNotUse, 1);
}

}  // namespace
}  // namespace qvx
