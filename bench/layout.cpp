// Planning the pieces of an over-wide formula line, broken at its operators: a long sum of 100 and
// 628 terms on a strip as wide as the sum, beside the memset of the visible bytes of the broken
// picture. Per_term (the time a term) shows how the cost per term grows with the sum's length.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/baseline.h"
#include "engine/document/layout.h"
#include "engine/state/document_state.h"

namespace {

constexpr int64_t kCharUnit = 10;
constexpr int64_t kBreakWidth = 800;
constexpr int64_t kLineHeight = 30;
constexpr int32_t kOperandWidth = 2 * kCharUnit;  // "x" and its index
constexpr int32_t kOperatorWidth = 2 * kCharUnit;  // "+" with its spacing

orbalin::BreakItem Item(const char* text, int32_t x, int32_t width) {
  orbalin::BreakItem item;
  item.Text = text;
  item.X = x;
  item.Width = width;
  return item;
}

// The items of x1 + x2 + ... + xN laid out in one row: an operand, then a "+" before each further one.
std::vector<orbalin::BreakItem> LongSumItems(int terms, int64_t& width) {
  std::vector<orbalin::BreakItem> items;
  int32_t x = 0;
  for (int i = 1; i <= terms; ++i) {
    if (i > 1) {
      items.push_back(Item("+", x, kOperatorWidth));
      x += kOperatorWidth;
    }
    items.push_back(Item("x", x, kOperandWidth));
    x += kOperandWidth;
  }
  width = x;
  return items;
}

void BM_PlanLongSumPieces(benchmark::State& state) {
  const int terms = static_cast<int>(state.range(0));
  int64_t width = 0;
  const std::vector<orbalin::BreakItem> sum = LongSumItems(terms, width);
  std::vector<orbalin::BreakItem> items = sum;
  const orbalin::StripLayout planned =
      orbalin::PlanStripPieces(width, kLineHeight, kBreakWidth, kCharUnit, false, items);
  const double baseline = bench::MemsetSeconds(bench::VisibleBytes(planned.Width, planned.Height));
  bench::RunBeside(state, baseline, [&] {
    items = sum;  // planning marks the operators it broke at
    benchmark::DoNotOptimize(orbalin::PlanStripPieces(width, kLineHeight, kBreakWidth, kCharUnit, false, items));
  });
  state.counters["per_term"] = benchmark::Counter(terms, benchmark::Counter::kIsIterationInvariantRate |
                                                                       benchmark::Counter::kInvert);
  state.counters["pieces"] = static_cast<double>(planned.Pieces.size());
  state.SetComplexityN(terms);
}
BENCHMARK(BM_PlanLongSumPieces)->Arg(100)->Arg(628)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
