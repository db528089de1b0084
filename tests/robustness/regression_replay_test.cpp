// Every input a fuzz target ever stopped on is kept under fuzz/regressions/<target>/ and replayed here
// through the same entry the target feeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "fuzz/fuzz_checks.h"

namespace orbalin {
namespace {

namespace fs = std::filesystem;

struct ReplayTarget {
  const char* folder;
  // Empty when the input ended with a result or an abandon at a limit of the engine: a fault of the
  // engine or memory that ran out is a problem too.
  std::string (*check)(orbalin::Engine& engine, const std::string& input);
};

std::string CheckWholeDocument(orbalin::Engine& engine, const std::string& input) {
  return CheckRender(engine, input, 600);
}

const ReplayTarget kTargets[] = {
    {"render_fuzz", CheckRenderInput},     {"typeset_fuzz", CheckTypesetInput},
    {"algebra_fuzz", CheckAlgebraInput},   {"bmp_fuzz", CheckBmpInput},
    {"document_fuzz", CheckWholeDocument}, {"formula_pass_fuzz", CheckFormulaPassInput},
};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().filename().string().front() != '.') files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FuzzRegressions, EveryFolderBelongsToATarget) {
  for (const auto& entry : fs::directory_iterator(ORBALIN_REGRESSION_DIR)) {
    const std::string name = entry.path().filename().string();
    const bool known = std::any_of(std::begin(kTargets), std::end(kTargets),
                                   [&](const ReplayTarget& t) { return name == t.folder; });
    EXPECT_TRUE(known) << "no replay for fuzz/regressions/" << name;
  }
}

TEST(FuzzRegressions, EveryKeptInputEndsWithAResultOrACleanAbandon) {
  orbalin::Engine engine;  // one for every input replayed, as a fuzz run keeps one
  int replayed = 0;
  for (const ReplayTarget& target : kTargets) {
    const fs::path folder = fs::path(ORBALIN_REGRESSION_DIR) / target.folder;
    if (!fs::is_directory(folder)) continue;
    for (const fs::path& file : FilesIn(folder)) {
      SCOPED_TRACE(file.string());
      EXPECT_EQ(target.check(engine, ReadBytes(file)), "");
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0) << "the regression inputs were not found under " << ORBALIN_REGRESSION_DIR;
}

}  // namespace
}  // namespace orbalin
