// orbalin-host as a user runs it: the document of `data` is read as the command line reads one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/controls/child_process.h"
#include "tests/controls/host_fixture.h"
#include "tools/common/document_reader.h"

namespace orbalin::host {
namespace {

class HostProgramTest : public HostTest {
 protected:
  struct Ran {
    ChildEnd end;
    std::string out, err;
  };

  // Runs the host with Args, its output kept in files of the test's folder; at most 20 seconds.
  Ran RunHost(const std::vector<std::string>& args) {
    const std::string out = Folder() + "/out", err = Folder() + "/err";
    Ran ran;
    ran.end = RunInChild(
        [&] {
          std::vector<char*> argv;
          std::string program = HOST_PROGRAM;
          argv.push_back(program.data());
          std::vector<std::string> copies = args;
          for (std::string& a : copies) argv.push_back(a.data());
          argv.push_back(nullptr);
          const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
          const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
          if (outFd < 0 || errFd < 0 || dup2(outFd, STDOUT_FILENO) < 0 || dup2(errFd, STDERR_FILENO) < 0) return 120;
          execv(HOST_PROGRAM, argv.data());  // the time limit holds across it
          return 121;
        },
        20);
    ran.out = Slurp(out);
    ran.err = Slurp(err);
    return ran;
  }

  static std::string Slurp(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
};

// What is neither a regular file nor a pipe, a FIFO that nothing writes to and a file beyond the
// 4 MiB a document may have are refused at once, with the reason; the host reads nothing of them.
TEST_F(HostProgramTest, DataReadsOnlyADocumentWithinBounds) {
  const std::string fifo = Folder() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = Folder() + "/large.txt";
  std::ofstream(large) << "$$x$$";
  ASSERT_EQ(truncate(large.c_str(), static_cast<off_t>(kMaxDocumentBytes) + 1), 0);
  const struct {
    std::string document, reason;
  } cases[] = {
      {"/dev/zero", "it is neither a regular file nor a pipe"},
      {"/dev/null", "it is neither a regular file nor a pipe"},
      {Folder(), "it is a directory"},
      {fifo, "no program writes to it"},
      {large, "larger than the 4 MiB a document may have"},
  };
  for (const auto& c : cases) {
    const Ran ran = RunHost({VIEWER_OCX, "create", viewer::kViewerClsid, "data", c.document, "size"});
    EXPECT_TRUE(ran.end.exited && ran.end.status == 1) << c.document << ": the host " << ran.end.Describe();
    EXPECT_NE(ran.err.find("cannot read " + c.document + ": " + c.reason), std::string::npos)
        << c.document << ": " << ran.err;
    EXPECT_EQ(ran.out, "") << c.document << ": no size, as nothing was assigned";
  }
}

TEST_F(HostProgramTest, DataAssignsADocumentFile) {
  const std::string document = Folder() + "/doc.txt";
  std::ofstream(document) << "first line\nsecond $$x^2$$\n";
  const Ran ran = RunHost({VIEWER_OCX, "create", viewer::kViewerClsid, "data", document, "size"});
  EXPECT_TRUE(ran.end.Succeeded()) << ran.end.Describe() << ": " << ran.err;
  int width = 0, height = 0;
  char x = 0;
  std::istringstream size(ran.out);
  ASSERT_TRUE(size >> width >> x >> height) << ran.out;
  EXPECT_EQ(x, 'x');
  EXPECT_GT(width, 20);
  EXPECT_GT(height, 20) << "two lines drawn";
}

}  // namespace
}  // namespace orbalin::host
