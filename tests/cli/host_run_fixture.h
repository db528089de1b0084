#pragma once
// Runs the command-line host as a user runs it, in a temporary folder of its own.
// The test target defines ORBALIN_BINARY as the host's path.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace orbalin {

struct Outcome {
  int status = -1;
  std::string out, err;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class HostRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orbalin_host_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Runs the host with the arguments (already quoted where needed) and Input on standard input.
  Outcome Run(const std::string& args, const std::string& input = "") {
    const std::string in = WriteFile("stdin", input), out = dir_ + "/stdout", err = dir_ + "/stderr";
    const std::string command =
        std::string("'") + ORBALIN_BINARY + "' " + args + " <'" + in + "' >'" + out + "' 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = Slurp(out);
    outcome.err = Slurp(err);
    return outcome;
  }

  std::string dir_;
};

}  // namespace orbalin
