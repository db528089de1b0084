// Whole renders through the engine's entry, as a control makes them, each beside the baseline of a
// memset of its picture's visible bytes: the eight typical one-formula documents, and documents of
// text and formulas of a growing number of lines with the peak of their heap and their allocations.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "bench/baseline.h"
#include "bench/documents.h"
#include "engine/engine.h"
#include "platform/graphics/bitmap.h"

namespace {

// Every allocation of the program passes here: the heap's live bytes, their peak and the number of
// allocations. The peak counts what the process holds, pixel storage kept for the next render included.
struct HeapCount {
  size_t live = 0;
  size_t peak = 0;
  size_t allocations = 0;
};
HeapCount heap;

void* Allocate(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  heap.live += malloc_usable_size(block);
  if (heap.live > heap.peak) heap.peak = heap.live;
  ++heap.allocations;
  return block;
}

void Free(void* block) {
  if (block == nullptr) return;
  heap.live -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }

namespace {

constexpr int32_t kWidth = 800;
constexpr double kMegabyte = 1024.0 * 1024.0;

struct Drawing {
  int32_t width = 0, height = 0;  // what a caller sees of the drawing
};

std::string abandonReason;  // why the last render or formula pass was abandoned

// The engine's entry and its release, in one place. False when the render was abandoned.
bool Render(orbalin::Engine& engine, const std::string& document, Drawing& drawing) {
  std::string text = document;
  orbalin::RenderRequest request;
  request.Width = kWidth;
  const orbalin::RenderScope render(engine, text, request);
  const orbalin::RenderOutcome& outcome = render.Outcome();
  if (outcome.Abandoned) {
    abandonReason = outcome.Abandoned->Reason;
    return false;
  }
  drawing = {outcome.ContentWidth, outcome.ContentHeight};
  return true;
}

// The formula pass alone on a whole document.
bool RunFormulaPass(orbalin::Engine& engine, const std::string& document) {
  std::string text = document;
  const std::optional<orbalin::Abandonment> abandoned = orbalin::ProcessDocumentFormulas(engine, text);
  if (abandoned) abandonReason = abandoned->Reason;
  return !abandoned;
}

std::string Abandoned() { return "render abandoned: " + abandonReason; }

// Renders Document once to learn the size of its drawing, then at every iteration beside the memset
// of the drawing's bytes, with the heap's peak during the timed renders and the allocations of one.
// The pixel storage that earlier benchmarks left for reuse is freed first, so that the peak is this
// document's own.
void RenderBeside(benchmark::State& state, const std::string& document) {
  gfx::ReleasePixelPool();
  orbalin::Engine engine;
  Drawing drawing;
  if (!Render(engine, document, drawing)) {
    state.SkipWithError(Abandoned().c_str());
    return;
  }
  const double baseline = bench::MemsetSeconds(bench::VisibleBytes(drawing.width, drawing.height));
  heap.peak = heap.live;
  const size_t allocationsBefore = heap.allocations;
  bench::RunBeside(state, baseline, [&] {
    if (!Render(engine, document, drawing)) state.SkipWithError(Abandoned().c_str());
  });
  state.counters["peak_heap_MB"] = static_cast<double>(heap.peak) / kMegabyte;
  state.counters["allocations"] =
      static_cast<double>(heap.allocations - allocationsBefore) / static_cast<double>(state.iterations());
  state.SetLabel(std::to_string(drawing.width) + "x" + std::to_string(drawing.height));
}

void BM_RenderLines(benchmark::State& state) {
  RenderBeside(state, bench::ManyLineDocument(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_RenderLines)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// The formula pass alone, beside the memset of the bytes of the document's drawing.
void FormulaPassBeside(benchmark::State& state, const std::string& document) {
  orbalin::Engine engine;
  Drawing drawing;
  if (!Render(engine, document, drawing)) {
    state.SkipWithError(Abandoned().c_str());
    return;
  }
  bench::RunBeside(state, bench::MemsetSeconds(bench::VisibleBytes(drawing.width, drawing.height)), [&] {
    if (!RunFormulaPass(engine, document)) state.SkipWithError(Abandoned().c_str());
  });
}

// The formula pass of the same documents (its growth with the document's length).
void BM_FormulaPassLines(benchmark::State& state) {
  FormulaPassBeside(state, bench::ManyLineDocument(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_FormulaPassLines)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// The eight typical formulas, each alone in a document, and each one's formula pass.
const bool kFormulasRegistered = [] {
  for (const bench::NamedFormula& formula : bench::TypicalFormulas()) {
    const std::string document = bench::OneFormulaDocument(formula.text);
    benchmark::RegisterBenchmark((std::string("BM_RenderFormula/") + formula.name).c_str(),
                                 [document](benchmark::State& state) { RenderBeside(state, document); })
        ->Unit(benchmark::kMicrosecond);
  }
  for (const bench::NamedFormula& formula : bench::TypicalFormulas()) {
    const std::string document = bench::OneFormulaDocument(formula.text);
    benchmark::RegisterBenchmark((std::string("BM_FormulaPass/") + formula.name).c_str(),
                                 [document](benchmark::State& state) { FormulaPassBeside(state, document); })
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
