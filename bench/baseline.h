#pragma once
// The baseline every figure stands beside, measured in the same run by the same program, of the same kind
// of work as the figure's, so that the machine weighs on both alike: the time to memset the bytes a caller
// sees of the picture (its drawing's width x height x 4), a render of one formula in this process, or the
// same work done some other way (a benchmark says which). A benchmark that runs its work through RunBeside
// or RunInTurns reports, besides its own time, the baseline's (baseline_us) and how many times the
// baseline its work takes (x_baseline), so that the ratio reads off one row.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/documents.h"
#include "engine/engine.h"

namespace bench {

constexpr int kBaselineRounds = 101;
constexpr int kBytesPerPixel = 4;

inline int64_t VisibleBytes(int64_t width, int64_t height) { return width * height * kBytesPerPixel; }

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Step>
double TimedSeconds(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return SecondsSince(start);
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// The median over Rounds rounds of the time Step takes.
template <typename Step>
double MedianSeconds(Step step, int rounds = kBaselineRounds) {
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) times.push_back(TimedSeconds(step));
  return Median(times);
}

// The median time of a memset of Bytes bytes, on memory already faulted in (as a picture a render
// reuses would be).
inline double MemsetSeconds(int64_t bytes) {
  std::vector<unsigned char> picture(static_cast<size_t>(std::max<int64_t>(bytes, 1)), 0);
  return MedianSeconds([&] {
    std::memset(picture.data(), 0xFF, picture.size());
    benchmark::ClobberMemory();
  });
}

// Runs Work once per iteration of the benchmark loop and reports it beside the baseline.
template <typename Work>
void RunBeside(benchmark::State& state, double baselineSeconds, Work work) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) work();
  if (state.iterations() == 0 || baselineSeconds <= 0) return;
  const double perIteration = SecondsSince(start) / static_cast<double>(state.iterations());
  state.counters["baseline_us"] = baselineSeconds * 1e6;
  state.counters["x_baseline"] = perIteration / baselineSeconds;
}

// Runs Work once per iteration of the benchmark loop and Baseline (which returns the seconds it measured)
// once after it, untimed: the two take turns, so that a burst of load on a busy machine falls on both
// alike. x_baseline is the median time of Work over the median of Baseline.
template <typename Baseline, typename Work>
void RunInTurns(benchmark::State& state, Baseline&& baseline, Work&& work) {
  std::vector<double> workSeconds, baselineSeconds;
  for (auto _ : state) {
    workSeconds.push_back(TimedSeconds(work));
    state.PauseTiming();
    baselineSeconds.push_back(baseline());
    state.ResumeTiming();
  }
  const double baselineMedian = Median(baselineSeconds);
  if (baselineMedian <= 0) return;
  state.counters["baseline_us"] = baselineMedian * 1e6;
  state.counters["x_baseline"] = Median(workSeconds) / baselineMedian;
}

// A render of a one-formula document (the first typical formula, the fraction (a+b)/(c+d), 800 pixels
// wide) in this process, on an engine of its own that stays warm as a control's does: a baseline of the
// same kind of work as the engine's larger jobs. Each call renders a few times, the first on caches that
// the work before it left cold, and returns the median seconds of a render.
class OneFormulaRender {
 public:
  double operator()() {
    return MedianSeconds(
        [this] {
          std::string text = document_;
          orbalin::RenderRequest request;
          request.Width = kWidth;
          const orbalin::RenderScope render(engine_, text, request);
          benchmark::DoNotOptimize(render.Outcome().Drawing);
        },
        kRenders);
  }

 private:
  static constexpr int kRenders = 5;
  static constexpr int32_t kWidth = 800;
  const std::string document_ = OneFormulaDocument(TypicalFormulas()[0].text);
  orbalin::Engine engine_;
};

}  // namespace bench
