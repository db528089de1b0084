// The host's render and items commands, run as a user runs them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/host_run_fixture.h"

namespace orbalin {
namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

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

// The picture never takes the document's place, by its default name or by -o.
TEST_F(RenderCommandTest, ThePictureNeverOverwritesTheDocument) {
  const std::string document = "__a,b,+,__";
  const std::string doc = WriteFile("formula.png", document);
  ASSERT_EQ(symlink(doc.c_str(), (dir_ + "/link.txt").c_str()), 0);
  for (const std::string& args : {"'" + doc + "'", "'" + doc + "' -o '" + doc + "'",
                                 "'" + dir_ + "/link.txt' -o '" + doc + "'"}) {
    const Outcome outcome = Run("render " + args);
    EXPECT_EQ(outcome.status, 2) << args;
    EXPECT_NE(outcome.err.find("overwrite the document"), std::string::npos) << outcome.err;
    EXPECT_EQ(Slurp(doc), document) << args;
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
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"earlier.png", "stderr", "stdout"})) << "no temporary file is left";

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

}  // namespace
}  // namespace orbalin
