#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/cli/host_run_fixture.h"
#include "tools/orbalin/commands.h"

namespace orbalin {
namespace {

class OrbalinBinary : public HostRunTest {};

TEST_F(OrbalinBinary, UsageErrorsExitWithStatusTwo) {
  for (const std::string args : {"", "frobnicate x", "postfix", "postfix --width 3 doc", "postfix a b",
                                 "render --background 12345G doc", "items --encoding latin1 doc"}) {
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 2) << args;
    EXPECT_FALSE(outcome.err.empty()) << args;
    EXPECT_TRUE(outcome.out.empty()) << args;
  }
}

TEST_F(OrbalinBinary, PostfixShowsTheTextThroughBothEncodings) {
  const std::string utf8 = "\xD0\xA0\xD0\xB8\xD1\x81 \xC2\xB6\tend\r\nnext\n";
  const std::string shown = "\xD0\xA0\xD0\xB8\xD1\x81 \xC2\xB6\\x09end\nnext\n";
  const std::string cp1251 = "\xD0\xE8\xF1 \xB6\tend\r\nnext\n";
  const struct {
    std::string args, input;
  } cases[] = {
      {"postfix '" + WriteFile("utf8.txt", utf8) + "'", ""},
      {"postfix --encoding utf-8 -", utf8},
      {"postfix '" + WriteFile("cp1251.txt", cp1251) + "'", ""},
      {"postfix --encoding=cp1251 -", cp1251},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.args, c.input);
    EXPECT_EQ(outcome.status, 0) << c.args << outcome.err;
    EXPECT_EQ(outcome.out, shown) << c.args;
  }
}

TEST_F(OrbalinBinary, InputThatCannotBeReadIsAFailure) {
  const Outcome unconvertible = Run("postfix --encoding utf-8 -", "ab\n\xE4\xB8\xAD");
  EXPECT_EQ(unconvertible.status, 1);
  EXPECT_NE(unconvertible.err.find("line 2, column 1"), std::string::npos) << unconvertible.err;

  const Outcome missing = Run("postfix '" + dir_ + "/none.txt'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
}

// Only regular files and pipes are read (a terminal too, on standard input), and a FIFO that nothing
// writes to is refused at once rather than waited on; the message names the reason.
TEST_F(OrbalinBinary, InputThatCannotBeReadSaysWhy) {
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string locked = WriteFile("locked.txt", "$$a$$");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  const bool permissionsHold = geteuid() != 0;  // an administrator reads it all the same
  const struct {
    std::string args, input, reason;
  } cases[] = {
      {"postfix '" + locked + "'", "", permissionsHold ? "Permission denied" : ""},
      {"postfix '" + dir_ + "/none.txt'", "", "No such file or directory"},
      {"postfix '" + dir_ + "'", "", "is a directory"},
      {"postfix /dev/null", "", "neither a regular file nor a pipe"},
      {"postfix -", "</dev/null", "neither a regular file nor a pipe"},
      {"postfix '" + fifo + "'", "", "no program writes to it"},
  };
  for (const auto& c : cases) {
    if (c.reason.empty()) continue;
    // On a host that waits for a writer, the time limit ends the run.
    const Outcome outcome = RunShell("timeout 20", c.args, c.input, "");
    EXPECT_EQ(outcome.status, 1) << c.args;
    EXPECT_EQ(outcome.err.rfind("orbalin: cannot read ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << c.args << ": " << outcome.err;
  }
}

TEST_F(OrbalinBinary, AFifoWithAWriterIsRead) {
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Outcome outcome = RunShell("(printf '%s' '$$a-b*c$$' >'" + fifo + "' &);", "postfix '" + fifo + "'", "",
                                   ">'" + dir_ + "/stdout'");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, Run("postfix -", "$$a-b*c$$").out);
}

// No more than the cap is read, whether a file or a pipe; the cap is stated in the help.
TEST_F(OrbalinBinary, DocumentsAboveTheSizeCapAreRefused) {
  const std::size_t cap = cli::kMaxDocumentBytes;
  const std::string mebibytes = std::to_string(cap / (1024 * 1024)) + " MiB";
  EXPECT_NE(Run("--help").out.find(mebibytes), std::string::npos);

  const std::string large = WriteFile("large.txt", std::string(cap + 1, 'a'));
  const std::string pipeOfZeros = "head -c " + std::to_string(cap + 1) + " /dev/zero |";
  for (const Outcome& refused :
       {Run("postfix '" + large + "'"), RunShell(pipeOfZeros, "postfix -", "", ">'" + dir_ + "/stdout'")}) {
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.out.empty());
    EXPECT_NE(refused.err.find("larger than the " + mebibytes), std::string::npos) << refused.err;
  }

  const Outcome atTheCap = Run("postfix '" + WriteFile("cap.txt", std::string(cap, 'a')) + "'");
  EXPECT_EQ(atTheCap.status, 0) << atTheCap.err;
  EXPECT_EQ(atTheCap.out.size(), cap + 1) << "the text and a line end";
}

// The wrapper's body loses its line ends and becomes one formula, whichever line ends the file has.
TEST_F(OrbalinBinary, TheWrapperJoinsItsLinesWhateverTheirEnds) {
  const std::string joined = Run("postfix -", "$$bc$$").out;
  ASSERT_FALSE(joined.empty());
  for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
    const Outcome outcome = Run("postfix -", "<ff a>b" + lineEnd + "c</ff>");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, joined) << ::testing::PrintToString(lineEnd);
  }
}

// Output that cannot be written is a failure, not a success with nothing written.
TEST_F(OrbalinBinary, AFullStandardOutputIsAFailure) {
  const std::string doc = WriteFile("doc.txt", "$$a+b$$");
  for (const std::string command : {"postfix", "items", "render"}) {
    const std::string args = command + " '" + doc + "'" + (command == "render" ? " -o '" + dir_ + "/doc.png'" : "");
    const Outcome outcome = RunShell("", args, "", ">/dev/full");
    EXPECT_EQ(outcome.status, 1) << command;
    EXPECT_NE(outcome.err.find("cannot write standard output: No space left on device"), std::string::npos)
        << command << ": " << outcome.err;
  }
}

TEST_F(OrbalinBinary, AnAbandonedFormulaPassPrintsItsReason) {
  const Outcome outcome = Run("postfix -", "$$" + std::string(70000, 'x') + "$$");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err.rfind("orbalin: postfix abandoned: ", 0), 0u) << outcome.err;
  EXPECT_TRUE(outcome.out.empty());
}

TEST_F(OrbalinBinary, PostfixShowsEveryFormulaInItsPostfixForm) {
  const Outcome outcome = Run("postfix '" + WriteFile("doc.txt", "$$a-b*c$$") + "'");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, " $$a,b,c,*,-,$$\n");
}

}  // namespace
}  // namespace orbalin
