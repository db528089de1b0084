/*
 * Checks the engine's glyph painters and font-size searches against what they leave behind. The
 * fixture points the engine's painting at a recording canvas for each test. Each case clears the
 * canvas, calls a Draw function at origin (100, 200) and compares the canvas log with lines
 * written compactly through Runs, Concat and Expand, so every logged line and arc must also carry
 * the expected pen. The size searches need no engine: they take a font cache and a font and change
 * the font's height or width in place. They are checked by measuring ink at the size they leave
 * and one step beyond it.
 */
#include "engine/paint/glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "engine/engine.h"
#include "engine/state/paint_state.h"
#include "paint_log.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/recording_canvas.h"

namespace orbalin {
namespace {


using testing::Concat;
using testing::Expand;
using testing::Runs;

// Expected pen suffix of every logged line and arc in these tests: colour 000000 at Pen's default
// width 1.
const std::string kPen = testing::Pen("000000");

// Painting goes to the override canvas only between SetUp and TearDown. Clearing it in TearDown
// stops the engine from holding a pointer to canvas, which is declared after engine and so is
// destroyed before it.
class GlyphTest : public ::testing::Test {
 protected:
  orbalin::Engine engine;  // the test's own
  void SetUp() override { engine.Painting.CanvasOverride = &canvas; }
  void TearDown() override { engine.Painting.CanvasOverride = nullptr; }
  gfx::RecordingCanvas canvas;
};

// One drawing call, the label printed on failure, and its expected log in compact form before
// Expand adds the pen.
struct GlyphCase {
  const char* name;
  std::function<void()> draw;
  std::vector<std::string> expected;
};

// Worked example, the minus bar: Runs turns "(100,209) (109,209)" into "M 100 209" and "L 109
// 209", and Expand gives "MoveTo 100 209" and "LineTo 109 209 pen=000000 w=1 solid", which must
// equal the log exactly and in order.
TEST_F(GlyphTest, DrawsTheDocumentedPrimitivesInOrder) {
  const GlyphCase cases[] = {
      {"tall left paren", [&] { DrawBigLeftParen(engine, 100, 200, 30, 10); }, {"A 103 190 163 250 107 205 107 235"}},
      {"line-high left paren",
       [&] { DrawBigLeftParen(engine, 100, 200, 10, 10); },
       {"A 103 205 113 215 107 205 107 215"}},
      {"tall right paren", [&] { DrawBigRightParen(engine, 100, 200, 30, 10); }, {"A 46 189 106 249 102 234 102 204"}},
      {"left brace", [&] { DrawBigLeftBrace(engine, 100, 200, 40, 10); },
       Concat(Runs("(104,205) (104,219); (104,227) (104,241)"),
              {"A 104 201 114 210 109 201 104 205", "A 96 214 104 223 100 223 104 219",
               "A 96 223 104 232 104 227 100 223", "A 104 236 114 245 104 241 109 245"})},
      {"right brace", [&] { DrawBigRightBrace(engine, 100, 200, 40, 10); },
       Concat(Runs("(105,206) (105,218); (105,228) (105,240)"),
              {"A 95 201 105 211 105 206 100 201", "A 105 213 115 223 105 218 110 223",
               "A 105 223 115 233 110 223 105 228", "A 95 235 105 245 100 245 105 240"})},
      {"big or, low", [&] { DrawBigOr(engine, 100, 200, 15, 20); }, Runs("(100,204) (110,218) (120,203)")},
      {"big or, high", [&] { DrawBigOr(engine, 100, 200, 16, 20); }, Runs("(100,213) (110,228) (120,212)")},
      {"radical", [&] { DrawRadical(engine, 100, 200, 30, 40, 10); },
       Runs("(102,234) (102,219); (99,219) (103,219) (103,234) (112,206) (143,206)")},
      {"reduced radical", [&] { DrawRadical(engine, 100, 200, 10, 20, 9); },
       Runs("(102,214) (102,209); (99,209) (103,209) (103,214) (104,205) (123,205)")},
      {"minus bar", [&] { DrawMinusBar(engine, 100, 200, 10, 10); }, Runs("(100,209) (109,209)")},
      {"double arrow right", [&] { DrawDoubleArrowRight(engine, 100, 200, 10, 20); },
       Runs("(102,207) (112,207); (102,211) (112,211); (110,205) (117,208); (110,214) (117,208)")},
      {"double arrow left", [&] { DrawDoubleArrowLeft(engine, 100, 200, 10, 20); },
       Runs("(105,207) (115,207); (105,211) (115,211); (107,205) (100,208); (107,214) (100,208)")},
      {"placeholder box", [&] { DrawPlaceholderBox(engine, 100, 200, 9, 9); },
       Runs("(102,205) (107,205) (107,211) (102,211) (102,205)")},
      {"minus plus", [&] { DrawMinusPlus(engine, 100, 200, 10, 10); },
       Runs("(101,205) (108,205); (101,210) (108,210); (104,207) (104,214)")},
      {"vector arrow", [&] { DrawVectorArrow(engine, 100, 200, 10, 12); },
       Runs("(100,207) (110,207) (106,203); (110,207) (106,211)")},
      {"big union", [&] { DrawBigUnion(engine, 100, 200, 20, 20); },
       Concat(Runs("(101,212) (101,223); (100,212) (102,212); (115,212) (115,223)"),
              {"A 101 212 116 232 101 222 116 222"})},
      {"big intersection", [&] { DrawBigIntersection(engine, 100, 200, 20, 20); },
       Concat(Runs("(101,232) (101,221); (100,232) (102,232); (115,232) (115,221)"),
              {"A 101 212 116 232 116 222 101 222"})},
      {"floor and ceiling",
       [&] {
         // Both corners log into one case, so the expected runs are the left floor's three points
         // followed by the right ceiling's.
         DrawLeftFloor(engine, 100, 200, 20, 11);
         DrawRightCeiling(engine, 100, 200, 20, 11);
       },
       Runs("(104,203) (104,223) (109,223); (100,204) (105,204) (105,224)")},
  };
  for (const GlyphCase& c : cases) {
    // Clearing per case keeps one case's primitives out of the next case's comparison.
    canvas.Clear();
    c.draw();
    EXPECT_EQ(canvas.Log(), Expand(c.expected, kPen)) << c.name;
  }
}

// A brace no higher than a line keeps its formulas: the strokes then run upwards.
TEST_F(GlyphTest, LowBraceStrokesRunUpwards) {
  DrawBigLeftBrace(engine, 100, 200, 10, 10);
  // Eight entries in all, of which only the first four, the lines of the two straight strokes, are
  // compared.
  ASSERT_EQ(canvas.Log().size(), 8u);
  EXPECT_EQ(std::vector<std::string>(canvas.Log().begin(), canvas.Log().begin() + 4),
            Expand(Runs("(104,205) (104,203); (104,213) (104,211)"), kPen));
}

// Without depth the circle of a tall parenthesis degenerates into the line between its two ends.
TEST_F(GlyphTest, ParenthesisWithoutDepthIsAStraightStroke) {
  DrawBigLeftParen(engine, 100, 200, 30, 6);
  DrawBigRightParen(engine, 100, 200, 30, 6);
  // With a last argument of 6 neither parenthesis logs an arc: each is one move and one line, left
  // then right.
  EXPECT_EQ(canvas.Log(), Expand(Runs("(103,205) (103,235); (102,234) (102,204)"), kPen));
}

TEST_F(GlyphTest, GothicCapitalsIgnoreTheBoxAndStayInTheirCell) {
  // Held as std::function so all seven capitals, which share one signature, can be driven by one
  // loop.
  const std::function<void(orbalin::Engine&, int32_t, int32_t, int32_t, int32_t)> capitals[] = {
      DrawGothicA, DrawGothicB, DrawGothicC, DrawGothicD, DrawGothicH, DrawGothicM, DrawGothicP};
  // These start beyond any expected offset, so the first point logged replaces each bound.
  int minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
  for (const auto& draw : capitals) {
    canvas.Clear();
    draw(engine, 100, 200, 10, 10);
    const std::vector<std::string> small = canvas.Log();
    canvas.Clear();
    draw(engine, 100, 200, 300, 70);
    // The log is the same for a 10 by 10 box and a 300 by 70 box: the last two arguments change
    // nothing.
    EXPECT_EQ(canvas.Log(), small);
    EXPECT_EQ(canvas.Log().front().rfind("MoveTo", 0), 0u);
    for (const std::string& line : canvas.Log()) {
      // Skips the operation word; only the first two numbers are read, so the pen text after a
      // LineTo is ignored.
      std::istringstream in(line.substr(line.find(' ')));
      int x, y;
      in >> x >> y;
      minX = std::min(minX, x - 100);
      maxX = std::max(maxX, x - 100);
      minY = std::min(minY, y - 200);
      maxY = std::max(maxY, y - 200);
    }
  }
  // Over all seven capitals the points span columns 1 to 10 and rows 5 to 14 from the origin.
  EXPECT_EQ(minX, 1);
  EXPECT_EQ(maxX, 10);
  EXPECT_EQ(minY, 5);
  EXPECT_EQ(maxY, 14);
}

TEST_F(GlyphTest, CrossedOutSetSignsReturnToCourier) {
  // The expected TextOut line must repeat this height and colour; the face is set per pass below.
  canvas.font.height = 18;
  canvas.font.color = 0x123456;
  const struct {
    void (*draw)(orbalin::Engine& engine, int32_t x, int32_t y, int32_t h, int32_t w);
    int32_t w;
    const char* stroke;
    int32_t textX;
    const char* text;
  } signs[] = {
      {DrawNotSuperset, 12, "(100,213) (111,205)", 101, "\xC9"},
      {DrawNotContains, 10, "(101,213) (109,205)", 102, "'"},
  };
  // Each starting face must give the same log, so the sign has to set its own face rather than
  // rely on what the canvas held.
  for (const char* face : {"Symbol", "Arial", "Courier New"}) {
    for (const auto& sign : signs) {
      canvas.Clear();
      canvas.font.name = face;
      // Height 10 and the table's width; the stroke is logged before the text.
      sign.draw(engine, 100, 200, 10, sign.w);
      EXPECT_EQ(canvas.Log(), Expand(Concat(Runs(sign.stroke), {testing::TextLine(sign.textX, 200, sign.text, "Symbol",
                                                                                     18, "123456", "brush=FFFFFF")}),
                                     kPen))
          << sign.text << " " << face;
      // Whatever face the canvas started in, drawing leaves it at Courier New.
      EXPECT_EQ(canvas.font.name, "Courier New") << sign.text << " " << face;
    }
  }
}

// The placeholder sign has no glyph in our symbol font: an outlined box in the font colour takes its
// place, and the pen is left as it was.
TEST_F(GlyphTest, PlaceholderSignIsAnOutlinedBoxInTheFontColour) {
  // The pen and font colours differ, so the log shows which colour the box is drawn in and the end
  // state shows that the pen was put back.
  canvas.pen.color = 0xFF0000;
  canvas.pen.width = 3;
  canvas.font.color = 0x008000;
  for (int height : {18, 16}) {
    canvas.Clear();
    canvas.font.height = height;
    WriteSymbolChar(engine, 101, 200, 0x7F);
    const std::vector<std::string>& log = canvas.Log();
    // Asserted so that the indexing below stays in range: one move and four lines.
    ASSERT_EQ(log.size(), 5u);
    std::vector<int> xs, ys;
    for (std::size_t i = 0; i < log.size(); ++i) {
      std::istringstream in(log[i]);
      std::string op;
      int x, y;
      in >> op >> x >> y;
      EXPECT_EQ(op, i == 0 ? "MoveTo" : "LineTo");
      if (i > 0) {
        // Pen("008000") includes width 1, so each line is drawn in the font colour at width 1 even
        // though the canvas pen was set to width 3.
        EXPECT_NE(log[i].find(testing::Pen("008000")), std::string::npos) << log[i];
      }
      xs.push_back(x);
      ys.push_back(y);
    }
    // Closed, an outline and not a stroke, inside the character cell.
    EXPECT_EQ(xs.front(), xs.back());
    EXPECT_EQ(ys.front(), ys.back());
    // Points 0 and 2 are taken as opposite corners: the box must be more than 3 wide and more than
    // half the font height tall.
    EXPECT_GT(xs[2] - xs[0], 3);
    EXPECT_GT(ys[2] - ys[0], height / 2);
    EXPECT_GE(xs[0], 101);
    // The cell width scales with the font height: 18 gives 101 + 10, and 16 gives 101 + 160 / 18 =
    // 101 + 8.
    EXPECT_LE(xs[2], 101 + height * 10 / 18);
    EXPECT_GE(ys[0], 200);
    EXPECT_LE(ys[2], 200 + height);
  }
  // The pen colour and width come back as they were set before the loop.
  EXPECT_EQ(canvas.pen.color, 0xFF0000u);
  EXPECT_EQ(canvas.pen.width, 3);
  EXPECT_EQ(canvas.font.name, "Courier New");
}

// The size searches stop at the first size past which the text would no longer meet the bound, and
// say where the ink of the text in the size they leave begins.
struct SizeSearchCase {
  const char* name;
  const char* font;
  std::string text;
  int height;  // the font's, given as minus its em
  // The ink-height limit for FitToHeight; GrowToHeight aims at three times it, and CondenseToRoom
  // does not use it.
  int32_t bound;
};

// Heights are negative, so a larger em is a more negative height: -40 is a larger font than -12.
const SizeSearchCase kSizeSearches[] = {
    {"integral", gfx::kSignFontName, "\xF2", -40, 23}, {"sum", gfx::kSignFontName, "\xE5", -36, 17},
    {"product", "Symbol", "\xD5", -30, 11},             {"word", "Courier New", "Wg", -24, 9},
    {"tall bound", "Courier New", "k", -20, 15},        {"small integral", gfx::kSignFontName, "\xF2", -12, 5},
};

// Only the face and height are set; the width keeps gfx::Font's default.
gfx::Font SearchFont(const SizeSearchCase& c) {
  gfx::Font font;
  font.name = c.font;
  font.height = c.height;
  return font;
}

TEST(SizeSearches, FitToHeightLeavesTheLargestEmBelowTheNaturalOneThatFits) {
  gfx::FontCache fonts;
  for (const SizeSearchCase& c : kSizeSearches) {
    gfx::Font font = SearchFont(c);
    const gfx::Rect natural = fonts.TextInk(font, c.text);
    // FitToHeight changes font in place and returns the ink top at the size it leaves, which the
    // next measurement checks.
    const int32_t top = FitToHeight(fonts, font, c.text, c.bound);
    const gfx::Rect ink = fonts.TextInk(font, c.text);
    EXPECT_EQ(top, ink.top) << c.name;
    EXPECT_LE(ink.bottom - ink.top, c.bound) << c.name;
    // Text already within the bound keeps its height; otherwise the height rises toward zero,
    // which means a smaller em.
    if (natural.bottom - natural.top <= c.bound) {
      EXPECT_EQ(font.height, c.height) << c.name;  // fits as it is
    } else {
      EXPECT_GT(font.height, c.height) << c.name;  // scaled down
    }
    // This is one pixel larger em than the result. Unless it reaches the natural size, it must
    // overflow the bound, so the result is the largest em that fits.
    gfx::Font larger = font;
    larger.height = font.height - 1;
    if (larger.height > c.height) {
      const gfx::Rect largerInk = fonts.TextInk(larger, c.text);
      EXPECT_GT(largerInk.bottom - largerInk.top, c.bound) << c.name;
    }
  }
}

TEST(SizeSearches, GrowToHeightLeavesTheSmallestEmAboveTheNaturalOneThatIsTallEnough) {
  gfx::FontCache fonts;
  for (const SizeSearchCase& c : kSizeSearches) {
    gfx::Font font = SearchFont(c);
    // Three times the bound: for the integral, 3 * 23 = 69 pixels of ink.
    const int32_t wanted = 3 * c.bound;
    const int32_t top = GrowToHeight(fonts, font, c.text, wanted);
    const gfx::Rect ink = fonts.TextInk(font, c.text);
    EXPECT_EQ(top, ink.top) << c.name;
    // Grown means more negative than the start, and never past twice it: from -40 the height goes
    // no lower than -80.
    EXPECT_LT(font.height, c.height) << c.name;  // grown
    EXPECT_GE(font.height, 2 * c.height) << c.name;  // at most twice the em
    // The ink must reach the wanted height only when the search stopped short of that cap.
    if (font.height > 2 * c.height) {
      EXPECT_GE(ink.bottom - ink.top, wanted) << c.name;
    }
    // This is one pixel smaller em than the result. If it is still larger than the natural em, it
    // must fall short, so the result is the smallest em that is tall enough.
    gfx::Font smaller = font;
    smaller.height = font.height + 1;
    if (smaller.height < c.height) {
      const gfx::Rect smallerInk = fonts.TextInk(smaller, c.text);
      EXPECT_LT(smallerInk.bottom - smallerInk.top, wanted) << c.name;
    }
  }
}

TEST(SizeSearches, CondenseToRoomLeavesTheWidestEmThatEndsTheInkWithinTheRoom) {
  gfx::FontCache fonts;
  for (const SizeSearchCase& c : kSizeSearches) {
    gfx::Font font = SearchFont(c);
    // The ppem of the uncondensed font: the search must leave a width below it.
    const int32_t em = fonts.MetricsOf(font).ppem;
    // Two thirds of the natural ink's right edge, truncated: a right edge of 31 gives 62 / 3 = 20.
    const int32_t room = fonts.TextInk(font, c.text).right * 2 / 3;
    CondenseToRoom(fonts, font, c.text, room);
    // A positive width shows that the search set a condensed width; ASSERT stops the case before
    // the wider-by-one probe.
    ASSERT_GT(font.width, 0) << c.name;
    EXPECT_LT(font.width, em) << c.name;
    EXPECT_LE(fonts.TextInk(font, c.text).right, room) << c.name;
    gfx::Font wider = font;
    // One unit wider, if still below the em, must push the ink past room, so the result is the
    // widest width that fits.
    wider.width = font.width + 1;
    if (wider.width < em) {
      EXPECT_GT(fonts.TextInk(wider, c.text).right, room) << c.name;
    }
  }
}

}  // namespace
}  // namespace orbalin
