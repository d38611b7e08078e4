#include "shell/debug_param_display.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "platform/text_codec.h"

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

// The panel lists the page's 20 variables under its heading as "number name value": names padded or
// cut to 16 bytes without splitting a double-byte character, the selected row in yellow.
TEST(DebugParamDisplay, PanelRowsListThePage) {
  CPrintDebugParam display;
  display.MovePage(1);                                                 // 20..39
  display.MoveRow(2);                                                  // 22
  const std::string kanji = Cp932FromUtf8Literal("あいうえおかきく");  // 16 bytes
  auto name = [&](int n) -> std::string {
    if (n == 21) return "a" + kanji;  // 17 bytes: the last character does not fit
    if (n == 22) return "short";
    return "";
  };
  auto value = [](int n) { return n == 22 ? -1234567 : n * 10; };
  std::vector<DebugTextRow> rows = display.PanelRows("head", name, value);
  ASSERT_EQ(rows.size(), 21u);
  EXPECT_EQ(rows[0].text, "head");
  // Number and blank (4), name (16), blank and value in 11 places (12).
  EXPECT_EQ(rows[1].text, "020 " + std::string(16, ' ') + std::string(9, ' ') + "200");
  EXPECT_EQ(rows[2].text, "021 a" + Cp932FromUtf8Literal("あいうえおかき") + " " + std::string(9, ' ') + "210");
  EXPECT_EQ(rows[3].text, "022 short" + std::string(11, ' ') + std::string(4, ' ') + "-1234567");
  EXPECT_EQ(rows[20].text, "039 " + std::string(16, ' ') + std::string(9, ' ') + "390");
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].colour, i == 3 ? CPrintDebugParam::kSelectedColour : CPrintDebugParam::kRowColour) << i;
  }
}

}  // namespace
}  // namespace qvx
