// Laying out and rendering a full message page, 4 lines of 30 Japanese characters at size 24 with
// a black shadow on an 800x600 screen, through the real FreeType rasteriser: at first sight (a new
// renderer: fonts opened, every glyph rendered by FreeType), cold (the line cache emptied, so every
// line is drawn and reduced 2 x 2 again; the rasteriser keeps the glyph shapes it has rendered) and
// warm (every line from the cache, only the copies to the screen). memcpy of the page's line pixels
// is the yardstick.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/graphics_startup.h"
#include "graphics/my_font.h"
#include "graphics/screen.h"
#include "platform/log.h"
#include "platform/text_codec.h"

namespace qvx {
namespace {

constexpr int kLines = 4;
constexpr int kCharacters = 30;
constexpr int kSize = 24;

std::vector<std::string> PageLines() {
  const char* texts[kLines] = {
      "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした",
      "所でニャーニャー泣いていた事だけは記憶している。吾輩はここで始めて人間というものを見た。し",
      "かもあとで聞くとそれは書生という人間中で一番獰悪な種族であったそうだ。この書生というのは時",
      "々我々を捕えて煮て食うという話である。しかしその当時は何という考もなかったから別段恐しいと",
  };
  std::vector<std::string> lines;
  for (const char* text : texts) {
    std::string line = Cp932FromUtf8Literal(text);
    line.resize(2 * kCharacters);
    lines.push_back(line);
  }
  return lines;
}

struct PageSetup {
  PageSetup() {
    SetLogSink([](LogLevel, const std::string&) {});
    InitGraphics(800, 600);
    MyFontSettings settings;
    font = std::make_unique<CMyFont>(settings);
    lines = PageLines();
  }
  ~PageSetup() {
    font.reset();
    ShutdownGraphics();
  }
  void DrawPage() {
    for (int i = 0; i < kLines; ++i) {
      font->BeginLine(kSize);
      MyFontLineSize size = font->RenderLine(lines[i], lines[i], 255, 255, 255, 0, FontColour(0, 0, 0));
      font->PutLine(40, 440 + 30 * i, 0, 0, size.width, size.height);
    }
  }
  std::unique_ptr<CMyFont> font;
  std::vector<std::string> lines;
};

void BM_MessagePageFirstSight(benchmark::State& state) {
  PageSetup page;
  for (auto _ : state) {
    page.font = std::make_unique<CMyFont>(MyFontSettings{});
    page.DrawPage();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kLines * kCharacters);
  state.SetLabel("renderer made and every glyph rendered");
}
BENCHMARK(BM_MessagePageFirstSight)->Unit(benchmark::kMicrosecond);

void BM_MessagePageCold(benchmark::State& state) {
  PageSetup page;
  for (auto _ : state) {
    page.font->GetCache().Clear();
    page.DrawPage();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kLines * kCharacters);
  state.SetLabel("lines drawn and reduced again");
}
BENCHMARK(BM_MessagePageCold)->Unit(benchmark::kMicrosecond);

void BM_MessagePageWarm(benchmark::State& state) {
  PageSetup page;
  page.DrawPage();
  const int rendered = page.font->GetRenderCount();
  for (auto _ : state) {
    page.DrawPage();
    benchmark::ClobberMemory();
  }
  if (page.font->GetRenderCount() != rendered) state.SkipWithError("the warm page was rasterised again");
  state.SetItemsProcessed(state.iterations() * kLines * kCharacters);
}
BENCHMARK(BM_MessagePageWarm)->Unit(benchmark::kMicrosecond);

// The yardstick: copying the page's line pixels (4 lines of 720 x 24) with memcpy.
void BM_MessagePageMemcpy(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(kCharacters * kSize) * kSize * 4;
  std::vector<uint8_t> from(bytes * kLines, 1), to(bytes * kLines);
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) std::memcpy(to.data() + i * bytes, from.data() + i * bytes, bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes) * kLines);
}
BENCHMARK(BM_MessagePageMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qvx
