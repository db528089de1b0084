// Whole renders through the engine's entry, as a control makes them.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/document/driver.h"
#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "engine/typeset/records.h"

namespace {

void RenderOnce(const std::string& document, benchmark::State& state) {
  const int32_t width = 800;
  for (auto _ : state) {
    std::string text = document;
    orbalin::RenderDocument(text, width, 0xFFFFFF, 0x000000);
    if (orbalin::Painting.OutputBitmap == nullptr) {
      state.SkipWithError(("render abandoned: " + orbalin::Document.LastAbandonReason).c_str());
      break;
    }
    orbalin::Painting.OutputBitmap.reset();
    orbalin::ReleaseTypesetTables();
  }
}

void BM_RenderOneFormula(benchmark::State& state) { RenderOnce("$$a+b*c-d/.(e+f)$$", state); }
BENCHMARK(BM_RenderOneFormula);

void BM_RenderTwentyLines(benchmark::State& state) {
  std::string document;
  for (int line = 1; line <= 20; ++line) {
    const std::string n = std::to_string(line);
    document += "Line " + n + ": $$a" + n + "+b*c-d$$ and $$x:y+" + n + "*.z$$ end\r\n";
  }
  RenderOnce(document, state);
}
BENCHMARK(BM_RenderTwentyLines);

}  // namespace
