// The hot blitters drawing a whole screen (800x600 and 1920x1080) through CPicture's entry points,
// each beside memcpy of the same pixel bytes: BM_Memcpy gives the copy's rate in the same run, and
// every rule also times memcpy of its bytes after each of its own iterations and reports
// "vs_memcpy" = rule pixel rate / memcpy pixel rate (1.0 = as fast as copying), from the best
// iteration of each (see PairedTimer). Each rule runs with every row set the processor has (the
// last argument and the label: 1 SSE2, 2 AVX2; the blitters use the best one), so the sets compare
// in the same run. Goals at 1920x1080 with the best set: the mask blend at least 0.5 with partial
// masks and 0.9 with sprite masks, the translucent rule at least 0.6. BM_SixteenMaskedLayers draws
// one frame of 16 full-screen masked layers at 1920x1080; the goal is under 16.7 ms on one core
// ("frame_best_ms"; the framework's CPU time is the mean).
//
// Masks: "sprite" masks look like character pictures (an opaque body with a soft 12-pixel edge,
// transparent around it, about half the screen covered); "partial" masks hold a different
// in-between value at every pixel (the slowest case, no run of 0 or 255 to skip or copy).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "graphics/blit_rows.h"
#include "graphics/dwq_format.h"
#include "graphics/graphics_startup.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "paired_timer.h"

namespace qvx {
namespace {

enum class MaskShape { kSprite, kPartial };

void FillPicture(CPicture* p, uint32_t seed, MaskShape shape) {
  const int w = p->GetWidth(), h = p->GetHeight();
  std::mt19937 rng(seed);
  uint32_t* px = p->GetPixels();
  for (int i = 0; i < w * h; ++i) px[i] = rng() & 0x00FFFFFF;
  px[0] = 0x00FF00FF;  // colour key; a few more key pixels so the key rule has work
  for (int i = 0; i < w * h; i += 7) px[i] = 0x00FF00FF;
  if (!p->HasMask()) return;
  uint8_t* mask = p->GetMask();
  // An upright ellipse, offset by the seed, with a soft edge.
  const double cx = w * (0.3 + 0.4 * ((seed % 7) / 6.0)), cy = h * 0.55;
  const double rx = w * 0.3, ry = h * 0.6;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t m;
      if (shape == MaskShape::kPartial) {
        m = static_cast<uint8_t>(1 + (x * 7 + y * 13 + static_cast<int>(seed)) % 254);
      } else {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        const double edge = (1.0 - std::sqrt(dx * dx + dy * dy)) * std::min(rx, ry) / 12.0;
        m = static_cast<uint8_t>(std::clamp(edge, 0.0, 1.0) * 255.0);
      }
      mask[static_cast<size_t>(y) * w + x] = m;
    }
  }
}

void BM_Memcpy(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * state.range(1) * 4;
  std::vector<uint8_t> from(bytes, 1), to(bytes, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

using DrawRule = std::function<void(CPicture&, int w, int h)>;

// Makes the blitters use the row set of a benchmark argument for the benchmark's lifetime.
class RowSetChoice {
 public:
  explicit RowSetChoice(benchmark::State& state, int64_t argument) : set_(static_cast<RowKernelSet>(argument)) {
    ok_ = SelectRowKernels(set_);
    if (!ok_) state.SkipWithError((std::string("this processor has no ") + RowKernelSetName(set_)).c_str());
  }
  ~RowSetChoice() { SelectRowKernels(BestRowKernelSet()); }
  bool ok() const { return ok_; }
  std::string Label() const { return std::string(RowKernelSetName(set_)) + " rows"; }

 private:
  RowKernelSet set_;
  bool ok_ = false;
};

// Draws the whole screen with one rule per iteration; "vs_memcpy" compares its pixel rate with
// memcpy of the screen's bytes timed in the same run.
void RunRule(benchmark::State& state, bool withMask, MaskShape shape, int pictureScale, const DrawRule& draw) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const RowSetChoice rows(state, state.range(2));
  if (!rows.ok()) return;
  if (!InitGraphics(w, h)) {
    state.SkipWithError("InitGraphics failed");
    return;
  }
  {
    CPicture picture(w / pictureScale, h / pictureScale, withMask);
    FillPicture(&picture, 3, shape);
    std::fill_n(GetScreenBuffer(), static_cast<size_t>(w) * h, 0x00203040u);
    const size_t bytes = static_cast<size_t>(w) * h * 4;
    PairedTimer timer(bytes);
    for (auto _ : state) {
      timer.Iterate(state, [&] { draw(picture, w, h); });
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    timer.Report(state);
    state.SetLabel(rows.Label());
  }
  ShutdownGraphics();
}

void BM_Opaque(benchmark::State& state) {
  RunRule(state, false, MaskShape::kSprite, 1, [](CPicture& p, int w, int h) { p.Put(0, 0, 0, 0, w, h, false); });
}
void BM_ColorKey(benchmark::State& state) {
  RunRule(state, false, MaskShape::kSprite, 1, [](CPicture& p, int w, int h) { p.Put(0, 0, 0, 0, w, h, true); });
}
void BM_MaskSprite(benchmark::State& state) {
  RunRule(state, true, MaskShape::kSprite, 1, [](CPicture& p, int w, int h) { p.Put(0, 0, 0, 0, w, h, true); });
}
void BM_MaskPartial(benchmark::State& state) {
  RunRule(state, true, MaskShape::kPartial, 1, [](CPicture& p, int w, int h) { p.Put(0, 0, 0, 0, w, h, true); });
}
void BM_Translucent(benchmark::State& state) {
  RunRule(state, false, MaskShape::kSprite, 1, [](CPicture& p, int w, int h) { p.TransPutAll(0, 0, 0, 0, w, h, 60); });
}
void BM_TranslucentKey(benchmark::State& state) {
  RunRule(state, false, MaskShape::kSprite, 1, [](CPicture& p, int w, int h) { p.TransPut(0, 0, 0, 0, w, h, 60); });
}
void BM_TranslucentMaskSprite(benchmark::State& state) {
  RunRule(state, true, MaskShape::kSprite, 1, [](CPicture& p, int w, int h) { p.MaskTransPut(0, 0, 0, 0, w, h, 60); });
}
void BM_Additive(benchmark::State& state) {
  RunRule(state, false, MaskShape::kSprite, 1, [](CPicture& p, int w, int h) { p.AddPut(0, 0, 0, 0, w, h); });
}
// A half-size picture stretched over the whole screen.
void BM_StretchOpaque(benchmark::State& state) {
  RunRule(state, false, MaskShape::kSprite, 2,
          [](CPicture& p, int w, int h) { p.StretchPut(0, 0, w, h, 0, 0, p.GetWidth(), p.GetHeight(), 100, false); });
}
void BM_StretchMaskSprite(benchmark::State& state) {
  RunRule(state, true, MaskShape::kSprite, 2,
          [](CPicture& p, int w, int h) { p.StretchPut(0, 0, w, h, 0, 0, p.GetWidth(), p.GetHeight(), 100, true); });
}
void BM_StretchMaskMirroredAt70(benchmark::State& state) {
  RunRule(state, true, MaskShape::kSprite, 2, [](CPicture& p, int w, int h) {
    p.StretchPut(0, 0, w, h, p.GetWidth() - 1, 0, -p.GetWidth(), p.GetHeight(), 70, true);
  });
}

void BM_SixteenMaskedLayers(benchmark::State& state) {
  constexpr int kW = 1920, kH = 1080, kLayers = 16;
  const RowSetChoice rows(state, state.range(1));
  if (!rows.ok()) return;
  if (!InitGraphics(kW, kH)) {
    state.SkipWithError("InitGraphics failed");
    return;
  }
  {
    // 0: sprite masks; 1: partial masks; 2: sprite masks loaded from .dwq images, so that each
    // layer has the valid rectangle loading computes from its mask (as the game's pictures do).
    const MaskShape shape = state.range(0) == 1 ? MaskShape::kPartial : MaskShape::kSprite;
    const bool loaded = state.range(0) == 2;
    std::vector<std::unique_ptr<CPicture>> layers;
    for (int i = 0; i < kLayers; ++i) {
      auto made = std::make_unique<CPicture>(kW, kH, true);
      FillPicture(made.get(), static_cast<uint32_t>(i + 1), shape);
      if (loaded) {
        dwq::Picture32 image;
        image.width = kW;
        image.height = kH;
        image.pixels.assign(made->GetPixels(), made->GetPixels() + static_cast<size_t>(kW) * kH);
        image.mask.assign(made->GetMask(), made->GetMask() + static_cast<size_t>(kW) * kH);
        made = std::make_unique<CPicture>();
        if (made->LoadFromMemory(dwq::WritePlain24(image, {})) != 1) {
          state.SkipWithError("loading a layer failed");
          break;
        }
      }
      layers.push_back(std::move(made));
    }
    std::fill_n(GetScreenBuffer(), static_cast<size_t>(kW) * kH, 0x00203040u);
    PairedTimer timer(static_cast<size_t>(kW) * kH * 4);
    for (auto _ : state) {
      timer.Iterate(state, [&] {
        for (auto& layer : layers) layer->Put(0, 0, 0, 0, kW, kH, true);
      });
    }
    state.counters["frame_best_ms"] = timer.bestRuleMs();
    state.counters["frame_cpu_median_ms"] = timer.medianRuleCpuMs();
    state.counters["memcpy16_best_ms"] = 16 * timer.bestCopyMs();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLayers * kW * kH * 4);
    state.SetLabel(rows.Label() + (loaded ? ", sprite masks, loaded valid rectangles"
                                          : (shape == MaskShape::kSprite ? ", sprite masks" : ", partial masks")));
  }
  ShutdownGraphics();
}

// Screen sizes, each with the SSE2 and the AVX2 rows (a set the processor lacks is reported skipped).
void ScreenSizesAndRowSets(benchmark::internal::Benchmark* b) {
  for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1920, 1080}}) {
    for (RowKernelSet set : {RowKernelSet::kSse2, RowKernelSet::kAvx2}) b->Args({w, h, static_cast<int64_t>(set)});
  }
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Memcpy)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Opaque)->Apply(ScreenSizesAndRowSets);
BENCHMARK(BM_ColorKey)->Apply(ScreenSizesAndRowSets);
BENCHMARK(BM_MaskSprite)->Apply(ScreenSizesAndRowSets);
BENCHMARK(BM_MaskPartial)->Apply(ScreenSizesAndRowSets);
BENCHMARK(BM_Translucent)->Apply(ScreenSizesAndRowSets);
BENCHMARK(BM_TranslucentKey)->Apply(ScreenSizesAndRowSets);
BENCHMARK(BM_TranslucentMaskSprite)->Apply(ScreenSizesAndRowSets);
BENCHMARK(BM_Additive)->Apply(ScreenSizesAndRowSets);
BENCHMARK(BM_StretchOpaque)->Apply(ScreenSizesAndRowSets);
BENCHMARK(BM_StretchMaskSprite)->Apply(ScreenSizesAndRowSets);
BENCHMARK(BM_StretchMaskMirroredAt70)->Apply(ScreenSizesAndRowSets);
BENCHMARK(BM_SixteenMaskedLayers)
    ->ArgsProduct({{0, 1, 2}, {static_cast<int64_t>(RowKernelSet::kSse2), static_cast<int64_t>(RowKernelSet::kAvx2)}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvx
