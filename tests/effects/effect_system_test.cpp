// The effect layers: layer operations, the per-frame passes, redraw gating and the effects the
// layer system itself runs.
#include "effects/effect_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

constexpr int kW = 64;
constexpr int kH = 48;

// Each test gets a fresh graphics screen and a fresh EffectSystem, so no layer state leaks from
// one test into the next.
class EffectSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitGraphics(kW, kH));
    // Created after InitGraphics, because LayersStartResetToTheScreen expects every layer
    // rectangle and the saved screen to take the 64 x 48 screen size.
    system_ = std::make_unique<EffectSystem>();
    // A marker colour: a pixel that still reads 0x123456 after a pass proves that pass 0 did not
    // clear the screen there.
    FillScreenWith(0x123456);
  }
  void TearDown() override {
    // The system is dropped while graphics are still up, before ShutdownGraphics.
    system_.reset();
    ShutdownGraphics();
  }
  void FillScreenWith(uint32_t colour) { std::fill(GetScreenBuffer(), GetScreenBuffer() + kW * kH, colour); }
  // Masks off the top byte, so every check compares only red, green and blue.
  uint32_t At(int x, int y) const { return GetScreenBuffer()[y * kW + x] & 0xFFFFFF; }
  // Layer `layer` shows a w x h picture of `colour` whose top-left pixel (the colour key) is black.
  void ShowPicture(int layer, int w, int h, uint32_t colour) {
    CPicture* picture = system_->GetLayerPicture(layer);
    ASSERT_TRUE(picture->Create(w, h));
    picture->Fill(static_cast<int>(colour >> 16) & 0xFF, static_cast<int>(colour >> 8) & 0xFF,
                  static_cast<int>(colour) & 0xFF);
    // Pixel 0 is set to black so the picture's colour key is black; sprite layers then leave the
    // top-left pixel transparent.
    picture->GetPixels()[0] = 0;
    // The picture index equals the layer index, so the layer shows the very picture just filled
    // through GetLayerPicture(layer).
    system_->SetLayerPicture(layer, layer);
  }
  // One frame of the layer passes, as the game object runs them.
  void Frame(int pass0 = 1) {
    // The passes run in the same order as the game loop. Setting pass0 to 0 skips drawing pass 0,
    // but pass 1 is still drawn.
    system_->AdvanceLayers(1);
    system_->UpdateLayerEffects();
    system_->UpdateLayerMoves();
    system_->CheckFinishedLayers();
    system_->CheckLayerRedraw();
    if (pass0) system_->DrawLayers(0, 1);
    system_->DrawLayers(1, 1);
  }
  std::vector<int32_t> Words(int layer) const {
    // The words are copied, so a snapshot taken before a call can be compared with one taken after
    // it.
    const auto& w = system_->GetLayer(layer).words;
    return std::vector<int32_t>(w.begin(), w.end());
  }

  std::unique_ptr<EffectSystem> system_;
};

TEST_F(EffectSystemTest, LayersStartResetToTheScreen) {
  for (int i = 0; i < kEffectLayerCount; ++i) {
    const EffectLayer& layer = system_->GetLayer(i);
    EXPECT_EQ(layer[layer_word::kActive], 0);
    EXPECT_EQ(layer[layer_word::kPicture], -1);
    EXPECT_EQ(layer[layer_word::kEffectId], 0);
    for (int type = 0; type < layer_rect::kTypeCount; ++type) EXPECT_EQ(layer.Rect(type), (LayerRect{0, 0, kW, kH}));
    // Only layers 0 to 3 and layer 14 start opaque; an opaque layer is what stops pass 0 from
    // clearing the screen.
    EXPECT_EQ(layer[layer_word::kOpaque], (i <= 3 || i == 14) ? 1 : 0) << i;
    EXPECT_EQ(system_->GetLayerVisible(i), 1);
    EXPECT_EQ(system_->GetSecondBankLayer(i).words, layer.words);
  }
  EXPECT_EQ(system_->GetFlagValue(), 1);
  EXPECT_EQ(system_->GetSpanBuffer().size(), static_cast<size_t>(kW) * 32);
  ASSERT_NE(system_->GetSavedScreen(), nullptr);
  EXPECT_EQ(system_->GetSavedScreen()->GetWidth(), kW);
}

TEST_F(EffectSystemTest, SetLayerEffectRefusals) {
  const int32_t params[] = {10};
  struct Case {
    int layer, id;
  };
  // Refused cases: layers outside 0..15, ids outside 0..255, and ids 3 and 59. Each refusal must
  // answer 0 and leave the layer's words unchanged.
  const Case refused[] = {{16, 10}, {-1, 10}, {0, 300}, {0, -1}, {0, 256}, {0, 3}, {0, 59}, {5, -7}};
  for (const Case& c : refused) {
    // The layer index is clamped so an out-of-range layer still has a real neighbouring layer to
    // compare, proving no words changed.
    std::vector<int32_t> before = Words(std::clamp(c.layer, 0, 15));
    EXPECT_EQ(system_->SetLayerEffect(c.layer, c.id, 1, params), 0) << c.layer << " " << c.id;
    EXPECT_EQ(Words(std::clamp(c.layer, 0, 15)), before) << c.layer << " " << c.id;
  }
  // Id 1 answers 1 and starts nothing.
  std::vector<int32_t> before = Words(2);
  EXPECT_EQ(system_->SetLayerEffect(2, 1, 1, params), 1);
  EXPECT_EQ(Words(2), before);
}

TEST_F(EffectSystemTest, FadeInStartsWithItsDefaults) {
  // With no parameters, fade-in (10) takes its defaults: total 20, counter 0 and parameters 2 to 6
  // all zero.
  EXPECT_EQ(system_->SetLayerEffect(3, 10, 0, nullptr), 1);
  const EffectLayer& layer = system_->GetLayer(3);
  EXPECT_EQ(layer.EffectId(), 10);
  EXPECT_EQ(layer.Active(), true);
  EXPECT_EQ(layer.Total(), 20);
  EXPECT_EQ(layer.Counter(), 0);
  for (int n = 2; n <= 6; ++n) EXPECT_EQ(layer.Param(n), 0) << n;
  // Parameters given are kept; a default naming another parameter takes that parameter's value.
  const int32_t params[] = {8, 200};
  // Given {8, 200}, the total becomes 8 and p3 becomes 200. p4's default refers to p3, so p4 also
  // becomes 200.
  ASSERT_EQ(system_->SetLayerEffect(4, 11, 2, params), 1);
  EXPECT_EQ(system_->GetLayer(4).Total(), 8);
  EXPECT_EQ(system_->GetLayer(4).Param(3), 200);
  EXPECT_EQ(system_->GetLayer(4).Param(4), 200);
}

TEST_F(EffectSystemTest, MovesRoundHalfAwayFromZero) {
  struct Case {
    int from, to, total;
    std::vector<int> expected;  // x after each frame
  };
  // x = from + (to - from) x counter / total, rounded half away from zero. For 0 to 100 over 3:
  // 33.3 gives 33 and 66.7 gives 67. For 0 to 5 over 2: 2.5 gives 3, and -2.5 gives -3.
  const Case cases[] = {
      {0, 100, 3, {33, 67, 100}},
      {100, 0, 3, {67, 33, 0}},
      {0, -100, 3, {-33, -67, -100}},
      {0, 5, 2, {3, 5}},
      {0, -5, 2, {-3, -5}},
      // Far-apart rectangles: the distance times the counter does not fit 32 bits.
      {-2000000000, 2000000000, 4, {-1000000000, 0, 1000000000, 2000000000}},
  };
  for (const Case& c : cases) {
    // The picture is shown again each case, because a settled move leaves the layer idle.
    ShowPicture(5, 4, 4, 0xFF0000);
    system_->SetLayerRect(5, layer_rect::kMoveStart, {c.from, 7, 4, 4});
    system_->SetLayerRect(5, layer_rect::kMoveEnd, {c.to, 9, 4, 4});
    const int32_t frames[] = {c.total};
    // Effect 52 is the move; its single parameter is the frame count.
    ASSERT_EQ(system_->SetLayerEffect(5, 52, 1, frames), 1);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      Frame();
      LayerRect drawn;
      ASSERT_TRUE(system_->GetLayerRect(5, layer_rect::kDestination, &drawn));
      EXPECT_EQ(drawn.x, c.expected[i]) << c.from << " -> " << c.to << " frame " << i + 1;
    }
    // The move settled: the layer is idle at its end rectangle.
    EXPECT_EQ(system_->GetLayer(5).EffectId(), 0);
    // Once settled, the move's start rectangle becomes the end rectangle, so the next move starts
    // from where this one stopped.
    EXPECT_EQ(system_->GetLayer(5).Rect(layer_rect::kMoveStart), (LayerRect{c.to, 9, 4, 4}));
  }
}

TEST_F(EffectSystemTest, MovedLayerIsDrawnWhereItStands) {
  ShowPicture(5, 4, 4, 0xFF0000);
  // ShowPicture sets every rectangle to (0, 0, 4, 4), so the move runs x from 0 to 30. After one
  // frame of three, x is 30 / 3 = 10.
  system_->SetLayerRect(5, layer_rect::kMoveEnd, {30, 0, 4, 4});
  const int32_t frames[] = {3};
  ASSERT_EQ(system_->SetLayerEffect(5, 52, 1, frames), 1);
  Frame();
  EXPECT_EQ(At(10 + 1, 1), 0xFF0000u);  // x = 10 after one frame of three
  // Layer 5 is not opaque, so pass 0 blacks the screen, and the key pixel stays black instead of
  // showing the marker colour.
  EXPECT_EQ(At(10, 0), 0u);             // the colour key stays transparent over the cleared screen
  Frame();
  Frame();
  EXPECT_EQ(At(31, 1), 0xFF0000u);
  // The sprite's earlier place is cleared again on the next frame's pass 0.
  EXPECT_EQ(At(11, 1), 0u);
}

TEST_F(EffectSystemTest, CompleteLayerMovesJumpsToTheEnd) {
  ShowPicture(6, 4, 4, 0xFF0000);
  system_->SetLayerRect(6, layer_rect::kMoveEnd, {40, 20, 4, 4});
  const int32_t frames[] = {50};
  ASSERT_EQ(system_->SetLayerEffect(6, 52, 1, frames), 1);
  // Jumps straight to the end: the counter becomes the total (50) and the destination becomes the
  // end rectangle, without drawing any frames.
  system_->CompleteLayerMoves();
  EXPECT_EQ(system_->GetLayer(6).Counter(), 50);
  EXPECT_EQ(system_->GetLayer(6).Rect(layer_rect::kDestination), (LayerRect{40, 20, 4, 4}));
}

TEST_F(EffectSystemTest, PassZeroClearsTheScreenUnlessAnOpaqueLayerCoversIt) {
  // Only a sprite layer: the screen is cleared to black first.
  ShowPicture(5, 4, 4, 0xFF0000);
  system_->SetLayerRect(5, layer_rect::kDestination, {10, 10, 4, 4});
  system_->DrawLayers(0, 1);
  EXPECT_EQ(At(0, 0), 0u);
  EXPECT_EQ(At(11, 11), 0xFF0000u);
  // A background on layer 0 covers the screen: nothing is cleared.
  FillScreenWith(0x123456);
  ShowPicture(0, 8, 8, 0x00FF00);
  // Layer 0 is opaque, so nothing is cleared; at (40, 40), outside the 8 x 8 picture, the marker
  // remains.
  system_->DrawLayers(0, 1);
  EXPECT_EQ(At(40, 40), 0x123456u);
  EXPECT_EQ(At(0, 0), 0u);  // the opaque layer draws its colour-key pixel too
  EXPECT_EQ(At(1, 1), 0x00FF00u);
  // A hidden buffer (66) does not cover; a fill (54) does.
  const int32_t fill[] = {20, 1, 2, 3};
  // Effect 66 makes layer 0 stop covering the screen, so pass 0 clears it to black.
  ASSERT_EQ(system_->SetLayerEffect(0, 66, 0, nullptr), 1);
  FillScreenWith(0x123456);
  system_->DrawLayers(0, 1);
  EXPECT_EQ(At(40, 40), 0u);
  // A fill (total 20, then red, green and blue 1, 2, 3) on a covering layer paints every pixel
  // 0x010203.
  ASSERT_EQ(system_->SetLayerEffect(1, 54, 4, fill), 1);
  system_->DrawLayers(0, 1);
  EXPECT_EQ(At(40, 40), 0x010203u);
}

TEST_F(EffectSystemTest, PassesDrawTheirOwnLayersAndSkipHiddenOnes) {
  // Layer 15 belongs to pass 1 and layer 5 to pass 0, so each pass overwrites (1, 1) with its own
  // layer.
  ShowPicture(15, 4, 4, 0x0000FF);
  ShowPicture(5, 4, 4, 0xFF0000);
  system_->DrawLayers(0, 1);
  EXPECT_EQ(At(1, 1), 0xFF0000u);
  system_->DrawLayers(1, 1);
  EXPECT_EQ(At(1, 1), 0x0000FFu);
  system_->SetLayerVisible(5, 0);
  system_->DrawLayers(0, 1);
  EXPECT_EQ(At(1, 1), 0u);
  system_->DrawLayers(0, 0);  // onlyVisible 0 draws hidden layers as well
  EXPECT_EQ(At(1, 1), 0xFF0000u);
}

TEST_F(EffectSystemTest, RedrawOnlyWhileSomethingMoves) {
  ShowPicture(0, 8, 8, 0x00FF00);
  struct Case {
    const char* what;
    int effect;
    bool moveEnd;
    bool expectFull;
  };
  const Case cases[] = {
      {"static background", 0, false, false}, {"a fill", 54, false, false},
      {"a hidden buffer", 66, false, false},  {"a fade", 10, false, true},
      {"a move pending", 0, true, true},
  };
  for (const Case& c : cases) {
    // Resetting and re-attaching the picture starts each case from a clean layer 0.
    system_->ResetLayer(0);
    system_->SetLayerPicture(0, 0);
    if (c.effect != 0) {
      ASSERT_EQ(system_->SetLayerEffect(0, c.effect, 0, nullptr), 1);
    }
    // An end rectangle that differs from the start counts as a pending move, even without effect
    // 52.
    if (c.moveEnd) system_->SetLayerRect(0, layer_rect::kMoveEnd, {5, 0, 8, 8});
    // The flag is cleared first, so only CheckLayerRedraw can set it.
    SetFullRedraw(false);
    system_->CheckLayerRedraw();
    EXPECT_EQ(IsFullRedraw(), c.expectFull) << c.what;
  }
}

TEST_F(EffectSystemTest, StaticSceneIsDrawnOnceThenLeftAlone) {
  ShowPicture(0, 8, 8, 0x00FF00);
  Frame();
  // After two dirty frames, no full redraw from the first frame is still pending
  // (TotalZeroFinishesAtTheFirstCheck asserts the same). The check below therefore sees only what
  // this frame asks for.
  BeginDirtyFrame();
  BeginDirtyFrame();
  SetFullRedraw(false);
  system_->AdvanceLayers(1);
  system_->UpdateLayerEffects();
  system_->UpdateLayerMoves();
  system_->CheckFinishedLayers();
  system_->CheckLayerRedraw();
  EXPECT_FALSE(IsFullRedraw());
  EXPECT_FALSE(IsFullRedrawPending());
}

TEST_F(EffectSystemTest, SpriteOnlySceneIsNotRedrawnWholeEveryFrame) {
  // Pass 0 clears the screen first; that does not ask for the next frame to be whole as well.
  ShowPicture(5, 4, 4, 0xFF0000);
  // Here pass 0's clear to black must not carry a whole-screen redraw into the next dirty frame.
  BeginDirtyFrame();
  Frame();
  EXPECT_EQ(At(0, 0), 0u);
  BeginDirtyFrame();
  EXPECT_FALSE(IsFullRedraw());
}

TEST_F(EffectSystemTest, TotalZeroFinishesAtTheFirstCheck) {
  const int32_t params[] = {0};
  // With a total of 0, the fade is already finished. The first CheckFinishedLayers ends it, and
  // because the layer has no picture, the layer goes inactive and asks for a full redraw.
  ASSERT_EQ(system_->SetLayerEffect(4, 10, 1, params), 1);
  EXPECT_TRUE(system_->GetLayer(4).Active());
  BeginDirtyFrame();
  BeginDirtyFrame();
  ASSERT_FALSE(IsFullRedrawPending());
  system_->CheckFinishedLayers();
  EXPECT_EQ(system_->GetLayer(4).EffectId(), 0);
  EXPECT_FALSE(system_->GetLayer(4).Active());  // no picture: the layer goes away
  EXPECT_TRUE(IsFullRedrawPending());
}

TEST_F(EffectSystemTest, FadeOutEndsAsAFillAndFadeInReturnsToIdle) {
  ShowPicture(0, kW, kH, 0x808080);
  // Fade-out (11) runs its default 20 frames and then turns into a black fill (54). Fade-in (10)
  // later brings back the grey after 20 frames and leaves the layer idle.
  ASSERT_EQ(system_->SetLayerEffect(1, 11, 0, nullptr), 1);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(system_->GetLayer(1).EffectId(), 54);
  EXPECT_EQ(At(30, 30), 0u);
  Frame();
  EXPECT_EQ(At(30, 30), 0u);
  ASSERT_EQ(system_->SetLayerEffect(1, 10, 0, nullptr), 1);
  Frame();
  const uint32_t rising = At(30, 30);
  // One frame into the fade-in, blue lies strictly between black and the full 0x80.
  EXPECT_GT(rising & 0xFF, 0u);
  EXPECT_LT(rising & 0xFF, 0x80u);
  for (int i = 0; i < 19; ++i) Frame();
  EXPECT_EQ(system_->GetLayer(1).EffectId(), 0);
  EXPECT_FALSE(system_->GetLayer(1).Active());
  EXPECT_EQ(At(30, 30), 0x808080u);
}

TEST_F(EffectSystemTest, FillTakesEachColourModulo256) {
  // Each colour is taken modulo 256: -1 gives 0xFF, 258 gives 0x02 and 7 stays 0x07.
  const int32_t params[] = {20, -1, 258, 7};
  ASSERT_EQ(system_->SetLayerEffect(14, 54, 4, params), 1);
  Frame();
  EXPECT_EQ(At(5, 5), 0xFF0207u);
}

TEST_F(EffectSystemTest, LightAddsAndSaturates) {
  FillScreenWith(0x10F020);
  // Light (20) adds colour scaled by counter / total. At counter 2 of 4, the added colour is (16,
  // 16, 150), with 150 = 0x96.
  const int32_t params[] = {4, 32, 32, 300};  // blue asks for more than 255: saturates
  ASSERT_EQ(system_->SetLayerEffect(7, 20, 4, params), 1);
  system_->GetLayer(7)[layer_word::kCounter] = 2;  // half way
  system_->DrawLayers(0, 1);                       // no opaque layer: black first, then + (16, 16, 150)
  EXPECT_EQ(At(3, 3), 0x101096u);
  // Over a background at the end of the effect: green and blue saturate at 255.
  system_->GetLayer(7)[layer_word::kCounter] = 4;
  ShowPicture(0, kW, kH, 0x10F020);
  system_->DrawLayers(0, 1);
  EXPECT_EQ(At(3, 3), 0x30FFFFu);
}

TEST_F(EffectSystemTest, SavedScreenPutFillsFirstThenShowsTheBuffer) {
  const int32_t params[] = {5, 9, 8, 7};
  // Effect 2 with {5, 9, 8, 7}: at counter 0 it fills with 9, 8, 7; at counter 1 it shows the
  // saved screen, which is filled with 1, 2, 3 here.
  ASSERT_EQ(system_->SetLayerEffect(6, 2, 4, params), 1);
  system_->DrawLayers(0, 1);
  EXPECT_EQ(At(20, 20), 0x090807u);
  system_->GetSavedScreen()->Fill(1, 2, 3);
  system_->GetLayer(6)[layer_word::kCounter] = 1;
  system_->DrawLayers(0, 1);
  EXPECT_EQ(At(20, 20), 0x010203u);
}

TEST_F(EffectSystemTest, NoWipeIsDrawnWithoutTheWipeEffect) {
  CPicture before(kW, kH), after(kW, kH);
  // Without the wipe effect, RunWipe answers 0 both with a before picture and with null.
  EXPECT_EQ(system_->RunWipe(3, &before, &after, 1, 10), 0);
  EXPECT_EQ(system_->RunWipe(3, nullptr, &after, 1, 10), 0);
}

TEST_F(EffectSystemTest, LayerPictureAndRectangleOperations) {
  ShowPicture(5, 10, 8, 0xFF0000);
  for (int type = 0; type < layer_rect::kTypeCount; ++type) {
    EXPECT_EQ(system_->GetLayer(5).Rect(type), (LayerRect{0, 0, 10, 8}));
  }
  EXPECT_TRUE(system_->GetLayer(5).Active());
  // Type 6 is past the last rectangle type: setting it is ignored and getting it fails.
  system_->SetLayerRect(5, 6, {1, 2, 3, 4});  // no such type: nothing happens
  LayerRect r;
  EXPECT_FALSE(system_->GetLayerRect(5, 6, &r));
  EXPECT_FALSE(system_->GetLayerRect(16, 0, &r));
  // Picture -1 detaches the picture: the layer goes inactive and its rectangles return to the
  // screen size.
  system_->SetLayerPicture(5, -1);
  EXPECT_FALSE(system_->GetLayer(5).Active());
  EXPECT_EQ(system_->GetLayer(5).Rect(layer_rect::kSource), (LayerRect{0, 0, kW, kH}));
  // Picture indices are clamped to 0..15, so -3 reads picture 0 and 99 reads picture 15.
  EXPECT_EQ(system_->GetLayerPicture(-3), system_->GetLayerPicture(0));
  EXPECT_EQ(system_->GetLayerPicture(99), system_->GetLayerPicture(15));
  system_->SetLayerPicture(16, 0);  // ignored
}

TEST_F(EffectSystemTest, ResetAllLayersClearsNamesOnlyWhenAskedTo) {
  system_->SetLayerName(3, "bg\\bg01");
  ShowPicture(3, 4, 4, 0xFF0000);
  // Argument 0 deactivates the layers but keeps their names; argument 1 clears the names as well.
  system_->ResetAllLayers(0);
  EXPECT_FALSE(system_->GetLayer(3).Active());
  EXPECT_EQ(system_->GetLayerName(3), "bg\\bg01");
  system_->ResetAllLayers(1);
  EXPECT_EQ(system_->GetLayerName(3), "");
}

}  // namespace
}  // namespace qvx
