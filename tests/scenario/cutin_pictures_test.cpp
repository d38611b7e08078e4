// The cut-in picture slots: reuse, the first empty slot, then the slots in turn.
#include "scenario/cutin_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/picture.h"

namespace qvx {
namespace {

std::vector<std::string> g_loaded;

std::unique_ptr<CPicture> FakeLoad(const std::string& name) {
  g_loaded.push_back(name);
  if (name.find("missing") != std::string::npos || name.back() == '9') return nullptr;
  return std::make_unique<CPicture>(4, 4);
}

TEST(CutinPicturesTest, SlotsAreReusedThenTakenInTurn) {
  g_loaded.clear();
  CutinPictures pictures(2, "ta_cutinwindow");
  pictures.SetLoader(FakeLoad);
  ASSERT_NE(pictures.Get(1), nullptr);
  ASSERT_NE(pictures.Get(2), nullptr);
  ASSERT_NE(pictures.Get(1), nullptr);  // already loaded
  EXPECT_EQ(g_loaded, (std::vector<std::string>{"sys\\ta_cutinwindow1", "sys\\ta_cutinwindow2"}));
  pictures.Get(3);  // both taken; slot 0 was used last, so slot 1 takes it
  EXPECT_EQ(pictures.FindSlot(3), 1);
  EXPECT_EQ(pictures.FindSlot(2), -1);
  pictures.Get(4);  // then slot 0
  EXPECT_EQ(pictures.FindSlot(4), 0);
  EXPECT_EQ(pictures.FindSlot(1), -1);
}

TEST(CutinPicturesTest, MissingPictureSelectsNothing) {
  g_loaded.clear();
  CutinPictures pictures(2, "cut");
  pictures.SetLoader(FakeLoad);
  EXPECT_EQ(pictures.Get(9), nullptr);
  EXPECT_EQ(pictures.FindSlot(9), -1);
  EXPECT_EQ(pictures.Get(9), nullptr);  // tried again, never kept
  EXPECT_EQ(g_loaded.size(), 2u);
}

TEST(CutinPicturesTest, ZeroSlotsFromTheSetupStillTurn) {
  g_loaded.clear();
  CutinPictures pictures(0, "cut");
  pictures.SetLoader(FakeLoad);
  EXPECT_EQ(pictures.GetSlotCount(), 1);
  for (int n = 1; n <= 3; ++n) ASSERT_NE(pictures.Get(n), nullptr);
  EXPECT_EQ(pictures.FindSlot(3), 0);
}

}  // namespace
}  // namespace qvx
