// The game's layer commands reach the effect layers: pictures, rectangles, effects, clearing, the
// quiet fast-forward, the frame step's passes and the checkpoint a save takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/effect_system.h"
#include "graphics/dwq_format.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "persist/system_file.h"
#include "platform/headless/headless_window.h"
#include "script/back_script.h"
#include "script/script_assembler.h"
#include "shell/game.h"
#include "shell/headless_session.h"
#include "test_game_folder.h"

namespace qvx {
namespace {

constexpr int32_t kResetLayers = 0x33330012;
constexpr int32_t kSetEffect = 0x33330013;
constexpr int32_t kClearLayer = 0x33330014;
constexpr int32_t kLoadPicture = 0x33330015;
constexpr int32_t kSetRects = 0x33330016;
constexpr int32_t kPreloadPicture = 0x3333001F;
constexpr int32_t kMessageKind = 0x33330017;

class GameLayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_ = CreateHeadlessPlatform();
    WindowSpec spec;
    ASSERT_TRUE(platform_->window->Create(spec));
    folder_.WriteList("init/game.xtx", "frameTime 50\n");
    folder_.WriteList("spt/project.xtx", "sys\n");
    folder_.WriteList("spt/function.xtx", "stopf5 0 layer 0\n");
    ScriptAssembler a;
    int loop = a.Label();
    a.Yield();
    a.Jump(loop);
    std::vector<uint8_t> script = a.FinishFile();
    folder_.WriteBytes("spt/sys.spt", std::string(script.begin(), script.end()));
    // A 6 x 4 picture with a mask, loose in dwq\ta.
    dwq::Picture32 picture;
    picture.width = 6;
    picture.height = 4;
    picture.pixels.assign(24, 0x00FF0000);
    picture.mask.assign(24, 255);
    std::vector<uint8_t> bytes = dwq::WritePlain24(picture, {});
    folder_.WriteBytes("dwq/ta/ta_pic.dwq", std::string(bytes.begin(), bytes.end()));
  }
  std::unique_ptr<CGame> StartGame() {
    systemFile_.ComputeFlagLayout();
    auto game = std::make_unique<CGame>(*platform_, &systemFile_, 64, 48, 32);
    EXPECT_TRUE(game->Setup());
    game->PrepareFirstFrame();
    return game;
  }
  static void Command(CGame& game, int32_t code, std::vector<int32_t> values) {
    ScriptData data;
    data.values = values;
    game.OnCommand(code, static_cast<int32_t>(values.size()), data, 0);
  }
  static void Picture(CGame& game, int32_t code, int layer, const char* name) {
    ScriptData data;
    data.text = name;
    game.OnCommand(code, layer, data, 0);
  }

  testing::TestGameFolder folder_;
  testing::RecordingMessageBoxes boxes_;
  std::unique_ptr<Platform> platform_;
  CCommonSystemFile systemFile_;
};

TEST_F(GameLayersTest, PictureRectangleAndEffectCommands) {
  auto game = StartGame();
  EffectSystem* layers = game->GetEffectSystem();
  ASSERT_NE(layers, nullptr);
  Picture(*game, kLoadPicture, 6, "ta_pic");
  EXPECT_EQ(game->GetLayerPicture(6)->GetWidth(), 6);
  EXPECT_EQ(game->GetLayerPictureName(6), "ta\\ta_pic");
  EXPECT_TRUE(layers->GetLayer(6).Active());
  EXPECT_EQ(layers->GetLayer(6).Rect(layer_rect::kDestination), (LayerRect{0, 0, 6, 4}));

  // Source and end destination; an effect's frames carry the layer there.
  Command(*game, kSetRects, {6, 1, 0, 5, 4, 30, 20, 5, 4});
  EXPECT_EQ(layers->GetLayer(6).Rect(layer_rect::kSource), (LayerRect{1, 0, 5, 4}));
  EXPECT_EQ(layers->GetLayer(6).Rect(layer_rect::kMoveEnd), (LayerRect{30, 20, 5, 4}));
  Command(*game, kSetEffect, {6, 52, 4});
  EXPECT_EQ(layers->GetLayer(6).EffectId(), 52);
  game->FrameStep(50);
  EXPECT_EQ(layers->GetLayer(6).Rect(layer_rect::kDestination), (LayerRect{8, 5, 6, 4}));
  for (int i = 0; i < 3; ++i) game->FrameStep(50);
  EXPECT_EQ(layers->GetLayer(6).Rect(layer_rect::kDestination), (LayerRect{30, 20, 5, 4}));
  EXPECT_EQ(layers->GetLayer(6).EffectId(), 0);
  EXPECT_EQ(GetScreenBuffer()[21 * 64 + 31] & 0xFFFFFF, 0xFF0000u);

  // Refused effects change nothing; effect -1 clears the layer.
  Command(*game, kSetEffect, {6, 300});
  Command(*game, kSetEffect, {16, 10});
  EXPECT_EQ(layers->GetLayer(6).EffectId(), 0);
  Command(*game, kSetEffect, {6, -1});
  EXPECT_FALSE(layers->GetLayer(6).Active());
  EXPECT_EQ(layers->GetLayer(6)[layer_word::kPicture], -1);

  // Clearing one layer, then all.
  Picture(*game, kLoadPicture, 7, "ta_pic");
  Picture(*game, kLoadPicture, 8, "ta_pic");
  Command(*game, kClearLayer, {7});
  EXPECT_FALSE(layers->GetLayer(7).Active());
  EXPECT_TRUE(layers->GetLayer(8).Active());
  Command(*game, kResetLayers, {});
  EXPECT_FALSE(layers->GetLayer(8).Active());
}

TEST_F(GameLayersTest, EveryFrameStepTellsTheLayersItsFrameCount) {
  // Frames that run late stand for more than one frame; the flag value is the count the layers
  // advance by, set anew on every frame step.
  folder_.WriteList("init/game.xtx", "frameTime 50\nmaxSkipFrame 4\n");
  auto game = StartGame();
  EffectSystem* layers = game->GetEffectSystem();
  ASSERT_NE(layers, nullptr);
  Command(*game, kSetEffect, {7, 54, 100000, 1, 2, 3});
  bool sawMoreThanOne = false;
  for (uint32_t elapsed : {50u, 50u, 400u, 400u, 400u, 400u, 50u, 50u, 50u, 50u}) {
    layers->SetFlagValue(-99);
    const int32_t before = layers->GetLayer(7).Counter();
    game->FrameStep(elapsed);
    const int32_t advanced = layers->GetLayer(7).Counter() - before;
    EXPECT_EQ(layers->GetFlagValue(), advanced) << "elapsed " << elapsed;
    EXPECT_GE(layers->GetFlagValue(), 1);
    sawMoreThanOne |= advanced > 1;
  }
  EXPECT_TRUE(sawMoreThanOne);
}

TEST_F(GameLayersTest, StateDumpWritesAnyPictureNameAsValidJson) {
  auto game = StartGame();
  EffectSystem* layers = game->GetEffectSystem();
  ASSERT_NE(layers, nullptr);
  layers->SetLayerName(3, "a\"b\\c\x01\xe9");
  Command(*game, kSetEffect, {3, 54, 40, 1, 2, 3});
  const std::string json = HeadlessSession::DescribeState(*game);
  EXPECT_NE(json.find(R"({"layer": 3, "active": 1, "picture": "a\"b\\c\u0001\u00e9", "effect": 54, "counter": 0, )"
                      R"("total": 40})"),
            std::string::npos)
      << json;
}

TEST_F(GameLayersTest, PreloadLeavesTheRectanglesAndAMissingPictureTheLayer) {
  auto game = StartGame();
  EffectSystem* layers = game->GetEffectSystem();
  Command(*game, kSetRects, {3, 0, 0, 10, 10, 5, 5, 10, 10});
  Picture(*game, kPreloadPicture, 3, "ta_pic");
  EXPECT_EQ(game->GetLayerPicture(3)->GetWidth(), 6);
  EXPECT_FALSE(layers->GetLayer(3).Active());
  EXPECT_EQ(layers->GetLayer(3).Rect(layer_rect::kMoveEnd), (LayerRect{5, 5, 10, 10}));
  const size_t boxesBefore = boxes_.captions.size();  // the setup may have reported its own files
  Picture(*game, kLoadPicture, 3, "ta_missing");
  EXPECT_EQ(game->GetLayerPicture(3)->GetWidth(), 6);
  EXPECT_EQ(game->GetLayerPictureName(3), "ta\\ta_pic");
  ASSERT_EQ(boxes_.captions.size(), boxesBefore + 1);
  EXPECT_EQ(boxes_.captions.back(), "SystemCommand LOADDWQ ERROR");
  EXPECT_EQ(boxes_.texts.back(), "ta\\ta_missing");
}

TEST_F(GameLayersTest, QuietFastForwardSkipsEffectsAndF5ResetsTheLayers) {
  auto game = StartGame();
  EffectSystem* layers = game->GetEffectSystem();
  Picture(*game, kLoadPicture, 4, "ta_pic");
  game->StartQuickFastForward(true);  // F4: the layers stay
  EXPECT_TRUE(layers->GetLayer(4).Active());
  Command(*game, kSetEffect, {4, 10});
  EXPECT_EQ(layers->GetLayer(4).EffectId(), 0);
  Picture(*game, kLoadPicture, 5, "ta_pic");
  EXPECT_FALSE(layers->GetLayer(5).Active());
  game->StopFastForward();
  game->StartQuickFastForward(false);  // F5 resets them
  EXPECT_FALSE(layers->GetLayer(4).Active());
}

TEST_F(GameLayersTest, BackScriptDrawsTheLayersByItsOwnSteps) {
  auto game = StartGame();
  EffectSystem* layers = game->GetEffectSystem();
  Picture(*game, kLoadPicture, 6, "ta_pic");
  Command(*game, kSetRects, {6, 0, 0, 6, 4, 40, 0, 6, 4});
  Command(*game, kSetEffect, {6, 52, 4});
  game->DrawEffectLayers(0);  // draws without moving on
  EXPECT_EQ(layers->GetLayer(6).Counter(), 0);
  game->DrawEffectLayers(2);
  EXPECT_EQ(layers->GetLayer(6).Rect(layer_rect::kDestination).x, 20);
  EXPECT_EQ(GetScreenBuffer()[1 * 64 + 21] & 0xFFFFFF, 0xFF0000u);
  // No wipe effect is registered: a transition draws nothing and leaves the screen as it is.
  game->DrawEffectTransition(0, 1, 10);
  EXPECT_EQ(GetScreenBuffer()[1 * 64 + 21] & 0xFFFFFF, 0xFF0000u);
}

// A screen transition ends on the picture the script has just set up: the game composes it (the
// layers as they stand, the message window between the two passes after a window message) and keeps
// it in capture picture 1, the wipe's target. The floating objects (here the game mouse) are taken
// off the screen first, so none of them is baked into the target.
TEST_F(GameLayersTest, TransitionTargetIsComposedWithoutTheFloatingObjects) {
  constexpr uint32_t kOldSky = 0x0000FF, kNewSky = 0xFF0000, kWindow = 0xFFFFFF, kUpper = 0xFFFF00;
  constexpr uint32_t kPointer = 0x00FF00;
  folder_.WriteSolidPicture("bg/bg_old", 64, 24, kOldSky);
  folder_.WriteSolidPicture("bg/bg_new", 64, 24, kNewSky);
  folder_.WriteSolidPicture("ta/ta_top", 8, 8, kUpper);
  folder_.WriteSolidPicture("sys/ta_win", 64, 10, kWindow);
  folder_.WriteSolidPicture("sys/ta_mouse", 8, 8, kPointer);
  folder_.WriteList("init/messageWindow.xtx",
                    "printX 0\nprintY 36\nsizeX 64\nsizeY 10\nfilenameWindow ta_win\nnameWindowFlag 0\n");
  folder_.WriteList("init/gameMouse.xtx", "sizeX 8\nsizeY 8\nfileNameMouse ta_mouse\n");
  struct Case {
    const char* name;
    bool backScript;
    bool windowMessage;
  };
  const Case cases[] = {
      {"back script", true, false},
      {"back script after a window message", true, true},
      {"message mode after a window message", false, true},
  };
  for (const Case& c : cases) {
    auto game = StartGame();
    // The old scene: the sky over the top half (layer 0 covers the screen only there), layer 15 in
    // the bottom left corner, the pointer drawn at (40, 26) at the end of the frame.
    Picture(*game, kLoadPicture, 0, "bg_old");
    Picture(*game, kLoadPicture, 15, "ta_top");
    Command(*game, kSetRects, {15, 0, 0, 8, 8, 0, 38, 8, 8});
    dynamic_cast<HeadlessWindow&>(*platform_->window).InjectMouseMove(40, 26);
    game->FrameStep(50);
    ASSERT_EQ(GetScreenBuffer()[30 * 64 + 44] & 0xFFFFFF, kPointer) << c.name;

    // The script changes the sky and starts a transition of 12 steps.
    game->SetBackScriptInUse(c.backScript);
    if (c.windowMessage) Command(*game, kMessageKind, {});
    Picture(*game, kLoadPicture, 0, "bg_new");
    Command(*game, kCodeTransition, {7, 12});

    const CPicture* target = game->GetCapturePicture(1);
    ASSERT_NE(target, nullptr);
    auto at = [&](int x, int y) { return target->GetPixels()[static_cast<size_t>(y) * 64 + x] & 0xFFFFFF; };
    EXPECT_EQ(at(20, 10), kNewSky) << c.name;
    EXPECT_EQ(at(44, 30), 0u) << c.name << ": the pointer is not part of the target";
    EXPECT_EQ(at(20, 40), c.windowMessage ? kWindow : 0u) << c.name;
    EXPECT_EQ(at(2, 40), kUpper) << c.name << ": layer 15 over the window";
    if (c.backScript) {
      const CBackScript* runner = game->GetBackScript();
      ASSERT_NE(runner, nullptr);
      EXPECT_EQ(runner->GetState(), CBackScript::kStateTransition) << c.name;
      EXPECT_EQ(runner->GetTransitionNumber(), 7) << c.name;
      EXPECT_EQ(runner->GetSteps(), 12) << c.name;
      EXPECT_EQ(game->GetNextMode(), -1) << c.name;
    } else {
      EXPECT_EQ(game->GetNextMode(), mode::kPrintMessage) << c.name;
    }
  }
}

TEST_F(GameLayersTest, HiddenLayersFollowTheFunctionAndARestoredMask) {
  auto game = StartGame();
  EffectSystem* layers = game->GetEffectSystem();
  const int32_t hide[] = {3, 0};
  game->OnFunction(1, hide);  // layer(3, 0)
  EXPECT_EQ(layers->GetLayerVisible(3), 0);
  EXPECT_EQ(game->GetHiddenLayerMask(), 1 << 3);
  game->SetHiddenLayerMask((1 << 5) | (1 << 20));  // bits above the 16 layers are dropped
  EXPECT_EQ(game->GetHiddenLayerMask(), 1 << 5);
  EXPECT_EQ(layers->GetLayerVisible(3), 1);
  EXPECT_EQ(layers->GetLayerVisible(5), 0);
}

TEST_F(GameLayersTest, CheckpointRestoresIntoAnotherGame) {
  auto game = StartGame();
  Picture(*game, kLoadPicture, 9, "ta_pic");
  Command(*game, kSetRects, {9, 0, 0, 6, 4, 12, 14, 6, 4});
  Command(*game, kSetEffect, {9, 8, 20, 40});
  game->FrameStep(50);
  game->SnapshotEffectLayers();
  EXPECT_EQ(game->GetSavedLayerNames()[9], "ta\\ta_pic");
  EffectSystem* layers = game->GetEffectSystem();
  const std::vector<uint8_t> effect = layers->WriteEffectSection();
  const std::vector<uint8_t> names = EffectSystem::WriteNameSection(game->GetSavedLayerNames());
  const EffectLayer saved = layers->GetLayer(9);
  game.reset();

  auto other = StartGame();
  EXPECT_FALSE(other->RestoreEffectLayers(std::span(effect).first(100), names));
  ASSERT_TRUE(other->RestoreEffectLayers(effect, names));
  EXPECT_EQ(other->GetEffectSystem()->GetLayer(9).words, saved.words);
  EXPECT_EQ(other->GetLayerPicture(9)->GetWidth(), 6);
  EXPECT_EQ(other->GetLayerPictureName(9), "ta\\ta_pic");
  EXPECT_EQ(other->GetSavedLayerNames()[9], "ta\\ta_pic");
}

}  // namespace
}  // namespace qvx
