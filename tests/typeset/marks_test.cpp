/*
 * Checks how the typesetter lays out marks that act on one operand (accents, underlines, primes,
 * font marks, spacing, bars, signs, factorials and quantifiers), each written as a comma-separated
 * postfix token string. Most tests fill a table of ConstructCase entries and hand each to
 * ExpectCase, which compares the drawn items and the root box (width, height, main line top, tag)
 * against the table. A shape hook such as kTallX reshapes a node after tokenizing, so a mark meets
 * an operand that another construct appears to have built. The remaining tests inspect items
 * directly, follow the engine's state across inputs, or expect RenderAbandoned.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "base/abandon.h"
#include "engine/engine.h"
#include "tests/typeset/construct_cases.h"

namespace orbalin {
namespace {

using Marks = TypesetFixture;

// x as a box another construct left: 10 wide and 20 high with its main line 10 down, tagged.
const auto kTallX = ShapeNode(1, 10, 20, 10, "^", Metrics{8});

// An accent makes room above the operand: for x,\v, the x drops to 10, so the root is 20 high with
// its main line at 10. A second accent drops everything another 10 (x at 20, height 30). Primes
// only widen the box by their own width: 4 for one prime (root 14), 6 for two (root 16).
TEST_F(Marks, AccentsUnderlinesAndPrimes) {
  const ConstructCase cases[] = {
      {"x,\\v,", nullptr, {{"x", 0, 10, 10, 10}, {"\\v", 0, 2, 10, 10}}, {}, {10, 20, 10, ""}, Metrics(), 2},
      {"x,\\-,", nullptr, {{"x", 0, 10, 10, 10}, {"\\-", 0, 0, 10, 10}}, {}, {10, 20, 10, ""}, Metrics(), 2},
      // Accents stack: the first one moves down with the operand.
      {"x,\\.,\\v,",
       nullptr,
       {{"x", 0, 20, 10, 10}, {"\\.", 0, 10, 10, 10}, {"\\v", 0, 12, 10, 10}},
       {},
       {10, 30, 20, ""},
       Metrics(),
       3},
      // On a taller operand the accent sits on the old main line; tag and metrics stay.
      {"x,\\...,", kTallX, {{"x", 0, 10, 10, 10}, {"\\...", 0, 10, 10, 10}}, {}, {10, 30, 20, "^"}, Metrics{8}, 2},
      {"x,\\_,", nullptr, {{"x", 0, 0, 10, 10}, {"\\_", 0, 10, 10, 10}}, {}, {10, 20, 0, ""}, Metrics(), 2},
      // The underline is one line below the box's top, whatever the operand's height.
      {"x,\\_,", kTallX, {{"x", 0, 0, 10, 10}, {"\\_", 0, 10, 10, 10}}, {}, {10, 30, 10, "^"}, Metrics{8}, 2},
      {"x,\\',", nullptr, {{"x", 0, 0, 10, 10}, {"\\'", 10, 0, 4, 10}}, {}, {14, 10, 0, ""}, Metrics(), 2},
      {"x,\\'',", nullptr, {{"x", 0, 0, 10, 10}, {"\\''", 10, 0, 6, 10}}, {}, {16, 10, 0, ""}, Metrics(), 2},
      {"x,\\''',", kTallX, {{"x", 0, 0, 10, 10}, {"\\'''", 10, 0, 10, 10}}, {}, {20, 20, 10, "^"}, Metrics{8}, 2},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

// Each function is laid out twice, plain and with a prime, and the results are compared. The
// prime, 4 wide, must stand right after the name, and everything but the name must move right by
// 4.
TEST_F(Marks, PrimeOfAFunctionStandsBetweenNameAndArgument) {
  for (const char* function : {"x,sin(),", "a,b,+,f(),"}) {
    TypesetFormula(engine, function);
    const std::vector<DrawnItem> plain = Drawn(engine);
    const RootBox plainRoot = Root(engine);
    // The name is the root's tag with its last two characters, the parentheses, cut off. It is the
    // one item that keeps its place.
    const std::string name = Copy(plainRoot.Tag, 1, Length(plainRoot.Tag) - 2);

    TypesetFormula(engine, std::string(function) + "\\',");
    std::vector<DrawnItem> expected;
    for (DrawnItem item : plain) {
      // The argument and any parentheses shift by the prime's width of 4.
      if (item.Text != name) item.X += 4;
      expected.push_back(item);
    }
    std::vector<DrawnItem> drawn = Drawn(engine);
    const DrawnItem prime{"\\'", MeasureText(engine, name), 0, 4, 10};
    // The prime is found and removed by value, so the rest can be compared in order as one vector.
    const auto found = std::find(drawn.begin(), drawn.end(), prime);
    ASSERT_NE(found, drawn.end()) << function;
    drawn.erase(found);
    EXPECT_EQ(drawn, expected) << function;
    // Only the width changes; height, main line and tag match the plain function.
    EXPECT_EQ(Root(engine), (RootBox{plainRoot.Width + 4, plainRoot.Height, plainRoot.LineTop, plainRoot.Tag}))
        << function;
  }
}

// A font mark leaves the operand drawn at full size but counts it as one character, 10 wide.
// \spacL and \spacR add 10 on their side. \spcnoN takes away N times 10: x under \spcno1 gives 0,
// and abc (30) under \spcno2 gives 10.
TEST_F(Marks, FontMarksAndSpacing) {
  const ConstructCase cases[] = {
      {"x,\\g,", nullptr, {{"x", 0, 0, 10, 10}}, {}, {10, 10, 0, ""}, Metrics(), 2},
      // A marked operand is one character wide, however long its name.
      {"abc,\\gt,", nullptr, {{"abc", 0, 0, 30, 10}}, {}, {10, 10, 0, ""}, Metrics(), 2},
      {"x,\\spacL,", nullptr, {{"x", 10, 0, 10, 10}}, {}, {20, 10, 0, ""}, Metrics(), 2},
      {"x,\\spacR,", kTallX, {{"x", 0, 0, 10, 10}}, {}, {20, 20, 10, "^"}, Metrics{8}, 2},
      {"x,\\spcno1,", nullptr, {{"x", 0, 0, 10, 10}}, {}, {0, 10, 0, ""}, Metrics(), 2},
      {"abc,\\spcno2,", nullptr, {{"abc", 0, 0, 30, 10}}, {}, {10, 10, 0, ""}, Metrics(), 2},
      {"abc,\\spcno3,", nullptr, {{"abc", 0, 0, 30, 10}}, {}, {0, 10, 0, ""}, Metrics(), 2},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

// Only the last item the operand produced gets the font. For a,b,+ that is the + sign, not a or b.
TEST_F(Marks, FontMarkGoesToTheOperandsLastItem) {
  const struct {
    const char* input;
    const char* marked;
    ItemFont fontTag;
  } cases[] = {{"x,\\g,", "x", ItemFont::Greek}, {"abc,\\gt,", "abc", ItemFont::Gothic},
               {"a,b,+,\\g,", "+", ItemFont::Greek}};
  for (const auto& c : cases) {
    TypesetFormula(engine, c.input);
    std::vector<std::string> marked;
    for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
      if (Item(engine, k).FontTag == c.fontTag) marked.push_back(Item(engine, k).Text);
    }
    EXPECT_EQ(marked, std::vector<std::string>{c.marked}) << c.input;
  }
}

// The bar of ~ stands 8 pixels above the operand: x moves down to 6, the bar sits at -2, and the
// box is 14 high. A prefix sign stands at column 1 with the operand at 11, so a 10-wide x gives a
// root 21 wide. A compound operand is parenthesised first, and the sign goes before the opening
// parenthesis.
TEST_F(Marks, BarsAndSignsBeforeTheOperand) {
  const ConstructCase cases[] = {
      {"x,~,", nullptr, {{"x", 0, 6, 10, 10}, {"-", 0, -2, 9, 10}}, {}, {10, 14, 6, "~"}, Metrics(), 3},
      // A wider operand gets a bar three pixels shorter than itself.
      {"a,b,+,~,",
       nullptr,
       {{"a", 0, 6, 10, 10}, {"b", 20, 6, 10, 10}, {"+", 10, 6, 10, 10}, {"-", 0, -2, 27, 10}},
       {},
       {30, 14, 6, "~"},
       Metrics(),
       5},
      {"x,~S,", nullptr, {{"x", 0, 4, 10, 10}, {"~S", 0, 0, 10, 2}}, {}, {10, 14, 4, "~S"}, Metrics(), 3},
      // A sign of one operand stands a pixel in, a column clear of whatever precedes the construct.
      {"x,-.,", nullptr, {{"x", 11, 0, 10, 10}, {"-.", 1, 0, 10, 10}}, {}, {21, 10, 0, "-."}, Metrics(), 3},
      {"x,+-.,", kTallX, {{"x", 11, 0, 10, 10}, {"+-.", 1, 10, 10, 10}}, {}, {21, 20, 10, "+-."}, Metrics{8}, 3},
      // A sum under a sign is parenthesised; the sign stands before the parentheses.
      {"a,b,+,-.,",
       nullptr,
       {{"a", 21, 0, 10, 10},
        {"b", 41, 0, 10, 10},
        {"+", 31, 0, 10, 10},
        {"(", 11, 0, 10, 10},
        {")", 51, 0, 10, 10},
        {"-.", 1, 0, 10, 10}},
       {},
       {61, 10, 0, "-."},
       Metrics(),
       7},
      // So is a signed operand; the parentheses are as high as the operand.
      {"x,-.,+.,",
       nullptr,
       {{"x", 32, 0, 10, 10}, {"-.", 22, 0, 10, 10}, {"(", 11, 0, 10, 10}, {")", 42, 0, 10, 10}, {"+.", 1, 0, 10, 10}},
       {},
       {52, 10, 0, "+."},
       Metrics(),
       7},
      {"x,-.,",
       ShapeNode(1, 10, 30, 10, "-"),
       {{"x", 21, 0, 10, 10}, {"(", 11, 0, 10, 30}, {")", 31, 0, 10, 30}, {"-.", 1, 10, 10, 10}},
       {},
       {41, 30, 10, "-."},
       Metrics(),
       5},
      {"x,|-.,", nullptr, {{"x", 10, 0, 10, 10}, {"|-", 0, 0, 10, 10}}, {}, {20, 10, 0, "|-."}, Metrics(), 3},
      {"x,-|.,", kTallX, {{"x", 10, 0, 10, 10}, {"-|", 0, 10, 10, 10}}, {}, {20, 20, 10, "-|."}, Metrics{8}, 3},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

// A factorial follows its operand, and a sum under it is parenthesised: (a+b)! is 60 wide. A
// quantifier comes before the operand and adds 5 to the height: cE is 12 wide, so x starts at 12
// and the box is 15 high.
TEST_F(Marks, FactorialsAndQuantifiers) {
  const ConstructCase cases[] = {
      {"x,!(),", nullptr, {{"x", 0, 0, 10, 10}, {"!", 10, 0, 10, 10}}, {}, {20, 10, 0, "!"}, Metrics(), 2},
      {"x,!!(),", nullptr, {{"x", 0, 0, 10, 10}, {"!!", 10, 0, 10, 10}}, {}, {30, 10, 0, "!!"}, Metrics(), 2},
      {"x,c!(),", kTallX, {{"x", 0, 0, 10, 10}, {"c!", 10, 10, 10, 10}}, {}, {20, 20, 10, "c!"}, Metrics{8}, 2},
      {"a,b,+,!(),",
       nullptr,
       {{"a", 10, 0, 10, 10}, {"b", 30, 0, 10, 10}, {"+", 20, 0, 10, 10}, {"!", 50, 0, 10, 10}, {"(", 0, 0, 10, 10},
        {")", 40, 0, 10, 10}},
       {},
       {60, 10, 0, "!"},
       Metrics(),
       6},
      {"a,b,*.,!!(),",
       nullptr,
       {{"a", 10, 0, 10, 10}, {"b", 30, 0, 10, 10}, {"!!", 50, 0, 10, 10}, {"*.", 20, 1, 10, 10}, {"(", 0, 0, 10, 10},
        {")", 40, 0, 10, 10}},
       {},
       {70, 10, 0, "!!"},
       Metrics(),
       7},
      // A power is not parenthesised.
      {"x,!(),", ShapeNode(1, 10, 20, 10, "^"), {{"x", 0, 0, 10, 10}, {"!", 10, 10, 10, 10}}, {},
       {20, 20, 10, "!"}, Metrics(), 2},
      {"x,cE!(),", nullptr, {{"x", 22, 0, 10, 10}, {"cE!", 0, 0, 22, 10}}, {}, {32, 15, 0, "cE!"}, Metrics(), 2},
      {"x,cE(),", nullptr, {{"x", 12, 0, 10, 10}, {"cE", 0, 0, 12, 10}}, {}, {22, 15, 0, "cE"}, Metrics(), 2},
      {"x,cA(),", kTallX, {{"x", 12, 0, 10, 10}, {"cA", 0, 0, 12, 20}}, {}, {22, 25, 10, "cA"}, Metrics{8}, 2},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

// Taking 20 from x (10), or 30 from ab (20), leaves a width of -10, and the engine abandons rather
// than lay it out.
TEST_F(Marks, WidthsBelowZeroAbandonTheRender) {
  const char* inputs[] = {"x,\\spcno2,", "ab,\\spcno3,"};
  for (const char* input : inputs) EXPECT_THROW(TypesetFormula(engine, input), RenderAbandoned) << input;
}

// An operand 3 pixels wide or narrower, including one already spaced down to 0, gets a bar of
// width 0. At 4 pixels the bar is 1 wide.
TEST_F(Marks, BarOverAnOperandNarrowerThanThreePixelsIsEmpty) {
  const ConstructCase cases[] = {
      {"x,~,", ShapeNode(1, 2, 10, 0), {{"x", 0, 6, 10, 10}, {"-", 0, -2, 0, 10}}, {}, {2, 14, 6, "~"}, Metrics(), 3},
      {"x,\\spcno1,~,", nullptr, {{"x", 0, 6, 10, 10}, {"-", 0, -2, 0, 10}}, {}, {0, 14, 6, "~"}, Metrics(), 4},
      {"x,~,", ShapeNode(1, 3, 10, 0), {{"x", 0, 6, 10, 10}, {"-", 0, -2, 0, 10}}, {}, {3, 14, 6, "~"}, Metrics(), 3},
      {"x,~,", ShapeNode(1, 4, 10, 0), {{"x", 0, 6, 10, 10}, {"-", 0, -2, 1, 10}}, {}, {4, 14, 6, "~"}, Metrics(), 3},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

TEST_F(Marks, MarksWithoutAnOperandStayWithinTheFormula) {
  // Text that is not a well-formed postfix string: the mark takes an empty box as its operand.
  TypesetFormula(engine, "\\v,\\_,");
  // The root is the first token's box even though the marks had no real operand.
  EXPECT_EQ(engine.Typesetting.OperandA, 1);
  // The two stacked marks make a box of width 0 that is still 30 high, with its main line at 10.
  EXPECT_EQ(Root(engine), (RootBox{0, 30, 10, ""}));
  // A bar over nothing is empty, and a negative space leaves nothing behind.
  TypesetFormula(engine, "~,");
  // The bar token had no operand, so it keeps an empty bar at -2 while a and the plus sign are
  // laid out after it.
  TypesetFormula(engine, "~,a,+,");
  EXPECT_EQ(Drawn(engine), (std::vector<DrawnItem>{{"a", 10, 6, 10, 10}, {"+", 0, 6, 10, 10}, {"-", 0, -2, 0, 10}}));
  TypesetFormula(engine, "\\spcno3,a,+,");
  EXPECT_EQ(Drawn(engine), (std::vector<DrawnItem>{{"a", 10, 0, 10, 10}, {"+", 0, 0, 10, 10}}));
  // A sign with nothing under it still stands at column 1, and the factorial follows at 11, as
  // after a 10-wide box.
  TypesetFormula(engine, "-.,!(),");
  EXPECT_EQ(engine.Typesetting.OperandA, 1);
  EXPECT_EQ(Drawn(engine), (std::vector<DrawnItem>{{"!", 11, 0, 10, 10}, {"-.", 1, 0, 10, 10}}));
}

}  // namespace
}  // namespace orbalin
