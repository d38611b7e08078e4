// The game object: mode creation, switching, the frame step's order, and input as modes see it.
#include "shell/game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/picture.h"
#include "graphics/screen.h"
#include "modes/common_general.h"
#include "test_game_folder.h"

namespace qvx {
namespace {

using testing::TestGameFolder;

// The one trace shared by every TraceMode; SetUp points it at the fixture's vector and TearDown
// clears it, so Log records nothing outside a test.
std::vector<std::string>* g_trace = nullptr;

// A mode that records what the game asks of it.
class TraceMode : public CCommonGeneral {
 public:
  TraceMode(CGame* game, int id) : CCommonGeneral(game, ""), id_(id) {}
  // Init and Exit only log their call and return -1, so entering or leaving a TraceMode asks for
  // nothing more.
  int Init() override {
    Log("enter");
    return -1;
  }
  int Exit() override {
    Log("leave");
    return -1;
  }
  // A value put in next is returned by one Calculate only and then reset to -1, so a requested
  // switch happens once.
  int Calculate() override {
    Log("calculate");
    int n = next;
    next = -1;
    return n;
  }
  void Print() override { Log("print"); }
  // Writes the base's fade fields directly, so tests can set fade types and frame counts without
  // any lists.
  void SetFades(int enterType, int enterTime, int exitType, int exitTime) {
    enterFadeType_ = enterType;
    enterFadeTime_ = enterTime;
    exitFadeType_ = exitType;
    exitFadeTime_ = exitTime;
  }
  using CCommonGeneral::EndMode;
  int next = -1;

 private:
  // Entries look like "4:enter", so one trace shows the order of calls across several modes.
  void Log(const char* what) {
    if (g_trace) g_trace->push_back(std::to_string(id_) + ":" + what);
  }
  int id_;
};

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_trace = &trace_;
    platform_ = CreateHeadlessPlatform();
    WindowSpec spec;
    ASSERT_TRUE(platform_->window->Create(spec));
  }
  void TearDown() override { g_trace = nullptr; }

  // Builds a 64x48 game with no system file; by default the list holds only "frameTime 50".
  std::unique_ptr<CGame> MakeGame(const std::string& gameList = "frameTime 50\n") {
    folder_.WriteList("init/game.xtx", gameList);
    auto game = std::make_unique<CGame>(*platform_, nullptr, 64, 48, 32);
    EXPECT_TRUE(game->Setup());
    game->PrepareFirstFrame();
    return game;
  }
  // The game takes ownership of the mode; the raw pointer stays valid only while that game lives.
  TraceMode* Install(CGame& game, int id) {
    auto mode = std::make_unique<TraceMode>(&game, id);
    TraceMode* raw = mode.get();
    game.SetModeObject(id, std::move(mode));
    return raw;
  }

  TestGameFolder folder_;
  testing::RecordingMessageBoxes boxes_;
  std::unique_ptr<Platform> platform_;
  std::vector<std::string> trace_;
};

TEST_F(GameTest, CreatesOnlyModesThatAreNotDisabled) {
  // "nothingClassDisable 1" keeps mode 1 from being created, while the default list creates it.
  auto game = MakeGame("nothingClassDisable 1\n");
  EXPECT_EQ(game->GetMode(1), nullptr);
  auto other = MakeGame("frameTime 50\n");
  EXPECT_NE(other->GetMode(1), nullptr);
}

TEST_F(GameTest, ExtensionListModesNeedIsDefault) {
  auto game = MakeGame("frameTime 50\n");
  // Mode 22 counts as provided elsewhere unless "selectplaceIsDefault 1" is set, and that key
  // leaves mode 31 unaffected.
  EXPECT_TRUE(game->IsProvidedElsewhere(22));
  auto withDefault = MakeGame("selectplaceIsDefault 1\n");
  EXPECT_FALSE(withDefault->IsProvidedElsewhere(22));
  EXPECT_TRUE(withDefault->IsProvidedElsewhere(31));
}

TEST_F(GameTest, SwitchModeLeavesThenEnters) {
  auto game = MakeGame();
  TraceMode* a = Install(*game, 4);
  Install(*game, 12);
  game->SetNextMode(4);
  game->SwitchMode();
  // Clears the entries from the first entry, so only the frame's own calls are compared.
  trace_.clear();
  a->next = 12;
  game->FrameStep(50);
  EXPECT_EQ(game->GetCurrentMode(), 12);
  // The switch happens after the frame's calculate and print: the old mode leaves, then the new
  // one enters.
  std::vector<std::string> expected = {"4:calculate", "4:print", "4:leave", "12:enter"};
  EXPECT_EQ(trace_, expected);
}

TEST_F(GameTest, SwitchingToItselfLeavesAndEntersAgain) {
  auto game = MakeGame();
  TraceMode* a = Install(*game, 4);
  game->SetNextMode(4);
  game->SwitchMode();
  trace_.clear();
  a->next = 4;
  game->FrameStep(50);
  // Asking for the current mode still runs a full leave and enter.
  std::vector<std::string> expected = {"4:calculate", "4:print", "4:leave", "4:enter"};
  EXPECT_EQ(trace_, expected);
}

TEST_F(GameTest, ExtensionModesSharedByBothAreKept) {
  auto game = MakeGame();
  Install(*game, 4);
  Install(*game, 12);
  Install(*game, 7);
  Install(*game, 8);
  // Each mode has a row of 32 entries, each holding extension mode * 256 + kind; 7 * 256 + 2 =
  // 1794 makes 7 compute with 4.
  std::array<int32_t, kModeTableSize * 32> table{};
  table[4 * 32 + 0] = 7 * 256 + 2;   // 7 computes with 4
  table[4 * 32 + 1] = 8 * 256 + 2;   // 8 computes with 4
  table[12 * 32 + 0] = 8 * 256 + 2;  // 8 also with 12
  game->SetExtensionTable(table);
  game->SetNextMode(4);
  game->SwitchMode();
  trace_.clear();
  game->SetNextMode(12);
  game->SwitchMode();
  // Going from 4 to 12, mode 7 is used only by 4 and leaves, while mode 8 is listed for both and
  // is neither left nor entered again.
  std::vector<std::string> expected = {"4:leave", "7:leave", "12:enter"};
  EXPECT_EQ(trace_, expected);
}

// After a saved game is restored, "useExtClass" initialises the extension modes of the current mode as
// entering it would; without the key only the restore's own steps run.
TEST_F(GameTest, RestoredGameInitialisesExtensionModesWithUseExtClass) {
  for (bool useExtClass : {true, false}) {
    auto game = MakeGame(useExtClass ? "useExtClass 1\n" : "useExtClass 0\n");
    Install(*game, 4);
    Install(*game, 7);
    Install(*game, 8);
    std::array<int32_t, kModeTableSize * 32> table{};
    table[4 * 32 + 0] = 7 * 256 + 2;  // 7 computes with 4
    table[4 * 32 + 1] = 8 * 256 + 4;  // 8 draws with 4
    table[12 * 32 + 0] = 7 * 256 + 2;
    game->SetNextMode(4);
    game->SwitchMode();
    // The table is set after the switch, so only AfterGameRestored can enter 7 and 8, and row 12
    // is ignored because 4 is current.
    game->SetExtensionTable(table);  // the restored table
    trace_.clear();
    game->AfterGameRestored();
    std::vector<std::string> expected;
    if (useExtClass) expected = {"7:enter", "8:enter"};
    EXPECT_EQ(trace_, expected) << useExtClass;
  }
}

TEST_F(GameTest, ModeRequestsOutsideTheTableAreRefused) {
  auto game = MakeGame();
  TraceMode* a = Install(*game, 4);
  game->SetNextMode(4);
  game->SwitchMode();
  // Neither out-of-range ids nor negative ids are taken as a next mode, so mode 4 stays.
  for (int bad : {100, 255, 1000, -7}) {
    a->next = bad;
    game->FrameStep(50);
    EXPECT_EQ(game->GetCurrentMode(), 4) << bad;
  }
  game->SetNextMode(150);
  EXPECT_EQ(game->GetNextMode(), -1);
  std::array<int32_t, kModeTableSize * 32> table{};
  // The entry 120 * 256 + 2 = 30722 names mode 120, outside the table, so it is stored as 0.
  table[0] = 120 * 256 + 2;
  game->SetExtensionTable(table);
  EXPECT_EQ(game->GetExtensionTable()[0], 0);
}

TEST_F(GameTest, FrameStepOrder) {
  auto game = MakeGame();
  Install(*game, 4);
  game->SetNextMode(4);
  game->SwitchMode();
  std::vector<std::string> stages;
  game->SetStageTrace([&](const char* s) { stages.push_back(s); });
  game->FrameStep(50);
  // The order of stages within one frame step, as reported by the stage trace.
  std::vector<std::string> expected = {"input", "calculate", "end-input", "effects", "print", "present", "script"};
  EXPECT_EQ(stages, expected);
}

// The button goes down and up before any frame, yet the first frame still sees a press, though
// never a hold, and the next frame sees none.
TEST_F(GameTest, ClickBetweenFramesIsPressedOnceAndNeverHeld) {
  auto game = MakeGame();
  int64_t result = 0;
  game->WindowProc({win::WM_LBUTTONDOWN, win::MK_LBUTTON, MakePointParam(10, 10)}, &result);
  game->WindowProc({win::WM_LBUTTONUP, 0, MakePointParam(10, 10)}, &result);
  bool pressedSeen = false, heldSeen = false;
  game->SetStageTrace([&](const char* s) {
    if (std::string(s) == "calculate" || std::string(s) == "input") {
      pressedSeen |= game->GetMouse()->IsPressed(0);
      heldSeen |= game->GetMouse()->IsHeld(0);
    }
  });
  Install(*game, 4);
  game->SetNextMode(4);
  game->SwitchMode();
  game->FrameStep(50);
  EXPECT_TRUE(pressedSeen);
  EXPECT_FALSE(heldSeen);
  pressedSeen = false;
  game->FrameStep(50);
  EXPECT_FALSE(pressedSeen);
}

TEST_F(GameTest, CtrlHoldsSkippingAndShiftToggles) {
  auto game = MakeGame();
  int64_t r = 0;
  // Ctrl is on only while held; each press of Shift flips the state, and releasing Shift leaves it
  // as it is.
  game->WindowProc({win::WM_KEYDOWN, win::VK_CONTROL, 0}, &r);
  EXPECT_TRUE(game->IsSkipKeyOn());
  game->WindowProc({win::WM_KEYUP, win::VK_CONTROL, 0}, &r);
  EXPECT_FALSE(game->IsSkipKeyOn());
  game->WindowProc({win::WM_KEYDOWN, win::VK_SHIFT, 0}, &r);
  EXPECT_TRUE(game->IsSkipKeyOn());
  game->WindowProc({win::WM_KEYUP, win::VK_SHIFT, 0}, &r);
  EXPECT_TRUE(game->IsSkipKeyOn());
  game->WindowProc({win::WM_KEYDOWN, win::VK_SHIFT, 0}, &r);
  EXPECT_FALSE(game->IsSkipKeyOn());
}

TEST_F(GameTest, WheelIgnoredForTwoFramesAfterAltEnter) {
  auto game = MakeGame();
  Install(*game, 4);
  game->SetNextMode(4);
  game->SwitchMode();
  int64_t r = 0;
  int wheelSeen = 0;
  game->SetStageTrace([&](const char* s) {
    if (std::string(s) == "calculate") wheelSeen = game->GetMouse()->GetWheel();
  });
  // Alt+Enter arrives as WM_SYSKEYDOWN with VK_RETURN and switches to full screen.
  game->WindowProc({win::WM_SYSKEYDOWN, win::VK_RETURN, 0}, &r);
  EXPECT_TRUE(game->IsFullScreen());
  for (int frame = 0; frame < 2; ++frame) {
    // The wheel delta sits in the high 16 bits of wParam, cast through uint16_t so -120 fills only
    // that word; one notch of 120 reads as 1 or -1.
    game->WindowProc({win::WM_MOUSEWHEEL, static_cast<uint64_t>(static_cast<uint16_t>(120)) << 16, 0}, &r);
    game->FrameStep(50);
    EXPECT_EQ(wheelSeen, 0) << frame;
  }
  game->WindowProc({win::WM_MOUSEWHEEL, static_cast<uint64_t>(static_cast<uint16_t>(-120)) << 16, 0}, &r);
  game->FrameStep(50);
  EXPECT_EQ(wheelSeen, -1);
}

TEST_F(GameTest, UpKeyActsAsWheelUp) {
  auto game = MakeGame();
  Install(*game, 4);
  game->SetNextMode(4);
  game->SwitchMode();
  int wheelSeen = 0;
  bool upPressed = false;
  game->SetStageTrace([&](const char* s) {
    if (std::string(s) == "calculate") {
      wheelSeen = game->GetMouse()->GetWheel();
      upPressed = game->IsKeyPressed(30);  // code 30 reads the Up key
    }
  });
  int64_t r = 0;
  // Numpad 8 is reported both as wheel 1 and as key code 30 being pressed in the same frame.
  game->WindowProc({win::WM_KEYDOWN, win::VK_NUMPAD8, 0}, &r);
  game->FrameStep(50);
  EXPECT_EQ(wheelSeen, 1);
  EXPECT_TRUE(upPressed);
}

TEST_F(GameTest, EscapeClosesOnlyWhenAllowed) {
  auto game = MakeGame();  // escKeyExitOffFlag defaults to 1
  int64_t r = 0;
  game->WindowProc({win::WM_KEYDOWN, win::VK_ESCAPE, 0}, &r);
  WindowMessage m;
  bool closed = false;
  while (platform_->window->PeekMessage(&m)) closed |= m.message == win::WM_CLOSE;
  EXPECT_FALSE(closed);
  game->WindowProc({win::WM_KEYDOWN, win::VK_F9, 0}, &r);
  while (platform_->window->PeekMessage(&m)) closed |= m.message == win::WM_CLOSE;
  EXPECT_TRUE(closed);
}

TEST_F(GameTest, ColourFadePercentages) {
  auto game = MakeGame();
  TraceMode* a = Install(*game, 4);
  // Type -1 on both sides with enter time 4 and exit time 5; the enter counter starts at 4, and
  // fade phase 1 holds on each enter frame.
  a->SetFades(-1, 4, -1, 5);
  game->SetNextMode(4);
  game->SwitchMode();
  EXPECT_EQ(a->GetEnterCounter(), 4);
  // Enter frames: counter 4 -> 3 -> 2 -> 1 -> 0, blending the enter colour toward the mode's picture.
  int frames = 0;
  while (a->GetEnterCounter() > 0 && frames < 10) {
    game->FrameStep(50);
    EXPECT_EQ(a->GetFadePhase(), 1);
    ++frames;
  }
  EXPECT_EQ(frames, 4);
  // An exit fade of 5 frames returns the target on the frame its counter reaches 0.
  EXPECT_EQ(a->EndMode(12), -1);
  Install(*game, 12);
  int exitFrames = 0;
  while (game->GetCurrentMode() == 4 && exitFrames < 10) {
    game->FrameStep(50);
    ++exitFrames;
  }
  EXPECT_EQ(exitFrames, 5);
  EXPECT_EQ(game->GetCurrentMode(), 12);
}

TEST_F(GameTest, OneFrameExitFadeDividesByOne) {
  auto game = MakeGame();
  TraceMode* a = Install(*game, 4);
  // An exit time of 1 gives the switch on the very first frame step.
  a->SetFades(0, 0, -1, 1);
  game->SetNextMode(4);
  game->SwitchMode();
  EXPECT_EQ(a->EndMode(12), -1);
  Install(*game, 12);
  game->FrameStep(50);
  EXPECT_EQ(game->GetCurrentMode(), 12);
}

TEST_F(GameTest, BossScreenCoversTheGame) {
  auto game = MakeGame("bossComingType 1\nbossComingColorR 255\nbossComingColorG 0\nbossComingColorB 0\n");
  int64_t r = 0;
  // The minus key toggles the boss screen, which fills the whole image with the configured red,
  // 0xFF0000, with a zero top byte.
  game->WindowProc({win::WM_KEYDOWN, win::VK_SUBTRACT, 0}, &r);
  EXPECT_TRUE(game->IsBossScreenOn());
  game->FrameStep(50);
  const std::vector<uint32_t>* image = platform_->presenter->GetImage();
  ASSERT_NE(image, nullptr);
  ASSERT_FALSE(image->empty());
  EXPECT_EQ((*image)[0], 0xFF0000u);
  EXPECT_EQ(image->back(), 0xFF0000u);
  game->WindowProc({win::WM_KEYDOWN, win::VK_SUBTRACT, 0}, &r);
  EXPECT_FALSE(game->IsBossScreenOn());
}

TEST_F(GameTest, ShortcutKeysOpenTheirScreens) {
  auto game = MakeGame();
  Install(*game, 10);
  TraceMode* config = Install(*game, 12);
  int64_t r = 0;
  game->WindowProc({win::WM_KEYDOWN, 'C', 0}, &r);
  // 'C' opens mode 12 from mode 10 and passes 10 as its parameter; after a frame step the key is
  // gone, and 'L' gives -1 because no load-screen mode is installed.
  EXPECT_EQ(game->HandleShortcuts(10), 12);
  EXPECT_EQ(config->GetParameter(), 10);
  game->FrameStep(50);  // the keys of a frame are gone after it
  EXPECT_EQ(game->HandleShortcuts(10), -1);
  game->WindowProc({win::WM_KEYDOWN, 'L', 0}, &r);
  EXPECT_EQ(game->HandleShortcuts(10), -1);  // no load screen in this game
}

TEST_F(GameTest, ButtonResultCodes) {
  auto game = MakeGame();
  TraceMode* a = Install(*game, 4);
  EXPECT_EQ(a->DecodeButtonResult(-1), -1);
  // Only kind 0xF0 carries a result, and a result of -1 decodes as -1.
  EXPECT_EQ(a->DecodeButtonResult(button_code::Pack(0xF0, 3, 2, 17)), 17);
  EXPECT_EQ(a->DecodeButtonResult(button_code::Pack(0xF1, 3, 2, 17)), -1);  // other kinds carry no result
  EXPECT_EQ(a->DecodeButtonResult(button_code::Pack(0xF0, 3, 2, -1)), -1);
  // Packing masks each field: a huge sound number cannot spill into the kind.
  int32_t code = button_code::Pack(0xF0, 0x1FF, 0xF, 0x1FF);
  EXPECT_EQ(static_cast<uint32_t>(code) >> 24, 0xF0u);
  EXPECT_EQ(a->DecodeButtonResult(code), 0x7F);
}

}  // namespace
}  // namespace qvx
