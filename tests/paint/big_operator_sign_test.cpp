// The integral, summation and product signs as a reader sees them: typeset with their limits and
// body, then painted on a real work strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/paint/painter.h"
#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "engine/state/typeset_state.h"
#include "engine/state/vocabulary.h"
#include "engine/typeset/typesetter.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/fonts.h"

namespace orbalin {
namespace {

constexpr int kStripWidth = 240;
constexpr int kStripHeight = 120;
constexpr int kLeft = 20;
constexpr int kTop = 20;

// Pixels that hold ink, row by row.
using Mask = std::vector<std::vector<bool>>;

class BigOperatorSignTest : public ::testing::Test {
 protected:
  orbalin::Engine engine;  // the test's own
  void SetUp() override {
    StartStandaloneRun(engine, kStripWidth, kStripHeight);
    engine.Document.DocWidth = 800;
    engine.Document.BreakWidth = 800;
    engine.Painting.ForeColor = 0x000000;
    engine.Painting.BackColor = 0xFFFFFF;
  }
  void TearDown() override { ReleaseRender(engine); }

  // Typesets Formula (a postfix string) and paints the items of its drawing that Keep accepts (by item
  // index) on a white strip.
  gfx::Bitmap& PaintOnly(const std::string& formula, const std::function<bool(int)>& keep) {
    gfx::Bitmap& strip = *engine.Painting.OffscreenBitmap;
    strip.Fill(0, 0, kStripWidth, kStripHeight, 0xFFFFFF);
    TypesetFormula(engine, formula);
    for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
      LayoutItem& item = engine.Typesetting.LayoutItems.At(1, k);
      if (item.Owner == engine.Typesetting.OperandA && !keep(k)) item.Owner = 0;
    }
    PaintFormula(engine, engine.Typesetting.ItemCount, kLeft, kTop);
    return strip;
  }
  // The same, returning the ink and the darkest grey.
  Mask PaintItems(const std::string& formula, const std::function<bool(int)>& keep, int& darkest) {
    const gfx::Bitmap& strip = PaintOnly(formula, keep);
    Mask ink(kStripHeight, std::vector<bool>(kStripWidth, false));
    darkest = 255;
    for (int y = 0; y < kStripHeight; ++y) {
      for (int x = 0; x < kStripWidth; ++x) {
        const int grey = static_cast<int>(strip.Pixel(x, y) & 0xFF);
        ink[y][x] = grey < 255;
        darkest = std::min(darkest, grey);
      }
    }
    return ink;
  }
  // The same, returning the rows that hold ink; only the columns of the formula's box and a margin
  // either side are looked at.
  std::vector<int> PaintRows(const std::string& formula, const std::function<bool(int)>& keep) {
    const gfx::Bitmap& strip = PaintOnly(formula, keep);
    const int right = std::min(kStripWidth, kLeft + engine.Typesetting.FormulaNodes.At(1, 1).Width + kLeft);
    std::vector<int> rows;
    for (int y = 0; y < kStripHeight; ++y) {
      for (int x = 0; x < right; ++x) {
        if ((strip.Pixel(x, y) & 0xFF) == 0xFF) continue;
        rows.push_back(y);
        break;
      }
    }
    return rows;
  }
  // Formula's last token is the big operator: its sign alone, or everything but the sign.
  Mask Paint(const std::string& formula, bool signOnly, int& darkest) {
    const int sign = static_cast<int>(std::count(formula.begin(), formula.end(), ','));
    return PaintItems(formula, [&](int k) { return (k == sign) == signOnly; }, darkest);
  }
};

// The rows a mask's ink spans, bottom excluded, and its leftmost column; an empty mask spans none.
struct InkBox {
  int top = kStripHeight;
  int bottom = 0;
  int left = kStripWidth;
  int Height() const { return bottom - top; }
};

InkBox InkOf(const Mask& mask) {
  InkBox box;
  for (int y = 0; y < kStripHeight; ++y) {
    for (int x = 0; x < kStripWidth; ++x) {
      if (!mask[y][x]) continue;
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y + 1);
      box.left = std::min(box.left, x);
    }
  }
  return box;
}

// Every sign is drawn as dark as text, tall enough to read (at least its size in pixels), and no ink of
// the limits or the body lies on or next to it.
TEST_F(BigOperatorSignTest, SignsAreDarkReadableAndTouchNothing) {
  const struct {
    const char* formula;
    int size;  // the sign's size as the typesetter gives it
  } cases[] = {
      {"x,Int(),", 10},
      {"x,Sum(),", 10},
      {"f,dx,*,dy,*,Int(),", 10},
      {"f,dx,*,dy,*,Int(),Int(),", 10},
      {"k,Pro(),", 10},
      {"1,k,2,^,/,Sum(),", 16},
      {"1,k,2,^,/,Pro(),", 16},
      {"1,x,/,dx,*,Int(),", 16},
      {"1,1,1,k,/,+,/,Sum(),", 20},
      {"1,1,1,k,/,+,/,Int(),", 20},
      {"x,i,Sum(1;2),", 10},
      {"x,a,b,Int(1;3),", 10},
      {"x,0,1,Int(1;3),", 10},
      {"x,i,n,Sum(1;3),", 10},
      {"x,k,1,=,n,Sum(1;3),", 10},
      {"x,k,1,=,n,Pro(1;3),", 10},
      {"1,k,2,^,/,k,1,=,oo,Sum(1;3),", 16},
      {"1,k,2,^,/,k,1,=,oo,Int(1;3),", 16},
      {"1,k,2,^,/,k,1,=,oo,Pro(1;3),", 16},
      {"a,b,/,c,/,0,1,Int(1;3),", 20},
      {"a,b,/,c,/,k,1,=,n,Sum(1;3),", 20},
  };
  for (const auto& c : cases) {
    int darkest = 0, othersDarkest = 0;
    const Mask sign = Paint(c.formula, true, darkest);
    const Mask others = Paint(c.formula, false, othersDarkest);
    EXPECT_EQ(darkest, othersDarkest) << c.formula;
    int top = kStripHeight, bottom = -1;
    for (int y = 0; y < kStripHeight; ++y) {
      for (int x = 0; x < kStripWidth; ++x) {
        if (!sign[y][x]) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int ny = y + dy, nx = x + dx;
            if (ny < 0 || nx < 0 || ny >= kStripHeight || nx >= kStripWidth) continue;
            EXPECT_FALSE(others[ny][nx]) << c.formula << " sign at " << x << "," << y << " touches " << nx << ","
                                         << ny;
          }
        }
      }
    }
    EXPECT_GE(bottom - top + 1, c.size) << c.formula;
  }
}

// A sign without limits has nothing over or under it: it stands as tall as the body's line of text,
// from above its tall letters down to the foot of its descenders, as a reader expects an integral,
// sum or product sign beside a line of text to stand; yet within the formula's box at its top and
// left, where other lines and runs may stand.
TEST_F(BigOperatorSignTest, SignsWithoutLimitsSpanTheLineOfTheirBody) {
  gfx::Font text;
  text.name = "Courier New";
  text.height = kFontHeightTenthsPerLine * engine.Document.LineUnit / 10;
  // Every body below begins its ink with a tall letter, so the top of the body's ink tells where its
  // line of text stands.
  const int tallTop = gfx::TextInk(text, "dfk").top;
  const int descenderFoot = gfx::TextInk(text, "y").bottom;
  for (const char* formula : {"x,dx,*,Int(),", "f,dx,*,dy,*,Int(),", "k,Sum(),", "k,Pro(),"}) {
    int darkest = 0;
    const InkBox sign = InkOf(Paint(formula, true, darkest));
    const InkBox body = InkOf(Paint(formula, false, darkest));
    const int lineTop = body.top - tallTop;
    EXPECT_LT(sign.top, body.top) << formula;
    EXPECT_GE(sign.bottom, lineTop + descenderFoot) << formula;
    EXPECT_GE(sign.top, kTop) << formula;
    EXPECT_GE(sign.left, kLeft) << formula;
  }
}

// Every letter of the text font and of the symbol font, as a formula writes it: the Latin and Cyrillic
// letters (the Cyrillic keys of Greek letters drawn in the symbol font) and the Latin letters under the
// Greek font mark (the symbol font's letters), each a postfix operand.
std::vector<std::string> EveryLetter() {
  std::vector<std::string> letters;
  for (char c = 'a'; c <= 'z'; ++c) {
    for (const char letter : {c, static_cast<char>(c - 'a' + 'A')}) {
      letters.push_back(std::string(1, letter) + ",");
      letters.push_back(std::string(1, letter) + ",\\g,");
    }
  }
  for (int code = 0xC0; code <= 0xFF; ++code) letters.push_back(std::string(1, static_cast<char>(code)) + ",");
  letters.push_back("\xA8,");
  letters.push_back("\xB8,");
  return letters;
}

// Limits of signs, numbers and a fraction, as formulas write them most: infinity, a relation, an
// arrow, a negative number, a half.
std::vector<std::string> EveryLimit() {
  std::vector<std::string> limits = EveryLetter();
  for (const char* limit : {"oo,", "k,1,=,", "k,N,<:,", "x,0,->,", "a,b,<=,", "k,1,<>,", "a,b,~=,", "1,-.,", "n,2,/,"}) {
    limits.push_back(limit);
  }
  return limits;
}

// A limit never touches its sign, whatever letter it is: with every letter of both fonts, and the signs,
// numbers and fractions that limits hold most, as the upper and the lower limit, of every sign, with one
// limit or two, and in an exponent, no row holding ink of a limit lies within a row of the sign's ink.
// Nor does a limit float off: at full size at most three blank rows part them.
TEST_F(BigOperatorSignTest, LimitsNeverTouchTheirSignWhateverTheLetter) {
  const std::vector<std::string> signs = WordTokens({WordDrawing::BigOperator});
  ASSERT_FALSE(signs.empty());
  for (const std::string& letter : EveryLimit()) {
    for (const std::string& sign : signs) {
      const std::string limitsOf = letter + letter;
      const int letterTokens = static_cast<int>(std::count(letter.begin(), letter.end(), ','));
      const struct {
        std::string formula;
        int firstLimit, lastLimit, sign;  // token indices
        bool reduced;
      } forms[] = {
          {"x," + limitsOf + sign + "(1;3),", 2, 1 + 2 * letterTokens, 2 + 2 * letterTokens, false},
          {"x," + letter + sign + "(1;2),", 2, 1 + letterTokens, 2 + letterTokens, false},
          {"y,x," + limitsOf + sign + "(1;3),^,", 3, 2 + 2 * letterTokens, 3 + 2 * letterTokens, true},
      };
      for (const auto& form : forms) {
        const std::vector<int> signRows = PaintRows(form.formula, [&](int k) { return k == form.sign; });
        const std::vector<int> limitRows =
            PaintRows(form.formula, [&](int k) { return k >= form.firstLimit && k <= form.lastLimit; });
        ASSERT_FALSE(signRows.empty() || limitRows.empty()) << form.formula;
        const InkBox signInk{signRows.front(), signRows.back() + 1};
        int over = -1, under = kStripHeight;
        for (int row : limitRows) {
          EXPECT_TRUE(row < signInk.top - 1 || row > signInk.bottom) << form.formula << " limit row " << row
                                                                     << " by sign rows " << signInk.top << ".."
                                                                     << signInk.bottom - 1;
          if (row < signInk.top) over = std::max(over, row);
          if (row >= signInk.bottom) under = std::min(under, row);
        }
        if (form.reduced) continue;
        if (over >= 0) {
          EXPECT_LE(signInk.top - over - 1, 3) << form.formula;
        }
        if (under < kStripHeight) {
          EXPECT_LE(under - signInk.bottom, 3) << form.formula;
        }
      }
    }
  }
}

// Limits make room for the sign, never the sign for them: a sign with limits is drawn as tall as the
// same sign beside the same body without limits.
TEST_F(BigOperatorSignTest, SignsWithLimitsAreAsTallAsWithout) {
  const struct {
    const char* free;
    const char* limited;
  } cases[] = {
      {"x,Int(),", "x,0,1,Int(1;3),"},
      {"x,Sum(),", "x,k,1,=,n,Sum(1;3),"},
      {"x,Pro(),", "x,k,Pro(1;2),"},
      {"x,Int(),", "x,c,y,Int(1;3),"},
      {"1,k,2,^,/,Sum(),", "1,k,2,^,/,k,1,=,oo,Sum(1;3),"},
      {"a,b,/,c,/,Int(),", "a,b,/,c,/,0,1,Int(1;3),"},
  };
  for (const auto& c : cases) {
    int darkest = 0;
    const InkBox free = InkOf(Paint(c.free, true, darkest));
    const InkBox limited = InkOf(Paint(c.limited, true, darkest));
    EXPECT_EQ(limited.Height(), free.Height()) << c.limited;
  }
}

}  // namespace
}  // namespace orbalin
