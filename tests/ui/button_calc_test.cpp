// A button's answers frame by frame: input sequences and the codes they give.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/button_code.h"
#include "ui/common_button.h"
#include "ui_test_support.h"

namespace qvx {
namespace {

using testing::FakeInput;
using testing::FrameInput;
namespace bc = button_code;

// The button under test sits at (10, 10), 20 x 20, hit by its rectangle (print mode 0).
constexpr int kVolume = 2;
// Result codes carry this value, which is set on every button under test.
constexpr int kValue = 7;
// Distinct sound numbers show which sound a code asks for.
constexpr int kClickSound = 5, kBadSound = 9, kEnterSound = 4, kExitSound = 6;

// The pointer is off the button. (15, 15) lies inside the rectangle from (10, 10) to (30, 30), and
// (100, 100) lies outside; the fields after x and y are the left and right presses.
FrameInput Away() { return {}; }
FrameInput Over() { return {15, 15}; }
FrameInput Click() { return {15, 15, true}; }
FrameInput ClickAway() { return {100, 100, true}; }
FrameInput Right() { return {100, 100, false, true}; }
// For a plain up or down button, positive is up and negative is down.
FrameInput Wheel(int w) {
  FrameInput in;
  in.wheel = w;
  return in;
}
FrameInput Key(int k) {
  FrameInput in;
  in.key = k;
  return in;
}

// Every expected code uses volume type 2 from the setup. value defaults to -1, while an expected
// -1 for the whole code means Calc gave no code.
int32_t Code(uint32_t kind, int sound, int value = -1) { return bc::Pack(kind, sound, kVolume, value); }

struct Step {
  FrameInput in;
  int32_t expect;
};

struct CalcCase {
  std::string name;
  std::function<void(CCommonButton&)> configure;
  std::vector<Step> steps;
};

// clickTime 3 makes the result arrive on the third frame after the press, with two running frames
// between. The result then repeats even after the pointer leaves.
CButtonSetup BaseSetup() {
  CButtonSetup s;
  s.printX = 10;
  s.printY = 10;
  s.sizeX = s.sizeY = 20;
  s.checkSizeX = s.checkSizeY = 20;
  s.printMode = 0;
  s.clickTime = 3;
  s.clickSound = kClickSound;
  s.badSound = kBadSound;
  s.enterSound = kEnterSound;
  s.exitSound = kExitSound;
  s.volumeType = kVolume;
  return s;
}

std::vector<CalcCase> Cases() {
  // With an enter wait of 10, entering gives a silent entered code, the next nine frames give
  // nothing, and the eleventh frame gives the enter sound alone.
  std::vector<Step> enterWaitSteps = {{Over(), Code(bc::kKindEntered, 0)}};
  for (int frame = 1; frame < 10; ++frame) enterWaitSteps.push_back({Over(), -1});
  enterWaitSteps.push_back({Over(), Code(bc::kKindSoundOnly, kEnterSound)});
  enterWaitSteps.push_back({Over(), -1});

  // Leaving on the third frame gives the exit sound at once. The enter sound still pending never
  // comes in the next 12 frames.
  std::vector<Step> enterLeftEarly = {
      {Over(), Code(bc::kKindEntered, 0)}, {Over(), -1}, {Away(), Code(bc::kKindLeft, kExitSound)}};
  for (int frame = 0; frame < 12; ++frame) enterLeftEarly.push_back({Away(), -1});

  return {
      {"PointClickAndWaitForTheClickTime",
       [](CCommonButton&) {},
       {{Away(), -1},
        {Over(), Code(bc::kKindEntered, kEnterSound)},
        {Over(), -1},
        {Click(), Code(bc::kKindClickStarted, kClickSound)},
        {Over(), Code(bc::kKindClickRunning, 0)},
        {Over(), Code(bc::kKindClickRunning, 0)},
        {Over(), Code(bc::kKindResult, 0, kValue)},
        {Away(), Code(bc::kKindResult, 0, kValue)}}},
      {"ClickTimeZeroCompletesInTheSameFrame",
       [](CCommonButton& b) { b.SetClickTime(0); },
       {{Click(), Code(bc::kKindResult, kClickSound, kValue)}, {Away(), Code(bc::kKindResult, 0, kValue)}}},
      {"ClickOutsideDoesNothing", [](CCommonButton&) {}, {{ClickAway(), -1}, {Away(), -1}}},
      {"EnterSoundWaitsTenFrames", [](CCommonButton& b) { b.SetWaits(10, 0); }, enterWaitSteps},
      {"EnterSoundDroppedWhenLeftBeforeTheWait", [](CCommonButton& b) { b.SetWaits(10, 0); }, enterLeftEarly},
      {"ExitSoundWaits",
       [](CCommonButton& b) { b.SetWaits(0, 2); },
       {{Over(), Code(bc::kKindEntered, kEnterSound)},
        {Away(), Code(bc::kKindLeft, 0)},
        {Away(), -1},
        {Away(), Code(bc::kKindSoundOnly, kExitSound)},
        {Away(), -1}}},
      {"DisabledRefusesWithItsBadSound",
       [](CCommonButton& b) { b.SetEnabled(false); },
       {{Over(), -1},
        {Click(), Code(bc::kKindSoundOnly, kBadSound)},
        {Over(), -1},
        {Click(), Code(bc::kKindSoundOnly, kBadSound)}}},
      {"DisabledWithoutBadSoundIsSilent",
       [](CCommonButton& b) {
         b.SetEnabled(false);
         // The second sound is the bad sound, so 0 makes the refusal silent.
         b.SetSounds(kClickSound, 0, kEnterSound, kExitSound);
       },
       {{Click(), -1}}},
      {"CancelButtonTakesTheRightPress",
       [](CCommonButton& b) { b.SetCancel(true); },
       {{Right(), Code(bc::kKindClickStarted, kClickSound)}}},
      {"RightPressIgnoredByOthers", [](CCommonButton&) {}, {{Right(), -1}}},
      {"UpButtonTakesTheWheelUp",
       [](CCommonButton& b) { b.SetUpDown(true, false, false); },
       {{Wheel(-1), -1}, {Wheel(1), Code(bc::kKindClickStarted, kClickSound)}}},
      {"DownButtonTakesTheWheelDown",
       [](CCommonButton& b) { b.SetUpDown(false, true, false); },
       {{Wheel(1), -1}, {Wheel(-1), Code(bc::kKindClickStarted, kClickSound)}}},
      {"WheelReverseSwapsTheDirections",
       [](CCommonButton& b) { b.SetUpDown(true, false, true); },
       {{Wheel(1), -1}, {Wheel(-1), Code(bc::kKindClickStarted, kClickSound)}}},
      {"AcceleratorKeyTriggersWithoutThePointer",
       [](CCommonButton& b) { b.SetAccelKey(1, 'A'); },
       {{Key('B'), -1}, {Key('A'), Code(bc::kKindClickStarted, kClickSound)}}},
      {"InvisibleButtonAnswersNothing",
       [](CCommonButton& b) { b.SetVisible(false); },
       {{Over(), -1}, {Click(), -1}, {Key('A'), -1}}},
  };
}

// Each case gets a fresh button and a fresh input, so no state crosses cases, and every frame's
// code must match exactly.
TEST(ButtonCalc, InputSequencesGiveTheirCodes) {
  for (const CalcCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    CCommonButton button(BaseSetup());
    button.SetValue(kValue);
    c.configure(button);
    FakeInput input;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      int32_t code = button.Calc(input.Frame(c.steps[i].in));
      EXPECT_EQ(code, c.steps[i].expect) << "frame " << i << ": got 0x" << std::hex << static_cast<uint32_t>(code)
                                         << ", wanted 0x" << static_cast<uint32_t>(c.steps[i].expect);
    }
  }
}

// The second argument adds presses. A right flag on a plain button only counts the pointer
// entering, and a left flag starts the click. A cancel button takes the right flag even with the
// pointer away.
TEST(ButtonCalc, FlagsCountAsPresses) {
  CCommonButton button(BaseSetup());
  FakeInput input;
  EXPECT_EQ(button.Calc(input.Frame(Over()), CCommonButton::kFlagRight), Code(bc::kKindEntered, kEnterSound));
  EXPECT_EQ(button.Calc(input.Frame(Over()), CCommonButton::kFlagLeft), Code(bc::kKindClickStarted, kClickSound));
  CCommonButton cancel(BaseSetup());
  cancel.SetCancel(true);
  EXPECT_EQ(cancel.Calc(input.Frame(Away()), CCommonButton::kFlagRight), Code(bc::kKindClickStarted, kClickSound));
}

// SetEnabled(true) alone leaves the disabled state in place; a Calc with null resets it to normal
// and returns -1.
TEST(ButtonCalc, DisabledNeverChangesStateAndEnablingWaitsForAReset) {
  CCommonButton button(BaseSetup());
  FakeInput input;
  button.SetEnabled(false);
  EXPECT_EQ(button.GetState(), CCommonButton::kDisabled);
  button.Calc(input.Frame(Click()));
  EXPECT_EQ(button.GetState(), CCommonButton::kDisabled);
  button.SetEnabled(true);
  EXPECT_EQ(button.GetState(), CCommonButton::kDisabled);
  EXPECT_EQ(button.Calc(nullptr), -1);  // no owner: only the reset
  EXPECT_EQ(button.GetState(), CCommonButton::kNormal);
}

// Both the index and the kind byte are recovered from the packed code.
TEST(ButtonCalc, TheOwnersIndexTravelsInEveryCode) {
  CCommonButton button(BaseSetup());
  button.SetIndex(17);
  FakeInput input;
  int32_t code = button.Calc(input.Frame(Over()));
  EXPECT_EQ(bc::Index(code), 17);
  EXPECT_EQ(bc::KindByte(code), bc::kKindEntered);
}

// Draw advances the counter of the current state, and InitGraphics must come first. Entering the
// pointed state restarts state 0's counter at 0, and the next Draw counts state 1.
TEST(ButtonCalc, StateCountersOfOtherStatesRestartOnAChange) {
  CButtonSetup setup = BaseSetup();
  setup.animePattern = {4, 4, 4, 4};
  CCommonButton button(setup);
  ASSERT_TRUE(InitGraphics(64, 64));
  FakeInput input;
  button.Draw();
  button.Draw();
  EXPECT_EQ(button.GetCounter(0), 2);
  button.Calc(input.Frame(Over()));  // state 1
  EXPECT_EQ(button.GetState(), CCommonButton::kPointed);
  EXPECT_EQ(button.GetCounter(0), 0);
  button.Draw();
  EXPECT_EQ(button.GetCounter(1), 1);
  ShutdownGraphics();
}

}  // namespace
}  // namespace qvx
