// A long sum x1+x2+...+xN rendered on a drawing 800 pixels wide (so that it breaks), stage by stage:
// the formula pass, typesetting, planning the broken pieces, painting, and the whole render, each at
// 100 and 628 terms beside the memset of the visible bytes of the sum's rendered picture. Per_term (the
// time a term) and per_char (the time a character) show whether a stage's cost grows faster than the
// sum's length.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/documents.h"
#include "engine/document/layout.h"
#include "engine/engine.h"
#include "engine/paint/painter.h"
#include "engine/state/document_state.h"
#include "engine/state/typeset_state.h"
#include "engine/typeset/typesetter.h"

namespace {

constexpr int32_t kWidth = 800;
// Room below and right of the sum's box on the strip it is painted on, in pixels.
constexpr int kStripMargin = 100;

std::string SumDocument(int terms) { return bench::OneFormulaDocument(bench::LongSum(terms, false)); }

double BaselineOf(orbalin::Engine& engine, int terms) {
  std::string text = SumDocument(terms);
  orbalin::RenderRequest request;
  request.Width = kWidth;
  const orbalin::RenderScope render(engine, text, request);
  const orbalin::RenderOutcome& outcome = render.Outcome();
  return bench::MemsetSeconds(bench::VisibleBytes(outcome.ContentWidth, outcome.ContentHeight));
}

// Per_term, and per_char (the time a character of the sum as written): the terms grow longer with the
// sum (x1 ... x628: 3.9 characters a term, operator included, at 100 terms, 4.8 at 628), so a stage
// linear in the formula's length keeps its per_char and its per_term grows by 1.23x.
void CountPerTerm(benchmark::State& state, int terms) {
  const auto perUnit = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
  state.counters["per_term"] = benchmark::Counter(terms, perUnit);
  state.counters["per_char"] = benchmark::Counter(static_cast<double>(bench::LongSum(terms, false).size()), perUnit);
  state.SetComplexityN(terms);
}

// The sum typeset alone in a standalone run, the strip wide enough to paint all of it.
struct TypesetSum {
  int32_t Width = 0;
  int32_t Height = 0;
  uint16_t ItemCount = 0;
};

TypesetSum TypesetStandalone(orbalin::Engine& engine, int terms) {
  orbalin::StartStandaloneRun(engine);
  orbalin::TypesetFormula(engine, bench::LongSum(terms, true));
  const orbalin::FormulaNode& box = engine.Typesetting.FormulaNodes.At(1, 1);
  TypesetSum sum{box.Width, box.Height, engine.Typesetting.ItemCount};
  orbalin::ReleaseRender(engine);
  return sum;
}

void BM_LongSumFormulaPass(benchmark::State& state) {
  const int terms = static_cast<int>(state.range(0));
  orbalin::Engine engine;
  const std::string document = SumDocument(terms);
  bench::RunBeside(state, BaselineOf(engine, terms), [&] {
    std::string text = document;
    benchmark::DoNotOptimize(orbalin::ProcessDocumentFormulas(engine, text));
  });
  CountPerTerm(state, terms);
}
BENCHMARK(BM_LongSumFormulaPass)->Arg(100)->Arg(628)->Unit(benchmark::kMicrosecond);

void BM_LongSumTypeset(benchmark::State& state) {
  const int terms = static_cast<int>(state.range(0));
  orbalin::Engine engine;
  const double baseline = BaselineOf(engine, terms);
  orbalin::StartStandaloneRun(engine);
  const std::string postfix = bench::LongSum(terms, true);
  bench::RunBeside(state, baseline, [&] {
    orbalin::TypesetFormula(engine, postfix);
    benchmark::DoNotOptimize(engine.Typesetting.ItemCount);
  });
  orbalin::ReleaseRender(engine);
  CountPerTerm(state, terms);
}
BENCHMARK(BM_LongSumTypeset)->Arg(100)->Arg(628)->Unit(benchmark::kMicrosecond);

// The items of the typeset sum as the layout breaks them, on a strip as wide and high as its box.
void BM_LongSumBreaking(benchmark::State& state) {
  const int terms = static_cast<int>(state.range(0));
  orbalin::Engine engine;
  const double baseline = BaselineOf(engine, terms);
  orbalin::StartStandaloneRun(engine);
  orbalin::TypesetFormula(engine, bench::LongSum(terms, true));
  const orbalin::TypesetState& ts = engine.Typesetting;
  const orbalin::FormulaNode& box = ts.FormulaNodes.At(1, 1);
  const int64_t width = box.Width, height = box.Height, charUnit = engine.Document.CharUnit;
  std::vector<orbalin::BreakItem> sum;
  for (int k = 1; k <= ts.ItemCount; ++k) {
    const orbalin::LayoutItem& item = ts.LayoutItems.At(1, k);
    sum.push_back({item.Text, item.X, item.Width, item.Reduced, item.Breakable, item.Owner == ts.OperandA});
  }
  orbalin::ReleaseRender(engine);
  std::vector<orbalin::BreakItem> items;
  bench::RunBeside(state, baseline, [&] {
    items = sum;  // planning marks the operators it broke at
    benchmark::DoNotOptimize(orbalin::PlanStripPieces(width, height, kWidth, charUnit, false, items));
  });
  CountPerTerm(state, terms);
}
BENCHMARK(BM_LongSumBreaking)->Arg(100)->Arg(628)->Unit(benchmark::kMicrosecond);

void BM_LongSumPainting(benchmark::State& state) {
  const int terms = static_cast<int>(state.range(0));
  orbalin::Engine engine;
  const double baseline = BaselineOf(engine, terms);
  const TypesetSum size = TypesetStandalone(engine, terms);
  orbalin::StartStandaloneRun(engine, size.Width + kStripMargin, size.Height + kStripMargin);
  orbalin::TypesetFormula(engine, bench::LongSum(terms, true));
  bench::RunBeside(state, baseline, [&] { orbalin::PaintFormula(engine, size.ItemCount, 0, 0); });
  orbalin::ReleaseRender(engine);
  CountPerTerm(state, terms);
}
BENCHMARK(BM_LongSumPainting)->Arg(100)->Arg(628)->Unit(benchmark::kMicrosecond);

void BM_LongSumRender(benchmark::State& state) {
  const int terms = static_cast<int>(state.range(0));
  orbalin::Engine engine;
  const std::string document = SumDocument(terms);
  orbalin::RenderRequest request;
  request.Width = kWidth;
  bench::RunBeside(state, BaselineOf(engine, terms), [&] {
    std::string text = document;
    const orbalin::RenderScope render(engine, text, request);
    benchmark::DoNotOptimize(render.Outcome().Drawing);
  });
  CountPerTerm(state, terms);
}
BENCHMARK(BM_LongSumRender)->Arg(100)->Arg(628)->Unit(benchmark::kMicrosecond);

}  // namespace
