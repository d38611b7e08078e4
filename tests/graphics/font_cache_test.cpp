// The cache of rendered lines: hits draw nothing, what makes lines differ, the ring's eviction and
// wrap, and lines that cannot be cached.
#include "graphics/font_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "font_fake_rasterizer_support.h"
#include "graphics/graphics_startup.h"
#include "graphics/my_font.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "picture_support.h"

namespace qvx {
namespace {

using fonttest::FakeRasterizer;

const std::string kKanji = "\x88\x9f";

// A line picture whose rows hold `value` in every pixel and mask byte.
void FillLine(CPicture& line, int rows, uint32_t value) {
  std::fill_n(line.GetPixels(), static_cast<size_t>(line.GetWidth()) * rows, value);
  std::fill_n(line.GetMask(), static_cast<size_t>(line.GetWidth()) * rows, static_cast<uint8_t>(value));
}

FontCacheLineKey Key(std::string_view text, int size = 24) {
  FontCacheLineKey key;
  key.text = text;
  key.size = size;
  return key;
}

TEST(FontCacheRing, EvictsTheOldestAndWrapsToTheTop) {
  // 64 rows, 64 / 16 = 4 entries.
  CFontCache cache(100, 64, false);
  CPicture line(100, 64, true);
  EXPECT_EQ(cache.GetCapacity(), 4);
  const std::string names[] = {"A", "B", "C", "D", "E", "F", "G"};
  struct Step {
    int height;
    int row;           // where the line goes
    std::string gone;  // entries dropped by now
  } steps[] = {
      {20, 0, ""},    {20, 20, ""},
      {20, 40, ""},   {20, 0, "A"},  // 4 rows left below C: A (above the fill point) is dropped, wrap to the top
      {10, 20, "AB"},                // no room below D: B is dropped, the space grows by its rows
      {10, 30, "AB"},                // fits in what B left
      {5, 40, "ABC"},                // the ring is full: C goes; no line below any more, free to the bottom
  };
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(names[i]);
    const int index = cache.Insert(Key(names[i]), 50, steps[i].height, line, nullptr, 0);
    ASSERT_GE(index, 0);
    EXPECT_EQ(cache.GetEntry(index).row, steps[i].row);
    for (int j = 0; j <= i; ++j) {
      const bool gone = steps[i].gone.find(names[j]) != std::string::npos;
      EXPECT_EQ(cache.Find(Key(names[j])) < 0, gone) << names[j];
    }
  }
  EXPECT_EQ(cache.GetFreeRows(), 64 - 45);
}

TEST(FontCacheRing, LinesThatCannotBeCached) {
  CFontCache cache(100, 64, false);
  CPicture line(100, 64, true);
  EXPECT_EQ(cache.Insert(Key("tall"), 50, 65, line, nullptr, 0), -1);
  EXPECT_EQ(cache.Insert(Key(std::string(255, 'k')), 50, 10, line, nullptr, 0), -1);
  EXPECT_GE(cache.Insert(Key(std::string(254, 'k')), 50, 10, line, nullptr, 0), 0);
  EXPECT_EQ(cache.Find(Key(std::string(255, 'k'))), -1);
  EXPECT_EQ(cache.Insert(Key("empty"), 0, 10, line, nullptr, 0), -1);
  // A line as tall as the picture drops everything before it and fits.
  EXPECT_GE(cache.Insert(Key("whole"), 50, 64, line, nullptr, 0), 0);
  EXPECT_EQ(cache.GetCount(), 1);
}

TEST(FontCacheRing, EveryFieldOfTheKeyCounts) {
  CFontCache cache(100, 160, false);
  CPicture line(100, 64, true);
  FontCacheLineKey base = Key("line");
  base.r = 1;
  base.g = 2;
  base.b = 3;
  base.spacing = 1;
  base.shadow = 0;
  ASSERT_GE(cache.Insert(base, 10, 10, line, nullptr, 0), 0);
  EXPECT_GE(cache.Find(base), 0);
  std::vector<FontCacheLineKey> others(7, base);
  others[0].text = "line2";
  others[1].size = 25;
  others[2].r = 9;
  others[3].g = 9;
  others[4].b = 9;
  others[5].spacing = 0;
  others[6].shadow = -1;
  for (const FontCacheLineKey& other : others) EXPECT_EQ(cache.Find(other), -1);
}

TEST(FontCacheRing, KeptLinesNeverOverlapAndKeepTheirPixels) {
  // Random heights through many wraps: every kept line lies inside the picture, apart from the
  // others, and its rows still hold what was stored.
  std::mt19937 random(7);
  for (int height : {64, 100, 160}) {
    CFontCache cache(40, height, false);
    CPicture line(40, 64, true);
    std::vector<std::string> names;
    for (int n = 0; n < 400; ++n) {
      const int rows = 1 + static_cast<int>(random() % 40);
      const uint32_t value = 1 + n % 250;
      FillLine(line, rows, value);
      names.push_back("line" + std::to_string(n));
      ASSERT_GE(cache.Insert(Key(names.back()), 40, rows, line, nullptr, 0), 0);
      std::vector<std::pair<int, int>> spans;
      for (int k = std::max(0, n - 20); k <= n; ++k) {
        const int index = cache.Find(Key(names[k]));
        if (index < 0) continue;
        const FontCacheEntry& entry = cache.GetEntry(index);
        ASSERT_GE(entry.row, 0);
        ASSERT_LE(entry.row + entry.rows, height);
        spans.emplace_back(entry.row, entry.row + entry.rows);
        const uint32_t expected = 1 + k % 250;
        const CPicture& picture = cache.GetPicture();
        ASSERT_EQ(picture.GetPixels()[static_cast<size_t>(entry.row) * 40], expected) << "line " << k;
        ASSERT_EQ(picture.GetMask()[static_cast<size_t>(entry.row + entry.height - 1) * 40 + 39], expected);
      }
      std::sort(spans.begin(), spans.end());
      for (size_t s = 1; s < spans.size(); ++s) ASSERT_LE(spans[s - 1].second, spans[s].first);
      ASSERT_LE(cache.GetCount(), cache.GetCapacity());
    }
  }
}

class FontCacheRenderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitGraphics(200, 64)); }
  void TearDown() override { ShutdownGraphics(); }
  std::unique_ptr<CMyFont> MakeFont() {
    MyFontSettings settings;
    settings.screenWidth = 200;
    settings.screenHeight = 64;  // 4 cache entries
    return std::make_unique<CMyFont>(settings, nullptr, &rasterizer_);
  }
  picturetest::TempGameFolder folder_;
  FakeRasterizer rasterizer_;
};

TEST_F(FontCacheRenderTest, SameLineTwiceIsDrawnOnce) {
  auto font = MakeFont();
  font->BeginLine(20);
  MyFontLineSize first = font->RenderLine("hello", kKanji + kKanji, 255, 0, 0, 1, FontColour(0, 0, 0));
  const size_t draws = rasterizer_.draws.size();
  EXPECT_EQ(draws, 4u);  // two cells, shadow and text
  font->BeginLine(20);
  MyFontLineSize second = font->RenderLine("hello", kKanji + kKanji, 255, 0, 0, 1, FontColour(0, 0, 0));
  EXPECT_EQ(rasterizer_.draws.size(), draws);
  EXPECT_EQ(second.width, first.width);
  EXPECT_EQ(second.height, first.height);
  EXPECT_EQ(font->GetRenderCount(), 1);
}

TEST_F(FontCacheRenderTest, ChangingOnlyTheShadowRendersAgain) {
  auto font = MakeFont();
  font->BeginLine(20);
  font->RenderLine("hello", kKanji, 255, 255, 255, 0, FontColour(0, 0, 0));
  font->BeginLine(20);
  font->RenderLine("hello", kKanji, 255, 255, 255, 0, FontColour(0, 0, 64));
  EXPECT_EQ(font->GetRenderCount(), 2);
  font->BeginLine(20);
  font->RenderLine("hello", kKanji, 255, 255, 255, 0, -1);
  EXPECT_EQ(font->GetRenderCount(), 3);
}

TEST_F(FontCacheRenderTest, CachedAndUncachedLinesPutTheSamePixels) {
  // Red line "a", then enough other lines to push it out; every time it is put it looks the same,
  // and a key too long for the cache still puts its line.
  auto font = MakeFont();
  auto putAndRead = [&](const std::string& key, int r) {
    std::fill_n(GetScreenBuffer(), 200 * 64, 0u);
    font->BeginLine(20);
    font->RenderLine(key, kKanji, r, 0, 0);
    font->PutLine(0, 10, 0, 0, 20, 20);
    return std::vector<uint32_t>(GetScreenBuffer(), GetScreenBuffer() + 200 * 64);
  };
  const std::vector<uint32_t> fresh = putAndRead("a", 255);
  EXPECT_EQ(fresh[10 * 200] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(putAndRead("a", 255), fresh);  // from the cache
  EXPECT_EQ(font->GetRenderCount(), 1);
  for (int i = 0; i < 5; ++i) putAndRead("other" + std::to_string(i), 10 * i);
  EXPECT_EQ(putAndRead("a", 255), fresh);  // evicted, rendered again
  EXPECT_EQ(font->GetRenderCount(), 7);
  const std::string longKey(300, 'x');
  EXPECT_EQ(putAndRead(longKey, 255), fresh);
  EXPECT_EQ(putAndRead(longKey, 255), fresh);
  EXPECT_EQ(font->GetRenderCount(), 9);  // never cached
}

}  // namespace
}  // namespace qvx
