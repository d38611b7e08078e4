// The effect catalogue as scripts meet it: every id of the effect table registered with its class,
// the start conventions (required counts, defaults, limits, forced totals, parameters beyond the
// limit, state words), the picture column and the finish kinds.
#include "effects/effect_catalogue.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "effects/effect_system.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"

namespace qvx {
namespace {

constexpr int kW = 32;
constexpr int kH = 24;

// The ids the effect table leaves empty: 3-7, 16, 21, 25, 30, 34, 35, 38, 41, 44-47, 49, 53, 58 and
// 124-255.
bool IsEmptyId(int id) {
  static const std::set<int> empty = {3, 4, 5, 6, 7, 16, 21, 25, 30, 34, 35, 38, 41, 44, 45, 46, 47, 49, 53, 58};
  return empty.count(id) != 0 || id >= 124;
}

std::string Demangled(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string result = status == 0 && name != nullptr ? name : type.name();
  std::free(name);
  return result;
}

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitGraphics(kW, kH));
    system_ = std::make_unique<EffectSystem>();
  }
  void TearDown() override {
    system_.reset();
    ShutdownGraphics();
  }
  int Start(int layer, int id, const std::vector<int32_t>& params) {
    return system_->SetLayerEffect(layer, id, static_cast<int>(params.size()), params.data());
  }
  int32_t P(int layer, int n) const { return system_->GetLayer(layer).Param(n); }
  void ShowPicture(int layer) {
    ASSERT_TRUE(system_->GetLayerPicture(layer)->Create(8, 8));
    system_->SetLayerPicture(layer, layer);
  }
  std::vector<int32_t> Words(int layer) const {
    const auto& w = system_->GetLayer(layer).words;
    return {w.begin(), w.end()};
  }

  std::unique_ptr<EffectSystem> system_;
};

TEST_F(CatalogueTest, EveryTableIdIsRegisteredWithItsClassAndRow) {
  int registered = 0;
  for (int id = 0; id < kEffectTableSize; ++id) {
    CCommonEffect* effect = system_->GetEffect(id);
    const EffectCatalogueRow* row = FindEffectRow(id);
    if (IsEmptyId(id)) {
      EXPECT_EQ(effect, nullptr) << id;
      EXPECT_EQ(row, nullptr) << id;
      continue;
    }
    ++registered;
    ASSERT_NE(effect, nullptr) << id;
    ASSERT_NE(row, nullptr) << id;
    EXPECT_EQ(effect->Id(), id);
    EXPECT_EQ(&effect->Row(), row);
    EXPECT_EQ(Demangled(typeid(*effect)), "qvx::" + std::string(row->className)) << id;
  }
  EXPECT_EQ(registered, 104);
  EXPECT_EQ(GetEffectCatalogue().size(), 104u);
  EXPECT_EQ(FindEffectRow(-1), nullptr);
  EXPECT_EQ(FindEffectRow(256), nullptr);
}

TEST_F(CatalogueTest, TooFewParametersLeaveTheLayerAsItWas) {
  struct Case {
    int id, required;
  };
  const Case cases[] = {{40, 2}, {59, 2}, {123, 2}, {60, 3}, {101, 3}};
  ShowPicture(6);
  for (const Case& c : cases) {
    ASSERT_EQ(Start(6, 8, {30, 40}), 1);
    system_->GetLayer(6)[layer_word::kCounter] = 7;
    const std::vector<int32_t> before = Words(6);
    for (int given = 0; given < c.required; ++given) {
      const std::vector<int32_t> params(static_cast<size_t>(given), 5);
      EXPECT_EQ(Start(6, c.id, params), 0) << c.id << " with " << given;
      EXPECT_EQ(Words(6), before) << c.id << " with " << given;
    }
    EXPECT_EQ(Start(6, c.id, std::vector<int32_t>(static_cast<size_t>(c.required), 5)), 1) << c.id;
    EXPECT_EQ(system_->GetLayer(6).EffectId(), c.id);
  }
}

TEST_F(CatalogueTest, ADefaultNamingAnotherParameterTakesItsValue) {
  struct Case {
    int id;
    std::vector<int32_t> given;
    int n;
    int32_t expected;
  };
  const Case cases[] = {
      // 61 with 12 parameters keeps the script's p12; p13 defaults to it.
      {61, {30, 1, 0, 1, 50, 0, 0, 1, 2, 3, 4, 77}, 12, 77},
      {61, {30, 1, 0, 1, 50, 0, 0, 1, 2, 3, 4, 77}, 13, 77},
      // p5 = p1, p14 = p4 and p15 = p5 follow the given and the defaulted values.
      {61, {30, 2, 0, 0}, 5, 30},
      {61, {30, 2, 0, 0}, 14, 0},
      {61, {30, 2, 0, 0}, 15, 30},
      {2, {5, 9}, 3, 9},
      {2, {5, 9}, 4, 9},
      {2, {5, 9, 8}, 4, 8},
      {17, {20, 1, 1, 10}, 6, 10},
      {9, {20, 50, 100, 0, 0, 1, 5, 6}, 11, 5},
      {9, {20, 50, 100, 0, 0, 1, 5, 6}, 12, 6},
      {9, {20, 50, 100, 0, 0, 1, 5, 6}, 13, kW},
      {9, {20, 50, 100, 0, 0, 1, 5, 6}, 14, kH},
      {36, {20, 10}, 4, kW - 20},
      {36, {20, 10, 3}, 5, kH - 6},
      {76, {20, 0, 0, 0, 10}, 6, 14},
      {122, {20, 100, 10, 50, 30}, 10, 125},
      {122, {20, 100, 10, 50, 30}, 15, 125},
      {89, {20, 1, 2, 3, 4, 5, 6}, 16, 5},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Start(7, c.id, c.given), 1) << c.id;
    EXPECT_EQ(P(7, c.n), c.expected) << c.id << " p" << c.n << " with " << c.given.size() << " given";
  }
}

TEST_F(CatalogueTest, ParametersBeyondTheLimitAreNotStored) {
  struct Case {
    int id, max;
  };
  // The limits of a few rows, as the catalogue's table states them.
  const Case cases[] = {{0, 1}, {8, 2}, {54, 4}, {87, 25}, {89, 33}, {70, 24}, {122, 20}, {61, 17}, {66, 1}};
  const std::vector<int32_t> many(kMaxEffectParameters, 7);
  for (const Case& c : cases) {
    EffectLayer& layer = system_->GetLayer(9);
    for (int n = 1; n <= kMaxEffectParameters; ++n) layer.SetParam(n, -12345);
    ASSERT_EQ(Start(9, c.id, many), 1) << c.id;
    EXPECT_EQ(P(9, c.max), 7) << c.id;
    // 61 keeps its two timers after the parameters; nothing else beyond the limit changes.
    const int firstUntouched = c.id == 61 ? c.max + 3 : c.max + 1;
    EXPECT_EQ(P(9, firstUntouched), -12345) << c.id;
  }
  // For every id: no word past the parameters and the state words a row names is written, and the
  // words outside the parameter area are the start convention's.
  for (const EffectCatalogueRow& row : GetEffectCatalogue()) {
    if (row.id == 1) continue;  // never started
    EffectLayer& layer = system_->GetLayer(9);
    for (int n = 1; n <= kMaxEffectParameters; ++n) layer.SetParam(n, -12345);
    ASSERT_EQ(Start(9, row.id, many), 1) << row.id;
    for (int n = row.lastStored + 1; n <= kMaxEffectParameters; ++n) {
      ASSERT_EQ(P(9, n), -12345) << row.id << " p" << n;
    }
    EXPECT_EQ(layer.EffectId(), row.id);
    EXPECT_EQ(layer.Counter(), 0);
    EXPECT_TRUE(layer.Active());
    EXPECT_EQ(layer.Total(), row.forcedTotal != 0 ? row.forcedTotal : 7) << row.id;
  }
}

TEST_F(CatalogueTest, ForcedTotalsWhateverP1Says) {
  struct Case {
    int id;
    int32_t withoutP1, withP1Five;
  };
  const Case cases[] = {
      {27, 999999, 999999},
      {104, 999999, 999999},
      {108, 999999, 999999},
      {109, 999999, 999999},
      {111, 999999, 999999},
      {12, 99999, 99999},
      {24, 99999, 99999},
      {26, 99999, 99999},
      {42, 99999, 99999},
      {55, 9999, 9999},
      {88, 9999, 9999},
      {94, 9999, 9999},
      {95, 9999, 9999},
      {113, 9999, 9999},
      {117, 9999, 9999},
      // Long defaults that p1 still changes, and short ones.
      {22, 9999, 5},
      {82, 9999, 5},
      {43, 10000, 5},
      {62, 1, 5},
      {119, 1, 5},
      {29, 0, 5},
      {23, 60, 5},
      {15, 15, 5},
      {0, 0, 5},
      {10, 20, 5},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Start(3, c.id, {}), 1) << c.id;
    EXPECT_EQ(system_->GetLayer(3).Total(), c.withoutP1) << c.id;
    ASSERT_EQ(Start(3, c.id, {5}), 1) << c.id;
    EXPECT_EQ(system_->GetLayer(3).Total(), c.withP1Five) << c.id;
    EXPECT_EQ(P(3, 1), 5) << c.id;  // p1 itself is stored as given
  }
}

TEST_F(CatalogueTest, StatedLimitsHoldForGivenAndDefaultValues) {
  struct Case {
    int id;
    std::vector<int32_t> given;
    int n;
    int32_t expected;
  };
  const Case cases[] = {
      {27, {1, 32, 32, 50}, 4, 16},
      {27, {1, 32, 32, -3}, 4, -3},
      {108, {1, 32, 32, 17}, 4, 16},
      {51, {20, 0}, 2, 1},
      {51, {20, 25}, 2, 20},
      {51, {20}, 2, 10},
      {55, {1, 0, 0, 10, 10, 11}, 6, 10},
      {55, {1, 0, 0, 10, 10, 3, 0}, 7, 1},
      {55, {1, 0, 0, 10, 10, 3, 9}, 7, 4},
      {56, {20, 5, 30, 0}, 4, 1},
      {56, {20, 5, 30, 5}, 4, 4},
      {56, {20, 5, 30, 2, 3, 0, 50, 0}, 8, 1},
      {56, {20, 5, 30, 2, 3, 0, 50, -7}, 8, 1},
      {59, {20, -3}, 2, 0},
      {59, {20, 5}, 2, 5},
      // p6 defaults from the limited p5 and is at least p5 + 4.
      {76, {20, 0, 0, 0, 0}, 5, 1},
      {76, {20, 0, 0, 0, 0}, 6, 5},
      {76, {20, 0, 0, 0, 300}, 6, 259},
      {76, {20, 0, 0, 0, 32, 2}, 6, 36},
      {76, {20, 0, 0, 0, 32, 100}, 6, 100},
      {111, {1, 41}, 2, 40},
      {111, {1, 1, 32, 32, 0, 0, 9, 9, 1, 1, 1, 5, 1}, 13, 5},
      {111, {1, 1, 32, 32, 0, 0, 9, 9, 1, 1, 1, 5}, 13, 5},
      // W - 2 * p2 in 64 bits: the far ends of the int range do not wrap.
      {36, {20, INT_MAX}, 4, INT_MIN},
      {36, {20, INT_MIN}, 4, INT_MAX},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Start(4, c.id, c.given), 1) << c.id;
    EXPECT_EQ(P(4, c.n), c.expected) << c.id << " p" << c.n << " with " << c.given.size() << " given";
  }
}

TEST_F(CatalogueTest, MosaicRectangleIsTheScreenUnlessAllSevenAreGiven) {
  ASSERT_EQ(Start(5, 43, {100, 8, 4, 3, 2}), 1);
  EXPECT_EQ(P(5, 2), 8);
  EXPECT_EQ(P(5, 3), 4);
  EXPECT_EQ((std::vector<int32_t>{P(5, 4), P(5, 5), P(5, 6), P(5, 7)}), (std::vector<int32_t>{0, 0, kW, kH}));
  ASSERT_EQ(Start(5, 43, {100, 8, 4, 3, 2, 10, 9}), 1);
  EXPECT_EQ((std::vector<int32_t>{P(5, 4), P(5, 5), P(5, 6), P(5, 7)}), (std::vector<int32_t>{3, 2, 10, 9}));
}

TEST_F(CatalogueTest, StateWordsStartClearedWhateverTheRecordHeld) {
  struct Case {
    int id;
    std::vector<std::pair<int, int32_t>> words;  // layer word, value after the start
  };
  const Case cases[] = {
      {61, {{46, 0}, {47, 0}}},                    // p18, p19: the motion and opacity timers
      {94, {{33, 0}, {34, 1}, {35, 0}, {36, 0}}},  // p5 .. p8: last counter, elapsed 1, offsets
      {98, {{42, 0}, {43, 0}}},                    // p14, p15: timer and waiting time
      {109, {{45, 0}, {46, 0}}},                   // the lamp state and its countdown
      {75, {{45, 1}}},                             // not drawn since the start
  };
  for (const Case& c : cases) {
    EffectLayer& layer = system_->GetLayer(11);
    for (const auto& [word, value] : c.words) layer[word] = 4242;
    const std::vector<int32_t> many(kMaxEffectParameters, 9);
    ASSERT_EQ(Start(11, c.id, many), 1) << c.id;
    for (const auto& [word, value] : c.words) EXPECT_EQ(layer[word], value) << c.id << " word " << word;
  }
}

// Parameters that let every id start (the required ones get layer indexes that exist).
std::vector<int32_t> StartParameters(int id) {
  switch (id) {
    case 40:
    case 59:
    case 123:
      return {20, 7};
    case 60:
    case 101:
      return {20, 7, 8};
    default:
      return {};
  }
}

TEST_F(CatalogueTest, EveryIdFinishesByItsKind) {
  // The finish kinds by id as the catalogue lists them; every id not named holds.
  const std::set<int> returnToIdle = {10, 100}, handOverToFill = {11, 17}, counterToTotal = {40, 60, 101, 123};
  for (const EffectCatalogueRow& row : GetEffectCatalogue()) {
    if (row.id == 1) continue;  // never started
    for (bool picture : {false, true}) {
      const int id = row.id;
      system_->ResetLayer(6);
      if (picture) ShowPicture(6);
      ASSERT_EQ(Start(6, id, StartParameters(id)), 1) << id;
      EffectLayer& layer = system_->GetLayer(6);
      const int32_t total = layer.Total();
      layer[layer_word::kCounter] = total;
      const std::vector<int32_t> before = Words(6);
      BeginDirtyFrame();
      BeginDirtyFrame();
      ASSERT_FALSE(IsFullRedrawPending());
      system_->CheckFinishedLayers();
      const bool redraw = IsFullRedrawPending();
      const std::string what = std::to_string(id) + (picture ? " with a picture" : " without a picture");
      // 18 ends idle with p3 = 0; 28's default end radius 60 lies past this screen's covering 34.
      if (returnToIdle.count(id) != 0 || id == 18 || id == 28) {
        EXPECT_EQ(layer.EffectId(), 0) << what;
        EXPECT_EQ(layer.Active(), picture) << what;
        EXPECT_TRUE(redraw) << what;
      } else if (id == 48) {  // the layer disappears
        EXPECT_EQ(layer.EffectId(), 0) << what;
        EXPECT_FALSE(layer.Active()) << what;
        EXPECT_TRUE(redraw) << what;
      } else if (id == 52 || id == 39) {  // effect id 0; the layer stays
        EXPECT_EQ(layer.EffectId(), 0) << what;
        EXPECT_TRUE(layer.Active()) << what;
        EXPECT_TRUE(redraw) << what;
      } else if (handOverToFill.count(id) != 0) {
        const int32_t colour = id == 11 ? 0 : 255;
        EXPECT_EQ(layer.EffectId(), 54) << what;
        EXPECT_EQ((std::vector<int32_t>{P(6, 2), P(6, 3), P(6, 4)}), (std::vector<int32_t>(3, colour))) << what;
        EXPECT_TRUE(redraw) << what;
      } else {  // hold, and counter = total: the record stays as it was (40 keeps its target layer in p2)
        EXPECT_EQ(Words(6), before) << what;
        EXPECT_FALSE(redraw) << what;
      }
      if (counterToTotal.count(id) != 0) {
        layer[layer_word::kCounter] = INT_MAX;
        system_->CheckFinishedLayers();
        EXPECT_EQ(layer.Counter(), total) << what;
      }
    }
  }
}

TEST_F(CatalogueTest, FinishesThatDependOnParameters) {
  // At 32 x 24 the iris radius that covers the screen is isqrt(32 * 32 + 24 * 24 / 4) = 34.
  struct Case {
    const char* what;
    int id;
    std::vector<int32_t> params;
    int32_t id_after;
    int32_t counter_after;  // -1: the total
    std::vector<int32_t> colour_after;
    bool redraw_answer;  // CheckLayerRedraw asks for whole frames afterwards
  };
  const Case cases[] = {
      {"iris closed", 28, {4, 16, 12, 0, 40, 10, 20, 30}, 54, -1, {10, 20, 30}, false},
      {"iris at radius 1", 28, {4, 16, 12, 1, 40, 10, 20, 30}, 54, -1, {10, 20, 30}, false},
      {"iris fully open", 28, {4, 16, 12, 34, 1, 10, 20, 30}, 0, -1, {}, false},
      {"iris holds a hole", 28, {4, 16, 12, 33, 40, 10, 20, 30}, 28, -1, {}, true},
      {"shake repeats", 18, {4, 0, 1}, 18, 0, {}, true},
      {"shake stops", 18, {4, 0, 0}, 0, -1, {}, false},
      {"scroll repeats", 39, {4, 32, 0, 1}, 39, 0, {}, true},
      {"fade-out to a fill", 11, {4, 7, 8, 9}, 54, -1, {7, 8, 9}, false},
      {"flash to a fill", 17, {4, 1, 1, 7, 8, 9}, 54, -1, {7, 8, 9}, false},
      {"fade-in to idle", 10, {4}, 0, -1, {}, false},
  };
  for (const Case& c : cases) {
    system_->ResetLayer(6);
    ShowPicture(6);
    ASSERT_EQ(Start(6, c.id, c.params), 1) << c.what;
    for (int frame = 0; frame < 4; ++frame) system_->AdvanceLayers(1);
    system_->CheckFinishedLayers();
    const EffectLayer& layer = system_->GetLayer(6);
    EXPECT_EQ(layer.EffectId(), c.id_after) << c.what;
    EXPECT_EQ(layer.Counter(), c.counter_after == -1 ? layer.Total() : c.counter_after) << c.what;
    if (!c.colour_after.empty()) {
      EXPECT_EQ((std::vector<int32_t>{P(6, 2), P(6, 3), P(6, 4)}), c.colour_after) << c.what;
    }
    SetFullRedraw(false);
    system_->CheckLayerRedraw();
    EXPECT_EQ(IsFullRedraw(), c.redraw_answer) << c.what;
  }
}

// The catalogue's W/H expressions at the sizes games use and at an odd one (divisions truncate).
TEST(CatalogueScreenSizes, WidthAndHeightDefaults) {
  struct Size {
    int w, h;
  };
  struct Case {
    int id, n;
    int32_t expected[3];  // at 800 x 600, 640 x 480 and 33 x 30
  };
  const Size sizes[] = {{800, 600}, {640, 480}, {33, 30}};
  const Case cases[] = {
      {28, 2, {400, 320, 16}},   {28, 3, {300, 240, 15}},   {28, 5, {854, 683, 36}},  // R = isqrt(W^2 + H^2 / 4)
      {36, 2, {200, 160, 8}},    {36, 4, {400, 320, 17}},   {36, 5, {300, 240, 16}},   {42, 5, {736, 576, -31}},
      {42, 6, {536, 416, -34}},  {51, 4, {560, 440, -10}},  {51, 7, {600, 440, -167}}, {51, 8, {450, 360, 22}},
      {71, 4, {420, 300, -150}}, {122, 10, {400, 320, 16}}, {122, 11, {300, 240, 14}}, {9, 9, {800, 640, 33}},
      {9, 14, {600, 480, 30}},   {24, 2, {300, 240, 15}},   {43, 6, {800, 640, 33}},   {43, 7, {600, 480, 30}},
      {103, 4, {400, 320, 16}},  {50, 17, {600, 480, 30}},  {87, 10, {400, 320, 16}},  {89, 16, {400, 320, 16}},
      {114, 16, {400, 320, 16}},
  };
  for (size_t s = 0; s < std::size(sizes); ++s) {
    ASSERT_TRUE(InitGraphics(sizes[s].w, sizes[s].h));
    {
      EffectSystem system;
      for (const Case& c : cases) {
        ASSERT_EQ(system.SetLayerEffect(2, c.id, 0, nullptr), 1) << c.id;
        EXPECT_EQ(system.GetLayer(2).Param(c.n), c.expected[s])
            << c.id << " p" << c.n << " at " << sizes[s].w << " x " << sizes[s].h;
      }
    }
    ShutdownGraphics();
  }
  EXPECT_EQ(CoverRadius({0, 0}), 0);
  EXPECT_EQ(CoverRadius({3, 8}), 5);  // 9 + 16: exactly 5
}

TEST_F(CatalogueTest, PictureColumn) {
  // The ids whose layer picture the system draws before the effect (plain); 100 is plain only when
  // p6 is not 0; every other id draws its picture itself or not at all.
  const std::set<int> plain = {0,  10, 11, 12, 13, 14, 15, 17,  18,  20,  22,  23,  24, 26, 28,
                               29, 31, 32, 33, 39, 42, 43, 50,  51,  52,  55,  57,  68, 71, 73,
                               74, 78, 83, 85, 87, 88, 89, 103, 114, 115, 116, 117, 118};
  EffectLayer& layer = system_->GetLayer(5);
  for (const EffectCatalogueRow& row : GetEffectCatalogue()) {
    CCommonEffect* effect = system_->GetEffect(row.id);
    ASSERT_NE(effect, nullptr);
    layer.SetParam(6, 0);
    const int expected = row.id == 100 ? 0 : (plain.count(row.id) != 0 ? 1 : 0);
    EXPECT_EQ(effect->DrawsPicture(layer, 5), expected) << row.id;
  }
  layer.SetParam(6, 1);
  EXPECT_EQ(system_->GetEffect(100)->DrawsPicture(layer, 5), 1);
}

}  // namespace
}  // namespace qvx
