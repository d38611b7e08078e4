// The debug texts on the screen: the lines as green boxes of their width with the white text over a
// black shadow at 16, 32 + 26 n; the panel's box and its rows cut at its edge; and the screen under
// both put back by the floating store.
#include "ui/debug_text_overlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/screen_text.h"
#include "platform/glyph_rasterizer.h"
#include "ui/floating_layer_store.h"
#include "ui_test_support.h"

namespace qvx {
namespace {

// Every character a solid cell: 8 x 16 for one byte, 16 x 16 for two.
class BlockFont : public GlyphFont {
 public:
  void Draw(std::string_view bytes, const GlyphTarget& target, int x, int y, uint32_t colour) override {
    int penX = x;
    for (size_t i = 0; i < bytes.size(); ++i) {
      for (int py = y; py < y + 16; ++py) {
        for (int px = penX; px < penX + 8; ++px) {
          if (px >= 0 && py >= 0 && px < target.width && py < target.height) {
            target.pixels[static_cast<size_t>(py) * target.stride + px] = colour;
          }
        }
      }
      penX += 8;
    }
  }
  int Height() const override { return 16; }
  int Width() const override { return 8; }
};

class BlockRasterizer : public GlyphRasterizer {
 public:
  std::unique_ptr<GlyphFont> CreateFont(std::string_view, int, int, bool, bool) override {
    return std::make_unique<BlockFont>();
  }
};

constexpr uint32_t kScene = 0x405060;
constexpr uint32_t kGreen = 0x008000;

class DebugTextOverlayTest : public testing::ScreenTest {
 protected:
  void SetUp() override {
    InitScreen(200, 120);
    std::fill(GetScreenBuffer(), GetScreenBuffer() + 200 * 120, kScene);
  }
  BlockRasterizer rasterizer_;
  ScreenTextWriter writer_{&rasterizer_};
};

TEST_F(DebugTextOverlayTest, LinesAreGreenBoxesWithShadowedWhiteText) {
  FloatingLayerStore store;
  CDebugTextOverlay overlay(&store, "lines");
  const std::vector<uint32_t> before = ScreenCopy();
  const std::vector<std::string> lines = {"ab", "abcd"};
  overlay.DrawLines(lines, writer_);
  struct Probe {
    int x, y;
    uint32_t colour;
  };
  const Probe probes[] = {
      {20, 40, 0xFFFFFF},                                      // line 0's text
      {16, 48, kGreen},                                        // its box below the white text, left of the shadow
      {32, 32, kGreen},                                        // right of the white text, above the shadow
      {32, 48, 0x000000},                                      // the shadow's corner
      {33, 40, kScene},                                        // past the box: 2 characters and a pixel
      {15, 40, kScene},   {16, 31, kScene}, {48, 58, kGreen},  // line 1 at y 58, 4 characters wide
      {49, 60, kScene},   {16, 50, kScene},                    // between the lines
  };
  for (const Probe& p : probes) EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  store.RestoreAll();
  EXPECT_EQ(ScreenCopy(), before) << "the screen under the lines comes back";
}

TEST_F(DebugTextOverlayTest, PanelBoxAtItsOpacityAndRowsCutAtItsEdge) {
  CDebugTextOverlay overlay(nullptr, "panel");
  DebugPanelStyle style;
  style.x = 10;
  style.y = 10;
  style.width = 40;  // room for 4 characters inside the padding of 4
  style.rowStep = 20;
  style.background = 0x000000;
  style.percent = 50;
  const std::vector<DebugTextRow> rows = {{"abcdefgh", 0xFFFF00}, {"ab", 0xFFFFFF}};
  overlay.DrawPanel(rows, style, writer_);
  EXPECT_EQ(Pixel(14, 14), 0xFFFF00u) << "row 0";
  EXPECT_EQ(Pixel(45, 14), 0xFFFF00u) << "row 0's fourth character";
  EXPECT_EQ(Pixel(46, 14), 0x202830u) << "row 0 cut after 4 characters: the box, half black";
  EXPECT_EQ(Pixel(14, 34), 0xFFFFFFu) << "row 1";
  EXPECT_EQ(Pixel(40, 34), 0x202830u);
  EXPECT_EQ(Pixel(49, 53), 0x202830u) << "the box's last pixel: 4 + 20 + 16 + 4 rows";
  EXPECT_EQ(Pixel(50, 20), kScene);
  EXPECT_EQ(Pixel(20, 54), kScene);
}

}  // namespace
}  // namespace qvx
