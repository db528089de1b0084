// The command-line host end to end: the optimised `orbalin render` of a document to a PNG file, run as a
// process. One formula, and `orbalin --help`, beside a process that does nothing (/bin/true) started the
// same way; a hundred lines beside the same document rendered in this process, the two taking turns.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/documents.h"
#include "bench/process.h"
#include "engine/engine.h"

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

// The start and end of a process of the command line that renders nothing (`orbalin --help`), beside a
// process that does nothing (/bin/true) started the same way: what loading the program costs.
void BM_CliHelp(benchmark::State& state) {
  const std::vector<std::string> help = {ORBALIN_CLI, "--help"};
  const std::vector<std::string> nothing = {"/bin/true"};
  const double baseline = bench::MedianSeconds([&] { RunProcess(nothing); });
  bench::RunBeside(state, baseline, [&] {
    if (!RunProcess(help)) state.SkipWithError("orbalin --help failed");
  });
}
BENCHMARK(BM_CliHelp)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kLines = 100;

// The engine's entry on Document as the command line calls it (width 800, black on white), released
// with the scope. False when the render was abandoned.
bool RenderInProcess(orbalin::Engine& engine, const std::string& document) {
  std::string text = document;
  const orbalin::RenderScope render(engine, text, orbalin::RenderRequest());
  return !render.Outcome().Abandoned;
}

long FileSize(const std::string& path) {
  struct stat file;
  return stat(path.c_str(), &file) == 0 ? static_cast<long>(file.st_size) : -1;
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// The hundred-line document (as bench_render's BM_RenderLines/100) rendered to a PNG file by the command
// line, each time followed by the same document rendered in this process kRendersPerRun times, untimed:
// they take turns, so that a busy machine weighs on both alike, and the first of each turn's renders
// (on caches the process left cold) weighs less than as a turn of one. Argument 0 writes a new file
// every time (the picture is removed before each run, untimed), 1 replaces the file of the run before.
// Counters: render_ms, the median in-process render; x_render, the median process over it; bytes, the
// PNG file's size.
constexpr int kRendersPerRun = 5;

void BM_CliRenderLines(benchmark::State& state) {
  const bool replacing = state.range(0) == 1;
  orbalin::Engine engine;  // one for the benchmark's renders, as the command line has one for its run
  const std::string text = bench::ManyLineDocument(kLines);
  const std::string document = kFolder + "/bench_cli_lines.txt";
  const std::string picture = kFolder + "/bench_cli_lines.png";
  std::ofstream(document, std::ios::binary) << text;
  const std::vector<std::string> render = {ORBALIN_CLI, "render", "--width", "800", document, "-o", picture};
  if (!RenderInProcess(engine, text) || !RunProcess(render)) {
    state.SkipWithError("render failed");
    return;
  }
  std::vector<double> processSeconds, renderSeconds;
  for (auto _ : state) {
    if (!replacing) {
      state.PauseTiming();
      std::remove(picture.c_str());
      state.ResumeTiming();
    }
    auto start = std::chrono::steady_clock::now();
    if (!RunProcess(render)) state.SkipWithError("orbalin render failed");
    processSeconds.push_back(bench::SecondsSince(start));
    state.PauseTiming();
    for (int i = 0; i < kRendersPerRun; ++i) {
      start = std::chrono::steady_clock::now();
      if (!RenderInProcess(engine, text)) state.SkipWithError("render abandoned");
      renderSeconds.push_back(bench::SecondsSince(start));
    }
    state.ResumeTiming();
  }
  if (!renderSeconds.empty()) {
    state.counters["render_ms"] = Median(renderSeconds) * 1e3;
    state.counters["x_render"] = Median(processSeconds) / Median(renderSeconds);
  }
  state.counters["bytes"] = static_cast<double>(FileSize(picture));
  state.SetLabel(replacing ? "replacing" : "new file");
  std::remove(document.c_str());
  std::remove(picture.c_str());
}
BENCHMARK(BM_CliRenderLines)->ArgName("replacing")->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
