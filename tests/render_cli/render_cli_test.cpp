// The host's render and items commands, run as a user runs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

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
