// The sample game's pictures as the build makes them: the logo as a loose file, the background,
// the character and the system error picture from packs, each loaded the way the game loads them.
#include <gtest/gtest.h>

#include <string>

#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/picture_tables.h"
#include "graphics/screen.h"
#include "platform/path_resolver.h"

namespace qvx {
namespace {

class SamplePictures : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = GetGameFolder();
    SetGameFolder(QVX_SAMPLE_GAME_DIR);
    ASSERT_TRUE(InitGraphics(800, 600, GraphicsSettings{1, 1}));
  }
  void TearDown() override {
    ShutdownGraphics();
    SetGameFolder(previous_);
  }
  std::string previous_;
};

TEST_F(SamplePictures, LooseAndPackedPicturesLoad) {
  CPicture logo, background, hero;
  ASSERT_EQ(logo.LoadDWQ("lo\\logo"), 1);
  EXPECT_FALSE(logo.FromPack());
  EXPECT_TRUE(logo.PayloadIsPng());
  EXPECT_TRUE(logo.HasMask());

  ASSERT_EQ(background.LoadDWQ("bg01"), 1);
  EXPECT_TRUE(background.FromPack());
  EXPECT_TRUE(background.PayloadIsJpeg());
  EXPECT_EQ(background.GetWidth(), 800);
  EXPECT_EQ(background.GetHeight(), 600);
  EXPECT_FALSE(background.HasMask());

  ASSERT_EQ(hero.LoadDWQ("ta_hero"), 1);
  EXPECT_TRUE(hero.FromPack());
  ASSERT_TRUE(hero.HasMask());
  EXPECT_TRUE(hero.HeaderHasRect());
  int soft = 0;
  for (int i = 0; i < hero.GetWidth() * hero.GetHeight(); ++i) {
    if (hero.GetMask()[i] > 0 && hero.GetMask()[i] < 255) ++soft;
  }
  EXPECT_GT(soft, 100) << "the character's edge fades out";

  CPicture* error = GetSystemPicture(nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(error->IsValid());
  EXPECT_TRUE(error->FromPack());
  EXPECT_TRUE(error->RowCodedBody());
}

TEST_F(SamplePictures, BackgroundAndLogoReachTheScreen) {
  ASSERT_EQ(PutPictureByName("bg01", 0, 0, false), 1);
  const uint32_t sky = GetScreenBuffer()[10 * 800 + 400];
  EXPECT_LT(sky & 0xFF0000, 0x600000u) << "the top of the sky is dark blue";
  EXPECT_GT(sky & 0xFF, 0x60u);
  ASSERT_EQ(PutPictureByName("lo\\logo", 240, 100, true), 1);
  // Inside the first letter block of the logo: the logo's warm colour, not the sky.
  const uint32_t letter = GetScreenBuffer()[(100 + 18 + 30) * 800 + 240 + 40 + 2];
  EXPECT_GT((letter >> 16) & 0xFF, 0xE0u);
}

}  // namespace
}  // namespace qvx
