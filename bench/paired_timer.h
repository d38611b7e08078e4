// Timing a drawing beside memcpy of the same bytes, for the benchmarks that report a ratio to memory
// speed.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

namespace qvx {

// The machine is shared, so each iteration times the drawing and then (outside the measured time)
// memcpy of the same bytes, and the ratio is taken between the best of each: the least disturbed
// runs of both under the same conditions. The drawing's processor time is kept too: a draw that takes
// longer than the scheduler's time slice is often paused on a busy machine, which the wall clock
// counts and the processor time does not.
class PairedTimer {
 public:
  explicit PairedTimer(size_t bytes) : from_(bytes, 1), to_(bytes, 2) {}

  template <typename F>
  void Iterate(benchmark::State& state, F&& draw) {
    const std::clock_t p0 = std::clock();
    const auto t0 = Clock::now();
    draw();
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    const std::clock_t p1 = std::clock();
    state.PauseTiming();
    const auto c0 = Clock::now();
    std::memcpy(to_.data(), from_.data(), from_.size());
    benchmark::DoNotOptimize(to_.data());
    benchmark::ClobberMemory();
    const auto c1 = Clock::now();
    state.ResumeTiming();
    bestRule_ = std::min(bestRule_, Ms(t1 - t0));
    bestCopy_ = std::min(bestCopy_, Ms(c1 - c0));
    ruleCpu_.push_back(1000.0 * static_cast<double>(p1 - p0) / CLOCKS_PER_SEC);
  }

  double bestRuleMs() const { return bestRule_; }
  double bestCopyMs() const { return bestCopy_; }

  // The median of the drawing's processor time per iteration (the clock counts in microseconds).
  double medianRuleCpuMs() {
    if (ruleCpu_.empty()) return 0;
    auto middle = ruleCpu_.begin() + static_cast<std::ptrdiff_t>(ruleCpu_.size() / 2);
    std::nth_element(ruleCpu_.begin(), middle, ruleCpu_.end());
    return *middle;
  }

  // The best drawing, the best memcpy and their ratio as the benchmark's counters.
  void Report(benchmark::State& state) const {
    state.counters["best_ms"] = bestRule_;
    state.counters["memcpy_best_ms"] = bestCopy_;
    state.counters["vs_memcpy"] = bestCopy_ / bestRule_;
  }

 private:
  using Clock = std::chrono::steady_clock;
  static double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
  std::vector<uint8_t> from_, to_;
  double bestRule_ = 1e300, bestCopy_ = 1e300;
  std::vector<double> ruleCpu_;
};

}  // namespace qvx
