// The game's side of the buttons and floating layers: the mode base's back and up/down buttons read
// from the lists, the store restored (or dropped) in the frame step, the game mouse drawn only at a
// known pointer on the screen, and the game mouse mode command.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/screen.h"
#include "modes/common_general.h"
#include "persist/system_file.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "script/script_callback.h"
#include "shell/game.h"
#include "shell/test_game_folder.h"
#include "sound/game_sound.h"
#include "ui/common_button.h"

namespace qvx {
namespace {

// The command number that OnCommand takes as setting the game mouse mode.
constexpr int32_t kGameMouseCommand = 0x3333001E;

// A mode named "menu" that reads its button settings, then creates its back and up/down buttons in
// its constructor. Init, Calculate and Print do nothing, and PlaceBackButton is made public for
// the tests.
class ButtonMode : public CCommonGeneral {
 public:
  explicit ButtonMode(CGame* game) : CCommonGeneral(game, "menu") {
    ReadButtonSettings();
    CreateBackButton();
    CreateUpDownButtons();
  }
  int Init() override { return -1; }
  int Calculate() override { return -1; }
  void Print() override {}
  using CCommonGeneral::PlaceBackButton;
};

// Each test gets a headless platform with a created window, and a system file whose flag layout is
// computed before any game is built.
class GameFloatingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = CreateHeadlessPlatform();
    WindowSpec spec;
    ASSERT_TRUE(platform_->window->Create(spec));
    systemFile_.ComputeFlagLayout();
  }
  // A 64 x 48 game is built only after its list is written to init/game.xtx, then set up and
  // readied for its first frame. Mode lists are written before the mode is built, because the mode
  // reads them in its constructor.
  std::unique_ptr<CGame> MakeGame(const std::string& gameList) {
    folder_.WriteList("init/game.xtx", gameList);
    auto game = std::make_unique<CGame>(*platform_, &systemFile_, 64, 48, 32);
    EXPECT_TRUE(game->Setup());
    game->PrepareFirstFrame();
    return game;
  }
  // Every pending window message reaches WindowProc before the 50 ms step, so a warped cursor is
  // known to that step.
  void Frame(CGame& game) {
    WindowMessage message;
    int64_t result = 0;
    while (platform_->window->PeekMessage(&message)) game.WindowProc(message, &result);
    game.FrameStep(50);
  }

  testing::TestGameFolder folder_;
  testing::RecordingMessageBoxes boxes_;
  std::unique_ptr<Platform> platform_;
  CCommonSystemFile systemFile_;
};

// The back button comes wholly from the mode's list. With useCommonUpDownSetup 1, the up button
// starts from the game's list (x 100, width 12), and the mode's keys override single fields, so
// its y is 7, not 5.
TEST_F(GameFloatingTest, ModeButtonsComeFromTheModesListAndTheCommonSetup) {
  folder_.WriteList("init/menu.xtx",
                    "backPrintX 30\nbackPrintY 40\nbackSizeX 20\nbackClickSound 3\nuseCommonUpDownSetup 1\n"
                    "upPrintY 7\ndownPrintX 9\n");
  auto game = MakeGame("upPrintX 100\nupPrintY 5\nupSizeX 12\n");
  ButtonMode mode(game.get());
  CCommonButton* back = mode.GetBackButton();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetX(), 30);
  EXPECT_EQ(back->GetY(), 40);
  EXPECT_EQ(back->GetWidth(), 20);
  EXPECT_EQ(back->GetSetup().clickSound, 3);
  ASSERT_NE(mode.GetUpButton(), nullptr);
  EXPECT_EQ(mode.GetUpButton()->GetX(), 100) << "from the game's list";
  EXPECT_EQ(mode.GetUpButton()->GetY(), 7) << "the mode's own key overrides it";
  EXPECT_EQ(mode.GetUpButton()->GetWidth(), 12);
  EXPECT_EQ(mode.GetDownButton()->GetX(), 9);
  EXPECT_EQ(mode.GetButtonObject(CCommonGeneral::kBackButton), back);
  EXPECT_EQ(mode.GetButtonObject(CCommonGeneral::kDownButton), mode.GetDownButton());
  EXPECT_EQ(mode.GetButtonObject(7), nullptr);
  // PlaceBackButton returns the button to its configured 30, 40 after it was moved to 0, 0.
  back->SetPosition(0, 0);
  mode.PlaceBackButton();
  EXPECT_EQ(back->GetX(), 30);
  // Codes of other kinds and of unknown buttons play nothing and return nothing.
  mode.PlayButtonSound(7, button_code::Pack(0xF8, 0, 0, -1));
  mode.PlayButtonSound(CCommonGeneral::kBackButton, -1);
  // Kind 0xF0 carries a value, and DecodeButtonResult returns it.
  EXPECT_EQ(mode.DecodeButtonResult(button_code::Pack(0xF0, 0, 0, 12)), 12);
}

// Sound effects are switched on with system parameter 201. Whether a sound played is seen through
// the channels' current system slot, which changes with each system sound.
TEST_F(GameFloatingTest, ButtonSoundsReachTheSystemSoundSlots) {
  folder_.WriteList("init/menu.xtx", "backClickSound 2\nbackEnterSound 3\nbackEnterWait 4\n");
  auto game = MakeGame("frameTime 50\n");
  ButtonMode mode(game.get());
  game->SetSystemParameter(201, 1);  // sound effects on
  ASSERT_TRUE(game->IsSoundKindOn(SoundKind::kSound));
  SoundChannels& channels = game->GetSound()->GetChannels();
  // Each system sound played moves the channels to their other system slot.
  auto plays = [&](int button, int32_t code) {
    int before = channels.GetCurrentSystemSlot();
    mode.PlayButtonSound(button, code);
    return channels.GetCurrentSystemSlot() != before;
  };
  const int back = CCommonGeneral::kBackButton;
  EXPECT_TRUE(plays(back, button_code::Pack(0xF8, 0, 0, -1))) << "the click sound of the button";
  EXPECT_FALSE(plays(back, button_code::Pack(0xFB, 0, 0, -1))) << "its enter sound waits for the button";
  EXPECT_TRUE(plays(back, button_code::Pack(0xFD, 1, 0, -1))) << "the sound the code carries, also number 1";
  EXPECT_FALSE(plays(back, button_code::Pack(0xFD, 0, 0, 5))) << "a value is no sound";
  EXPECT_FALSE(plays(back, -1));
  EXPECT_TRUE(plays(7, button_code::Pack(0xFD, 3, 0, -1))) << "sound-only codes need no button";
  // Kind 0xF8 takes its sound from the button, so the unknown button 7 plays nothing.
  EXPECT_FALSE(plays(7, button_code::Pack(0xF8, 0, 0, -1)));
  const int before = channels.GetCurrentSystemSlot();
  // This code carries sound 2 and value 9. Decoding returns 9 and also plays sound 2.
  EXPECT_EQ(mode.DecodeButtonResult(button_code::Pack(0xF0, 2, 0, 9)), 9);
  EXPECT_NE(channels.GetCurrentSystemSlot(), before) << "the decoder plays the code's sound too";
}

// Button type 1 for back and for up/down makes the mode create neither button, so both getters
// return null.
TEST_F(GameFloatingTest, SharedBackButtonTypeMakesNoButtonOfItsOwn) {
  folder_.WriteList("init/menu.xtx", "backButtonType 1\nupdownButtonType 1\n");
  auto game = MakeGame("frameTime 50\n");
  ButtonMode mode(game.get());
  EXPECT_EQ(mode.GetBackButton(), nullptr);
  EXPECT_EQ(mode.GetUpButton(), nullptr);
}

// The test runs once with the flash flag at 0 and once at 1, with the game mouse off. In both
// runs, a slot saved over the pixel at 5, 5 and then overdrawn is cleared by ComputeFloatingLayers
// on a full-redraw frame. The pixel is drawn back only when the flag is 0.
TEST_F(GameFloatingTest, FrameStepRestoresTheStoreOrDropsItWithTheFlashFlag) {
  for (int flash : {0, 1}) {
    SCOPED_TRACE(flash);
    auto game = MakeGame("floatingLayerFlashFlag " + std::to_string(flash) + "\ngameMouseCreateFlag 0\n");
    FloatingLayerStore* store = game->GetFloatingLayers();
    ASSERT_NE(store, nullptr);
    Frame(*game);
    uint32_t* screen = GetScreenBuffer();
    screen[5 * 64 + 5] = 0x010203;
    store->SetSlotSize(9, 4, 4);
    ASSERT_TRUE(store->Save(9, 4, 4));
    screen[5 * 64 + 5] = 0xFFFFFF;  // the floating object
    RequestFullRedraw();            // the next frame redraws everything
    game->ComputeFloatingLayers();
    EXPECT_FALSE(store->IsActive(9));
    if (flash == 0) {
      EXPECT_EQ(screen[5 * 64 + 5], 0x010203u) << "drawn back";
    } else {
      EXPECT_EQ(screen[5 * 64 + 5], 0xFFFFFFu) << "dropped without drawing";
    }
  }
}

// The game mouse is a floating layer, and its slot is saved at the pointer only once a position on
// the 64 x 48 screen is known. The position 20, 10 is saved there, while x 64 lies just past the
// right edge.
TEST_F(GameFloatingTest, GameMouseOnlyAtAKnownPointerOnTheScreen) {
  auto game = MakeGame("frameTime 50\n");
  ASSERT_NE(game->GetGameMouse(), nullptr);
  const int slot = game->GetGameMouse()->GetFirstSlot();
  FloatingLayerStore* store = game->GetFloatingLayers();
  Frame(*game);
  EXPECT_FALSE(store->IsActive(slot)) << "no pointer known yet";
  platform_->window->WarpCursor(20, 10);
  Frame(*game);
  EXPECT_TRUE(store->IsActive(slot));
  EXPECT_EQ(store->GetSavedX(slot), 20);
  EXPECT_EQ(store->GetSavedY(slot), 10);
  platform_->window->WarpCursor(64, 10);
  Frame(*game);
  EXPECT_FALSE(store->IsActive(slot)) << "the pointer is off the screen";
  // gameMouseCreateFlag 0 leaves the game without a game mouse.
  auto without = MakeGame("gameMouseCreateFlag 0\n");
  EXPECT_EQ(without->GetGameMouse(), nullptr);
  EXPECT_EQ(without->GetNotice(), nullptr) << "no notice without noticeFlag";
}

// The command stores 1 and 3 as given and turns 0 and 2 into 0. ResetPlayState also puts the mode
// back to 0.
TEST_F(GameFloatingTest, GameMouseModeCommandStoresTwoAsZero) {
  auto game = MakeGame("frameTime 50\n");
  ScriptData none;
  struct Case {
    int value, mode;
  } cases[] = {{1, 1}, {2, 0}, {3, 3}, {0, 0}};
  for (const Case& c : cases) {
    game->OnCommand(kGameMouseCommand, c.value, none, 0);
    EXPECT_EQ(game->GetGameMouseMode(), c.mode) << c.value;
  }
  game->OnCommand(kGameMouseCommand, 1, none, 0);
  game->ResetPlayState();
  EXPECT_EQ(game->GetGameMouseMode(), 0);
}

// The fps, load and notice flags each create their overlay, and frames run although the fonts are
// absent. ShowNotice(0) then makes the notice run kind 0.
TEST_F(GameFloatingTest, OverlaysOnlyWithTheirFlags) {
  auto game = MakeGame("fpsPrintFlag 1\nfukaPrintFlag 1\nnoticeFlag 1\n");
  for (int i = 0; i < 3; ++i) Frame(*game);  // their fonts are missing here: nothing drawn, no fault
  EXPECT_NE(game->GetNotice(), nullptr);
  game->ShowNotice(0);
  EXPECT_EQ(game->GetNotice()->GetRunningKind(), 0);
  Frame(*game);
}

}  // namespace
}  // namespace qvx
