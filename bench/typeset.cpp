// Typesetting a long sum alone (its postfix form laid out into one row of the tables), at 10, 100 and
// 628 terms to show how it grows, beside the memset of the visible bytes of the sum's rendered picture.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/baseline.h"
#include "bench/documents.h"
#include "engine/engine.h"
#include "engine/state/typeset_state.h"
#include "engine/typeset/typesetter.h"

namespace {

constexpr int32_t kWidth = 800;

// The engine's calls, in one place: the state a run is typeset in, the typesetting itself, the
// release, and the size of the drawing a render of the sum makes (0 x 0 when it was abandoned).
void SetUpRun(orbalin::Engine& engine) { orbalin::StartStandaloneRun(engine); }

void Typeset(orbalin::Engine& engine, const std::string& postfix) {
  orbalin::TypesetFormula(engine, postfix);
  benchmark::DoNotOptimize(engine.Typesetting.ItemCount);
}

void ReleaseRun(orbalin::Engine& engine) { orbalin::ReleaseRender(engine); }

int64_t VisibleBytesOfRender(orbalin::Engine& engine, const std::string& document) {
  std::string text = document;
  orbalin::RenderRequest request;
  request.Width = kWidth;
  const orbalin::RenderScope render(engine, text, request);
  const orbalin::RenderOutcome& outcome = render.Outcome();
  if (outcome.Drawing == nullptr) return 0;
  return bench::VisibleBytes(outcome.ContentWidth, outcome.ContentHeight);
}

void BM_TypesetLongSum(benchmark::State& state) {
  const int terms = static_cast<int>(state.range(0));
  orbalin::Engine engine;
  const double baseline =
      bench::MemsetSeconds(VisibleBytesOfRender(engine, bench::OneFormulaDocument(bench::LongSum(terms, false))));
  SetUpRun(engine);
  const std::string postfix = bench::LongSum(terms, true);
  bench::RunBeside(state, baseline, [&] { Typeset(engine, postfix); });
  ReleaseRun(engine);
  state.SetComplexityN(terms);
}
BENCHMARK(BM_TypesetLongSum)->Arg(10)->Arg(100)->Arg(628)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
