// Whole renders looked at pixel by pixel: where signs and brackets put their ink beside what they go
// with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "platform/graphics/bitmap.h"
#include "tests/support/render_fixture.h"

namespace orbalin {
namespace {

// Rows and columns of ink, last ones included; empty when Last is below First.
struct Span {
  int First = 1 << 30;
  int Last = -1;
  bool Empty() const { return Last < First; }
  void Add(int at) {
    First = std::min(First, at);
    Last = std::max(Last, at);
  }
};

// An item of the drawn run, on the drawing.
struct Placed {
  std::string Text;
  int Left, Top, Right, Bottom;  // right and bottom excluded
};

class InkTest : public RenderFixture {
 protected:
  // Renders the formula alone and returns the items drawn, in index order.
  std::vector<Placed> RenderFormula(const std::string& formula) {
    keepRuns = true;
    engine.Document.RunRecords.clear();
    // A formula already in postfix form between "__" marks is drawn as it stands.
    const bool drawn = Render(formula.rfind("__", 0) == 0 ? formula : "$$" + formula + "$$");
    keepRuns = false;
    std::vector<Placed> items;
    EXPECT_TRUE(drawn) << formula << ": " << reason;
    if (!drawn || engine.Document.RunRecords.size() != 1) return items;
    const RunRecord& run = engine.Document.RunRecords.front();
    for (const LayoutItem& item : run.Items) {
      if (item.Owner != run.Owner) continue;
      const int left = run.X + item.X, top = run.Top + item.Y;
      items.push_back({item.Text.str(), left, top, left + item.Width, top + item.Height});
    }
    return items;
  }

  bool Inked(int x, int y) const {
    const gfx::Bitmap& drawing = *engine.Painting.OutputBitmap;
    if (x < 0 || y < 0 || x >= drawing.Width() || y >= drawing.Height()) return false;
    return (drawing.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  }

  // The columns from Left to Right (excluded) that hold ink in rows Top to Bottom (excluded).
  Span InkColumns(int left, int right, int top, int bottom) const {
    Span span;
    for (int x = left; x < right; ++x)
      for (int y = top; y < bottom; ++y)
        if (Inked(x, y)) span.Add(x);
    return span;
  }

  // The rows that hold ink in columns Left to Right (excluded), over the whole drawing.
  Span InkRows(int left, int right) const {
    Span span;
    for (int y = 0; y < engine.Painting.OutputBitmap->Height(); ++y)
      for (int x = left; x < right; ++x)
        if (Inked(x, y)) span.Add(y);
    return span;
  }
};

const Placed* Find(const std::vector<Placed>& items, const std::string& text) {
  for (const Placed& item : items)
    if (item.Text == text) return &item;
  return nullptr;
}

// The item that begins nearest after Sign's right edge.
const Placed* Next(const std::vector<Placed>& items, const Placed& sign) {
  const Placed* next = nullptr;
  for (const Placed& item : items)
    if (item.Left >= sign.Right && (next == nullptr || item.Left < next->Left)) next = &item;
  return next;
}

// Where a minus sign's bar lies, how far below its item's top, and the blank columns around it.
struct Bar {
  int Length = 0;
  int Drop = 0;
  int GapAfter = 0;   // blank columns up to the ink of the item after it
  int GapBefore = 0;  // blank columns back to the nearest ink before it, on the rows of its item
};

// The sign of one operand ("-.") in the first formula, and the sign of a negative number such as the
// algebra writes ("-1"), is the minus between two operands ("-") of the second, written with the same
// operand after it: as long, as far down its line, as close to its operand; and what precedes it stays a
// column clear.
TEST_F(InkTest, MinusOfOneOperandIsTheMinusBetweenTwo) {
  struct Case {
    const char* signed_;
    const char* sign;
    const char* between;
    bool somethingBefore;
  };
  const Case cases[] = {
      {"y=-1", "-.", "a-1", true},
      {"y=-x", "-.", "a-x", true},
      {"-x", "-.", "a-x", false},
      {"e^(-x)", "-.", "e^(a-x)", false},  // reduced, in an exponent
      {"a*(-b)", "-.", "a-b", true},       // in parentheses
      {"__y,-1,=,__", "-1", "a-1", true},  // a negative number
  };
  const auto measure = [this](const std::string& formula, const std::string& code) {
    Bar bar;
    const std::vector<Placed> items = RenderFormula(formula);
    const Placed* found = Find(items, code);
    EXPECT_NE(found, nullptr) << formula;
    if (found == nullptr) return bar;
    // A number's sign is its first character's cell, its operand the rest.
    const bool number = code.size() > 1 && code[0] == '-' && code != "-.";
    const int cell = engine.Document.CharUnit;
    const Placed signCell{code, found->Left, found->Top, found->Left + cell, found->Bottom};
    const Placed digits{code, found->Left + cell, found->Top, found->Right, found->Bottom};
    const Placed* sign = number ? &signCell : found;
    const Placed* next = number ? &digits : Next(items, *sign);
    EXPECT_NE(next, nullptr) << formula;
    const Span columns = InkColumns(sign->Left, sign->Right, sign->Top, sign->Bottom);
    const Span rows = InkRows(sign->Left, sign->Right);
    EXPECT_FALSE(columns.Empty()) << formula;
    EXPECT_EQ(rows.First, rows.Last) << formula << ": the bar is one row";
    bar.Length = columns.Last - columns.First + 1;
    bar.Drop = rows.First - sign->Top;
    if (next != nullptr) bar.GapAfter = InkColumns(next->Left, next->Right, 0, 1000).First - columns.Last - 1;
    const Span before = InkColumns(0, columns.First, sign->Top, sign->Bottom + 8);
    bar.GapBefore = before.Empty() ? 1000 : columns.First - before.Last - 1;
    return bar;
  };
  for (const Case& c : cases) {
    const Bar one = measure(c.signed_, c.sign);
    const Bar two = measure(c.between, "-");
    EXPECT_EQ(one.Length, two.Length) << c.signed_;
    EXPECT_EQ(one.Drop, two.Drop) << c.signed_;
    EXPECT_GE(one.GapAfter, 1) << c.signed_;
    EXPECT_LE(one.GapAfter, two.GapAfter) << c.signed_;
    if (c.somethingBefore) {
      EXPECT_GE(one.GapBefore, 1) << c.signed_;
    }
  }
}


// Every bracket is at least as tall as the ink it encloses, whatever the kind and whatever the content:
// letters with ascenders and descenders, fractions, powers, matrices, at full and reduced size. The ink
// between a bracket and its partner (or, for a bracket with no partner such as a system's brace,
// everything after it) lies within the rows of the bracket's own ink.
TEST_F(InkTest, EveryBracketIsAtLeastAsTallAsTheInkItEncloses) {
  const char* const formulas[] = {
      "(.by).",     "(.b/y).",      "a-(x^2-y)",    "f(b^2)",      "sin(b/y)",   "(b+y)^2",
      "(b/y)^2",    "(b,d;g,y)",    "Det(b,d;g,y)", "[.b/y].",     "[.b^2].",    "{.b/y}.",
      "{.by}.",     "abs(by)",      "abs(b/y)",     "abs(b^2)",    "nrm(by)",    "nrm(b/y)",
      "nrm(b,2)",   "flo(by)",      "flo(b/y)",     "cei(b/y)",    "[b/y]d",     "[b/y]u",
      "[b,y]",      "(b^2,y]",      "b>0&e y<1",    "e^(abs(b/y))", "e^((b+y)^2)", "dd(b+y,x)",
      "df(b/y+1,x)", "(b+y_1)^2",   "(b\\Nfly)",
  };
  static const std::vector<std::string> kOpeners = {"(", "[", "{", "|m", "||", "l_flo", "l_cei", "[d", "[u"};
  static const std::vector<std::string> kClosers = {")", "]", "}", "|m", "||", "r_flo", "r_cei", "]d", "]u"};
  const auto isOne = [](const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
  };
  for (const char* formula : formulas) {
    const std::vector<Placed> items = RenderFormula(formula);
    int right = 0;
    for (const Placed& item : items) right = std::max(right, item.Right);
    std::vector<bool> used(items.size(), false);
    int brackets = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Placed& open = items[i];
      if (used[i] || !isOne(kOpeners, open.Text)) continue;
      // Its partner: the nearest closer after it on the same rows.
      std::size_t partner = items.size();
      for (std::size_t j = 0; j < items.size(); ++j) {
        const Placed& close = items[j];
        if (j == i || used[j] || !isOne(kClosers, close.Text) || close.Left < open.Right) continue;
        if (close.Top != open.Top || close.Bottom != open.Bottom) continue;
        if (partner == items.size() || close.Left < items[partner].Left) partner = j;
      }
      used[i] = true;
      const int contentRight = partner < items.size() ? items[partner].Left : right;
      const Span content = InkRows(open.Right, contentRight);
      if (content.Empty()) continue;
      std::vector<const Placed*> sides = {&open};
      if (partner < items.size()) {
        used[partner] = true;
        sides.push_back(&items[partner]);
      }
      for (const Placed* side : sides) {
        ++brackets;
        const Span ink = InkRows(side->Left, side->Right);
        EXPECT_LE(ink.First, content.First) << formula << " " << side->Text << " at " << side->Left;
        EXPECT_GE(ink.Last, content.Last) << formula << " " << side->Text << " at " << side->Left;
      }
    }
    EXPECT_GE(brackets, 1) << formula;
  }
}

}  // namespace
}  // namespace orbalin
