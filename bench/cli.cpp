// The command-line host end to end: the optimised `orbalin render` of a document to a PNG file, run as a
// process. One formula, and `orbalin --help`, beside a process that does nothing (/bin/true) started the
// same way; a hundred lines beside the same document rendered in this process, the two taking turns; a
// document naming one large bitmap beside a copy of the bitmap's pixels into fresh memory.
#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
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

// A 24-bit BMP file of Side x Side pixels (a gradient), written to Path; its size in bytes.
long WriteSquareBmp(const std::string& path, int side) {
  const long rowBytes = (side * 3L + 3) / 4 * 4, pixelBytes = rowBytes * side;
  std::string file = "BM";
  const auto put = [&file](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file += static_cast<char>(value >> (8 * i));
  };
  put(static_cast<uint32_t>(54 + pixelBytes), 4), put(0, 4), put(54, 4);
  put(40, 4), put(static_cast<uint32_t>(side), 4), put(static_cast<uint32_t>(side), 4), put(1, 2), put(24, 2);
  put(0, 4), put(static_cast<uint32_t>(pixelBytes), 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
  std::string row(static_cast<size_t>(rowBytes), '\0');
  std::ofstream out(path, std::ios::binary);
  out << file;
  for (int y = 0; y < side; ++y) {
    for (long x = 0; x < side * 3L; ++x) row[static_cast<size_t>(x)] = static_cast<char>((x + y) & 0xFF);
    out << row;
  }
  return static_cast<long>(file.size()) + pixelBytes;
}

// The time to copy Bytes bytes into fresh memory, measured in a child process: the peak memory of a
// process carries over to the programs it starts, so this one never holds the bytes itself. -1 when
// the child fails.
double FreshCopySeconds(size_t bytes) {
  int channel[2];
  if (pipe(channel) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    const std::string source(bytes, '\x5A');
    const auto start = std::chrono::steady_clock::now();
    void* fresh = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (fresh != MAP_FAILED) std::memcpy(fresh, source.data(), bytes);
    benchmark::DoNotOptimize(fresh);
    const double seconds = fresh == MAP_FAILED ? -1 : bench::SecondsSince(start);
    _exit(write(channel[1], &seconds, sizeof seconds) == sizeof seconds ? 0 : 1);
  }
  close(channel[1]);
  double seconds = -1;
  if (child < 0 || read(channel[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
  close(channel[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return seconds;
}

// A four-line document naming a Side x Side bitmap, rendered by the command line, taking turns with a
// copy of as many bytes as the file holds into fresh memory (what holding the picture at all costs at
// least). Counters: x_copy, the median process over the median copy; peak_mb,
// the most memory the process held; x_file_memory, that peak over the file's size.
void BM_CliRenderLargeBitmap(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::string bitmap = "bench_large.bmp";  // relative: a figure's file name has at most 20 characters
  const std::string document = kFolder + "/bench_cli_large.txt", picture = kFolder + "/bench_cli_large.png";
  const long fileBytes = WriteSquareBmp(kFolder + "/" + bitmap, side);
  std::ofstream(document, std::ios::binary) << "A large picture:\n$Fig. Picture\n&&B: " << bitmap << "\nAfter it\n";
  const std::vector<std::string> render = {ORBALIN_CLI, "render", document, "-o", picture};
  std::vector<double> processSeconds, copySeconds;
  long peakKilobytes = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!RunProcess(render, kFolder, &peakKilobytes)) state.SkipWithError("orbalin render failed");
    processSeconds.push_back(bench::SecondsSince(start));
    state.PauseTiming();
    copySeconds.push_back(FreshCopySeconds(static_cast<size_t>(fileBytes)));
    state.ResumeTiming();
  }
  if (!copySeconds.empty()) state.counters["x_copy"] = Median(processSeconds) / Median(copySeconds);
  state.counters["peak_mb"] = peakKilobytes / 1024.0;
  state.counters["x_file_memory"] = peakKilobytes * 1024.0 / static_cast<double>(fileBytes);
  for (const std::string& path : {kFolder + "/" + bitmap, document, picture}) std::remove(path.c_str());
}
BENCHMARK(BM_CliRenderLargeBitmap)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(8000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
