// The host's render and items commands, run as a user runs them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "tests/cli/host_process.h"
#include "tests/cli/host_run_fixture.h"

namespace orbalin {
namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The names in a folder, sorted; none when it does not exist.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Width and height from a PNG file's header, or 0 x 0 when it is not a PNG.
std::pair<int, int> PngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto be32 = [&](std::size_t at) {
    int value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  return {be32(16), be32(20)};
}

// The pixels of a PNG file as RGB bytes, row by row; empty when it cannot be read.
std::vector<unsigned char> PngPixels(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  return rgb;
}

class RenderCommandTest : public HostRunTest {};

// A one-run line: the drawing is the formula plus CharUnit to the right and 2 x LineUnit below;
// a run between "$$" marks also gets the blank put in front of the document, and its last line is
// one LineUnit less high.
TEST_F(RenderCommandTest, WritesTheDrawingAndPrintsItsSize) {
  struct Case {
    const char* document;
    int width, height;
  } cases[] = {
      {"__a,b,+,__", 30 + 10, 10 + 20},      // a + b
      {"__a,b,-,c,+,__", 50 + 10, 10 + 20},  // a - b + c
      {"__a,b,*,__", 20 + 10, 10 + 20},      // ab, a product without a sign
      {"$$a-b*c$$", 10 + 40 + 10, 10 + 20 - 10},
      {"plain text", 100, 20},
  };
  for (const Case& c : cases) {
    const std::string png = dir_ + "/out.png";
    std::remove(png.c_str());
    const Outcome outcome = Run("render '" + WriteFile("doc.txt", c.document) + "' -o '" + png + "'");
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_EQ(outcome.status, 0) << c.document << outcome.err;
    EXPECT_EQ(outcome.out, size + "\n") << c.document;
    EXPECT_EQ(PngSize(Slurp(png)), std::make_pair(c.width, c.height)) << c.document;
  }
}

TEST_F(RenderCommandTest, AbandonedRenderWritesNoFile) {
  std::string lines, items = "__a,";
  for (int i = 0; i < 101; ++i) lines += "line\n";
  for (int i = 0; i < 628; ++i) items += "b,+,";  // 1257 tokens
  const std::string cases[] = {"$$a$$ $$b$$ $$c$$ $$d$$ $$e$$ five runs", lines, items + "__"};
  for (const std::string& document : cases) {
    const std::string png = dir_ + "/out.png";
    const Outcome outcome = Run("render - -o '" + png + "'", document);
    EXPECT_EQ(outcome.status, 1) << document.substr(0, 30);
    EXPECT_EQ(outcome.err.rfind("orbalin: render abandoned: ", 0), 0u) << outcome.err;
    EXPECT_GT(outcome.err.size(), std::string("orbalin: render abandoned: \n").size());
    EXPECT_TRUE(outcome.out.empty());
    EXPECT_FALSE(Exists(png)) << document.substr(0, 30);
  }
}

TEST_F(RenderCommandTest, StandardInputNeedsAnOutputFile) {
  const Outcome outcome = Run("render -", "$$a$$");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_FALSE(outcome.err.empty());
}

TEST_F(RenderCommandTest, OutputDefaultsToTheDocumentNameAsPng) {
  const std::string doc = WriteFile("sum.txt", "__a,b,+,__");
  ASSERT_EQ(Run("render '" + doc + "'").status, 0);
  EXPECT_EQ(PngSize(Slurp(dir_ + "/sum.png")), std::make_pair(40, 30));
}

// "-o -", or a file that is standard output, takes the picture alone; the size goes to standard error.
TEST_F(RenderCommandTest, StandardOutputTakesThePictureAndTheSizeGoesToStandardError) {
  const std::string doc = WriteFile("sum.txt", "__a,b,+,__");
  for (const std::string output : {"-", "/dev/stdout"}) {
    const Outcome outcome = Run("render '" + doc + "' -o " + output);
    EXPECT_EQ(outcome.status, 0) << output << outcome.err;
    EXPECT_EQ(PngSize(outcome.out), std::make_pair(40, 30)) << output;
    EXPECT_EQ(outcome.out.substr(outcome.out.size() - 8, 4), "IEND") << output << ": the picture ends the output";
    EXPECT_EQ(outcome.err.rfind("40x30\n", 0), 0u) << output << ": " << outcome.err;
    EXPECT_FALSE(Exists(dir_ + "/" + output)) << "no file named after the option";
  }
}

// The picture never takes the document's place, by its default name or by -o, also when the document
// comes on standard input.
TEST_F(RenderCommandTest, ThePictureNeverOverwritesTheDocument) {
  const std::string document = "__a,b,+,__";
  const std::string doc = WriteFile("formula.png", document);
  ASSERT_EQ(symlink(doc.c_str(), (dir_ + "/link.txt").c_str()), 0);
  const struct {
    std::string args, input;
  } cases[] = {
      {"'" + doc + "'", ""},
      {"'" + doc + "' -o '" + doc + "'", ""},
      {"'" + dir_ + "/link.txt' -o '" + doc + "'", ""},
      {"- -o '" + doc + "'", "<'" + doc + "'"},
      {"- -o '" + doc + "'", "<'" + dir_ + "/link.txt'"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunShell("", "render " + c.args, c.input.empty() ? "</dev/null" : c.input,
                                     ">'" + dir_ + "/stdout'");
    EXPECT_EQ(outcome.status, 2) << c.args << " " << c.input;
    EXPECT_NE(outcome.err.find("overwrite the document"), std::string::npos) << outcome.err;
    EXPECT_TRUE(Slurp(doc) == document) << c.args << " " << c.input << ": the document was overwritten";
  }
}

// An empty output name (as from -o "$OUT" with OUT unset) and a second -o are usage errors: no
// picture is written, by the default name or another.
TEST_F(RenderCommandTest, AnEmptyOrASecondOutputNameIsAUsageError) {
  const std::string doc = WriteFile("sum.txt", "__a,b,+,__");
  const std::string outputs[] = {"-o ''", "-o '" + dir_ + "/a.png' -o '" + dir_ + "/b.png'", "-o - -o -"};
  for (const std::string& output : outputs) {
    const Outcome outcome = Run("render '" + doc + "' " + output);
    EXPECT_EQ(outcome.status, 2) << output;
    EXPECT_NE(outcome.err.find("-o"), std::string::npos) << outcome.err;
    EXPECT_TRUE(outcome.out.empty()) << output;
    EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"stderr", "stdin", "stdout", "sum.txt"})) << output;
  }
}

// A picture is written whole or not at all: a failed write leaves an earlier file as it was (here the
// disk is "full" at 512 bytes, a limit on the size of files written), and nothing that is not a
// regular file is removed or replaced (here a link to a device that is always full).
TEST_F(RenderCommandTest, AFailedWriteKeepsWhatWasThere) {
  const std::string doc = std::string(ORBALIN_SOURCE_DIR) + "/examples/welcome.txt";
  const std::string earlier = WriteFile("earlier.png", "an earlier picture");
  const Outcome full = RunShell("ulimit -f 1; trap '' XFSZ;", "render '" + doc + "' -o '" + earlier + "'", "",
                                ">'" + dir_ + "/stdout'");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(Slurp(earlier), "an earlier picture");
  EXPECT_EQ(full.err.rfind("orbalin: cannot write " + earlier + ": File too large\n", 0), 0u) << full.err;
  EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"earlier.png", "stderr", "stdout"}))
      << "no temporary file is left";

  const std::string link = dir_ + "/full.png";
  ASSERT_EQ(symlink("/dev/full", link.c_str()), 0);
  const Outcome device = Run("render '" + doc + "' -o '" + link + "'");
  EXPECT_EQ(device.status, 1);
  EXPECT_EQ(device.err.rfind("orbalin: cannot write " + link + ": No space left on device\n", 0), 0u) << device.err;
  struct stat info;
  ASSERT_EQ(lstat(link.c_str(), &info), 0) << "the link is still there";
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// A FIFO named as the output is written to, not replaced; one that nothing reads is refused at once.
TEST_F(RenderCommandTest, AFifoIsWrittenToWhenSomethingReadsIt) {
  const std::string doc = WriteFile("sum.txt", "__a,b,+,__");
  const std::string fifo = dir_ + "/picture.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // On a host that waits for a reader, the time limit ends the run.
  const Outcome unread = RunShell("timeout 20", "render '" + doc + "' -o '" + fifo + "'", "", "");
  EXPECT_EQ(unread.status, 1);
  EXPECT_NE(unread.err.find("no program reads from it"), std::string::npos) << unread.err;

  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const Outcome read = Run("render '" + doc + "' -o '" + fifo + "'");
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "40x30\n");
  std::string picture(4096, '\0');
  const ssize_t got = ::read(reader, picture.data(), picture.size());
  close(reader);
  ASSERT_GT(got, 0);
  picture.resize(static_cast<size_t>(got));
  EXPECT_EQ(PngSize(picture), std::make_pair(40, 30));
  struct stat info;
  ASSERT_EQ(stat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A write that cannot start says why, once.
TEST_F(RenderCommandTest, AnOutputThatCannotBeWrittenSaysWhy) {
  const std::string doc = WriteFile("sum.txt", "__a,b,+,__");
  const struct {
    std::string output, reason;
  } cases[] = {
      {dir_, "it is a directory"},
      {dir_ + "/none/x.png", "No such file or directory"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run("render '" + doc + "' -o '" + c.output + "'");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err.rfind("orbalin: cannot write " + c.output + ": " + c.reason + "\n", 0), 0u) << outcome.err;
  }
}

// Plain text takes the colour given with --color, as the formulas do; the default stays black. Both
// documents hold plain text only in their first 100 columns: a line of plain text, and the text before
// a formula.
TEST_F(RenderCommandTest, PlainTextIsDrawnInTheColourOfTheCommandLine) {
  struct Case {
    const char* options;
    int background, text;  // grey levels: each colour has equal red, green and blue
  } cases[] = {
      {"", 0xFF, 0x00},
      {"--background 000000 --color FFFFFF", 0x00, 0xFF},
      {"--background FFFFFF --color 000000", 0xFF, 0x00},
      {"--background 000000 --color 808080", 0x00, 0x80},
  };
  for (const Case& c : cases) {
    for (const char* text : {"Plain text", "Text beside $$a+b$$ a formula"}) {
      const std::string png = dir_ + "/text.png";
      std::remove(png.c_str());
      const std::string doc = WriteFile("doc.txt", text);
      const Outcome outcome = Run("render " + std::string(c.options) + " '" + doc + "' -o '" + png + "'");
      ASSERT_EQ(outcome.status, 0) << c.options << outcome.err;
      const int width = PngSize(Slurp(png)).first;
      const std::vector<unsigned char> rgb = PngPixels(png);
      ASSERT_FALSE(rgb.empty()) << c.options;
      int inked = 0;  // pixels nearer the text colour than the background
      for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const int column = static_cast<int>(i / 3) % width;
        inked += column < 100 && std::abs(rgb[i] - c.text) < std::abs(rgb[i] - c.background);
      }
      EXPECT_GT(inked, 100) << c.options << " / " << text;  // ten letters, each of many pixels
    }
  }
}

// Every example document renders, and the README names each of them.
TEST_F(RenderCommandTest, TheExampleDocumentsRender) {
  const std::string readme = Slurp(std::string(ORBALIN_SOURCE_DIR) + "/README.md");
  int examples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(ORBALIN_SOURCE_DIR) + "/examples")) {
    const std::string name = entry.path().filename();
    ++examples;
    EXPECT_NE(readme.find("examples/" + name), std::string::npos) << name << " is not in the README";
    const std::string png = dir_ + "/example.png";
    const Outcome outcome = Run("render '" + entry.path().string() + "' -o '" + png + "'");
    EXPECT_EQ(outcome.status, 0) << name << ": " << outcome.err;
    const std::pair<int, int> size = PngSize(Slurp(png));
    EXPECT_EQ(outcome.out, std::to_string(size.first) + "x" + std::to_string(size.second) + "\n") << name;
    EXPECT_GT(size.second, 100) << name;
  }
  EXPECT_GE(examples, 3) << "the tour, figure blocks and plots";
}

TEST_F(RenderCommandTest, ItemsListEveryRunsDisplayList) {
  const Outcome outcome = Run("items -", "x __a,b,+,__ y\r\n$$c$$");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // a + b: "a" at 0, "+" at 10, "b" at 20, each 10 x 10 and owned by the root node 1
  const std::string expected =
      "run 1 (line 1): width 30, height 10, line top 0, x 20, top 0, drawn owner 1, 3 items\n"
      "  index owner text X Y width height reduced font style breakable\n"
      "  1 1 \"a\" 0 0 10 10 0 \"\" \"\" y\n"
      "  2 1 \"b\" 20 0 10 10 0 \"\" \"\" y\n"
      "  3 1 \"+\" 10 0 10 10 0 \"\" \"\" y\n"
      "run 1 (line 2): width 10, height 10, line top 0, x 0, top 30, drawn owner 1, 1 items\n"
      "  index owner text X Y width height reduced font style breakable\n"
      "  1 1 \"c\" 0 0 10 10 0 \"\" \"\" y\n";
  EXPECT_EQ(outcome.out, expected);
}

// How the temporary file is made: without a name, or with one where the file system cannot make a file
// without one (here the kernel refuses it to the host).
struct TemporaryKind {
  const char* name;
  bool refuseUnnamed;
};
const TemporaryKind kTemporaryKinds[] = {{"unnamed", false}, {"named", true}};

// Output names as long as a name may be (255 bytes) and a little shorter are written like any other.
TEST_F(RenderCommandTest, OutputNamesUpToTheLongestAreWritten) {
  const std::string doc = WriteFile("sum.txt", "__a,b,+,__");
  const std::string folder = dir_ + "/out";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const int input = open("/dev/null", O_RDONLY);
  ASSERT_GE(input, 0);
  for (const TemporaryKind& kind : kTemporaryKinds) {
    for (const std::size_t length : {246, 250, 255}) {
      const std::string name = std::string(length - 4, 'p') + ".png";
      const pid_t host = StartHost(HostBinary(), {"render", doc, "-o", folder + "/" + name}, input, dir_ + "/stdout",
                                   dir_ + "/stderr", kind.refuseUnnamed);
      const int status = WaitForHost(host, std::chrono::seconds(60));
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kind.name << " " << length << ": "
                                                                   << Slurp(dir_ + "/stderr");
      EXPECT_EQ(PngSize(Slurp(folder + "/" + name)), std::make_pair(40, 30)) << kind.name << " " << length;
      EXPECT_EQ(Listing(folder), std::vector<std::string>{name}) << kind.name << " " << length;
      std::remove((folder + "/" + name).c_str());
    }
  }
  close(input);
}

// At a stop of a traced process at the start of a write to a file in Folder that already holds a first
// part of the picture, the file as the process names it (a file without a name shows as "(deleted)");
// empty at every other stop.
std::string WritingMoreIn(pid_t pid, const std::string& folder) {
  __ptrace_syscall_info call{};
  if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof call, &call) <= 0 || call.op != PTRACE_SYSCALL_INFO_ENTRY ||
      call.entry.nr != SYS_write)
    return "";
  const std::string descriptor = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(call.entry.args[0]);
  std::error_code error;
  const std::string target = std::filesystem::read_symlink(descriptor, error);
  struct stat file;
  const bool written = stat(descriptor.c_str(), &file) == 0 && file.st_size > 0;
  return target.rfind(folder + "/", 0) == 0 && written ? target : "";
}

// Lets a host started traced run from one system call to the next until it writes more to a file in
// Folder (the picture's temporary file), sends it Signal there and lets it go on untraced. What
// WritingMoreIn found; empty when the process ended first.
std::string SignalWhileWritingIn(pid_t pid, const std::string& folder, int signal) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return "";  // stopped where it starts
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int passOn = 0;  // a signal the host got, which it is given when it goes on
  while (ptrace(PTRACE_SYSCALL, pid, nullptr, passOn) == 0 && waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    const bool atSystemCall = WSTOPSIG(status) == (SIGTRAP | 0x80);
    passOn = atSystemCall ? 0 : WSTOPSIG(status);
    const std::string file = atSystemCall ? WritingMoreIn(pid, folder) : "";
    if (!file.empty()) {
      kill(pid, signal);
      ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
      return file;
    }
  }
  return "";
}

// A render ended while it writes leaves nothing: the unnamed temporary file goes with the process
// however it ends; a named one is removed when it is terminated or interrupted.
TEST_F(RenderCommandTest, ARenderEndedWhileItWritesLeavesNothing) {
  ScratchFolder documents("orbalin_wide");
  const std::string doc = documents.Path() + "/wide.txt";
  std::ofstream(doc) << WideDocument(1);  // a PNG of some 100 KB, written in many parts
  const int input = open("/dev/null", O_RDONLY);
  ASSERT_GE(input, 0);
  const struct {
    TemporaryKind kind;
    int signal;
  } cases[] = {{kTemporaryKinds[0], SIGKILL}, {kTemporaryKinds[0], SIGTERM}, {kTemporaryKinds[0], SIGINT},
               {kTemporaryKinds[1], SIGTERM}, {kTemporaryKinds[1], SIGINT}};
  for (const auto& c : cases) {
    const std::string trace = std::string(c.kind.name) + " " + strsignal(c.signal);
    const std::string folder = dir_ + "/" + std::to_string(&c - cases);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const pid_t host = StartHost(HostBinary(), {"render", doc, "--width", "50000", "-o", folder + "/wide.png"}, input,
                                 "/dev/null", "/dev/null", c.kind.refuseUnnamed, RLIM_INFINITY, {}, true);
    ASSERT_GT(host, 0);
    const std::string temporary = SignalWhileWritingIn(host, folder, c.signal);
    const int status = WaitForHost(host, std::chrono::seconds(60));
    EXPECT_FALSE(temporary.empty()) << trace << ": the render ended before it wrote";
    EXPECT_EQ(temporary.find(" (deleted)") == std::string::npos, c.kind.refuseUnnamed) << trace << ": " << temporary;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << trace << ": " << status;
    EXPECT_EQ(Listing(folder), std::vector<std::string>{}) << trace;
  }
  close(input);
}

// A file-size limit (ulimit -f) below what the render writes: a picture beyond it is a failed write
// (status 1, the reason, nothing left beside an earlier picture, which stays); a font cache beyond it is
// not written and the render goes on. Either way for a temporary file with a name or without.
TEST_F(RenderCommandTest, AFileSizeLimitMakesFailedWritesNotAnEnd) {
  constexpr rlim_t kLimit = 1024;  // above every message, below the cache file and the larger picture
  const std::string small = WriteFile("small.txt", "__a,b,+,__");
  const std::string large = WriteFile("large.txt", "Some text and a formula $$x^2+y^2=r^2$$ here.\nMore text.\n");
  const int input = open("/dev/null", O_RDONLY);
  ASSERT_GE(input, 0);
  const struct {
    const char* name;
    const std::string& document;
    bool written;
  } cases[] = {{"the picture beyond the limit", large, false}, {"the picture within it", small, true}};
  for (const TemporaryKind& kind : kTemporaryKinds)
    for (const auto& c : cases) {
      const std::string trace = std::string(kind.name) + ", " + c.name;
      const std::string folder = dir_ + "/out", cache = dir_ + "/cache";
      std::filesystem::remove_all(folder);
      std::filesystem::remove_all(cache);
      ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
      const std::string picture = folder + "/picture.png";
      std::ofstream(picture) << "an earlier picture";
      const pid_t host = StartHost(HostBinary(), {"render", c.document, "-o", picture}, input, dir_ + "/stdout",
                                   dir_ + "/stderr", kind.refuseUnnamed, kLimit, {"XDG_CACHE_HOME=" + cache});
      const int status = WaitForHost(host, std::chrono::seconds(60));
      const std::string err = Slurp(dir_ + "/stderr");
      ASSERT_TRUE(WIFEXITED(status)) << trace << ": ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      EXPECT_EQ(WEXITSTATUS(status), c.written ? 0 : 1) << trace << ": " << err;
      EXPECT_EQ(Listing(folder), std::vector<std::string>{"picture.png"}) << trace;
      if (c.written) {
        EXPECT_EQ(PngSize(Slurp(picture)), std::make_pair(40, 30)) << trace;
      } else {
        EXPECT_EQ(Slurp(picture), "an earlier picture") << trace;
        EXPECT_NE(err.find("cannot write " + picture + ": File too large"), std::string::npos) << trace << ": " << err;
      }
      EXPECT_EQ(Listing(cache + "/orbalin"), std::vector<std::string>{}) << trace << ": the cache or a part of it";
    }
  close(input);
}

// When the size line cannot be written the picture is not written either: a failure leaves the file
// as it was.
TEST_F(RenderCommandTest, ASizeThatCannotBePrintedLeavesTheFileAsItWas) {
  const std::string doc = WriteFile("sum.txt", "__a,b,+,__");
  const std::string earlier = WriteFile("sum.png", "an earlier picture");
  for (const std::string output : {">/dev/full", ">&-"}) {
    const Outcome outcome = RunShell("", "render '" + doc + "'", "", output);
    EXPECT_EQ(outcome.status, 1) << output;
    EXPECT_NE(outcome.err.find("cannot write standard output"), std::string::npos) << outcome.err;
    EXPECT_TRUE(Slurp(earlier) == "an earlier picture") << output << ": the file was replaced";
  }
}

// A width wider than the widest drawing is a usage error found before the document is read (here a
// FIFO that nothing writes to, which reading would refuse with status 1).
TEST_F(RenderCommandTest, AWidthBeyondTheWidestDrawingIsAUsageError) {
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string widest = std::to_string(WidestDrawingWidth());
  const std::string tooWide = std::to_string(WidestDrawingWidth() + 1);
  for (const std::string command : {"render -o -", "items"}) {
    const Outcome outcome =
        RunShell("timeout 20", command + " --width " + tooWide + " '" + fifo + "'", "", ">'" + dir_ + "/stdout'");
    EXPECT_EQ(outcome.status, 2) << command;
    EXPECT_NE(outcome.err.find("from 1 to " + widest), std::string::npos) << outcome.err;
  }
  const Outcome widestRender = Run("render --width " + widest + " - -o '" + dir_ + "/wide.png'", "__a,b,+,__");
  EXPECT_EQ(widestRender.status, 0) << widestRender.err;
  EXPECT_EQ(PngSize(Slurp(dir_ + "/wide.png")), std::make_pair(40, 30));
}

// Names in the render's messages show their control characters escaped.
TEST_F(RenderCommandTest, NamesInMessagesShowTheirControlCharactersEscaped) {
  const std::string name = "\x1B[31m\x07", shown = "\\x1B[31m\\x07";
  const std::string doc = WriteFile("doc" + name + ".txt", "__a,b,+,__");
  for (const std::string& args :
       {"'" + doc + "' -o '" + dir_ + "/none" + name + "/x.png'", "'" + doc + "' -o '" + doc + "'"}) {
    const Outcome outcome = Run("render " + args);
    EXPECT_NE(outcome.status, 0) << args;
    EXPECT_NE(outcome.err.find(shown), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find('\x1B'), std::string::npos) << outcome.err;
  }
}

// The number of times Part stands in Text.
int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// When fontconfig draws the text and symbol fonts in another family (here a configuration that knows
// only the DejaVu fonts), the command line says once for each which face stands in, in every run; with
// the fonts installed it says nothing.
TEST_F(RenderCommandTest, AFaceStandingInForAFontIsNamedOnce) {
  const std::string config = WriteFile("fonts.conf",
                                       "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                       "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                                       "  <cachedir>" + dir_ + "/fontconfig-cache</cachedir>\n</fontconfig>\n");
  const std::string doc = WriteFile("greek.txt", "Text $$\xD0\xB0+\xD0\xB1+Int(x,0,1)$$ end\n");
  const struct {
    const char* name;
    std::string setup;
    int told;
  } cases[] = {{"without the fonts", "FONTCONFIG_FILE='" + config + "'", 1},
               {"without them again", "FONTCONFIG_FILE='" + config + "'", 1},
               {"the fonts installed", "", 0}};
  for (const auto& c : cases) {
    const Outcome outcome = RunShell(c.setup + " XDG_CACHE_HOME='" + dir_ + "/cache'", "render '" + doc + "' -o -",
                                     "", ">'" + dir_ + "/stdout'");
    EXPECT_EQ(outcome.status, 0) << c.name << ": " << outcome.err;
    for (const std::string font : {"\"Courier New\" is drawn in DejaVu", "\"Symbol\" is drawn in DejaVu"})
      EXPECT_EQ(Occurrences(outcome.err, font), c.told) << c.name << ": " << outcome.err;
    EXPECT_EQ(Occurrences(outcome.err, "orbalin:"), 2 * c.told) << c.name << ": " << outcome.err;
  }
}

// The font file cache goes under XDG_CACHE_HOME only when that is an absolute path; a relative one is
// ignored (nothing is made in the current folder) and the cache goes under HOME's .cache.
TEST_F(RenderCommandTest, ARelativeCacheFolderIsIgnored) {
  const std::string work = dir_ + "/work", home = dir_ + "/home";
  ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  WriteFile("work/sum.txt", "__a,b,+,__");
  const Outcome outcome = RunShell("cd '" + work + "' && HOME='" + home + "' XDG_CACHE_HOME=cache",
                                   "render sum.txt -o sum.png", "", ">'" + dir_ + "/stdout'");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(Listing(work), (std::vector<std::string>{"sum.png", "sum.txt"}));
  EXPECT_EQ(Listing(home + "/.cache/orbalin").size(), 1u) << "one cache file of the program";
}

}  // namespace
}  // namespace orbalin
