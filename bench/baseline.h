#pragma once
// The baseline every figure stands beside, measured in the same run: for the engine's work the time to
// memset the bytes a caller sees of the picture (its drawing's width x height x 4); for a process the
// time to start one that does nothing. A benchmark that runs its work through RunBeside reports,
// besides its own time, the baseline's (baseline_us) and how many times the baseline its work takes
// (x_baseline), so that the ratio reads off one row.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

constexpr int kBaselineRounds = 101;
constexpr int kBytesPerPixel = 4;

inline int64_t VisibleBytes(int64_t width, int64_t height) { return width * height * kBytesPerPixel; }

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median over kBaselineRounds rounds of the time Step takes.
template <typename Step>
double MedianSeconds(Step step) {
  std::vector<double> rounds;
  for (int round = 0; round < kBaselineRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    step();
    rounds.push_back(SecondsSince(start));
  }
  std::nth_element(rounds.begin(), rounds.begin() + kBaselineRounds / 2, rounds.end());
  return rounds[kBaselineRounds / 2];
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

}  // namespace bench
