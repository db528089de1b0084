#include "engine/typeset/big_operators.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/state/big_operator_signs.h"
#include "tests/typeset/construct_cases.h"
#include "tests/typeset/wide_drawing_fixture.h"

namespace orbalin {
namespace {

using BigOperators = TypesetFixture;
// Room enough that a fraction in a body stays built up.
using BigOperatorsInAWideDrawing = WideDrawing;

TEST(BigOperatorSizes, OneLineOneAndAHalfOrTwo) {
  orbalin::Engine engine;
  engine.Document.LineUnit = 10;
  const int heights[][2] = {{0, 10}, {20, 10}, {21, 16}, {40, 16}, {41, 20}, {900, 20}};
  for (const auto& h : heights) EXPECT_EQ(BigOperatorSize(engine, static_cast<uint16_t>(h[0])), h[1]) << h[0];
}

// An enclosing construct reads a box's numbers as fields of three digits; a power puts its exponent's
// width first and keeps at most three numbers.
TEST(Metrics, FieldsOfThreeDigitsFirstToLast) {
  struct Read {
    Metrics metrics;
    int n;
    int field;
  };
  const Read reads[] = {{Metrics{0, 16}, 2, 16},   {Metrics{1, 10, 3}, 3, 3}, {Metrics{1, 10, 3}, 1, 1},
                        {Metrics{6}, 2, 0},        {Metrics(), 1, 0},         {Metrics{20, -3}, 2, 0},
                        {Metrics{1234}, 1, 123},   {Metrics{98765}, 1, 987},  {Metrics{1, 2, 3, 4}, 3, 3},
                        {Metrics{1, 2, 3, 4}, 4, 0}};
  for (const Read& r : reads) EXPECT_EQ(r.metrics.Field(r.n), r.field) << r.metrics << " " << r.n;
  // A negative number is kept as it was for the one reader that wants it whole.
  EXPECT_EQ((Metrics{-5}.Number(1)), -5);
  EXPECT_EQ((Metrics{20, 1, 10}.After(7)), (Metrics{7, 20, 1}));
  EXPECT_EQ(Metrics().After(7), (Metrics{7}));
}

TEST_F(BigOperators, SymbolsWithoutLimits) {
  const ConstructCase cases[] = {
      {"x,Sum(),", {}, {{"x", 15, 1, 10, 10}, {"Sum", 0, 0, 13, 10}}, {}, {23, 14, 1, "Sum0"}, Metrics{0, 10}, 2},
      {"x,Int(),", {}, {{"x", 7, 1, 10, 10}, {"Int", 0, 0, 5, 10}}, {}, {15, 14, 1, "Int0"}, Metrics{0, 10}, 2},
      // The outer symbol takes the inner one's size from its MetricTag, not from the box height.
      {"x,Sum(),Sum(),",
       {},
       {{"x", 30, 1, 10, 10}, {"Sum", 15, 0, 13, 10}, {"Sum", 0, 0, 13, 10}},
       {},
       {36, 17, 1, "Sum0"},
       Metrics{0, 10},
       3},
      // A body three lines high (a built-up fraction of two letters).
      {"f,Sum(),", ShapeNode(1, 12, 31, 10, "/"), {{"f", 21, 0, 10, 10}, {"Sum", 0, 2, 19, 16}}, {},
       {31, 34, 10, "Sum0"}, Metrics{0, 16}, 2},
      {"x,OR(),", {}, {{"x", 15, -1, 10, 10}, {"OR", 0, 0, 13, 10}}, {}, {23, 14, 1, "OR0"}, Metrics{0, 10}, 2},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

// Beside an integral, sum or product sign without limits the body's main line is the construct's: a
// one-line body's items stand on the construct's LineTop, and a tall body's main line moves with the
// body to it.
TEST_F(BigOperators, BodyWithoutLimitsStandsOnTheConstructsMainLine) {
  const struct {
    const char* input;
    std::function<void(orbalin::Engine&)> shape;
    int bodyLineTop;  // the body's own LineTop, before the construct
  } cases[] = {
      {"x,Int(),", {}, 0},
      {"x,Sum(),", {}, 0},
      {"x,Pro(),", {}, 0},
      {"x,Sum(),Sum(),", {}, 0},
      // A body three lines high whose main line is its second row (d < 0 for the larger sign).
      {"f,Int(),", ShapeNode(1, 12, 31, 2), 2},
      {"f,Sum(),", ShapeNode(1, 12, 31, 2), 2},
      // A body whose main line is low: the sign moves down instead.
      {"f,Sum(),", ShapeNode(1, 12, 31, 10, "/"), 10},
  };
  for (const auto& c : cases) {
    engine.Typesetting.ResultNodeChosen = false;
    TokenizeFormula(engine, c.input);
    if (c.shape) c.shape(engine);
    ReduceFormula(engine);
    // The body's first token is item 1; it stood at Y 0 in its own box.
    EXPECT_EQ(Item(engine, 1).Y + c.bodyLineTop, Node(engine, engine.Typesetting.OperandA).LineTop) << c.input;
  }
}

// Where the items of a construct stand across the line, and how large they are; where signs with limits
// and their limits stand up and down follows from the ink of the sign and of each limit's letters, and
// is checked against it (below, and with every letter in tests/paint/big_operator_sign_test.cpp).
struct AcrossItem {
  std::string Text;
  int X, Width, Height;
  bool operator==(const AcrossItem& o) const {
    return Text == o.Text && X == o.X && Width == o.Width && Height == o.Height;
  }
};

std::ostream& operator<<(std::ostream& out, const AcrossItem& item) {
  return out << "\"" << item.Text << "\"@" << item.X << " " << item.Width << "x" << item.Height;
}

struct AcrossCase {
  std::string input;
  std::function<void(orbalin::Engine&)> shape;
  std::vector<AcrossItem> drawn;  // in item index order
  std::vector<std::string> reduced;
  int rootWidth;
  std::string tag;
  Metrics metric;
  int itemCount;
};

void ExpectAcross(orbalin::Engine& engine, const AcrossCase& c) {
  engine.Typesetting.ResultNodeChosen = false;
  TokenizeFormula(engine, c.input);
  if (c.shape) c.shape(engine);
  ReduceFormula(engine);
  std::vector<AcrossItem> drawn;
  std::vector<std::string> reduced;
  for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
    const LayoutItem& item = Item(engine, k);
    if (item.Owner != engine.Typesetting.OperandA) continue;
    drawn.push_back({item.Text, item.X, item.Width, item.Height});
    if (item.Reduced) reduced.push_back(item.Text);
  }
  EXPECT_EQ(drawn, c.drawn) << c.input;
  EXPECT_EQ(reduced, c.reduced) << c.input;
  const FormulaNode& root = Node(engine, engine.Typesetting.OperandA);
  EXPECT_EQ(root.Width, c.rootWidth) << c.input;
  EXPECT_EQ(root.OperatorTag.str(), c.tag) << c.input;
  EXPECT_EQ(root.MetricTag, c.metric) << c.input;
  EXPECT_EQ(engine.Typesetting.ItemCount, c.itemCount) << c.input;
}

TEST_F(BigOperators, SymbolsWithOneLimit) {
  const AcrossCase cases[] = {
      // The body stands a character unit clear of the limit as drawn (9 of its 10 pixels): at 9 + 10.
      {"x,i,Sum(1;2),", {}, {{"x", 19, 10, 10}, {"i", 0, 10, 10}, {"Sum", 0, 11, 10}},
       {"i"}, 29, "Sum0", Metrics{0, 10}, 3},
      // A limit wider than the symbol: the symbol stands a third of the way in; the body after the
      // limit's 18 drawn pixels and a character unit.
      {"x,ab,Int(1;2),", {}, {{"x", 28, 10, 10}, {"ab", 0, 20, 10}, {"Int", 7, 5, 10}},
       {"ab"}, 38, "Int0", Metrics{0, 10}, 3},
      // A larger symbol: the limit is centred under it (at 3, drawn to 12), the body at 12 + 10.
      {"f,i,Sum(1;2),", ShapeNode(1, 12, 31, 10, "/"), {{"f", 22, 10, 10}, {"i", 3, 10, 10}, {"Sum", 0, 17, 16}},
       {"i"}, 34, "Sum0", Metrics{0, 16}, 3},
  };
  for (const AcrossCase& c : cases) ExpectAcross(engine, c);
}

TEST_F(BigOperators, SymbolsWithTwoLimits) {
  const AcrossCase cases[] = {
      // The body stands a character unit clear of the limits as drawn (9 pixels each).
      {"x,a,b,Int(1;3),", {}, {{"x", 19, 10, 10}, {"a", 0, 10, 10}, {"b", 0, 10, 10}, {"Int", 2, 5, 10}}, {"a", "b"},
       29, "Int0", Metrics{0, 10}, 4},
      // The lower limit of a sum stands 4 further right: drawn to 13, so the body is at 23.
      {"x,i,n,Sum(1;3),", {}, {{"x", 23, 10, 10}, {"i", 4, 10, 10}, {"n", 0, 10, 10}, {"Sum", 0, 11, 10}}, {"i", "n"},
       33, "Sum0", Metrics{0, 10}, 4},
      // Symbol size 16 over a fraction.
      {"f,i,n,Sum(1;3),", ShapeNode(1, 12, 31, 10, "/"),
       {{"f", 27, 10, 10}, {"i", 8, 10, 10}, {"n", 4, 10, 10}, {"Sum", 0, 17, 16}},
       {"i", "n"}, 39, "Sum0", Metrics{0, 16}, 4},
      {"f,i,n,And(1;3),", ShapeNode(1, 12, 31, 10, "/"),
       {{"f", 23, 10, 10}, {"i", 4, 10, 10}, {"n", 4, 10, 10}, {"And", 0, 17, 16}},
       {"i", "n"}, 35, "And0", Metrics{0, 16}, 4},
      // Symbol size 20 over a body five lines high.
      {"f,a,b,Int(1;3),", ShapeNode(1, 12, 50, 20),
       {{"f", 19, 10, 10}, {"a", 0, 10, 10}, {"b", 0, 10, 10}, {"Int", 0, 10, 20}},
       {"a", "b"}, 31, "Int0", Metrics{0, 20}, 4},
  };
  for (const AcrossCase& c : cases) ExpectAcross(engine, c);
}

// Forms with limits, with the tokens of the body first and then those of the limits; the body's own
// main line lies LineTop below its first token's item.
struct LimitedForm {
  const char* input;
  int bodyTokens;
  int lastLimitToken;
  std::function<void(orbalin::Engine&)> shape;
  int bodyLineTop;
};

std::vector<LimitedForm> LimitedForms() {
  return {
      {"x,i,Sum(1;2),", 1, 2, {}, 0},
      {"x,ab,Int(1;2),", 1, 2, {}, 0},
      {"f,i,Sum(1;2),", 1, 2, ShapeNode(1, 12, 31, 10, "/"), 10},
      {"x,a,b,Int(1;3),", 1, 3, {}, 0},
      {"x,i,n,Sum(1;3),", 1, 3, {}, 0},
      {"x,i,n,Pro(1;3),", 1, 3, {}, 0},
      {"f,i,n,Sum(1;3),", 1, 3, ShapeNode(1, 12, 31, 10, "/"), 10},
      {"f,i,n,And(1;3),", 1, 3, ShapeNode(1, 12, 31, 10, "/"), 10},
      {"f,a,b,Int(1;3),", 1, 3, ShapeNode(1, 12, 50, 20), 20},
      {"f,a,b,Int(1;3),", 1, 3, ShapeNode(1, 12, 50, 30), 30},
      // The sum of 1/k^2 from k=1 to infinity: a lower limit three characters wide beside a fraction.
      {"1,k,2,^,/,k,1,=,oo,Sum(1;3),", 5, 9, {}, -1},
      {"x,k,1,=,n,Sum(1;3),", 1, 5, {}, 0},
  };
}

void Typeset(orbalin::Engine& engine, const LimitedForm& form) {
  engine.Typesetting.ResultNodeChosen = false;
  TokenizeFormula(engine, form.input);
  if (form.shape) form.shape(engine);
  ReduceFormula(engine);
}

// A limit is drawn at nine tenths of its items' widths from their places; the body stands at least a
// character unit right of it, so that the two never read as one word.
TEST_F(BigOperatorsInAWideDrawing, LimitsStandACharacterClearOfTheBody) {
  for (const LimitedForm& form : LimitedForms()) {
    Typeset(engine, form);
    int limitRight = 0;
    for (int k = form.bodyTokens + 1; k <= form.lastLimitToken; ++k) {
      if (Item(engine, k).Owner != engine.Typesetting.OperandA) continue;
      limitRight = std::max(limitRight, Item(engine, k).X + kReducedTenths * Item(engine, k).Width / 10);
    }
    for (int k = 1; k <= form.bodyTokens; ++k) {
      if (Item(engine, k).Owner != engine.Typesetting.OperandA) continue;
      EXPECT_GE(Item(engine, k).X, limitRight + engine.Document.CharUnit) << form.input << " item " << k;
    }
  }
}

// The body of a big operator with limits keeps its own main line as the construct's, so that what
// follows the construct stands on the body's line.
TEST_F(BigOperatorsInAWideDrawing, BodyMainLineIsTheConstructsMainLine) {
  for (const LimitedForm& form : LimitedForms()) {
    if (form.bodyLineTop < 0) continue;
    Typeset(engine, form);
    EXPECT_EQ(Node(engine, 1).LineTop, Item(engine, 1).Y + form.bodyLineTop) << form.input;
  }
  // The fraction's main line is the band over its bar.
  Typeset(engine, LimitedForms()[10]);
  EXPECT_EQ(Node(engine, 1).LineTop, Item(engine, 5).Y - 1) << "the bar of 1/k^2";
}

// A sign with limits stands against the body's main line as the same sign stands without limits: the
// limits go over and under it, they do not move it.
TEST_F(BigOperatorsInAWideDrawing, SignsStandOnTheBodysLineAsWithoutLimits) {
  const struct {
    const char* free;
    const char* limited;
    std::function<void(orbalin::Engine&)> shape;
  } cases[] = {
      {"x,Int(),", "x,0,1,Int(1;3),", {}},
      {"x,Sum(),", "x,k,1,=,n,Sum(1;3),", {}},
      {"x,Pro(),", "x,k,Pro(1;2),", {}},
      {"f,Sum(),", "f,i,n,Sum(1;3),", ShapeNode(1, 12, 31, 10, "/")},
      {"f,Int(),", "f,a,b,Int(1;3),", ShapeNode(1, 12, 50, 20)},
      {"f,Pro(),", "f,i,Pro(1;2),", ShapeNode(1, 12, 50, 30)},
  };
  for (const auto& c : cases) {
    int signAboveLine[2] = {0, 0};
    int i = 0;
    for (const char* input : {c.free, c.limited}) {
      Typeset(engine, {input, 0, 0, c.shape, 0});
      signAboveLine[i++] = Node(engine, 1).LineTop - Item(engine, engine.Typesetting.TokenCount).Y;
    }
    EXPECT_EQ(signAboveLine[1], signAboveLine[0]) << c.limited;
  }
}

// The box of a sign with limits holds the limits, the body and what the sign inks, from its top row on.
TEST_F(BigOperatorsInAWideDrawing, BoxHoldsTheSignTheLimitsAndTheBody) {
  for (const LimitedForm& form : LimitedForms()) {
    Typeset(engine, form);
    const int height = Node(engine, 1).Height;
    const LayoutItem& sign = Item(engine, engine.Typesetting.TokenCount);
    const Rows ink = SignInkBelowItem(engine, sign.Text, sign.Height, engine.Document.LineUnit).Ink;
    EXPECT_GE(sign.Y + ink.top, 0) << form.input;
    EXPECT_LE(sign.Y + ink.bottom, height) << form.input;
    for (int k = 1; k <= form.lastLimitToken; ++k) {
      const LayoutItem& item = Item(engine, k);
      if (item.Owner != engine.Typesetting.OperandA) continue;
      EXPECT_GE(item.Y, 0) << form.input << " item " << k;
      EXPECT_LE(item.Y + item.Height, height) << form.input << " item " << k;
    }
  }
}

// A body that is a sum or difference stands in parentheses, whatever the form and the sign: without
// them the sign would read as taking its first term only. Other bodies stand bare.
TEST_F(BigOperatorsInAWideDrawing, SumsAndDifferencesAsBodiesKeepTheirParentheses) {
  const struct {
    const char* input;
    int bodyTokens;  // the body's tokens come first
    int parentheses;  // pairs drawn: the body's, and the whole sign's when a factor follows it
  } cases[] = {
      {"k,1,-,k,1,=,n,Sum(1;3),", 3, 1},
      {"a,b,+,k,1,=,n,Sum(1;3),c,*,", 3, 2},
      {"1,1,k,/,+,k,1,=,n,Pro(1;3),", 5, 1},
      {"x,1,+,Int(),", 3, 1},
      {"a,b,-,i,Or(1;2),", 3, 1},
      {"a,b,+-,i,n,AND(1;3),", 3, 1},
      {"a,b,+,Sum(),Sum(),", 3, 1},
      {"k,-.,1,+,k,1,=,n,Sum(1;3),", 4, 1},
      {"k,-.,k,1,=,n,Sum(1;3),", 2, 0},
      {"a,b,*,k,Sum(1;2),", 3, 0},
      {"x,dx,*,Int(),", 3, 0},
      {"1,k,/,i,n,Pro(1;3),", 3, 0},
  };
  for (const auto& c : cases) {
    TypesetFormula(engine, c.input);
    const DrawnParentheses parentheses = FindParentheses(engine, [](const LayoutItem&) { return true; });
    EXPECT_EQ(parentheses.opened, c.parentheses) << c.input;
    if (c.parentheses > 0 && parentheses.open != 0 && parentheses.close != 0) {
      ExpectEnclosed(engine, parentheses, 1, c.bodyTokens, c.input);
    }
  }
}

TEST_F(BigOperators, SymbolSizeFromTheBody) {
  struct SizeCase {
    const char* tag;
    Metrics metric;
    int height;
    int size;
  };
  const SizeCase cases[] = {
      {"^", Metrics{10}, 17, 10},          // a power's widths are no symbol size
      {"log", Metrics{1, 10, 3}, 41, 20},  // nor are a logarithm's numbers
      {"Sum0", Metrics{0, 16}, 10, 16},    // an inner big operator lends its size
      {"Int0", Metrics{0, 20}, 10, 20},
      {"dd(1;2)", Metrics{6}, 30, 16},      // no size in the tag: the height decides
      {"sqrt", Metrics{10}, 41, 20},       // a root keeps its radicand's exponent width, which is no size
      {"", Metrics(), 21, 16},
  };
  for (const SizeCase& c : cases) {
    for (const char* input : {"f,Sum(),", "f,i,Sum(1;2),", "f,i,n,Sum(1;3),"}) {
      engine.Typesetting.ResultNodeChosen = false;
      TokenizeFormula(engine, input);
      ShapeNode(1, 10, c.height, 0, c.tag, c.metric)(engine);
      ReduceFormula(engine);
      EXPECT_EQ(Item(engine, engine.Typesetting.TokenCount).Height, c.size) << input << " " << c.tag;
      EXPECT_EQ(Node(engine, 1).MetricTag, (Metrics{0, c.size})) << input << " " << c.tag;
    }
  }
}

TEST_F(BigOperators, LogarithmWithBase) {
  const int L = MeasureText(engine, "log") + 2;
  // The first argument is the base, set small after the word; the second is the argument after it.
  const ConstructCase cases[] = {
      {"2,x,log(1;2),", {}, {{"2", L, 6, 10, 10}, {"x", L + 10, 0, 10, 10}, {"log", 0, 0, L, 10}}, {"2"},
       {L + 20, 16, 0, "log"}, Metrics{1, 10, 3}, 3},
      {"2,a,b,+,log(1;2),", {},
       {{"2", L, 6, 10, 10},
        {"a", L + 20, 0, 10, 10},
        {"b", L + 40, 0, 10, 10},
        {"+", L + 30, 0, 10, 10},
        {"log", 0, 0, L, 10},
        {"(", L + 10, 0, 10, 10},
        {")", L + 50, 0, 10, 10}},
       {"2"}, {L + 60, 16, 0, "log"}, Metrics{1, 10, 5}, 7},
      // A base of two items and a deeper argument: the base hangs from the argument's main line.
      {"n,1,-,x,log(1;2),", ShapeNode(4, 10, 31, 10, "/"),
       {{"n", L, 16, 10, 10}, {"1", L + 20, 16, 10, 10}, {"-", L + 10, 16, 10, 10}, {"x", L + 30, 0, 10, 10},
        {"log", 0, 10, L, 10}},
       {"n", "1", "-"}, {L + 40, 31, 10, "log"}, Metrics{3, 30, 5}, 5},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

TEST_F(BigOperators, WordsWithConditions) {
  const int min = MeasureText(engine, "min");
  const int mmm = MeasureText(engine, "mmm");
  const int lim = MeasureText(engine, "lim");
  const ConstructCase cases[] = {
      {"f,x,Max(1;2),", {}, {{"f", 32, 0, 10, 10}, {"x", 0, 14, 10, 10}, {"max", 0, 0, min, 10}}, {},
       {11 + mmm, 24, 0, "max"}, Metrics(), 3},
      {"f,x,Inf(1;2),", {}, {{"f", 32, 0, 10, 10}, {"x", 0, 14, 10, 10}, {"inf", 0, 0, min, 10}}, {},
       {11 + mmm, 24, 0, "inf"}, Metrics(), 3},
      // An expression deeper than the condition keeps the box deep enough to hold it.
      {"f,x,Min(1;2),", ShapeNode(1, 10, 60, 25), {{"f", 32, 0, 10, 10}, {"x", 0, 39, 10, 10}, {"min", 0, 25, min, 10}},
       {}, {11 + mmm, 60, 25, "min"}, Metrics(), 3},
      {"n,f,lim(1;2),", {}, {{"n", 0, 14, 10, 10}, {"f", 31, 0, 10, 10}, {"lim", 0, 0, lim, 10}}, {},
       {mmm + 11, 24, 0, "lim"}, Metrics(), 3},
      {"n,a,b,+,lim(1;2),", {},
       {{"n", 0, 14, 10, 10},
        {"a", 41, 0, 10, 10},
        {"b", 61, 0, 10, 10},
        {"+", 51, 0, 10, 10},
        {"lim", 0, 0, lim, 10},
        {"(", mmm, 0, 10, 10},
        {")", mmm + 40, 0, 10, 10}},
       {}, {mmm + 51, 24, 0, "lim"}, Metrics(), 7},
      // Only a sum after lim is parenthesised.
      {"n,a,b,-,lim(1;2),", {},
       {{"n", 0, 14, 10, 10}, {"a", 31, 0, 10, 10}, {"b", 51, 0, 10, 10}, {"-", 41, 0, 10, 10}, {"lim", 0, 0, lim, 10}},
       {}, {mmm + 31, 24, 0, "lim"}, Metrics(), 5},
      {"n,f,lim(1;2),", ShapeNode(2, 10, 60, 25), {{"n", 0, 39, 10, 10}, {"f", 31, 0, 10, 10}, {"lim", 0, 25, lim, 10}},
       {}, {mmm + 11, 60, 25, "lim"}, Metrics(), 3},
      {"n,f,lowlim(1;2),", {},
       {{"n", 0, 16, 10, 10}, {"f", 31, 0, 10, 10}, {"lim", 0, 0, lim, 10}, {"-", 0, 10, mmm, 10}}, {},
       {mmm + 11, 26, 0, "lim"}, Metrics(), 4},
      {"n,f,uplim(1;2),", {},
       {{"n", 0, 26, 10, 10}, {"f", 31, 10, 10, 10}, {"lim", 0, 10, lim, 10}, {"-", 0, 0, mmm, 10}}, {},
       {mmm + 11, 36, 10, "lim"}, Metrics(), 4},
      // A product after uplim is parenthesised; the parentheses come down with the expression.
      {"n,a,b,*.,uplim(1;2),", {},
       {{"n", 0, 26, 10, 10},
        {"a", 41, 10, 10, 10},
        {"b", 61, 10, 10, 10},
        {"lim", 0, 10, lim, 10},
        {"*.", 51, 11, 10, 10},
        {"-", 0, 0, mmm, 10},
        {"(", mmm, 10, 10, 10},
        {")", mmm + 40, 10, 10, 10}},
       {}, {mmm + 51, 36, 10, "lim"}, Metrics(), 9},
      // An expression whose main line is low but less than a line: the word stays on that line and
      // the bar right above it.
      {"n,f,uplim(1;2),", ShapeNode(2, 10, 17, 7, "^"),
       {{"n", 0, 33, 10, 10}, {"f", 31, 10, 10, 10}, {"lim", 0, 17, lim, 10}, {"-", 0, 7, mmm, 10}}, {},
       {mmm + 11, 43, 17, "lim"}, Metrics(), 4},
      // A fraction a line or more down: nothing moves down, the bar sits a line above the word, and the
      // parentheses are as high as the fraction.
      {"n,f,uplim(1;2),", ShapeNode(2, 10, 31, 10, "/"),
       {{"n", 0, 26, 10, 10},
        {"f", 41, 0, 10, 10},
        {"lim", 0, 10, lim, 10},
        {"-", 0, 0, mmm, 10},
        {"(", mmm, 0, 10, 31},
        {")", mmm + 20, 0, 10, 31}},
       {}, {mmm + 31, 36, 10, "lim"}, Metrics(), 6},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

// Well-formed random formulas of these constructs, fractions, powers, roots and arithmetic operators.
class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}
  std::string Expression(int depth) {
    static const char* const twoArgs[] = {"Sum(1;2)", "Int(1;2)", "log(1;2)", "Max(1;2)", "lim(1;2)",
                                          "uplim(1;2)", "lowlim(1;2)", "+", "-", "*", "*.", "AND(1;2)", "/", "^", "root(1;2)"};
    static const char* const oneArg[] = {"Int()", "Pro()", "Or()", "sqrt()"};
    static const char* const threeArgs[] = {"Int(1;3)", "Sum(1;3)", "And(1;3)", "OR(1;3)"};
    if (depth == 0 || random_() % 4 == 0) return "v" + std::to_string(++operands_) + ",";
    switch (random_() % 3) {
      case 0:
        return Expression(depth - 1) + oneArg[random_() % 4] + ",";
      case 1: {
        const std::string a = Expression(depth - 1);
        return a + Expression(depth - 1) + twoArgs[random_() % 15] + ",";
      }
      default: {
        const std::string a = Expression(depth - 1);
        const std::string b = Expression(depth - 1);
        return a + b + Expression(depth - 1) + threeArgs[random_() % 4] + ",";
      }
    }
  }
  int Operands() const { return operands_; }

 private:
  std::mt19937 random_;
  int operands_ = 0;
};

TEST_F(BigOperators, RandomFormulasReduceToOneBoxHoldingEveryOperandOnce) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    Generator generator(seed);
    const std::string formula = generator.Expression(4);
    TypesetFormula(engine, formula);
    if (engine.Typesetting.TokenCount == 1) continue;
    ASSERT_EQ(engine.Typesetting.OperandA, 1) << formula;
    std::vector<int> seen(static_cast<std::size_t>(generator.Operands() + 1), 0);
    for (const DrawnItem& item : Drawn(engine)) {
      if (item.Text[0] == 'v') ++seen[static_cast<std::size_t>(std::stoi(item.Text.substr(1)))];
    }
    for (int v = 1; v <= generator.Operands(); ++v) EXPECT_EQ(seen[static_cast<std::size_t>(v)], 1) << formula << " v" << v;
    for (int node = 2; node <= engine.Typesetting.TokenCount; ++node)
      ASSERT_EQ(Node(engine, node).Kind, NodeKind::Consumed) << formula;
  }
}

// Any sequence of these tokens, well formed or not, reduces without failing to one box.
TEST_F(BigOperators, TokenSoupReducesToOneBox) {
  static const char* const tokens[] = {
      "x", "ab", "2", "Int()", "Sum(1;2)", "Pro(1;3)", "OR(1;3)", "log(1;2)", "Min(1;2)", "lim(1;2)",
      "uplim(1;2)", "lowlim(1;2)", "/", "^", "sqrt()", "root(1;2)", "dd(1;2)", "d'(1;2)", "df(1;2)",
      "dp(1;2)", "dp(1;3)", "+", "*", "-", "sin()"};
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    std::string formula;
    const int count = 2 + static_cast<int>(random() % 20);
    for (int i = 0; i < count; ++i) formula += std::string(tokens[random() % 25]) + ",";
    ASSERT_NO_THROW(TypesetFormula(engine, formula)) << formula;
    EXPECT_EQ(Node(engine, engine.Typesetting.OperandA).Kind, NodeKind::Box) << formula;
  }
}

// Operands missing from text that is not a well-formed postfix string.
TEST_F(BigOperators, MissingOperandsStillGiveOneBox) {
  for (const char* input : {"x,Sum(1;3),", "x,Int(1;2),", "a,Int(),b,Sum(1;3),", "x,log(1;2),", "x,Max(1;2),",
                            "x,uplim(1;2),", "n,lowlim(1;2),", "+,Int(),", "Int(),Sum(1;2),"}) {
    ExpectOneBox(engine, input);
  }
}

}  // namespace
}  // namespace orbalin
