#include "shell/debug_param_display.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

namespace qvx {
namespace {

TEST(DebugParamDisplay, LevelSteps) {
  CPrintDebugParam display;
  EXPECT_FALSE(display.IsShown());
  display.StepLevel();
  EXPECT_TRUE(display.IsShown());
  EXPECT_EQ(display.GetLevel(), 100);
  display.StepLevel();
  EXPECT_FALSE(display.IsShown());
  EXPECT_EQ(display.GetLevel(), 0);
  display.StepLevel();
  EXPECT_EQ(display.GetLevel(), 25);
}

TEST(DebugParamDisplay, SelectionStaysInRange) {
  CPrintDebugParam display;
  display.MoveRow(-1);
  EXPECT_EQ(display.GetSelected(), 19);  // wraps inside the page
  display.MoveRow(1);
  EXPECT_EQ(display.GetSelected(), 0);
  display.MovePage(-1);
  EXPECT_EQ(display.GetPageStart(), 980);
  display.MoveRow(-41);
  EXPECT_EQ(display.GetSelected(), 999);
  display.MovePage(1);
  EXPECT_EQ(display.GetSelected(), 19);
  for (int i = 0; i < 10000; ++i) {
    display.MovePage(i % 7 - 3);
    display.MoveRow(i % 5 - 2);
    ASSERT_GE(display.GetSelected(), 0);
    ASSERT_LT(display.GetSelected(), 1000);
  }
  display.MovePage(INT_MAX);
  EXPECT_LT(display.GetSelected(), 1000);
}

TEST(DebugParamDisplay, ValueSteps) {
  std::map<int, int> values;
  auto get = [&](int i) { return values[i]; };
  auto set = [&](int i, int v) { values[i] = v; };
  CPrintDebugParam display;
  display.ChangeValue(1, false, false, get, set);
  EXPECT_EQ(values[0], 1);
  display.ChangeValue(1, true, false, get, set);
  EXPECT_EQ(values[0], 11);
  display.ChangeValue(-1, false, true, get, set);
  EXPECT_EQ(values[0], -89);
  values[0] = INT_MAX;
  display.ChangeValue(1, false, false, get, set);
  EXPECT_EQ(values[0], INT_MIN);
}

}  // namespace
}  // namespace qvx
