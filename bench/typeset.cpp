#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "engine/typeset/records.h"

namespace {

void SetUpRun() {
  orbalin::Document.LineUnit = 10;
  orbalin::Document.CharUnit = 10;
  orbalin::Painting.OffscreenBitmap = std::make_unique<gfx::Bitmap>(2000, 400);
  orbalin::Painting.Canvas().font.name = "Courier New";
  orbalin::Painting.Canvas().font.height = 18;
  orbalin::CreateTypesetTables();
  orbalin::FormulaSlot = 1;
}

// A sum of Terms operands: x1,x2,+,x3,+,...
std::string LongSum(int terms) {
  std::string text = "x1,";
  for (int i = 2; i <= terms; ++i) text += "x" + std::to_string(i) + ",+,";
  return text;
}

void BM_TypesetLongSum(benchmark::State& state) {
  SetUpRun();
  const std::string formula = LongSum(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    orbalin::TypesetFormula(formula);
    benchmark::DoNotOptimize(orbalin::ItemCount);
  }
  orbalin::ReleaseTypesetTables();
  orbalin::Painting.OffscreenBitmap.reset();
}
BENCHMARK(BM_TypesetLongSum)->Arg(10)->Arg(100)->Arg(628);

}  // namespace
