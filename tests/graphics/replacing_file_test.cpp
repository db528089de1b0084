// A replacing file takes its target's place only whole: a write that fails (here past the file-size
// limit) and an end by a signal while it is written leave the target as it was and nothing beside it,
// whether the file is written without a name or, where that cannot be, under a temporary one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graphics/replacing_file.h"
#include "tests/cli/host_process.h"
#include "tests/support/scratch_folder.h"

namespace gfx {
namespace {

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs Body in a child process, where files without a name are refused when Named; its wait status
// (-1 when it does not end within a minute).
int StatusOfChild(bool named, const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(named && !orbalin::RefuseUnnamedFiles() ? 126 : body());
  return child < 0 ? -1 : orbalin::WaitForHost(child, std::chrono::seconds(60));
}

// Exit statuses of the children that tell what went wrong.
constexpr int kNotStarted = 10, kFinished = 11, kOtherReason = 12, kNoTemporaryName = 13;

class ReplacingFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    folder_ = scratch_.Path();
    target_ = folder_ + "/target";
    std::ofstream(target_) << "earlier";
  }
  bool Named() const { return GetParam(); }

  orbalin::ScratchFolder scratch_{"replacing_file"};
  std::string folder_, target_;
};

TEST_P(ReplacingFileTest, AWritePastTheFileSizeLimitFailsWithItsReason) {
  constexpr rlim_t kLimit = 1024;
  const int status = StatusOfChild(Named(), [&] {
    signal(SIGXFSZ, SIG_IGN);  // as the command line has it: a failed write, not the end
    const struct rlimit limit = {kLimit, kLimit};
    ReplacingFile file;
    std::string why;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || !file.Start(target_, 0600, why)) return kNotStarted;
    const std::string text(4 * kLimit, 'x');
    std::fwrite(text.data(), 1, text.size(), file.Stream());
    if (file.Finish(false, why)) return kFinished;
    return why == std::strerror(EFBIG) ? 0 : kOtherReason;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Listing(folder_), std::vector<std::string>{"target"});
  EXPECT_EQ(ReadAll(target_), "earlier");
}

// The process's handler of the ending signal removes the temporary files, as the command line's does.
void RemoveAndEnd(int signal) {
  RemoveTemporaryFiles();
  raise(signal);
}

TEST_P(ReplacingFileTest, AnEndBySignalWhileItIsWrittenLeavesNothing) {
  const bool named = Named();
  const int status = StatusOfChild(named, [&] {
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    ReplacingFile file;
    std::string why;
    if (!file.Start(target_, 0600, why)) return kNotStarted;
    std::fputs("half a file", file.Stream());
    std::fflush(file.Stream());
    if (named && Listing(folder_).size() != 2) return kNoTemporaryName;  // the target and the temporary
    raise(SIGTERM);
    return kFinished;
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(Listing(folder_), std::vector<std::string>{"target"});
  EXPECT_EQ(ReadAll(target_), "earlier");
}

TEST_P(ReplacingFileTest, AFinishedFileTakesTheTargetsPlace) {
  const int status = StatusOfChild(Named(), [&] {
    ReplacingFile file;
    std::string why;
    if (!file.Start(target_, 0600, why)) return kNotStarted;
    std::fputs("new", file.Stream());
    return file.Finish(false, why) ? 0 : kOtherReason;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Listing(folder_), std::vector<std::string>{"target"});
  EXPECT_EQ(ReadAll(target_), "new");
}

INSTANTIATE_TEST_SUITE_P(WithoutAndWithAName, ReplacingFileTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "named" : "unnamed"; });

}  // namespace
}  // namespace gfx
