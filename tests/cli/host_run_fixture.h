#pragma once
// Runs the command-line host as a user runs it, in a temporary folder of its own.
// The test target defines ORBALIN_BINARY as the host's path; the environment variable ORBALIN_CLI
// names another build of the host to test in its place (scripts/test gives the optimised one).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/scratch_folder.h"

namespace orbalin {

struct Outcome {
  int status = -1;
  std::string out, err;
};

inline std::string HostBinary() {
  const char* other = std::getenv("ORBALIN_CLI");
  return other != nullptr && *other != '\0' ? other : ORBALIN_BINARY;
}

// A pipe's capacity where nothing has changed it: what a writer can put into it that nobody reads.
constexpr std::size_t kPipeCapacity = 64 * 1024;

// A document of text lines of 5,000 letters and blanks each: a picture 50,000 pixels wide whose PNG
// takes some 100 KB a line, and with 55 lines a long text for the formula pass.
inline std::string WideDocument(int lines = 55) {
  constexpr int kLineLength = 5000;
  const std::string letters = "abcdefghij klmnopqrstuvwxyz";
  std::string text;
  unsigned state = 1;
  for (int line = 0; line < lines; ++line) {
    for (int i = 0; i < kLineLength; ++i) {
      state = state * 1103515245u + 12345u;
      text += letters[(state >> 16) % letters.size()];
    }
    text += '\n';
  }
  return text;
}

inline std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class HostRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    dir_ = scratch_.Path();
  }

  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Runs the host with the arguments (already quoted where needed) and Input on standard input.
  Outcome Run(const std::string& args, const std::string& input = "") {
    return RunShell("", args, "<'" + WriteFile("stdin", input) + "'", ">'" + dir_ + "/stdout'");
  }

  // The same in a shell that first runs Setup (for instance "ulimit -f 1;", or a command that pipes
  // into the host), with the given redirections of standard input and output ("" for none). What
  // goes to dir_/stdout comes back in Outcome.out.
  Outcome RunShell(const std::string& setup, const std::string& args, const std::string& input,
                   const std::string& output) {
    const std::string out = dir_ + "/stdout", err = dir_ + "/stderr";
    std::remove(out.c_str());
    const std::string command = setup + " '" + HostBinary() + "' " + args + " " + input + " " + output + " 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = Slurp(out);
    outcome.err = Slurp(err);
    return outcome;
  }

  ScratchFolder scratch_{"orbalin_host"};
  std::string dir_;
};

}  // namespace orbalin
