// The option, scene and skip-film buttons inside the game: made by their flags, drawn after the
// modes only on frames a mode asked for them (and the screen under them back on the next frame),
// clicks answered through the poll, the option-off variable, and the skip-film button that exists
// only while a script has enabled it and fast-forwards to the scene's end when used.
#include "ui/window_buttons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/name_list.h"
#include "graphics/dwq_format.h"
#include "graphics/screen.h"
#include "modes/common_general.h"
#include "modes/mode_registry.h"
#include "modes/print_message.h"
#include "persist/system_file.h"
#include "platform/platform.h"
#include "platform/text_codec.h"
#include "platform/win_messages.h"
#include "platform/window.h"
#include "script/script_assembler.h"
#include "script/script_callback.h"
#include "shell/game.h"
#include "shell/test_game_folder.h"
#include "ui/button_code.h"

namespace qvx {
namespace {

// The script command that enables the skip-film button when given the argument 1, as the tests
// below call it.
constexpr int32_t kSkipFilmCommand = 0x3333005D;
// The tests read the headless screen buffer directly at this size, row-major: index y * 64 + x.
constexpr int kWidth = 64, kHeight = 48;
// Button pictures: four 16 x 8 states side by side, state s in colour kOptionColour + s (option) or
// kSkipColour + s (skip film).
constexpr uint32_t kOptionColour = 0x208040;
constexpr uint32_t kSkipColour = 0x9010A0;
constexpr int kOptionX = 40, kOptionY = 4, kSkipX = 4, kSkipY = 30;

// A mode that polls the window buttons while it computes and asks for them while it draws, as the
// message and choice modes do; what it does is switched by the test.
class ProbeMode : public CCommonGeneral {
 public:
  explicit ProbeMode(CGame* game) : CCommonGeneral(game, "nothing"), game_(game) {}
  int Init() override { return -1; }
  // Records one poll answer and one skip-film press per frame, so codes.back() and
  // skipPresses.back() always describe the latest frame.
  int Calculate() override {
    codes.push_back(game_->PollWindowButtons());
    skipPresses.push_back(game_->TakeSkipFilmPress());
    return -1;
  }
  // The buttons are requested only on frames where the test has set show.
  void Print() override {
    if (show) game_->ShowWindowButtons();
  }
  bool show = false;
  std::vector<int32_t> codes;
  std::vector<bool> skipPresses;

 private:
  CGame* game_;
};

// A fixture that gives each test a headless window, the two button pictures and the three button
// lists. MakeGame then adds game.xtx and builds a game whose current mode is a ProbeMode.
class WindowButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = CreateHeadlessPlatform();
    WindowSpec spec;
    ASSERT_TRUE(platform_->window->Create(spec));
    // The flag layout must be computed before a CGame reads the system file. The message-mode test
    // recomputes it after changing the script count.
    systemFile_.ComputeFlagLayout();
    WritePicture("wb_option", kOptionColour);
    WritePicture("wb_skip", kSkipColour);
    // A click time of 0 makes the option button answer on the frame after the click. The skip-film
    // button's time of 2 keeps its clicked state showing for two frames first.
    folder_.WriteList("init/optionButton.xtx", "optionButtonFilename wb_option\noptionButtonPrintX " +
                                                   std::to_string(kOptionX) + "\noptionButtonPrintY " +
                                                   std::to_string(kOptionY) +
                                                   "\noptionButtonSizeY 8\noptionButtonClickTime 0\n"
                                                   "optionButtonPrintMode 0\n");
    // The scene button reuses the option picture and sets no position of its own.
    folder_.WriteList("init/sceneButton.xtx", "sceneButtonFilename wb_option\nsceneButtonSizeY 8\n");
    folder_.WriteList("init/skipFilmButton.xtx", "skipFilmButtonFilename wb_skip\nskipFilmButtonPrintX " +
                                                     std::to_string(kSkipX) + "\nskipFilmButtonPrintY " +
                                                     std::to_string(kSkipY) +
                                                     "\nskipFilmButtonSizeY 8\nskipFilmButtonClickTime 2\n"
                                                     "skipFilmButtonPrintMode 0\n");
  }
  void WritePicture(const std::string& name, uint32_t colour) {
    dwq::Picture32 picture;
    picture.width = 64;
    picture.height = 8;
    picture.pixels.resize(64 * 8);
    picture.mask.assign(picture.pixels.size(), 255);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 64; ++x) {
        // x / 16 picks the state, so each 16-pixel strip is the base colour plus its state number.
        // For example, x = 35 is state 2, drawn as colour + 2, which is the clicked colour the
        // skip-film test expects.
        picture.pixels[static_cast<size_t>(y) * 64 + x] = colour + static_cast<uint32_t>(x / 16);
      }
    }
    std::vector<uint8_t> bytes = dwq::WritePlain24(picture, {});
    folder_.WriteBytes("dwq/sys/" + name + ".dwq", std::string(bytes.begin(), bytes.end()));
  }
  std::unique_ptr<CGame> MakeGame(const std::string& gameList) {
    // These two lines come before the test's own lines.
    folder_.WriteList("init/game.xtx", "gameMouseCreateFlag 0\nnoSceneListFlag 1\n" + gameList);
    auto game = std::make_unique<CGame>(*platform_, &systemFile_, kWidth, kHeight, 32);
    EXPECT_TRUE(game->Setup());
    game->PrepareFirstFrame();
    auto probe = std::make_unique<ProbeMode>(game.get());
    probe_ = probe.get();
    // The probe replaces the current mode's object after PrepareFirstFrame, so from then on every
    // FrameStep calls its Calculate and Print.
    game->SetModeObject(game->GetCurrentMode(), std::move(probe));
    return game;
  }
  void Frame(CGame& game) {
    WindowMessage message;
    int64_t result = 0;
    while (platform_->window->PeekMessage(&message)) game.WindowProc(message, &result);
    game.FrameStep(50);
  }
  void Click(CGame& game, int x, int y) {
    // The cursor is warped first, so the pointer position the buttons see matches the click
    // coordinates; button down and up are both sent before the next frame.
    platform_->window->WarpCursor(x, y);
    int64_t result = 0;
    game.WindowProc({win::WM_LBUTTONDOWN, win::MK_LBUTTON, MakePointParam(x, y)}, &result);
    game.WindowProc({win::WM_LBUTTONUP, 0, MakePointParam(x, y)}, &result);
  }
  // Drops the top byte, leaving the 0xRRGGBB value.
  static uint32_t Pixel(int x, int y) { return GetScreenBuffer()[y * kWidth + x] & 0xFFFFFF; }
  // Paints the screen in a pattern nothing else draws and lets a frame pass with nothing asked for.
  void Settle(CGame& game) {
    probe_->show = false;
    // Three frames with nothing requested let earlier drawing be restored before the pattern is
    // painted over it.
    for (int i = 0; i < 3; ++i) Frame(game);
    uint32_t* screen = GetScreenBuffer();
    for (int i = 0; i < kWidth * kHeight; ++i) screen[i] = 0x010101u * static_cast<uint32_t>(i % 200);
  }
  // The grey level at a pixel is (y * 64 + x) % 200 in each channel. For example, (43, 7) gives
  // 491 % 200 = 91, which is 0x5B5B5B.
  static uint32_t Under(int x, int y) { return 0x010101u * static_cast<uint32_t>((y * kWidth + x) % 200); }

  testing::TestGameFolder folder_;
  // Message boxes are recorded instead of shown, so a failing setup cannot stop a headless run
  // waiting for an answer.
  testing::RecordingMessageBoxes boxes_;
  std::unique_ptr<Platform> platform_;
  CCommonSystemFile systemFile_;
  ProbeMode* probe_ = nullptr;
};

TEST_F(WindowButtonsTest, EachButtonOnlyWithItsFlag) {
  struct Case {
    const char* list;
    bool option, scene, skip;
  } cases[] = {
      {"", true, false, false},  // the scene button needs bit value 1 of sceneButtonMode
      {"sceneButtonMode 3\n", true, true, false},
      {"sceneButtonMode 1\nsceneButtonCreateFlag 0\n", true, false, false},
      {"optionButtonCreateFlag 0\nskipFilmButtonCreateFlag 1\n", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    auto game = MakeGame(c.list);
    WindowButtons* buttons = game->GetWindowButtons();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->Get(WindowButtons::kOption) != nullptr, c.option);
    EXPECT_EQ(buttons->Get(WindowButtons::kScene) != nullptr, c.scene);
    EXPECT_EQ(buttons->Get(WindowButtons::kSkipFilm) != nullptr, c.skip);
  }
  // Read from their own lists.
  auto game = MakeGame("skipFilmButtonCreateFlag 1\n");
  const CCommonButton& option = game->GetWindowButtons()->Get(WindowButtons::kOption)->GetButton();
  EXPECT_EQ(option.GetX(), kOptionX);
  EXPECT_EQ(option.GetHeight(), 8);
  EXPECT_EQ(game->GetWindowButtons()->Get(WindowButtons::kSkipFilm)->GetButton().GetY(), kSkipY);
}

TEST_F(WindowButtonsTest, DrawnOnlyOnFramesAModeAskedAndTheScreenComesBack) {
  auto game = MakeGame("");
  Settle(*game);
  Frame(*game);
  EXPECT_EQ(Pixel(kOptionX + 3, kOptionY + 3), Under(kOptionX + 3, kOptionY + 3)) << "not asked for: not drawn";

  probe_->show = true;
  Frame(*game);
  EXPECT_EQ(Pixel(kOptionX + 3, kOptionY + 3), kOptionColour) << "asked for: drawn in its normal state";
  // The pixel just left of the button keeps the pattern, so drawing stays inside the button's box.
  EXPECT_EQ(Pixel(kOptionX - 1, kOptionY + 3), Under(kOptionX - 1, kOptionY + 3));
  EXPECT_EQ(Pixel(kSkipX + 3, kSkipY + 3), Under(kSkipX + 3, kSkipY + 3)) << "no skip-film button made";

  probe_->show = false;
  Frame(*game);
  // On the next frame without a request, the whole 16 x 8 area where the button was drawn shows
  // the painted pattern again.
  for (int y = kOptionY; y < kOptionY + 8; ++y) {
    for (int x = kOptionX; x < kOptionX + 16; ++x) ASSERT_EQ(Pixel(x, y), Under(x, y)) << x << "," << y;
  }
}

TEST_F(WindowButtonsTest, AClickOnTheOptionButtonIsWhatThePollAnswers) {
  auto game = MakeGame("");
  probe_->show = true;
  Frame(*game);
  Click(*game, 5, 5);  // beside the button
  Frame(*game);
  EXPECT_EQ(probe_->codes.back(), -1);
  Click(*game, kOptionX + 2, kOptionY + 2);
  Frame(*game);
  const int32_t code = probe_->codes.back();
  EXPECT_EQ(button_code::KindByte(code), button_code::kKindResult);
  EXPECT_EQ(button_code::Value(code), 0) << "mode 0: the system menu";
  Frame(*game);
  EXPECT_NE(button_code::KindByte(probe_->codes.back()), button_code::kKindResult) << "one click answers once";

  // While the script disables the menus the button does nothing.
  ScriptData none;
  // This command with 1 disables the menus, as the assertion below checks.
  game->OnCommand(0x3333005A, 1, none, 0);
  ASSERT_TRUE(game->AreMenusDisabled());
  Click(*game, kOptionX + 2, kOptionY + 2);
  Frame(*game);
  EXPECT_EQ(probe_->codes.back(), -1);
}

TEST_F(WindowButtonsTest, OptionOffVariableHidesTheOptionButton) {
  std::string names = "v0 v1 オプションオフ v3";
  std::string masked = *Utf8ToCp932(names);
  // The variable-name list is stored as CP932 with each byte XORed with kListMask. The third name
  // sits at index 2, which the test then sets.
  for (char& c : masked) c = static_cast<char>(c ^ kListMask);
  folder_.WriteBytes("spt/var.fxf", masked);
  auto game = MakeGame("optionOffVarFlag 1\n");
  Settle(*game);
  probe_->show = true;
  game->GetVariables().Set(2, 1);
  Frame(*game);
  EXPECT_EQ(Pixel(kOptionX + 3, kOptionY + 3), Under(kOptionX + 3, kOptionY + 3)) << "off: not drawn";
  Click(*game, kOptionX + 2, kOptionY + 2);
  Frame(*game);
  EXPECT_EQ(probe_->codes.back(), -1) << "off: no answer";
  game->GetVariables().Set(2, 0);
  Frame(*game);
  // The cursor was left on the button, so it may be drawn in another state. Masking the low nibble
  // accepts states 0..3, because the base colour's low nibble is 0.
  EXPECT_EQ(Pixel(kOptionX + 3, kOptionY + 3) & 0xFFFFF0, kOptionColour & 0xFFFFF0) << "on again";
}

TEST_F(WindowButtonsTest, SkipFilmButtonWhileEnabledFastForwardsToTheSceneEnd) {
  auto game = MakeGame("skipFilmButtonCreateFlag 1\n");
  Settle(*game);
  probe_->show = true;
  Frame(*game);
  EXPECT_EQ(Pixel(kSkipX + 3, kSkipY + 3), Under(kSkipX + 3, kSkipY + 3)) << "not enabled: not drawn";
  Click(*game, kSkipX + 2, kSkipY + 2);
  Frame(*game);
  EXPECT_FALSE(probe_->skipPresses.back());

  ScriptData none;
  game->OnCommand(kSkipFilmCommand, 1, none, 0);
  ASSERT_TRUE(game->IsSkipFilmEnabled());
  Frame(*game);
  EXPECT_EQ(Pixel(kSkipX + 3, kSkipY + 3), kSkipColour) << "enabled: drawn";
  // Clicked: the clicked state runs its two frames before the click counts.
  Click(*game, kSkipX + 2, kSkipY + 2);
  Frame(*game);
  EXPECT_FALSE(probe_->skipPresses.back());
  // State 2, drawn as colour + 2, is the clicked strip of the picture.
  EXPECT_EQ(Pixel(kSkipX + 3, kSkipY + 3), kSkipColour + 2) << "drawn clicked";
  EXPECT_FALSE(game->GetFastForward().on);
  // The press may need up to three more frames while the two clicked frames run out.
  for (int i = 0; i < 3 && !probe_->skipPresses.back(); ++i) Frame(*game);
  ASSERT_TRUE(probe_->skipPresses.back());
  const CGame::FastForward& ff = game->GetFastForward();
  EXPECT_TRUE(ff.on);
  EXPECT_TRUE(ff.quiet);
  EXPECT_TRUE(ff.stopAtSceneEnd);
  EXPECT_FALSE(ff.stopAtUnseenFilm);
  EXPECT_FALSE(game->IsSkipFilmEnabled()) << "used once";
  Frame(*game);
  EXPECT_FALSE(probe_->skipPresses.back());
  EXPECT_EQ(Pixel(kSkipX + 3, kSkipY + 3), Under(kSkipX + 3, kSkipY + 3)) << "gone once used";

  // The end of the scene stops the fast-forward.
  game->OnSceneEnd();
  EXPECT_FALSE(game->GetFastForward().on);
}

TEST_F(WindowButtonsTest, EnteringTheChoiceStartsTheButtonsAfresh) {
  auto game = MakeGame("");
  probe_->show = true;
  platform_->window->WarpCursor(kOptionX + 2, kOptionY + 2);
  Frame(*game);
  CCommonButton& option = game->GetWindowButtons()->Get(WindowButtons::kOption)->GetButton();
  ASSERT_EQ(option.GetState(), CCommonButton::kPointed);
  CCommonGeneral* choice = game->GetMode(mode::kSelectMessage);
  ASSERT_NE(choice, nullptr);
  // Entering the choice mode through its Init puts the pointed button back to normal.
  choice->Init();
  EXPECT_EQ(option.GetState(), CCommonButton::kNormal);
}

// The message mode itself: a click on the skip-film button is not also a click on the message; once
// the click completes the game fast-forwards and the script goes on.
TEST_F(WindowButtonsTest, MessageModeUsesTheSkipFilmButtonWithoutMovingOnByTheClick) {
  // The script enables skip-film, shows two messages, then yields in a loop forever, so the game
  // never runs out of script while the test steps frames.
  ScriptAssembler a;
  a.Command(kSkipFilmCommand, {1});
  a.Message(1, Cp932FromUtf8Literal("ナツメ\r\nこんにちは"), 1);
  a.Message(1, Cp932FromUtf8Literal("ナツメ\r\nまたね"), 2);
  const int loop = a.Label();
  a.Yield();
  a.Jump(loop);
  std::vector<uint8_t> bytes = a.FinishFile();
  folder_.WriteBytes("spt/sys.spt", std::string(bytes.begin(), bytes.end()));
  folder_.WriteList("spt/project.xtx", "sys\n");
  // One script, listed in project.xtx as "sys", so the layout is recomputed for a count of 1.
  systemFile_.SetScriptCount(1);
  systemFile_.ComputeFlagLayout();
  folder_.WriteList("init/game.xtx", "gameMouseCreateFlag 0\nnoSceneListFlag 1\nskipFilmButtonCreateFlag 1\n");
  auto game = std::make_unique<CGame>(*platform_, &systemFile_, kWidth, kHeight, 32);
  ASSERT_TRUE(game->Setup());
  game->PrepareFirstFrame();
  auto* mode = dynamic_cast<CCommonPrintMessage*>(game->GetMode(mode::kPrintMessage));
  ASSERT_NE(mode, nullptr);
  // Steps up to 60 frames until the first message has lines and has finished printing.
  for (int i = 0; i < 60 && (mode->GetLineCount() == 0 || mode->IsPrinting()); ++i) Frame(*game);
  ASSERT_EQ(game->GetCurrentMode(), mode::kPrintMessage);
  ASSERT_EQ(mode->GetMessageId(), 1);
  ASSERT_FALSE(mode->IsPrinting());
  ASSERT_TRUE(game->IsSkipFilmEnabled());
  EXPECT_EQ(Pixel(kSkipX + 3, kSkipY + 3), kSkipColour) << "shown with the complete page";

  Click(*game, kSkipX + 2, kSkipY + 2);
  Frame(*game);
  EXPECT_EQ(mode->GetMessageId(), 1) << "the click belongs to the button";
  EXPECT_FALSE(game->GetFastForward().on);
  // Up to four frames for the skip-film button's clicked state to run out and start the
  // fast-forward.
  for (int i = 0; i < 4 && !game->GetFastForward().on; ++i) Frame(*game);
  EXPECT_TRUE(game->GetFastForward().on);
  EXPECT_TRUE(game->GetFastForward().stopAtSceneEnd);
  EXPECT_FALSE(game->IsSkipFilmEnabled());
  for (int i = 0; i < 5; ++i) Frame(*game);
  // Fast-forward passes message 2 without any further click.
  EXPECT_EQ(game->GetCurrentMessageNumber(), 2) << "the script went on, passing the next message";
}

}  // namespace
}  // namespace qvx
