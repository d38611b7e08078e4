// Message boxes on a machine with no display: printed to stderr, answered with the default.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/sdl/sdl_message_boxes.h"

namespace qvx {
namespace {

// "二重起動はできません" and "Error" as the game data holds them.
const char kSecondCopyCp932[] = "\x93\xF1\x8F\x64\x8B\x4E\x93\xAE\x82\xCD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
const char kSecondCopyUtf8[] = "二重起動はできません";

struct DefaultCase {
  MessageBoxButtons buttons;
  MessageBoxAnswer defaultAnswer;
};

const DefaultCase kDefaultCases[] = {
    {MessageBoxButtons::kOk, MessageBoxAnswer::kOk},
    {MessageBoxButtons::kYesNo, MessageBoxAnswer::kYes},
    {MessageBoxButtons::kYesNo, MessageBoxAnswer::kNo},
};

void ExpectDefaultAnswersPrintedToStderr(MessageBoxPresenter& presenter) {
  for (const DefaultCase& c : kDefaultCases) {
    testing::internal::CaptureStderr();
    MessageBoxAnswer answer =
        presenter.Show(kSecondCopyCp932, "Error", c.buttons, MessageBoxIcon::kWarning, c.defaultAnswer);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.defaultAnswer);
    EXPECT_NE(printed.find(kSecondCopyUtf8), std::string::npos) << printed;
    EXPECT_NE(printed.find("Error"), std::string::npos) << printed;
  }
}

TEST(ConsoleMessageBoxes, PrintTheTextInUtf8AndTakeTheDefault) {
  ConsoleMessageBoxes console;
  ExpectDefaultAnswersPrintedToStderr(console);
}

// With no display anywhere SDL cannot show a box: the presenter falls back to the console.
class SdlMessageBoxesWithoutDisplay : public testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  void TearDown() override {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

TEST_F(SdlMessageBoxesWithoutDisplay, TakeTheDefaultBeforeSdlStarts) {
  SdlMessageBoxes boxes;
  ExpectDefaultAnswersPrintedToStderr(boxes);
}

TEST_F(SdlMessageBoxesWithoutDisplay, TakeTheDefaultWithTheDummyVideoDriver) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SdlMessageBoxes boxes;
  ExpectDefaultAnswersPrintedToStderr(boxes);
}

}  // namespace
}  // namespace qvx

namespace qvx {
namespace {

// A presenter that answers No and counts what it showed.
class CountingBoxes : public MessageBoxPresenter {
 public:
  MessageBoxAnswer Show(std::string_view, std::string_view, MessageBoxButtons, MessageBoxIcon,
                        MessageBoxAnswer) override {
    ++shown;
    return MessageBoxAnswer::kNo;
  }
  int shown = 0;
};

// The listener hears every box whoever shows it, before it is shown, and leaves the answer alone; the
// previous listener comes back when it is set again.
TEST(MessageBoxListener, HearsEveryBoxAndKeepsTheAnswer) {
  std::vector<std::string> heard;
  MessageBoxListener previous = SetMessageBoxListener([&heard](std::string_view text, std::string_view caption) {
    heard.push_back(std::string(caption) + "|" + std::string(text));
  });
  CountingBoxes boxes;
  MessageBoxPresenter* oldPresenter = SetMessageBoxPresenter(&boxes);
  EXPECT_EQ(ShowMessageBox("first", "one", MessageBoxButtons::kYesNo), MessageBoxAnswer::kNo);
  SetMessageBoxPresenter(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ShowMessageBox(kSecondCopyCp932, "Error"), MessageBoxAnswer::kOk);
  testing::internal::GetCapturedStderr();
  SetMessageBoxPresenter(oldPresenter);
  const std::vector<std::string> expected = {"one|first", std::string("Error|") + kSecondCopyCp932};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(boxes.shown, 1);

  MessageBoxListener mine = SetMessageBoxListener(std::move(previous));
  EXPECT_TRUE(static_cast<bool>(mine));
  SetMessageBoxPresenter(&boxes);
  ShowMessageBox("after", "two");
  SetMessageBoxPresenter(oldPresenter);
  EXPECT_EQ(heard.size(), 2u) << "the listener is gone";
}

}  // namespace
}  // namespace qvx
