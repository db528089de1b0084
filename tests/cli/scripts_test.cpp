// scripts/orbalin, which builds the host before it runs it, with a stand-in for cmake that records how
// it was called and fails when told to: a failed build shows its output, and JOBS or
// CMAKE_BUILD_PARALLEL_LEVEL cap the build's parallel jobs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/cli/host_run_fixture.h"

namespace orbalin {
namespace {

namespace fs = std::filesystem;

const char kFakeCmake[] = R"(#!/usr/bin/env bash
echo "$*" >>"$CMAKE_LOG"
if [ "$1" = --build ]; then
  if [ -n "${FAKE_BUILD_ERROR:-}" ]; then
    echo "$FAKE_BUILD_ERROR"  # the build tool shows the compiler's messages on standard output
    exit 1
  fi
  mkdir -p "$2/tools/orbalin"
  printf '#!/bin/sh\necho ran "$@"\n' >"$2/tools/orbalin/orbalin"
  chmod +x "$2/tools/orbalin/orbalin"
else
  while [ $# -gt 0 ]; do
    if [ "$1" = -B ]; then mkdir -p "$2" && touch "$2/build.ninja"; fi
    shift
  done
fi
)";

class OrbalinScript : public HostRunTest {
 protected:
  void SetUp() override {
    HostRunTest::SetUp();
    fs::create_directories(dir_ + "/tree/scripts");
    fs::create_directories(dir_ + "/bin");
    fs::copy_file(std::string(ORBALIN_TEST_DIR) + "/../../scripts/orbalin", dir_ + "/tree/scripts/orbalin");
    Executable("tree/scripts/setup", "#!/bin/sh\nexit 0\n");
    Executable("bin/cmake", kFakeCmake);
  }

  void Executable(const std::string& name, const std::string& text) {
    ASSERT_EQ(chmod(WriteFile(name, text).c_str(), 0755), 0);
  }

  // Runs the script with Environment (assignments) in front, without JOBS or
  // CMAKE_BUILD_PARALLEL_LEVEL from the test's own environment.
  Outcome RunScript(const std::string& environment) {
    const std::string command = "env -u JOBS -u CMAKE_BUILD_PARALLEL_LEVEL CMAKE_LOG='" + dir_ + "/cmake.log' PATH='" +
                                dir_ + "/bin':\"$PATH\" " + environment + " '" + dir_ +
                                "/tree/scripts/orbalin' --help >'" + dir_ + "/out' 2>'" + dir_ + "/err'";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = Slurp(dir_ + "/out");
    outcome.err = Slurp(dir_ + "/err");
    return outcome;
  }

  // The arguments of the last build.
  std::string LastBuild() {
    const std::string log = Slurp(dir_ + "/cmake.log");
    const std::size_t at = log.rfind("--build");
    return at == std::string::npos ? "" : log.substr(at, log.find('\n', at) - at);
  }
};

TEST_F(OrbalinScript, AFailedBuildShowsItsOutput) {
  const Outcome outcome = RunScript("FAKE_BUILD_ERROR='parser.cpp:12: error: expected a semicolon'");
  EXPECT_NE(outcome.status, 0);
  EXPECT_NE(outcome.err.find("parser.cpp:12: error: expected a semicolon"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.out, "");

  const Outcome built = RunScript("");
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.out, "ran --help\n") << "a good build stays quiet and runs the host";
}

TEST_F(OrbalinScript, JobsCapTheBuildsParallelism) {
  const struct {
    std::string environment, jobs;
  } cases[] = {
      {"JOBS=3", "3"},
      {"CMAKE_BUILD_PARALLEL_LEVEL=5", "5"},
      {"JOBS=2 CMAKE_BUILD_PARALLEL_LEVEL=5", "2"},
      {"", std::to_string(sysconf(_SC_NPROCESSORS_ONLN))},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunScript(c.environment);
    EXPECT_EQ(outcome.status, 0) << c.environment << outcome.err;
    EXPECT_NE(LastBuild().find(" -j " + c.jobs), std::string::npos) << c.environment << ": " << LastBuild();
  }
}

}  // namespace
}  // namespace orbalin
