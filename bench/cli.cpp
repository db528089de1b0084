// The command-line host end to end: the optimised `orbalin render` of a document to a PNG file, run as a
// process. One formula and a hundred lines, each taking turns with the same render and PNG file made by a
// forked child of the benchmark; `orbalin --help` with a process that does nothing (/bin/true) started the
// same way; a document naming one large bitmap with a copy of the bitmap's bytes into fresh memory.
#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>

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
#include "platform/graphics/png_writer.h"

namespace {

using bench::RunProcess;

const std::string kFolder = ORBALIN_BENCH_OUTPUT;

constexpr int kLines = 100;

long FileSize(const std::string& path) {
  struct stat file;
  return stat(path.c_str(), &file) == 0 ? static_cast<long>(file.st_size) : -1;
}

// Runs Work (which returns the seconds it measured) in a forked child of this process and returns its
// seconds, -1 when the child fails. The child starts as a new process does, with none of the memory it
// touches yet its own, and the peak memory of a process carries over to the programs it starts, so that
// this one never holds what the child does.
template <typename Work>
double SecondsInChild(Work work) {
  int channel[2];
  if (pipe(channel) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    const double seconds = work();
    _exit(write(channel[1], &seconds, sizeof seconds) == sizeof seconds ? 0 : 1);
  }
  close(channel[1]);
  double seconds = -1;
  if (child < 0 || read(channel[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
  close(channel[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return seconds;
}

// The command line's work on Document, done by the benchmark's own code in a forked child: a new engine
// renders it as `orbalin render` does (width 800, black on white) and the PNG writer writes the picture to
// Picture. The seconds it takes, -1 when the render is abandoned or the file cannot be written.
double RenderToFileInChild(const std::string& document, const std::string& picture) {
  return SecondsInChild([&] {
    bool written = false;
    const double seconds = bench::TimedSeconds([&] {
      orbalin::Engine engine;
      std::string text = document, error;
      const orbalin::RenderScope render(engine, text, orbalin::RenderRequest());
      const orbalin::RenderOutcome& outcome = render.Outcome();
      written = !outcome.Abandoned &&
                gfx::WritePng(*outcome.Drawing, outcome.ContentWidth, outcome.ContentHeight, picture, error);
    });
    return written ? seconds : -1;
  });
}

// One formula rendered to a PNG file by the command line, taking turns with the same render and file made
// by a forked child: x_baseline shows what running as a process adds to the smallest document.
void BM_CliRenderFormula(benchmark::State& state) {
  const bench::NamedFormula& formula = bench::TypicalFormulas()[static_cast<size_t>(state.range(0))];
  const std::string text = bench::OneFormulaDocument(formula.text) + "\n";
  const std::string document = kFolder + "/bench_cli_" + formula.name + ".txt";
  const std::string picture = kFolder + "/bench_cli_" + formula.name + ".png";
  std::ofstream(document, std::ios::binary) << text;
  const std::vector<std::string> render = {ORBALIN_CLI, "render", "--width", "800", document, "-o", picture};
  bench::RunInTurns(
      state,
      [&] {
        const double seconds = RenderToFileInChild(text, picture);
        if (seconds < 0) state.SkipWithError("the render in the child failed");
        return seconds;
      },
      [&] {
        if (!RunProcess(render)) state.SkipWithError("orbalin render failed");
      });
  state.SetLabel(formula.name);
  std::remove(document.c_str());
  std::remove(picture.c_str());
}
BENCHMARK(BM_CliRenderFormula)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->UseRealTime();

// The start and end of a process of the command line that renders nothing (`orbalin --help`), taking
// turns with a process that does nothing (/bin/true) started the same way: what loading the program costs.
void BM_CliHelp(benchmark::State& state) {
  const std::vector<std::string> help = {ORBALIN_CLI, "--help"};
  const std::vector<std::string> nothing = {"/bin/true"};
  bench::RunInTurns(
      state, [&] { return bench::TimedSeconds([&] { RunProcess(nothing); }); },
      [&] {
        if (!RunProcess(help)) state.SkipWithError("orbalin --help failed");
      });
}
BENCHMARK(BM_CliHelp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The hundred-line document (as bench_render's BM_RenderLines/100) rendered to a PNG file by the command
// line, taking turns with the same render and file made by a forked child (RenderToFileInChild): what
// running as a process adds to the work, starting the program, reading the document, finding the fonts
// and ending, shows in x_baseline. Argument 0 writes a new file every time (the picture is removed before
// each run, untimed), 1 replaces the file of the run before. Counters: bytes, the PNG file's size.
void BM_CliRenderLines(benchmark::State& state) {
  const bool replacing = state.range(0) == 1;
  const std::string text = bench::ManyLineDocument(kLines);
  const std::string document = kFolder + "/bench_cli_lines.txt";
  const std::string picture = kFolder + "/bench_cli_lines.png";
  std::ofstream(document, std::ios::binary) << text;
  const std::vector<std::string> render = {ORBALIN_CLI, "render", "--width", "800", document, "-o", picture};
  if (!RunProcess(render)) {
    state.SkipWithError("orbalin render failed");
    return;
  }
  state.counters["bytes"] = static_cast<double>(FileSize(picture));
  const auto removeUnlessReplacing = [&] {
    if (!replacing) std::remove(picture.c_str());
  };
  removeUnlessReplacing();
  bench::RunInTurns(
      state,
      [&] {
        removeUnlessReplacing();
        const double seconds = RenderToFileInChild(text, picture);
        if (seconds < 0) state.SkipWithError("the render in the child failed");
        removeUnlessReplacing();
        return seconds;
      },
      [&] {
        if (!RunProcess(render)) state.SkipWithError("orbalin render failed");
      });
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

// The time to copy Bytes bytes into fresh memory, measured in a forked child; -1 when it fails.
double FreshCopySeconds(size_t bytes) {
  return SecondsInChild([bytes] {
    const std::string source(bytes, '\x5A');
    const auto start = std::chrono::steady_clock::now();
    void* fresh = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (fresh == MAP_FAILED) return -1.0;
    std::memcpy(fresh, source.data(), bytes);
    benchmark::DoNotOptimize(fresh);
    return bench::SecondsSince(start);
  });
}

// A four-line document naming a Side x Side bitmap, rendered by the command line, taking turns with a
// copy of as many bytes as the file holds into fresh memory (what holding the picture at all costs at
// least): x_baseline. Counters: peak_mb, the most memory the process held; x_file_memory, that peak over
// the file's size.
void BM_CliRenderLargeBitmap(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::string bitmap = "bench_large.bmp";  // relative: a figure's file name has at most 20 characters
  const std::string document = kFolder + "/bench_cli_large.txt", picture = kFolder + "/bench_cli_large.png";
  const long fileBytes = WriteSquareBmp(kFolder + "/" + bitmap, side);
  std::ofstream(document, std::ios::binary) << "A large picture:\n$Fig. Picture\n&&B: " << bitmap << "\nAfter it\n";
  const std::vector<std::string> render = {ORBALIN_CLI, "render", document, "-o", picture};
  long peakKilobytes = 0;
  bench::RunInTurns(
      state, [&] { return FreshCopySeconds(static_cast<size_t>(fileBytes)); },
      [&] {
        if (!RunProcess(render, kFolder, &peakKilobytes)) state.SkipWithError("orbalin render failed");
      });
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
