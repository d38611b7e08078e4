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

// Listeners hear every box whoever shows it, before it is shown, and leave the answer alone; each
// stops when it is removed, in whatever order.
TEST(MessageBoxListener, HearsEveryBoxAndKeepsTheAnswer) {
  std::vector<std::string> heard;
  auto listen = [&heard](const char* who) {
    return AddMessageBoxListener([&heard, who](std::string_view text, std::string_view caption) {
      heard.push_back(std::string(who) + ":" + std::string(caption) + "|" + std::string(text));
    });
  };
  const int first = listen("a");
  const int second = listen("b");
  EXPECT_NE(first, second);
  CountingBoxes boxes;
  MessageBoxPresenter* oldPresenter = SetMessageBoxPresenter(&boxes);
  EXPECT_EQ(ShowMessageBox("first", "one", MessageBoxButtons::kYesNo), MessageBoxAnswer::kNo);
  SetMessageBoxPresenter(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ShowMessageBox(kSecondCopyCp932, "Error"), MessageBoxAnswer::kOk);
  testing::internal::GetCapturedStderr();
  const std::vector<std::string> expected = {"a:one|first", "b:one|first", std::string("a:Error|") + kSecondCopyCp932,
                                             std::string("b:Error|") + kSecondCopyCp932};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(boxes.shown, 1);

  heard.clear();
  RemoveMessageBoxListener(first);  // the first added goes first
  SetMessageBoxPresenter(&boxes);
  ShowMessageBox("after", "two");
  RemoveMessageBoxListener(second);
  ShowMessageBox("last", "three");
  SetMessageBoxPresenter(oldPresenter);
  EXPECT_EQ(heard, std::vector<std::string>{"b:two|after"});
}

// A listener that removes another during a box (its owner closing) keeps the removed one from being
// called for that box; one added during a box hears the boxes after it.
TEST(MessageBoxListener, ChangesDuringABoxTakeEffectAtOnce) {
  std::vector<std::string> heard;
  int second = 0;
  int added = 0;
  const int first = AddMessageBoxListener([&](std::string_view text, std::string_view) {
    heard.push_back("a:" + std::string(text));
    RemoveMessageBoxListener(second);
    second = 0;
    if (added == 0) {
      added = AddMessageBoxListener(
          [&heard](std::string_view text, std::string_view) { heard.push_back("c:" + std::string(text)); });
    }
  });
  second = AddMessageBoxListener(
      [&heard](std::string_view text, std::string_view) { heard.push_back("b:" + std::string(text)); });
  CountingBoxes boxes;
  MessageBoxPresenter* oldPresenter = SetMessageBoxPresenter(&boxes);
  ShowMessageBox("one", "x");
  ShowMessageBox("two", "x");
  SetMessageBoxPresenter(oldPresenter);
  RemoveMessageBoxListener(first);
  RemoveMessageBoxListener(added);
  EXPECT_EQ(heard, (std::vector<std::string>{"a:one", "a:two", "c:two"}));
}

}  // namespace
}  // namespace qvx
