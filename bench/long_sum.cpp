// A long sum x1+x2+...+xN rendered on a drawing 800 pixels wide (so that it breaks), stage by stage:
// the formula pass, typesetting, planning the broken pieces, painting, and the whole render, each at 628
// terms taking turns with the same stage on a sum of 100 terms. Per_term (the time a term) and per_char
// (the time a character) give the long sum's cost; x_per_char, its cost a character over the short sum's,
// shows whether a stage's cost grows faster than the sum's length (1 for a stage linear in it).
#include <benchmark/benchmark.h>

#include <functional>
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
constexpr int kShortTerms = 100;
// The short sum's stage runs a few times at each turn, the first on caches the long sum's left cold.
constexpr int kShortRounds = 5;

std::string SumDocument(int terms) { return bench::OneFormulaDocument(bench::LongSum(terms, false)); }

// The characters of the sum as written: the terms grow longer with the sum (x1 ... x628: 3.9 characters a
// term, operator included, at 100 terms, 4.8 at 628), so a stage linear in the formula's length keeps its
// time a character, and its time a term grows by 1.23x.
double Characters(int terms) { return static_cast<double>(bench::LongSum(terms, false).size()); }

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

// A stage of the render of a sum of Terms terms, prepared on Engine (which it keeps until the benchmark
// releases it): each call does the stage once.
using Stage = std::function<void()>;
using StageMaker = Stage (*)(orbalin::Engine& engine, int terms);

Stage FormulaPassStage(orbalin::Engine& engine, int terms) {
  return [&engine, document = SumDocument(terms)] {
    std::string text = document;
    benchmark::DoNotOptimize(orbalin::ProcessDocumentFormulas(engine, text));
  };
}

Stage TypesetStage(orbalin::Engine& engine, int terms) {
  orbalin::StartStandaloneRun(engine);
  return [&engine, postfix = bench::LongSum(terms, true)] {
    orbalin::TypesetFormula(engine, postfix);
    benchmark::DoNotOptimize(engine.Typesetting.ItemCount);
  };
}

// The items of the typeset sum as the layout breaks them, on a strip as wide and high as its box.
Stage BreakingStage(orbalin::Engine& engine, int terms) {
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
  return [=, items = std::vector<orbalin::BreakItem>()]() mutable {
    items = sum;  // planning marks the operators it broke at
    benchmark::DoNotOptimize(orbalin::PlanStripPieces(width, height, kWidth, charUnit, false, items));
  };
}

Stage PaintingStage(orbalin::Engine& engine, int terms) {
  const TypesetSum size = TypesetStandalone(engine, terms);
  orbalin::StartStandaloneRun(engine, size.Width + kStripMargin, size.Height + kStripMargin);
  orbalin::TypesetFormula(engine, bench::LongSum(terms, true));
  return [&engine, size] { orbalin::PaintFormula(engine, size.ItemCount, 0, 0); };
}

Stage RenderStage(orbalin::Engine& engine, int terms) {
  return [&engine, document = SumDocument(terms)] {
    std::string text = document;
    orbalin::RenderRequest request;
    request.Width = kWidth;
    const orbalin::RenderScope render(engine, text, request);
    benchmark::DoNotOptimize(render.Outcome().Drawing);
  };
}

// The stage on the long sum, taking turns with the same stage on the short one, each on its engine.
void BesideShortSum(benchmark::State& state, StageMaker make) {
  const int terms = static_cast<int>(state.range(0));
  orbalin::Engine shortEngine, longEngine;
  const Stage shortSum = make(shortEngine, kShortTerms);
  const Stage longSum = make(longEngine, terms);
  bench::RunInTurns(state, [&] { return bench::MedianSeconds(shortSum, kShortRounds); }, longSum);
  orbalin::ReleaseRender(shortEngine);
  orbalin::ReleaseRender(longEngine);
  const auto perUnit = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
  state.counters["per_term"] = benchmark::Counter(terms, perUnit);
  state.counters["per_char"] = benchmark::Counter(Characters(terms), perUnit);
  state.counters["x_per_char"] = state.counters["x_baseline"] * Characters(kShortTerms) / Characters(terms);
}

void BM_LongSumFormulaPass(benchmark::State& state) { BesideShortSum(state, FormulaPassStage); }
void BM_LongSumTypeset(benchmark::State& state) { BesideShortSum(state, TypesetStage); }
void BM_LongSumBreaking(benchmark::State& state) { BesideShortSum(state, BreakingStage); }
void BM_LongSumPainting(benchmark::State& state) { BesideShortSum(state, PaintingStage); }
void BM_LongSumRender(benchmark::State& state) { BesideShortSum(state, RenderStage); }
BENCHMARK(BM_LongSumFormulaPass)->Arg(628)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongSumTypeset)->Arg(628)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongSumBreaking)->Arg(628)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongSumPainting)->Arg(628)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongSumRender)->Arg(628)->Unit(benchmark::kMicrosecond);

}  // namespace
