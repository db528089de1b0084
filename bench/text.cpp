// Deleting the viewer's line-break escapes from a document, beside a plain copy of the same text as the
// baseline: both grow with the length of the text alone, however each deletion forms the next.
#include <benchmark/benchmark.h>

#include <string>

#include "base/text.h"

namespace {

// N escapes "\n" one after the other, or N backslashes before N letters n (each deletion forms the next).
std::string Escapes(int64_t n, bool nested) {
  if (nested) return std::string(static_cast<size_t>(n), '\\') + std::string(static_cast<size_t>(n), 'n');
  std::string text;
  for (int64_t i = 0; i < n; ++i) text += "\\n";
  return text;
}

void BM_CopyText(benchmark::State& state) {
  const std::string text = Escapes(state.range(0), state.range(1) != 0);
  for (auto _ : state) {
    std::string copy = text;
    benchmark::DoNotOptimize(copy);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CopyText)->ArgsProduct({{1 << 12, 1 << 16, 1 << 20}, {0, 1}})->Complexity(benchmark::oN);

void BM_DeleteEscapes(benchmark::State& state) {
  const std::string text = Escapes(state.range(0), state.range(1) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(orbalin::DeleteUntilGone(text, "\\n"));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DeleteEscapes)->ArgsProduct({{1 << 12, 1 << 16, 1 << 20}, {0, 1}})->Complexity(benchmark::oN);

}  // namespace
