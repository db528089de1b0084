#include <algorithm>
#include <string>
#include <vector>

#include "base/abandon.h"
#include "engine/engine.h"
#include "tests/typeset/typeset_fixture.h"

namespace orbalin {
namespace {

using Brackets = TypesetFixture;

using BracketCase = LayoutCase;

TEST_F(Brackets, DelimitersAroundOneOperand) {
  const BracketCase cases[] = {
      {"x,abs(),", {{"x", 10, 0, 10, 10}, {"|m", 0, 0, 10, 10}, {"|m", 20, 0, 10, 10}}, {30, 10, 0, "abs"}, 4},
      // The floor signs are as high as the operand, the box two pixels higher.
      {"x,flo(),", {{"x", 10, 0, 10, 10}, {"l_flo", 0, 0, 10, 10}, {"r_flo", 20, 0, 10, 10}}, {30, 12, 0, "flo"}, 4},
      {"x,cei(),", {{"x", 10, 0, 10, 10}, {"l_cei", 0, 0, 10, 10}, {"r_cei", 20, 0, 10, 10}}, {30, 10, 0, "cei"}, 4},
      {"x,ant(),", {{"x", 10, 0, 10, 10}, {"{", 0, 0, 10, 10}, {"}", 20, 0, 10, 10}}, {30, 10, 0, "ant"}, 4},
      // A name that merely holds one of the words gets its delimiters; the first word tested wins.
      {"x,float(),", {{"x", 10, 0, 10, 10}, {"l_flo", 0, 0, 10, 10}, {"r_flo", 20, 0, 10, 10}}, {30, 12, 0, "float"}, 4},
      {"x,absflo(),", {{"x", 10, 0, 10, 10}, {"|m", 0, 0, 10, 10}, {"|m", 20, 0, 10, 10}}, {30, 12, 0, "absflo"}, 4},
      // Without parentheses the operand's tag stays.
      {"a,b,+,abs,",
       {{"a", 10, 0, 10, 10}, {"b", 30, 0, 10, 10}, {"+", 20, 0, 10, 10}, {"|m", 0, 0, 10, 10}, {"|m", 40, 0, 10, 10}},
       {50, 10, 0, "+"},
       6},
      // Units: the left mark one pixel in; "dim" draws none but still takes the room.
      {"x,Dim,", {{"x", 10, 0, 10, 10}, {"[", 1, 0, 10, 10}, {"]", 20, 0, 10, 10}}, {30, 10, 0, ""}, 4},
      {"x,dim,", {{"x", 10, 0, 10, 10}, {"", 1, 0, 10, 10}, {"", 20, 0, 10, 10}}, {30, 10, 0, ""}, 4},
      {"x,cdi,", {{"x", 10, 0, 10, 10}, {",", 1, 0, 10, 10}, {"", 20, 0, 10, 10}}, {30, 10, 0, ""}, 4},
      {"x,nrm(),", {{"x", 10, 0, 10, 10}, {"||", 0, 0, 10, 10}, {"||", 20, 0, 10, 10}}, {30, 10, 0, "nrm"}, 4},
      {"x,[]d,", {{"x", 10, 0, 10, 10}, {"[d", 0, 0, 10, 10}, {"]d", 20, 0, 10, 10}}, {30, 10, 0, "[]d"}, 4},
      {"x,[]u,", {{"x", 10, 0, 10, 10}, {"[u", 0, 0, 10, 10}, {"]u", 20, 0, 10, 10}}, {30, 10, 0, "[]u"}, 4},
      // The index of a norm stands reduced at the lower right.
      {"x,p,nrm(1;2),",
       {{"x", 10, 0, 10, 10}, {"p", 30, 7, 10, 10}, {"||", 0, 0, 10, 10}, {"||", 20, 0, 10, 10}},
       {40, 16, 0, "nrm"},
       5},
      {"x,(),", {{"x", 10, 0, 10, 10}, {"(", 0, 0, 10, 10}, {")", 20, 0, 10, 10}}, {30, 10, 0, "()"}, 4},
      {"x,[],", {{"x", 10, 0, 10, 10}, {"[", 0, 0, 10, 10}, {"]", 20, 0, 10, 10}}, {30, 10, 0, "[]"}, 4},
      {"x,{},", {{"x", 10, 0, 10, 10}, {"{", 0, 0, 10, 10}, {"}", 20, 0, 10, 10}}, {30, 10, 0, "{}"}, 4},
  };
  for (const BracketCase& c : cases) ExpectLayout(engine, c);
}

TEST_F(Brackets, DelimitersMarkTheirOperand) {
  TypesetFormula(engine, "x,y,+,Dim,");
  for (int k : {1, 2, 3}) EXPECT_EQ(Item(engine, k).StyleTag, ItemStyle::Cyrillic) << k;
  EXPECT_EQ(Item(engine, 5).StyleTag, ItemStyle::None);

  TypesetFormula(engine, "x,p,q,+,nrm(1;2),");
  EXPECT_FALSE(Item(engine, 1).Reduced);
  for (int k : {2, 3, 4}) EXPECT_TRUE(Item(engine, k).Reduced) << k;
  EXPECT_EQ(Root(engine).Width, 60);
}

TEST_F(Brackets, DelimitersTakeTheOperandsHeightAndMainLine) {
  // A two-row matrix (25 high, main line at 7) in the delimiters.
  TypesetFormula(engine, "a,b,c,d,(2;2),cdi,");
  const LayoutItem& left = Item(engine, engine.Typesetting.ItemCount - 1);
  EXPECT_EQ(left.Text, ",");
  EXPECT_EQ(left.Y, 7);
  EXPECT_EQ(left.Height, 25);
  EXPECT_EQ(Root(engine), (RootBox{73, 25, 7, "matrix"}));
}

TEST_F(Brackets, FunctionApplication) {
  const int g = MeasureText(engine, "sin");
  const int f = MeasureText(engine, "f");
  ASSERT_GT(g, 0);
  const BracketCase cases[] = {
      {"x,sin(),",
       {{"x", g + 10, 0, 10, 10}, {"(", g, 0, 10, 10}, {")", g + 20, 0, 10, 10}, {"sin", 0, 0, g, 10}},
       {g + 30, 10, 0, "sin()"},
       5},
      // A lowered argument: no parentheses, the two slots counted blank.
      {"x,(_),sin(),", {{"x", g, 7, 10, 10}, {"sin", 0, 0, g, 10}}, {g + 10, 17, 0, "sin()"}, 6},
      // A raised argument: the name moves down and with it the main line.
      {"x,(^),sin(),", {{"x", g, 0, 10, 10}, {"sin", 0, 7, g, 10}}, {g + 10, 17, 8, "sin()"}, 6},
      // Parentheses of an argument more than one line high run its full height from its top.
      {"x,(^),f(),sin(),",
       {{"x", g + f + 10, 0, 10, 10},
        {"f", g + 10, 7, f, 10},
        {"(", g, 0, 10, 17},
        {")", g + f + 20, 0, 10, 17},
        {"sin", 0, 8, g, 10}},
       {g + f + 30, 17, 8, "sin()"},
       10},
      // So does a taller one.
      {"a,b,c,d,(2;2),sin(),",
       {{"a", g + 19, 0, 10, 10},
        {"b", g + 39, 0, 10, 10},
        {"c", g + 19, 15, 10, 10},
        {"d", g + 39, 15, 10, 10},
        {"(", g + 10, 0, 9, 25},
        {")", g + 50, 0, 10, 25},
        {"(", g, 0, 10, 25},
        {")", g + 63, 0, 10, 25},
        {"sin", 0, 7, g, 10}},
       {g + 73, 25, 7, "sin()"},
       12},
  };
  for (const BracketCase& c : cases) ExpectLayout(engine, c);

  TypesetFormula(engine, "x,(_),sin(),");
  EXPECT_TRUE(Item(engine, 1).Reduced);
  EXPECT_EQ(Item(engine, engine.Typesetting.ItemCount - 2).Owner, 0);
  EXPECT_EQ(Item(engine, engine.Typesetting.ItemCount - 1).Owner, 0);
  EXPECT_EQ(Item(engine, engine.Typesetting.ItemCount).StyleTag, ItemStyle::FunctionName);
}

// A call of a function inside a call of the same function: a power, a prime or order marks keep the
// outer call's name in place and move everything after it, the inner call's name included.
TEST_F(Brackets, NestedCallsOfOneFunctionKeepTheOuterName) {
  // name(name(x)) squared, g the name's width: the exponent after the outer name, the rest 10 on.
  const auto squared = [&](const std::string& name) {
    const int g = MeasureText(engine, name);
    return BracketCase{"x," + name + "()," + name + "(),2,^,",
                       {{"x", 2 * g + 30, 7, 10, 10},
                        {"2", g + 2, 0, 10, 10},
                        {"(", 2 * g + 20, 7, 10, 10},
                        {")", 2 * g + 40, 7, 10, 10},
                        {name, g + 20, 7, g, 10},
                        {"(", g + 10, 7, 10, 10},
                        {")", 2 * g + 50, 7, 10, 10},
                        {name, 0, 7, g, 10}},
                       {2 * g + 60, 17, 7, "^"},
                       11};
  };
  const int g = MeasureText(engine, "f");
  const BracketCase cases[] = {
      squared("sin"),
      squared("ln"),
      // f(f(x)) with two primes: the primes 6 wide after the outer name.
      {"x,f(),f(),\\'',",
       {{"x", 2 * g + 26, 0, 10, 10},
        {"\\''", g, 0, 6, 10},
        {"(", 2 * g + 16, 0, 10, 10},
        {")", 2 * g + 36, 0, 10, 10},
        {"f", g + 16, 0, g, 10},
        {"(", g + 6, 0, 10, 10},
        {")", 2 * g + 46, 0, 10, 10},
        {"f", 0, 0, g, 10}},
       {2 * g + 56, 10, 0, "f()"},
       10},
      // f''(f(x)): the order marks after the outer name, the expression lowered to their level.
      {"x,f(),f(),2,d'(1;2),",
       {{"x", 2 * g + 36, 7, 10, 10},
        {"''", g + 1, 0, 10, 10},
        {"(", 2 * g + 26, 7, 10, 10},
        {")", 2 * g + 46, 7, 10, 10},
        {"f", g + 26, 7, g, 10},
        {"(", g + 16, 7, 10, 10},
        {")", 2 * g + 56, 7, 10, 10},
        {"f", 0, 7, g, 10}},
       {2 * g + 68, 17, 7, "d'(1;2)"},
       11},
  };
  for (const BracketCase& c : cases) ExpectLayout(engine, c);
}

// Brackets around more than one line run the full height of what they enclose, wherever they are made:
// around x^2 + 1 (17 high, main line 7 down) they reach from the top of the exponent to the foot of the
// "1", so that the painter can draw them over both.
TEST_F(Brackets, BracketsAroundATallerBoxRunItsFullHeight) {
  const char* const formulas[] = {
      "a,x,2,^,1,-,-,",                  // a - (x^2 - 1)
      "x,2,^,1,+,-.,",                   // -(x^2 + 1)
      "x,2,^,1,+,!(),",                  // (x^2 + 1)!
      "x,2,^,1,+,3,mod,",                // (x^2 + 1) mod 3
      "2,x,2,^,1,+,log(1;2),",           // log_2 (x^2 + 1)
      "n,x,2,^,1,+,lim(1;2),",           // lim_n (x^2 + 1)
      "n,x,2,^,1,+,uplim(1;2),",         // the same with a bar over lim
      "x,2,^,1,+,x,1,-,*,",              // (x^2 + 1)(x - 1)
      "x,2,^,1,+,[],",                   // drawn square brackets
      "a,x,2,^,1,+,{},*,",               // drawn braces
      "x,2,^,1,+,ant(),",                // the braces of "ant"
      "x,2,^,1,+,Dim(),",                // the brackets of a unit
      "x,2,^,1,+,flo(),",                // floor
      "x,2,^,1,+,cei(),",                // ceiling
      "x,2,^,1,f(1;2),",                 // f(x^2, 1)
      "x,2,^,1,(1;2),",                  // (x^2, 1)
      "x,2,^,1,[1;2),",                  // [x^2, 1)
      "a,x,2,^,1,+,[1;2],",              // [a, x^2 + 1]
  };
  static const std::vector<std::string> kBrackets = {"(", ")", "[", "]", "{", "}", "l_flo", "r_flo", "l_cei", "r_cei"};
  for (const char* formula : formulas) {
    TypesetFormula(engine, formula);
    int exponentTop = -1, lineBottom = -1;
    for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
      const LayoutItem& item = Item(engine, k);
      if (item.Owner != engine.Typesetting.OperandA) continue;
      if (item.Text == "2" && item.Reduced != 0) exponentTop = item.Y;
      if (item.Text == "1") lineBottom = item.Y + item.Height;
    }
    ASSERT_GE(exponentTop, 0) << formula;
    ASSERT_GT(lineBottom, exponentTop) << formula;
    int covering = 0;
    for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
      const LayoutItem& item = Item(engine, k);
      if (item.Owner != engine.Typesetting.OperandA ||
          std::find(kBrackets.begin(), kBrackets.end(), item.Text.str()) == kBrackets.end())
        continue;
      EXPECT_GE(item.Height, engine.Document.LineUnit) << formula << " " << item.Text.str();
      if (item.Y <= exponentTop && item.Y + item.Height >= lineBottom) ++covering;
    }
    EXPECT_GE(covering, 2) << formula;
  }
}

TEST_F(Brackets, ApplicationThatFitsTheWidthIsNotBroken) {
  // The estimate: argument width + two units + one unit per character of the token.
  struct Case {
    int docWidth;
    bool breakable;
  };
  const int32_t savedWidth = engine.Document.DocWidth;
  for (const Case& c : {Case{80, false}, Case{79, true}}) {
    engine.Document.DocWidth = c.docWidth;
    TypesetFormula(engine, "x,sin(),");
    EXPECT_EQ(Item(engine, 1).Breakable, c.breakable) << c.docWidth;
    EXPECT_TRUE(Item(engine, 3).Breakable);  // the parentheses stay breakable
  }
  engine.Document.DocWidth = savedWidth;
}

TEST_F(Brackets, NamedBrackets) {
  const int f = MeasureText(engine, "f");
  const BracketCase cases[] = {
      {"x,f[],", {{"x", f + 10, 0, 10, 10}, {"[", f, 0, 10, 10}, {"]", f + 20, 0, 10, 10}, {"f", 0, 0, f, 10}},
       {f + 30, 10, 0, "f[]"}, 5},
      // The name stands on the operand's main line.
      {"a,b,c,d,(2;2),f{},",
       {{"a", f + 19, 0, 10, 10},
        {"b", f + 39, 0, 10, 10},
        {"c", f + 19, 15, 10, 10},
        {"d", f + 39, 15, 10, 10},
        {"(", f + 10, 0, 9, 25},
        {")", f + 50, 0, 10, 25},
        {"{", f, 0, 10, 25},
        {"}", f + 63, 0, 10, 25},
        {"f", 0, 7, f, 10}},
       {f + 73, 25, 7, "f{}"},
       12},
  };
  for (const BracketCase& c : cases) ExpectLayout(engine, c);
}

TEST_F(Brackets, Intervals) {
  const BracketCase cases[] = {
      {"a,b,[1;2),",
       {{"a", 9, 0, 10, 10}, {"b", 29, 0, 10, 10}, {"[", 0, 0, 10, 10}, {")", 40, 0, 10, 10}, {",", 20, 0, 10, 10}},
       {53, 10, 0, "interval"},
       6},
      {"a,b,(1;2],",
       {{"a", 9, 0, 10, 10}, {"b", 29, 0, 10, 10}, {"(", 0, 0, 10, 10}, {"]", 40, 0, 10, 10}, {",", 20, 0, 10, 10}},
       {53, 10, 0, "interval"},
       6},
      // Wider cells widen their columns; the separator follows the first column.
      {"a,b,+,c,[1;2),",
       {{"a", 9, 0, 10, 10},
        {"b", 29, 0, 10, 10},
        {"+", 19, 0, 10, 10},
        {"c", 49, 0, 10, 10},
        {"[", 0, 0, 10, 10},
        {")", 60, 0, 10, 10},
        {",", 40, 0, 10, 10}},
       {73, 10, 0, "interval"},
       8},
      // Mixed brackets without a shape hold their one operand, without a separator.
      {"a,(],", {{"a", 9, 0, 10, 10}, {"(", 0, 0, 10, 10}, {"]", 20, 0, 10, 10}}, {33, 10, 0, "interval"}, 5},
  };
  for (const BracketCase& c : cases) ExpectLayout(engine, c);
}

TEST_F(Brackets, GridShapeLimits) {
  struct Case {
    const char* input;
    bool abandons;
  };
  const Case cases[] = {
      {"a,[101;1),", true},   {"a,[1;101),", true},  {"a,(1;99999999999],", true},
      {"a,[100;1),", false},  {"a,[1;100),", false}, {"a,[007;1),", false},
      {"a,[-1;2),", false},  // no digits after the bracket: no rows, one operand
  };
  for (const Case& c : cases) {
    if (c.abandons) {
      EXPECT_THROW(TypesetFormula(engine, c.input), RenderAbandoned) << c.input;
    } else {
      EXPECT_NO_THROW(TypesetFormula(engine, c.input)) << c.input;
      EXPECT_EQ(engine.Typesetting.OperandA, 1) << c.input;
      EXPECT_EQ(Item(engine, 1).Owner, 1) << c.input;
    }
  }
}

TEST_F(Brackets, MissingOperandsGiveEmptyCells) {
  // Two cells, one operand: the operand fills the last cell, the first is an empty box.
  TypesetFormula(engine, "b,[1;2),");
  EXPECT_EQ(engine.Typesetting.OperandA, 1);
  EXPECT_EQ(Drawn(engine), (std::vector<DrawnItem>{
                               {"b", 19, 0, 10, 10}, {"[", 0, 0, 10, 10}, {")", 30, 0, 10, 10}, {",", 10, 0, 10, 10}}));
  // No operand at all: the token is its own empty box and is not drawn.
  TypesetFormula(engine, "-?,[1;2),");
  EXPECT_EQ(engine.Typesetting.OperandA, 2);
  EXPECT_EQ(Item(engine, 2).Owner, 0);
  EXPECT_EQ(Root(engine).Width, 33);
}

}  // namespace
}  // namespace orbalin
