// The command-line host end to end: the optimised `orbalin render` of a one-formula document to a PNG
// file, run as a process, beside a process that does nothing (/bin/true) started the same way.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/documents.h"

extern char** environ;

namespace {

const std::string kFolder = ORBALIN_BENCH_OUTPUT;

// Runs the program with its arguments, its standard output and error thrown away; true when it
// exits with status 0.
bool RunProcess(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return failed == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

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
