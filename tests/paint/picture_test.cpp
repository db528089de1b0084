// Whole pictures: the painter's lines on a real work strip, pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/paint/painter.h"
#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "engine/state/typeset_state.h"
#include "platform/graphics/bitmap.h"

namespace orbalin {
namespace {

using Pixels = std::set<std::pair<int, int>>;

void AddOutline(Pixels& pixels, int left, int top, int right, int bottom) {
  for (int x = left; x <= right; ++x) pixels.insert({x, top}), pixels.insert({x, bottom});
  for (int y = top; y <= bottom; ++y) pixels.insert({left, y}), pixels.insert({right, y});
}

// The first and last columns from Left up to Right (excluded) that hold ink, and the row holding the
// most ink there; Last is below First when none does.
struct InkColumns {
  int first = 1000, last = -1, fullestRow = -1;
};

InkColumns InkIn(orbalin::Engine& engine, int left, int right) {
  const gfx::Bitmap& strip = *engine.Painting.OffscreenBitmap;
  InkColumns ink;
  int fullest = 0;
  for (int y = 0; y < strip.Height(); ++y) {
    int inRow = 0;
    for (int x = left; x < right; ++x) {
      if ((strip.Pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
      ink.first = std::min(ink.first, x);
      ink.last = std::max(ink.last, x);
      ++inRow;
    }
    if (inRow > fullest) fullest = inRow, ink.fullestRow = y;
  }
  return ink;
}

class PictureTest : public ::testing::Test {
 protected:
  orbalin::Engine engine;  // the test's own
  void SetUp() override {
    StartStandaloneRun(engine, 200, 140);  // white: the default brush
    engine.Typesetting.OperandA = 1;
    engine.Painting.ForeColor = 0x000000;
    engine.Painting.BackColor = 0xFFFFFF;
  }
  void TearDown() override { ReleaseRender(engine); }
  // Starts a new picture: no items, the whole strip white.
  void Restart() {
    count = 0;
    gfx::Canvas& canvas = engine.Painting.OffscreenBitmap->GetCanvas();
    canvas.brush = {0xFFFFFF, gfx::BrushStyle::Solid};
    canvas.FillRect({0, 0, engine.Painting.OffscreenBitmap->Width(), engine.Painting.OffscreenBitmap->Height()});
  }
  // Paints the plus sign and, three units to its right, Sign, both one unit square, and returns the ink
  // of each.
  std::pair<InkColumns, InkColumns> PaintBesideThePlus(const char* sign, uint8_t reduced) {
    Restart();
    Add("+", 0, 10, 10, reduced, 1);
    Add(sign, 30, 10, 10, reduced, 1);
    PaintFormula(engine, count, 10, 10);
    return {InkIn(engine, 10, 20), InkIn(engine, 40, 50)};
  }
  void Add(const char* text, int32_t x, uint16_t h, uint16_t w, uint8_t reduced, uint16_t owner) {
    LayoutItem& item = engine.Typesetting.LayoutItems.At(1, ++count);
    item.Text = text;
    item.X = x;
    item.Height = h;
    item.Width = w;
    item.Reduced = reduced;
    item.Owner = owner;
  }
  uint16_t count = 0;
};

// Placeholders at both sizes are green outlines (the full-size sign has no glyph in our symbol
// font), the fraction bar is a black line as wide as its item from the item's second column, and the
// item of another box leaves no trace.
TEST_F(PictureTest, PlaceholdersAndFractionBar) {
  Add("\x01", 0, 10, 10, 0, 1);
  Add("/", 20, 10, 20, 0, 1);
  Add("\x01", 50, 10, 10, 1, 1);
  Add("x", 70, 10, 10, 0, 2);
  PaintFormula(engine, count, 10, 10);

  Pixels green, black;
  AddOutline(green, 12, 13, 19, 23);  // one character cell at (11, 10), font cell 18
  AddOutline(green, 62, 15, 67, 21);  // the reduced box: 9 x 9 at (60, 10)
  for (int x = 31; x <= 50; ++x) black.insert({x, 19});

  const gfx::Bitmap& strip = *engine.Painting.OffscreenBitmap;
  for (int y = 0; y < strip.Height(); ++y) {
    for (int x = 0; x < strip.Width(); ++x) {
      const gfx::Color expected =
          green.count({x, y}) ? 0x008000 : black.count({x, y}) ? 0x000000 : 0xFFFFFF;
      ASSERT_EQ(strip.Pixel(x, y) & 0xFFFFFF, expected) << "at " << x << "," << y;
    }
  }
}

// Tall parentheses bulge outwards: the left one's ink reaches furthest left half-way down and its
// ends turn right, the right one mirrors it; nothing is drawn beyond their columns, or beyond the rows
// of the lines they enclose (the ink of a line runs from a row under its top to six rows under its box).
TEST_F(PictureTest, TallParenthesesBulgeOutwards) {
  Add("(", 0, 40, 10, 0, 1);
  Add(")", 20, 40, 10, 0, 1);
  PaintFormula(engine, count, 10, 10);

  const gfx::Bitmap& strip = *engine.Painting.OffscreenBitmap;
  const auto inkRange = [&strip](int y, int fromX, int toX, int& first, int& last) {
    first = 1000;
    last = -1;
    for (int x = fromX; x <= toX; ++x) {
      if ((strip.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  };
  for (int y = 0; y < strip.Height(); ++y) {
    for (int x = 0; x < strip.Width(); ++x) {
      const bool inBoxes = y >= 11 && y <= 56 && ((x >= 12 && x <= 18) || (x >= 31 && x <= 37));
      if (!inBoxes) {
        ASSERT_EQ(strip.Pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << "at " << x << "," << y;
      }
    }
  }
  int leftMiddle, unused, leftEnd, rightMiddle, rightEnd;
  inkRange(35, 0, 25, leftMiddle, unused);
  inkRange(17, 0, 25, leftEnd, unused);
  EXPECT_LE(leftMiddle, 14);
  EXPECT_GE(leftEnd, 15);
  inkRange(34, 26, 59, unused, rightMiddle);
  inkRange(16, 26, 59, unused, rightEnd);
  EXPECT_GE(rightMiddle, 35);
  EXPECT_LE(rightEnd, 34);
  EXPECT_GE(rightEnd, 0);
}

}  // namespace
}  // namespace orbalin

namespace orbalin {
namespace {

// The minus sign is drawn at the height of the plus sign's bar, the row where the plus has most ink,
// at full and at reduced size.
TEST_F(PictureTest, MinusStandsAtThePlusSignsBar) {
  for (uint8_t reduced : {0, 1}) {
    const auto [plus, minus] = PaintBesideThePlus("-", reduced);
    ASSERT_GE(plus.last, plus.first);
    EXPECT_EQ(minus.fullestRow, plus.fullestRow) << int{reduced};
  }
}

// A sign set before a built-up fraction (the sum's join puts the fraction one character unit after the
// sign's place) and one set after it (at the fraction's width, its bar's item two pixels narrower
// than that) stand at least two blank columns clear of the bar.
TEST_F(PictureTest, SignsStandTwoBlankColumnsClearOfAFractionBar) {
  for (const char* sign : {"+", "-"}) {
    Restart();
    Add(sign, 0, 10, 10, 0, 1);
    Add("/", 10, 10, 9, 0, 1);    // a fraction 12 wide at 10
    Add(sign, 22, 10, 10, 0, 1);  // the next sign at its right edge
    PaintFormula(engine, count, 10, 10);
    const InkColumns before = InkIn(engine, 10, 20);
    const InkColumns bar = InkIn(engine, 20, 32);
    const InkColumns after = InkIn(engine, 32, 42);
    EXPECT_GE(bar.first - before.last - 1, 2) << sign;
    EXPECT_GE(after.first - bar.last - 1, 2) << sign;
  }
}

}  // namespace
}  // namespace orbalin

namespace orbalin {
namespace {

// The plus-minus is the plus sign with a bar under it, both as dark as the minus sign, at full and at
// reduced size: its plus's bar stands on the plus sign's row, a solid bar of the plus sign's width stands
// below it, and its ink ends a blank column inside its box, so that a radical right after it (whose hook
// reaches a column back into the box before it) stays clear of it.
TEST_F(PictureTest, PlusMinusIsThePlusSignOverASolidBar) {
  for (uint8_t reduced : {0, 1}) {
    const gfx::Bitmap& strip = *engine.Painting.OffscreenBitmap;
    const auto [plus, plusMinus] = PaintBesideThePlus("+-", reduced);
    ASSERT_GE(plus.last, plus.first);
    const auto solidRuns = [&strip](int y) {  // pixels as dark as a hinted stroke
      int dark = 0;
      for (int x = 40; x < 50; ++x) dark += (strip.Pixel(x, y) & 0xFF) < 0x40;
      return dark;
    };
    std::vector<int> solidRows;
    for (int y = 0; y < strip.Height(); ++y) {
      if (solidRuns(y) >= plus.last - plus.first - 1) solidRows.push_back(y);
    }
    ASSERT_EQ(solidRows.size(), 2u) << int{reduced};
    EXPECT_EQ(solidRows[0], plus.fullestRow) << int{reduced};
    EXPECT_GT(solidRows[1], solidRows[0] + 1) << int{reduced};
    EXPECT_LE(plusMinus.last, 40 + (reduced ? 9 : 10) - 2) << int{reduced};
  }
}

}  // namespace
}  // namespace orbalin

namespace orbalin {
namespace {

// A delimiter drawn beside a box of lines spans the ink of those lines: from where the ink of its first
// line begins (the top of tall letters and one-line brackets) to where the ink of its last line ends
// (the foot of descenders), or a row further, for every kind and every height. Those rows are measured
// on the letters and brackets themselves, written at the box's first and last lines. A bracket of one
// line written as a character reaches over the letters at least.
TEST_F(PictureTest, DelimitersSpanTheInkOfTheLinesTheyEnclose) {
  const char* const codes[] = {"(", ")", "[", "]", "{", "}", "|m", "||", "l_flo", "r_flo", "l_cei", "r_cei",
                               "[d", "]d", "[u", "]u"};
  const std::vector<std::string> characters = {"(", ")", "[", "]", "{", "}", "l_flo", "r_flo", "l_cei", "r_cei"};
  const char kLetters[] = "bdfhklgjpqy";
  const char kLineInk[] = "bdfhklgjpqy([{|";
  struct Painted {
    const char* text;
    int height;
    int top;
  };
  const gfx::Bitmap& strip = *engine.Painting.OffscreenBitmap;
  // The first and last rows holding ink once the texts are painted on a cleared strip.
  const auto inkRows = [this, &strip](std::initializer_list<Painted> texts) {
    Restart();
    for (const Painted& p : texts) {
      count = 0;
      Add(p.text, 20, static_cast<uint16_t>(p.height), 10, 0, 1);
      PaintFormula(engine, count, 0, p.top);
    }
    std::pair<int, int> rows{1000, -1};
    for (int y = 0; y < strip.Height(); ++y)
      for (int x = 0; x < strip.Width(); ++x)
        if ((strip.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) rows = {std::min(rows.first, y), std::max(rows.second, y)};
    return rows;
  };
  for (const int height : {10, 17, 21, 31, 45, 100}) {
    const auto letters = inkRows({{kLetters, 10, 0}, {kLetters, 10, height - 10}});
    const auto lines = inkRows({{kLineInk, 10, 0}, {kLineInk, 10, height - 10}});
    for (const char* code : codes) {
      const auto drawn = inkRows({{code, height, 0}});
      EXPECT_LE(drawn.first, letters.first) << code << " " << height;
      EXPECT_GE(drawn.second, letters.second) << code << " " << height;
      if (height <= 10 && std::find(characters.begin(), characters.end(), code) != characters.end()) continue;
      EXPECT_GE(drawn.first, lines.first - 1) << code << " " << height;
      EXPECT_LE(drawn.first, lines.first) << code << " " << height;
      EXPECT_GE(drawn.second, lines.second) << code << " " << height;
      EXPECT_LE(drawn.second, lines.second + 1) << code << " " << height;
    }
  }
}

}  // namespace
}  // namespace orbalin
