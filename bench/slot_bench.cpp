// Saved-game slots against the 16.7 ms frame of a 60 Hz game on one core. Making a slot is reducing the
// screen to the thumbnail by area averaging (ScaleThumbnail, from an 800x600 and a 1920x1080 screen to
// the default 132 x 100) plus laying out the section image (WriteSlotBytes), serialised to memory: the
// save's fsync is the disk's time, not the processor's. Reading is what a slot screen does to show a
// page: 12 summaries, once from memory (reader, file-level checks, thumbnail at the current size) and
// once through CCommonDataFile::ReadSlotSummary from a temporary save folder (the files in the page
// cache). Each benchmark reports "best_ms" (the least disturbed iteration), "cpu_ms" (the median
// processor time, which a busy machine's pauses do not count) and "frame_share" = best_ms / 16.7; the
// goal is each well inside a frame. The thumbnail benchmarks also time memcpy of the screen's bytes
// after each iteration and report "vs_memcpy" = memcpy time / reduction time (1.0 = as fast as
// copying the screen once).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "persist/save_folder.h"
#include "persist/slot_checks.h"
#include "persist/slot_codec.h"
#include "persist/slot_file.h"
#include "persist/slot_thumbnail.h"
#include "platform/clock.h"
#include "platform/path_resolver.h"

namespace qvx {
namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kSummariesPerPage = 12;

// Times each iteration by the wall clock and the processor clock; optionally memcpy of `copyBytes`
// after it, outside the measured time.
class FrameTimer {
 public:
  explicit FrameTimer(size_t copyBytes = 0) : from_(copyBytes, 1), to_(copyBytes, 2) {}

  template <typename F>
  void Iterate(benchmark::State& state, F&& work) {
    const std::clock_t p0 = std::clock();
    const auto t0 = Clock::now();
    work();
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    const std::clock_t p1 = std::clock();
    best_ = std::min(best_, Ms(t1 - t0));
    cpu_.push_back(1000.0 * static_cast<double>(p1 - p0) / CLOCKS_PER_SEC);
    if (from_.empty()) return;
    state.PauseTiming();
    const auto c0 = Clock::now();
    std::memcpy(to_.data(), from_.data(), from_.size());
    benchmark::DoNotOptimize(to_.data());
    benchmark::ClobberMemory();
    bestCopy_ = std::min(bestCopy_, Ms(Clock::now() - c0));
    state.ResumeTiming();
  }

  void Report(benchmark::State& state) {
    state.counters["best_ms"] = best_;
    state.counters["cpu_ms"] = MedianCpuMs();
    state.counters["frame_share"] = best_ / kFrameMs;
    if (!from_.empty()) {
      state.counters["memcpy_best_ms"] = bestCopy_;
      state.counters["vs_memcpy"] = bestCopy_ / best_;
    }
  }

 private:
  using Clock = std::chrono::steady_clock;
  static double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
  double MedianCpuMs() {
    if (cpu_.empty()) return 0;
    auto middle = cpu_.begin() + static_cast<std::ptrdiff_t>(cpu_.size() / 2);
    std::nth_element(cpu_.begin(), middle, cpu_.end());
    return *middle;
  }
  std::vector<uint8_t> from_, to_;
  double best_ = 1e300, bestCopy_ = 1e300;
  std::vector<double> cpu_;
};

// A screen of noisy pixels (no two neighbours alike, so no shortcut is possible).
SlotThumbnail MakeScreen(int width, int height, uint32_t seed) {
  SlotThumbnail screen;
  screen.width = width;
  screen.height = height;
  screen.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::mt19937 rng(seed);
  for (uint32_t& pixel : screen.pixels) pixel = rng() & 0x00FFFFFFu;
  return screen;
}

// A slot image with every kind of field in use, as a game in the middle of a story fills it.
SlotImage MakeImage(uint32_t seed) {
  SlotImage image;
  SlotGameStatus& s = image.status;
  s.mode = 10;
  s.scriptLayer = 1;
  s.messageLineCount = 3;
  s.musicNumber = 2;
  s.callStacks[0].depth = 3;
  SetSlotText(&s.familyName, "Family");
  SetSlotText(&s.givenName, "Given");
  SetSlotText(&s.comments[0], "comment " + std::to_string(seed));
  for (int i = 0; i < 3; ++i) SetSlotText(&image.messageLines[static_cast<size_t>(i)], "a line of the page");
  std::mt19937 rng(seed);
  for (int32_t& v : image.variables) v = static_cast<int32_t>(rng() % 1000);
  for (uint8_t& b : image.effect) b = static_cast<uint8_t>(rng());
  return image;
}

const SlotSettings kSettings;  // "miniCGSizeX" 132, "miniCGSizeY" 100, no optional sections

// The screen reduced to the thumbnail, alone.
void BM_ThumbnailFromScreen(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const SlotThumbnail screen = MakeScreen(w, h, 1);
  FrameTimer timer(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (auto _ : state) {
    timer.Iterate(state, [&] {
      SlotThumbnail thumbnail = ScaleThumbnail(screen, kSettings.thumbnailWidth, kSettings.thumbnailHeight);
      benchmark::DoNotOptimize(thumbnail.pixels.data());
    });
  }
  timer.Report(state);
}

// The section image of a slot that already holds its thumbnail.
void BM_SlotImageToBytes(benchmark::State& state) {
  SlotImage image = MakeImage(2);
  image.thumbnail = ScaleThumbnail(MakeScreen(800, 600, 2), kSettings.thumbnailWidth, kSettings.thumbnailHeight);
  FrameTimer timer;
  size_t bytes = 0;
  for (auto _ : state) {
    timer.Iterate(state, [&] {
      std::vector<uint8_t> file = WriteSlotBytes(image);
      bytes = file.size();
      benchmark::DoNotOptimize(file.data());
    });
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
  timer.Report(state);
}

// Making a slot: the screen taken into the image, reduced, and the whole file laid out in memory.
void BM_MakeSlot(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const SlotThumbnail screen = MakeScreen(w, h, 3);
  const SlotImage game = MakeImage(3);
  FrameTimer timer(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (auto _ : state) {
    timer.Iterate(state, [&] {
      SlotImage image = game;
      image.thumbnail = ScaleThumbnail(screen, kSettings.thumbnailWidth, kSettings.thumbnailHeight);
      std::vector<uint8_t> file = WriteSlotBytes(image);
      benchmark::DoNotOptimize(file.data());
    });
  }
  timer.Report(state);
}

// A page of 12 summaries from slot files in memory: the reader, the file-level checks and the thumbnail
// at the current size, as ReadSlotSummary runs them.
void BM_TwelveSummariesFromMemory(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> files;
  for (int n = 0; n < kSummariesPerPage; ++n) {
    SlotImage image = MakeImage(static_cast<uint32_t>(10 + n));
    image.thumbnail = ScaleThumbnail(MakeScreen(800, 600, static_cast<uint32_t>(n)), kSettings.thumbnailWidth,
                                     kSettings.thumbnailHeight);
    files.push_back(WriteSlotBytes(image));
  }
  FrameTimer timer;
  for (auto _ : state) {
    timer.Iterate(state, [&] {
      for (const std::vector<uint8_t>& file : files) {
        SlotImage image;
        std::string why;
        if (!ReadSlotBytes(file, &image, &why) || !CheckSlotImage(image, &why)) {
          state.SkipWithError(why.c_str());
          return;
        }
        image.thumbnail = ScaleThumbnail(image.thumbnail, kSettings.thumbnailWidth, kSettings.thumbnailHeight);
        benchmark::DoNotOptimize(image.thumbnail.pixels.data());
      }
    });
  }
  timer.Report(state);
}

// A page of 12 summaries through CCommonDataFile from a temporary save folder.
void BM_TwelveSummariesFromFolder(benchmark::State& state) {
  namespace fs = std::filesystem;
  const char* tmp = std::getenv("TMPDIR");
  const fs::path root = fs::path(tmp ? tmp : "/tmp") / ("qvx-slot-bench-" + std::to_string(std::random_device{}()));
  std::error_code ignored;
  fs::remove_all(root, ignored);
  fs::create_directories(root, ignored);
  const std::string previousGame = GetGameFolder();
  SetGameFolder(root.string());
  SaveFolder().SetSaveFolders("", "", 0);
  if (!SaveFolder().CreateSaveFolders()) {
    state.SkipWithError("cannot create the save folder");
  } else {
    VirtualClock clock;
    CCommonDataFile file(kSettings, &clock);
    bool saved = true;
    for (int n = 0; n < kSummariesPerPage && saved; ++n) {
      SlotImage image = MakeImage(static_cast<uint32_t>(20 + n));
      image.thumbnail = MakeScreen(800, 600, static_cast<uint32_t>(n));
      saved = file.SaveSlot(n, image) == 0;
    }
    if (!saved) state.SkipWithError("cannot write the slots");
    FrameTimer timer;
    for (auto _ : state) {
      if (!saved) break;
      timer.Iterate(state, [&] {
        for (int n = 0; n < kSummariesPerPage; ++n) {
          if (!file.ReadSlotSummary(n)) {
            state.SkipWithError(file.LastError().c_str());
            return;
          }
          benchmark::DoNotOptimize(file.Summary().thumbnail.pixels.data());
        }
      });
    }
    if (saved) timer.Report(state);
  }
  SetGameFolder(previousGame);
  SaveFolder().SetSaveFolders("", "", 0);
  fs::remove_all(root, ignored);
}

BENCHMARK(BM_ThumbnailFromScreen)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlotImageToBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeSlot)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwelveSummariesFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwelveSummariesFromFolder)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvx
