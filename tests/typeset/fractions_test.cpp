#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "tests/typeset/construct_cases.h"
#include "tests/typeset/wide_drawing_fixture.h"

namespace orbalin {
namespace {

using Fractions = WideDrawing;

TEST_F(Fractions, BuiltUpFractions) {
  const ConstructCase cases[] = {
      {"a,b,/,", {}, {{"a", 0, 0, 10, 10}, {"b", 0, 21, 10, 10}, {"/", 0, 11, 9, 10}}, {},
       {12, 31, 10, "/"}, Metrics(), 3},
      // The narrower part is centred under or over the wider one.
      {"abc,b,/,", {}, {{"abc", 0, 0, 30, 10}, {"b", 10, 21, 10, 10}, {"/", 0, 11, 29, 10}}, {},
       {32, 31, 10, "/"}, Metrics(),
       3},
      {"a,bcd,/,", {}, {{"a", 10, 0, 10, 10}, {"bcd", 0, 21, 30, 10}, {"/", 0, 11, 29, 10}}, {},
       {32, 31, 10, "/"}, Metrics(),
       3},
      // A fraction over a fraction: the inner one is the numerator, the bar hangs below its height. The
      // operands take columns 0 to 10 (c centred at 1), the inner bar 1 to 9: the main bar reaches 3
      // beyond it on the left, so 2 beyond the operands on either side, from column 1 once the operands
      // move right by 3: 15 columns.
      {"a,b,/,c,/,", {},
       {{"a", 3, 0, 10, 10}, {"b", 3, 21, 10, 10}, {"/", 3, 11, 9, 10}, {"c", 4, 42, 10, 10}, {"/", 0, 32, 15, 10}},
       {}, {18, 52, 31, "/"}, Metrics(), 5},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
  TypesetFormula(engine, "a,b,/,");
  EXPECT_EQ(BreakMarks(engine), "nny");
}

// The columns a bar item inks, as the painter draws it: from a column into its box to its width.
struct BarColumns {
  int left, right;
};
BarColumns ColumnsOf(const LayoutItem& bar) {
  const int width = bar.Reduced ? kReducedTenths * bar.Width / 10 : bar.Width;
  return {bar.X + kFractionBarIndent, bar.X + width};
}

// A fraction of fractions is told from its parts: its bar reaches at least 3 pixels beyond every bar
// within it on both sides, and stands centred over what it divides (as far beyond the leftmost column
// of its operands as beyond the rightmost, within a pixel). The main bar is the last token's.
TEST_F(Fractions, MainBarReachesBeyondTheBarsWithinIt) {
  const char* const inputs[] = {
      "a,b,/,",
      "a,b,/,c,/,",
      "a,b,c,/,/,",
      "a,b,/,c,d,/,/,",
      "a,b,/,c,d,/,/,e,f,/,g,h,/,/,/,",
      "1,1,1,x,/,+,/,",
      "abcd,b,/,c,/,",
      "a,b,/,cdefg,/,",
      "a,b,/,c,/,d,/,",
  };
  for (const char* input : inputs) {
    TypesetFormula(engine, input);
    const BarColumns main = ColumnsOf(Item(engine, engine.Typesetting.TokenCount));
    int left = main.right, right = main.left;
    for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
      const LayoutItem& item = Item(engine, k);
      if (k == engine.Typesetting.TokenCount || item.Owner != engine.Typesetting.OperandA) continue;
      const int drawnWidth = item.Reduced ? kReducedTenths * item.Width / 10 : item.Width;
      if (item.Text == "/") {
        const BarColumns inner = ColumnsOf(item);
        EXPECT_LE(main.left, inner.left - 3) << input << " bar " << k;
        EXPECT_GE(main.right, inner.right + 3) << input << " bar " << k;
        left = std::min(left, inner.left);
        right = std::max(right, inner.right);
      } else {
        left = std::min(left, item.X);
        right = std::max(right, item.X + drawnWidth - 1);
      }
    }
    EXPECT_NEAR(left - main.left, main.right - right, 1) << input;
  }
}

TEST_F(Fractions, TooWideFractionGoesInline) {
  struct WidthCase {
    int breakWidth;
    std::vector<DrawnItem> drawn;
    RootBox root;
  };
  const WidthCase cases[] = {
      {29, {{"abc", 0, 0, 30, 10}, {"b", 40, 0, 10, 10}, {"/.", 30, 1, 10, 10}}, {50, 10, 0, "*"}},
      {30, {{"abc", 0, 0, 30, 10}, {"b", 10, 21, 10, 10}, {"/", 0, 11, 29, 10}}, {32, 31, 10, "/"}},
  };
  for (const WidthCase& c : cases) {
    engine.Document.BreakWidth = c.breakWidth;
    TypesetFormula(engine, "abc,b,/,");
    EXPECT_EQ(Drawn(engine), c.drawn) << c.breakWidth;
    EXPECT_EQ(Root(engine), c.root) << c.breakWidth;
  }
}

TEST_F(Fractions, MissingOperandsStillGiveOneBox) {
  for (const char* input : {"x,/,", "x,root(),y,/,"}) {
    ExpectOneBox(engine, input);
  }
}

}  // namespace
}  // namespace orbalin
