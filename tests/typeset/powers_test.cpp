#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/state/document_state.h"
#include "tests/typeset/construct_cases.h"
#include "tests/typeset/wide_drawing_fixture.h"

namespace orbalin {
namespace {

using Powers = WideDrawing;

TEST_F(Powers, ByKindOfBase) {
  const int log = MeasureText(engine, "log") + 2;
  const int sin = MeasureText(engine, "sin");
  const ConstructCase cases[] = {
      {"x,2,^,", {}, {{"x", 0, 7, 10, 10}, {"2", 10, 0, 10, 10}}, {"2"}, {20, 17, 7, "^"}, Metrics{10}, 3},
      // A sum is bracketed; the exponent stands one pixel after the closing parenthesis.
      {"a,b,+,2,^,", {},
       {{"a", 10, 7, 10, 10},
        {"b", 30, 7, 10, 10},
        {"+", 20, 7, 10, 10},
        {"2", 51, 0, 10, 10},
        {"(", 0, 7, 10, 10},
        {")", 40, 7, 10, 10}},
       {"2"}, {61, 17, 7, "^"}, Metrics{10}, 7},
      // A power of a power brackets the inner one, from its top, and keeps both exponent widths, the
      // outer first.
      {"x,y,^,z,^,", {},
       {{"x", 10, 14, 10, 10}, {"y", 20, 7, 10, 10}, {"z", 41, 0, 10, 10}, {"(", 0, 7, 10, 17}, {")", 30, 7, 10, 17}},
       {"y", "z"}, {51, 24, 14, "^"}, Metrics{10, 10}, 7},
      // A built-up fraction is bracketed like a sum, so that the exponent, after the closing parenthesis,
      // raises the whole quotient and not its numerator. Being tall (31 > 2 lines), it is lowered by a
      // whole line less the exponent's height: not at all.
      {"a,b,/,2,^,", {},
       {{"a", 10, 0, 10, 10},
        {"b", 10, 21, 10, 10},
        {"/", 10, 11, 9, 10},
        {"2", 33, 0, 10, 10},
        {"(", 0, 0, 10, 31},
        {")", 22, 0, 10, 31}},
       {"2"}, {43, 31, 10, "^"}, Metrics{10}, 7},
      // The same with a sum over the bar and an exponent that is a name.
      {"a,b,+,c,/,n,^,", {},
       {{"a", 10, 0, 10, 10},
        {"b", 30, 0, 10, 10},
        {"+", 20, 0, 10, 10},
        {"c", 20, 21, 10, 10},
        {"/", 10, 11, 29, 10},
        {"n", 53, 0, 10, 10},
        {"(", 0, 0, 10, 31},
        {")", 42, 0, 10, 31}},
       {"n"}, {63, 31, 10, "^"}, Metrics{10}, 9},
      // sin(x) squared: the exponent right after the name, the argument moved on by its width.
      {"x,sin(),2,^,", {},
       {{"x", sin + 20, 7, 10, 10}, {"2", sin + 2, 0, 10, 10}, {"(", sin + 10, 7, 10, 10}, {")", sin + 30, 7, 10, 10},
        {"sin", 0, 7, sin, 10}},
       {"2"}, {sin + 40, 17, 7, "^"}, Metrics{10}, 7},
      // A function box whose main line is far down: the exponent is raised to it, the name stays.
      {"sin,2,^,", ShapeNode(1, 30, 30, 20, "sin()"), {{"sin", 0, 0, 30, 10}, {"2", sin + 1, 13, 10, 10}}, {"2"},
       {40, 30, 20, "^"}, Metrics{10}, 3},
      // The logarithm's exponent stands over its base; the argument moves on by the extra width.
      {"2,x,log(1;2),34,^,", {},
       {{"2", log, 12, 10, 10}, {"x", log + 20, 6, 10, 10}, {"log", 0, 6, log, 10}, {"34", log, 0, 20, 10}},
       {"2", "34"}, {log + 30, 23, 7, "^"}, Metrics{20, 1, 10}, 5},
      {"2,x,log(1;2),3,^,", {},
       {{"2", log, 12, 10, 10}, {"x", log + 10, 6, 10, 10}, {"log", 0, 6, log, 10}, {"3", log, 0, 10, 10}},
       {"2", "3"}, {log + 20, 23, 7, "^"}, Metrics{10, 1, 10}, 5},
      // An exponent four digits wide: its width is kept whole.
      {"x,e,^,", ShapeNode(2, 1234, 10, 0), {{"x", 0, 7, 10, 10}, {"e", 10, 0, 10, 10}}, {"e"}, {1244, 17, 7, "^"},
       Metrics{1234}, 3},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

// A derivative with a subscript or order marks is a plain base: the exponent stands after its box and
// the box grows by it, whatever the derivative token's own text measures.
TEST_F(Powers, OfDerivativesStandAfterTheirBox) {
  const int f = MeasureText(engine, "f");
  const ConstructCase cases[] = {
      // f with the subscript x (20 x 17), squared: lowered by 10 - 3, the exponent at x 20.
      {"f,x,dd(1;2),2,^,", {},
       {{"f", 0, 7, 10, 10}, {"x", 10, 13, 10, 10}, {"2", 20, 0, 10, 10}},
       {"x", "2"}, {30, 24, 7, "^"}, Metrics{10, 6}, 5},
      // f''(x) (f + 48 wide, main line at 7), squared: lowered by 7 more, the exponent after its box.
      {"x,f(),2,d'(1;2),2,^,", {},
       {{"x", f + 26, 14, 10, 10},
        {"''", f + 1, 7, 10, 10},
        {"2", f + 48, 0, 10, 10},
        {"(", f + 16, 14, 10, 10},
        {")", f + 36, 14, 10, 10},
        {"f", 0, 14, f, 10}},
       {"''", "2"}, {f + 58, 24, 14, "^"}, Metrics{10}, 9},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

TEST_F(Powers, ExponentItemsAreMarked) {
  struct MarkCase {
    const char* input;
    std::vector<std::string> marked;  // texts of the items marked as exponents, in index order
  };
  const MarkCase cases[] = {
      {"x,2,^,", {"2"}},
      {"x,y,^,z,^,", {"y", "z"}},
      {"x,a,b,+,^,", {"a", "b", "+"}},
      {"2,x,log(1;2),3,^,", {"3"}},  // the logarithm's base is small but no exponent
  };
  for (const MarkCase& c : cases) {
    TypesetFormula(engine, c.input);
    std::vector<std::string> marked;
    for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
      if (Item(engine, k).StyleTag == ItemStyle::Exponent) marked.push_back(Item(engine, k).Text);
    }
    EXPECT_EQ(marked, c.marked) << c.input;
  }
}

// An exponent is drawn at nine tenths of the size, each item from where it stands: a word in it (a
// function's name, the word log) is drawn a tenth narrower, and what follows it closes up by as much, so
// that it stands as far from the word's drawn end as it does at full size; the exponent narrows with it.
TEST_F(Powers, WhatFollowsAWordOfAnExponentClosesUpToTheWordAsDrawn) {
  struct WordCase {
    const char* alone;     // the exponent as a formula of its own
    const char* raised;    // the same as the exponent of e
    const char* word;      // the word's item text
    const char* follower;  // the first item after the word
  };
  const WordCase cases[] = {
      {"2,x,log(1;2),", "e,2,x,log(1;2),^,", "log", "2"},
      {"x,sin(),", "e,x,sin(),^,", "sin", "("},
  };
  const auto find = [this](const char* text) -> const LayoutItem& {
    for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
      if (Item(engine, k).Text == text && Item(engine, k).Owner == engine.Typesetting.OperandA) return Item(engine, k);
    }
    ADD_FAILURE() << "no item " << text;
    return Item(engine, 1);
  };
  for (const WordCase& c : cases) {
    TypesetFormula(engine, c.alone);
    const int wordWidth = find(c.word).Width;
    const int gap = find(c.follower).X - (find(c.word).X + wordWidth);
    const int aloneWidth = Node(engine, 1).Width;
    TypesetFormula(engine, c.raised);
    const int shrink = wordWidth - wordWidth * 9 / 10;
    ASSERT_GT(shrink, 0) << c.raised;
    EXPECT_EQ(find(c.follower).X - (find(c.word).X + wordWidth * 9 / 10), gap) << c.raised;
    EXPECT_EQ(Node(engine, 1).Width, 10 + aloneWidth - shrink) << c.raised;
  }
}

TEST_F(Powers, NarrowBasesAreKeptOnOneLine) {
  struct BreakCase {
    const char* input;
    int docWidth;
    const char* marks;  // items 1..ItemCount
  };
  const BreakCase cases[] = {
      {"a,b,+,2,^,", 80, "nnnyyyy"},
      {"a,b,+,2,^,", 79, "yyyyyyy"},
      {"x,2,^,", 40, "yyy"},  // a plain base keeps its marks
      {"x,sqrt(),", 40, "ny"},
      {"x,sqrt(),", 39, "yy"},
  };
  for (const BreakCase& c : cases) {
    engine.Document.DocWidth = c.docWidth;
    TypesetFormula(engine, c.input);
    EXPECT_EQ(BreakMarks(engine), c.marks) << c.input << " " << c.docWidth;
  }
}

TEST_F(Powers, MissingOperandsStillGiveOneBox) {
  for (const char* input : {"x,^,", "/,^,", "sqrt(),x,^,"}) {
    ExpectOneBox(engine, input);
  }
}

// A big operator as an exponent stands in parentheses, as it does as a base: set bare, the lower limit
// at its left would stand where an exponent of the base stands and read as one. The opening
// parenthesis stands between the base and every item of the exponent, the closing one after them; other
// exponents stand bare.
TEST_F(Powers, BigOperatorExponentsStandInParentheses) {
  const struct {
    const char* input;
    int baseTokens;  // the base's tokens come first
    bool parenthesised;
  } cases[] = {
      {"x,k,k,1,=,n,Sum(1;3),^,", 1, true},
      {"2,f,dx,*,0,1,Int(1;3),^,", 1, true},
      {"e,x,dx,*,0,Int(1;2),^,", 1, true},
      {"a,b,+,k,i,n,Pro(1;3),^,", 3, true},
      {"x,a,i,n,OR(1;3),^,", 1, true},
      {"x,k,Sum(),^,", 1, true},
      {"x,2,^,", 1, false},
      {"x,a,b,/,^,", 1, false},
  };
  for (const auto& c : cases) {
    TypesetFormula(engine, c.input);
    const DrawnParentheses parentheses =
        FindParentheses(engine, [](const LayoutItem& item) { return item.StyleTag == ItemStyle::Exponent; });
    EXPECT_EQ(parentheses.opened == 1 && parentheses.close != 0, c.parenthesised) << c.input;
    if (!c.parenthesised || parentheses.open == 0 || parentheses.close == 0) continue;
    int baseRight = 0;
    for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
      const LayoutItem& item = Item(engine, k);
      if (item.Owner == engine.Typesetting.OperandA && item.StyleTag != ItemStyle::Exponent)
        baseRight = std::max(baseRight, item.X + item.Width);
    }
    EXPECT_GE(Item(engine, parentheses.open).X, baseRight) << c.input;
    ExpectEnclosed(engine, parentheses, c.baseTokens + 1, engine.Typesetting.TokenCount - 1, c.input);
  }
}

}  // namespace
}  // namespace orbalin
