// The command-line host end to end: the optimised `orbalin render` of a one-formula document to a PNG
// file, run as a process, beside a process that does nothing (/bin/true) started the same way.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/documents.h"
#include "bench/process.h"

namespace {

using bench::RunProcess;

const std::string kFolder = ORBALIN_BENCH_OUTPUT;

void BM_CliRenderFormula(benchmark::State& state) {
  const bench::NamedFormula& formula = bench::TypicalFormulas()[static_cast<size_t>(state.range(0))];
  const std::string document = kFolder + "/bench_cli_" + formula.name + ".txt";
  const std::string picture = kFolder + "/bench_cli_" + formula.name + ".png";
  std::ofstream(document, std::ios::binary) << bench::OneFormulaDocument(formula.text) << "\n";
  const std::vector<std::string> render = {ORBALIN_CLI, "render", "--width", "800", document, "-o", picture};
  const std::vector<std::string> nothing = {"/bin/true"};
  const double baseline = bench::MedianSeconds([&] { RunProcess(nothing); });
  bench::RunBeside(state, baseline, [&] {
    if (!RunProcess(render)) state.SkipWithError("orbalin render failed");
  });
  state.SetLabel(formula.name);
  std::remove(document.c_str());
  std::remove(picture.c_str());
}
BENCHMARK(BM_CliRenderFormula)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
