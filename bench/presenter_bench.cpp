// Presenting a frame on SDL: four small changed rectangles against a whole-screen upload, at 800x600
// and 1920x1080. Runs on SDL's dummy video driver, where only the software renderer exists, so the
// numbers are CPU copies (upload into the texture, then drawing it into the window surface); a GPU
// renderer moves the drawing part off the CPU. memcpy of the same bytes is the yardstick.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_presenter.h"
#include "platform/sdl/sdl_window.h"

namespace qvx {
namespace {

constexpr const char* kLabel = "dummy driver, software renderer";

// Four 40x24 rectangles: a blinking cursor, a small button, two bits of animation.
std::vector<PresentRect> SmallRects(int width, int height) {
  return {{17, 13, 40, 24}, {width / 2 - 20, height / 2, 40, 24}, {width - 61, 7, 40, 24}, {3, height - 30, 40, 24}};
}

int64_t RectBytes(const std::vector<PresentRect>& rects) {
  int64_t bytes = 0;
  for (const PresentRect& r : rects) bytes += int64_t{r.w} * r.h * 4;
  return bytes;
}

struct PresenterSetup {
  std::unique_ptr<Platform> platform;
  CScreenPresenter* presenter = nullptr;
  std::vector<uint32_t> screen;

  bool Start(int width, int height) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform = CreateSdlPlatform();
    if (!platform) return false;
    WindowSpec spec;
    spec.gameWidth = width;
    spec.gameHeight = height;
    if (!platform->window->Create(spec)) return false;
    presenter = dynamic_cast<CScreenPresenter*>(platform->presenter.get());
    if (presenter == nullptr || !presenter->Create(width, height)) return false;
    screen.resize(static_cast<size_t>(width) * (height + 2));
    for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<uint32_t>(i * 2654435761u) & 0x00FFFFFF;
    presenter->CopyToSurface(screen.data(), nullptr, 0, true);
    return true;
  }
};

// Arguments: width, height, full (1) or four small rectangles (0).
void BM_PresentFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const bool full = state.range(2) != 0;
  PresenterSetup setup;
  if (!setup.Start(width, height)) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  std::vector<PresentRect> rects = SmallRects(width, height);
  for (auto _ : state) {
    setup.presenter->CopyToSurface(setup.screen.data(), rects.data(), static_cast<int>(rects.size()), full);
    setup.presenter->PresentToWindow(false);
  }
  int64_t uploaded = full ? int64_t{width} * height * 4 : RectBytes(rects);
  state.SetBytesProcessed(state.iterations() * uploaded);
  state.SetLabel(kLabel);
}

// The upload alone, without drawing the window.
void BM_UploadOnly(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const bool full = state.range(2) != 0;
  PresenterSetup setup;
  if (!setup.Start(width, height)) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  std::vector<PresentRect> rects = SmallRects(width, height);
  for (auto _ : state) {
    setup.presenter->CopyToSurface(setup.screen.data(), rects.data(), static_cast<int>(rects.size()), full);
    benchmark::ClobberMemory();
  }
  int64_t uploaded = full ? int64_t{width} * height * 4 : RectBytes(rects);
  state.SetBytesProcessed(state.iterations() * uploaded);
  state.SetLabel(kLabel);
}

// The yardstick: memcpy of the bytes the upload moves (row by row for the rectangles).
void BM_MemcpyReference(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const bool full = state.range(2) != 0;
  std::vector<uint32_t> source(static_cast<size_t>(width) * height, 0x00123456);
  std::vector<uint32_t> target(source.size());
  std::vector<PresentRect> rects = full ? std::vector<PresentRect>{{0, 0, width, height}} : SmallRects(width, height);
  for (auto _ : state) {
    for (const PresentRect& r : rects) {
      for (int y = r.y; y < r.y + r.h; ++y) {
        size_t offset = static_cast<size_t>(y) * width + r.x;
        std::memcpy(&target[offset], &source[offset], static_cast<size_t>(r.w) * 4);
      }
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * RectBytes(rects));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "full"});
  for (int full : {0, 1}) {
    b->Args({800, 600, full});
    b->Args({1920, 1080, full});
  }
}

BENCHMARK(BM_PresentFrame)->Apply(Sizes);
BENCHMARK(BM_UploadOnly)->Apply(Sizes);
BENCHMARK(BM_MemcpyReference)->Apply(Sizes);

}  // namespace
}  // namespace qvx
