// The registry file between processes: two hosts registering at once, a writer killed mid-write.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "tests/controls/expected_registry.h"
#include "tests/controls/host_fixture.h"

// Passed to posix_spawn so that each host child runs with this test's environment, including its
// registry location.
extern char** environ;

namespace orbalin::host {
namespace {

using RegistryProcessTest = HostTest;

// Builds argv with HOST_PROGRAM first, then the given arguments, ending in nullptr. If the spawn
// fails, the failure is recorded and the pid stays 0.
pid_t SpawnHost(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = HOST_PROGRAM;
  argv.push_back(program.data());
  // Copies the arguments because argv needs mutable char* pointers; the copies live until
  // posix_spawn returns.
  std::vector<std::string> copies = args;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, HOST_PROGRAM, nullptr, nullptr, argv.data(), environ), 0);
  return pid;
}

// Returns the child's exit code, or -1 when it did not exit normally, for example when it was
// killed by a signal.
int WaitFor(pid_t pid) {
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Splits the text on '\n'. A last line without a newline is still kept, and empty text gives no
// lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The two hosts run at the same time, each registering its own library 15 times. Afterwards every
// expected line of both controls must be present, and the total line count must match. A lost
// update would drop lines, and a duplicated write would add lines.
TEST_F(RegistryProcessTest, TwoHostsRegisteringAtOnceLoseNothing) {
  std::vector<std::string> editorArgs = {EDITOR_OCX}, viewerArgs = {VIEWER_OCX};
  for (int i = 0; i < 15; ++i) {
    editorArgs.push_back("register");
    viewerArgs.push_back("register");
  }
  pid_t editorHost = SpawnHost(editorArgs);
  pid_t viewerHost = SpawnHost(viewerArgs);
  EXPECT_EQ(WaitFor(editorHost), 0);
  EXPECT_EQ(WaitFor(viewerHost), 0);

  RegistryTree actual;
  ASSERT_EQ(ReadRegistry(actual), S_OK);
  std::string text = actual.Serialize();
  size_t expectedLines = 0;
  for (const auto& c : kControls) {
    RegistryTree expected;
    // Uses the control's library path itself as the module path, because the spawned hosts were
    // given the library files rather than copies.
    AddExpected(expected, c, c.library);
    std::vector<std::string> lines = Lines(expected.Serialize());
    expectedLines += lines.size();
    // Searching for the line followed by "\n" keeps a line from matching as the prefix of a longer
    // one.
    for (const auto& line : lines) EXPECT_NE(text.find(line + "\n"), std::string::npos) << line;
  }
  EXPECT_EQ(Lines(text).size(), expectedLines);
}

// A child rewrites a large tree again and again, every value holding the round's number; killed at
// some point of a round, it must leave one whole round behind.
TEST_F(RegistryProcessTest, AWriterKilledMidWriteLeavesTheLastWholeTree) {
  // 200 keys, each holding 200 'x' characters plus the round number, make every rewrite large
  // enough to be interrupted part way.
  constexpr int kKeys = 200;
  for (int attempt = 0; attempt < 4; ++attempt) {
    int ready[2];
    // The pipe makes the parent wait until round 1 is complete. That way a whole tree exists
    // before the kill.
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child loops forever. It exits with 3 when an update fails and with 4 when it cannot
    // signal readiness. _exit skips the test framework's exit handling in the forked copy.
    if (child == 0) {
      close(ready[0]);
      for (int round = 1;; ++round) {
        HRESULT hr = UpdateRegistry([&](RegistryTree& tree) {
          for (int k = 0; k < kKeys; ++k)
            tree.SetValue(std::string(kClassesRoot) + "\\Stress\\" + std::to_string(k), "",
                          std::string(200, 'x') + std::to_string(round));
          return S_OK;
        });
        if (Failed(hr)) _exit(3);
        if (round == 1 && write(ready[1], "r", 1) != 1) _exit(4);
      }
    }
    close(ready[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    close(ready[0]);
    // Waits 0, 3, 6 and then 9 ms over the four attempts, so the kill lands at different points of
    // a round.
    usleep(static_cast<useconds_t>(attempt * 3000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A signalled status shows that the child did not stop on its own through exit code 3 or 4.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ran until it was killed";

    RegistryTree tree;
    ASSERT_EQ(ReadRegistry(tree), S_OK) << "attempt " << attempt;
    std::string first;
    // If every key equals key 0, all values come from one round; a torn write would mix two round
    // numbers.
    ASSERT_TRUE(tree.QueryValue(std::string(kClassesRoot) + "\\Stress\\0", "", first));
    for (int k = 1; k < kKeys; ++k) {
      std::string value;
      ASSERT_TRUE(tree.QueryValue(std::string(kClassesRoot) + "\\Stress\\" + std::to_string(k), "", value));
      ASSERT_EQ(value, first) << "key " << k << " of attempt " << attempt;
    }
    // The next writer goes on from the whole tree, whatever the killed one left beside it.
    ASSERT_EQ(UpdateRegistry([](RegistryTree& t) { return t.DeleteKey(std::string(kClassesRoot) + "\\Stress\\0") ? S_OK : E_FAIL; }),
              S_OK);
  }
}

}  // namespace
}  // namespace orbalin::host
