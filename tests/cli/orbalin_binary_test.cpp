#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "base/cp1251.h"
#include "tests/cli/host_process.h"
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
  std::string utf16 = "\xFF\xFE";  // little-endian, behind its mark
  for (const char16_t unit : std::u16string(u"\u0420\u0438\u0441 \u00B6\tend\r\nnext\n"))
    utf16 += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  const struct {
    std::string args, input;
  } cases[] = {
      {"postfix '" + WriteFile("utf8.txt", utf8) + "'", ""},
      {"postfix --encoding utf-8 -", utf8},
      {"postfix '" + WriteFile("cp1251.txt", cp1251) + "'", ""},
      {"postfix --encoding=cp1251 -", cp1251},
      {"postfix -", utf16},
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

// The writer holds the FIFO open before the host looks at it, so that the host never finds it without
// one, and lets it go once the host has read what it wrote.
TEST_F(OrbalinBinary, AFifoWithAWriterIsRead) {
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);  // does not wait for a reader
  ASSERT_GE(writer, 0);
  const std::string text = "$$a-b*c$$";
  ASSERT_EQ(write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  const int input = open("/dev/null", O_RDONLY);
  ASSERT_GE(input, 0);
  const pid_t host = StartHost(HostBinary(), {"postfix", fifo}, input, dir_ + "/stdout", dir_ + "/stderr", false);
  ASSERT_GT(host, 0);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int unread = 0;
  while (ioctl(writer, FIONREAD, &unread) == 0 && unread > 0 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  close(writer);
  close(input);
  const int status = WaitForHost(host, std::chrono::seconds(20));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(dir_ + "/stderr");
  EXPECT_EQ(Slurp(dir_ + "/stdout"), Run("postfix -", text).out);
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
  const std::string doc = "'" + WriteFile("doc.txt", "$$a+b$$") + "'";
  for (const std::string& args : {"postfix " + doc, "items " + doc, "render " + doc + " -o '" + dir_ + "/doc.png'",
                                 std::string("--help")}) {
    const Outcome outcome = RunShell("", args, "", ">/dev/full");
    EXPECT_EQ(outcome.status, 1) << args;
    EXPECT_NE(outcome.err.find("cannot write standard output: No space left on device"), std::string::npos)
        << args << ": " << outcome.err;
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

// A host may start the command with a socket on its standard input: it is read as a pipe is, to the
// same cap.
TEST_F(OrbalinBinary, ASocketOnStandardInputIsReadAsAPipe) {
  const std::string formula = "$$a-b*c$$";
  const std::string fromAPipe =
      RunShell("printf '%s' '" + formula + "' |", "postfix -", "", ">'" + dir_ + "/stdout'").out;
  ASSERT_FALSE(fromAPipe.empty());
  const struct {
    std::string document;
    int status;
  } cases[] = {{formula, 0}, {std::string(cli::kMaxDocumentBytes + 1, 'a'), 1}};
  for (const auto& c : cases) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    std::thread writer([&] {
      for (std::size_t sent = 0; sent < c.document.size();) {
        const ssize_t n = send(ends[1], c.document.data() + sent, c.document.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the host stopped reading
        sent += static_cast<std::size_t>(n);
      }
      shutdown(ends[1], SHUT_WR);
    });
    const pid_t host = StartHost(HostBinary(), {"postfix", "-"}, ends[0], dir_ + "/stdout", dir_ + "/stderr", false);
    close(ends[0]);
    const int status = WaitForHost(host, std::chrono::seconds(60));
    writer.join();
    close(ends[1]);
    const std::string out = Slurp(dir_ + "/stdout"), err = Slurp(dir_ + "/stderr");
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << err;
    if (c.status == 0) EXPECT_EQ(out, fromAPipe);
    else EXPECT_NE(err.find("larger than the"), std::string::npos) << err;
  }
}

// A reader that stops early (as `head` does) makes the write fail when the output is larger than the
// pipe holds: status 1 with the reason, not an end by SIGPIPE. An output the pipe holds whole goes in
// one write, so the same reader leaves the run a success, however the two processes take turns (each
// such case runs several times).
TEST_F(OrbalinBinary, AReaderThatStopsEarlyFailsTheWriteOfMoreThanThePipeHolds) {
  const auto formulaLines = [](int lines) {
    std::string formulas;
    for (int line = 0; line < lines; ++line) {
      formulas += "$$a";
      for (int term = 0; term < 60; ++term) formulas += "+b";
      formulas += "$$\n";
    }
    return formulas;
  };
  const std::string text = WriteFile("text.txt", WideDocument());
  const std::string picture = WriteFile("picture.txt", WideDocument(4));  // a PNG of some 400 KB
  const std::string manyFormulas = WriteFile("formulas.txt", formulaLines(100));
  const std::string fewFormulas = WriteFile("few.txt", formulaLines(6));      // items of some 25 KB
  const std::string someFormulas = WriteFile("some.txt", formulaLines(60));   // a PNG of some 40 KB
  const struct {
    std::string args;
    bool moreThanThePipe;
  } cases[] = {
      {"postfix '" + text + "'", true},
      {"items '" + manyFormulas + "'", true},
      {"render '" + picture + "' -o -", true},
      {"items '" + fewFormulas + "'", false},
      {"render '" + someFormulas + "' -o -", false},
  };
  constexpr int kTurnsOfASmallOutput = 5;
  for (const auto& c : cases) {
    const std::size_t size = Run(c.args).out.size();
    if (c.moreThanThePipe) {
      ASSERT_GT(size, 4 * kPipeCapacity) << c.args;
    } else {
      ASSERT_TRUE(size > 2 * BUFSIZ && size < kPipeCapacity) << c.args << ": " << size << " bytes";
    }
    const std::string command = "{ '" + HostBinary() + "' " + c.args + " 2>'" + dir_ + "/stderr'; echo $? >'" + dir_ +
                                "/status'; } | head -c 10 >/dev/null";
    for (int turn = 0; turn < (c.moreThanThePipe ? 1 : kTurnsOfASmallOutput); ++turn) {
      ASSERT_EQ(std::system(command.c_str()), 0);
      const std::string err = Slurp(dir_ + "/stderr");
      EXPECT_EQ(Slurp(dir_ + "/status"), c.moreThanThePipe ? "1\n" : "0\n") << c.args << " (turn " << turn << "): " << err;
      if (c.moreThanThePipe) {
        EXPECT_NE(err.find("cannot write standard output: Broken pipe"), std::string::npos) << c.args;
      }
    }
  }
}

// "--" ends the options, so a document whose name starts with "-" can be named.
TEST_F(OrbalinBinary, TwoDashesLetADocumentNameStartWithADash) {
  WriteFile("-doc.txt", "$$a-b*c$$");
  for (const std::string command : {"postfix", "items", "render"}) {
    const Outcome outcome = RunShell("cd '" + dir_ + "' &&", command + " -- -doc.txt", "", ">'" + dir_ + "/stdout'");
    EXPECT_EQ(outcome.status, 0) << command << ": " << outcome.err;
    // No message of the program's own (a sanitizer build may add its own report of suppressed leaks).
    EXPECT_EQ(outcome.err.find("orbalin"), std::string::npos) << command << ": " << outcome.err;
  }
  EXPECT_EQ(access((dir_ + "/-doc.png").c_str(), F_OK), 0) << "the picture beside the document";
}

// A name in a message shows its control characters escaped: a name cannot reach the terminal's
// controls.
TEST_F(OrbalinBinary, NamesInMessagesShowTheirControlCharactersEscaped) {
  const std::string name = "\x1B[2J\x1B]0;title\x07.txt", shown = "\\x1B[2J\\x1B]0;title\\x07.txt";
  WriteFile(name, "\xE4\xB8\xAD");  // a character windows-1251 cannot hold
  const std::string missing = "'" + dir_ + "/none" + name + "'";
  for (const std::string& args : {"postfix " + missing, "postfix --encoding utf-8 '" + dir_ + "/" + name + "'",
                                 "postfix '--frobnicate" + name + "' doc", "postfix a '" + name + "'",
                                 "render --width '" + name + "' doc", "'" + name + "'"}) {
    const Outcome outcome = Run(args);
    EXPECT_NE(outcome.status, 0) << args;
    EXPECT_NE(outcome.err.find(shown), std::string::npos) << outcome.err;
    const bool noControls = std::all_of(outcome.err.begin(), outcome.err.end(), [](char c) {
      return c == '\n' || (static_cast<unsigned char>(c) >= 32 && c != 0x7F);
    });
    EXPECT_TRUE(noControls) << PrintableName(outcome.err);
  }
}

}  // namespace
}  // namespace orbalin
