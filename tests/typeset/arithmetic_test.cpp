#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/typeset/typeset_fixture.h"

namespace orbalin {
namespace {

using Arithmetic = TypesetFixture;

using FormulaCase = LayoutCase;

TEST_F(Arithmetic, OneLineFormulas) {
  const FormulaCase cases[] = {
      // a + (b + c): the inner sum is built at node 2 and set after a and the outer sign.
      {"a,b,c,+,+,",
       {{"a", 0, 0, 10, 10}, {"b", 20, 0, 10, 10}, {"c", 40, 0, 10, 10}, {"+", 30, 0, 10, 10}, {"+", 10, 0, 10, 10}},
       {50, 10, 0, "+"},
       5},
      // a + (b - c) needs no parentheses.
      {"a,b,c,-,+,",
       {{"a", 0, 0, 10, 10}, {"b", 20, 0, 10, 10}, {"c", 40, 0, 10, 10}, {"-", 30, 0, 10, 10}, {"+", 10, 0, 10, 10}},
       {50, 10, 0, "+"},
       5},
      // a - (b - c) and a - (b + c) do.
      {"a,b,c,-,-,",
       {{"a", 0, 0, 10, 10},
        {"b", 30, 0, 10, 10},
        {"c", 50, 0, 10, 10},
        {"-", 40, 0, 10, 10},
        {"-", 10, 0, 10, 10},
        {"(", 20, 0, 10, 10},
        {")", 60, 0, 10, 10}},
       {70, 10, 0, "-"},
       7},
      {"a,b,c,+,-,",
       {{"a", 0, 0, 10, 10},
        {"b", 30, 0, 10, 10},
        {"c", 50, 0, 10, 10},
        {"+", 40, 0, 10, 10},
        {"-", 10, 0, 10, 10},
        {"(", 20, 0, 10, 10},
        {")", 60, 0, 10, 10}},
       {70, 10, 0, "-"},
       7},
      // a - (b +- c) and a +- (b + c): the sign operators group like sums.
      {"a,b,c,+-,-,",
       {{"a", 0, 0, 10, 10},
        {"b", 30, 0, 10, 10},
        {"c", 50, 0, 10, 10},
        {"+-", 40, 0, 10, 10},
        {"-", 10, 0, 10, 10},
        {"(", 20, 0, 10, 10},
        {")", 60, 0, 10, 10}},
       {70, 10, 0, "-"},
       7},
      {"a,b,c,+,+-,",
       {{"a", 0, 0, 10, 10},
        {"b", 30, 0, 10, 10},
        {"c", 50, 0, 10, 10},
        {"+", 40, 0, 10, 10},
        {"+-", 10, 0, 10, 10},
        {"(", 20, 0, 10, 10},
        {")", 60, 0, 10, 10}},
       {70, 10, 0, "+-"},
       7},
      // (a + b)(c + d): four one-line parentheses, the product's own sign not drawn.
      {"a,b,+,c,d,+,*,",
       {{"a", 10, 0, 10, 10},
        {"b", 30, 0, 10, 10},
        {"+", 20, 0, 10, 10},
        {"c", 60, 0, 10, 10},
        {"d", 80, 0, 10, 10},
        {"+", 70, 0, 10, 10},
        {"(", 0, 0, 10, 10},
        {")", 40, 0, 10, 10},
        {"(", 50, 0, 10, 10},
        {")", 90, 0, 10, 10}},
       {100, 10, 0, "*"},
       11},
      // (a + b)(c +- d) with a dot: both factors in parentheses, the dot between them.
      {"a,b,+,c,d,+-,*.,",
       {{"a", 10, 0, 10, 10},
        {"b", 30, 0, 10, 10},
        {"+", 20, 0, 10, 10},
        {"c", 70, 0, 10, 10},
        {"d", 90, 0, 10, 10},
        {"+-", 80, 0, 10, 10},
        {"(", 0, 0, 10, 10},
        {")", 40, 0, 10, 10},
        {"(", 60, 0, 10, 10},
        {")", 100, 0, 10, 10},
        {"*.", 50, 1, 10, 10}},
       {110, 10, 0, "*"},
       12},
      {"a,b,/.,", {{"a", 0, 0, 10, 10}, {"b", 20, 0, 10, 10}, {"/.", 10, 1, 10, 10}}, {30, 10, 0, "*"}, 4},
      // a / (b c) and a : (b c) keep their parentheses; a . (b c) needs none.
      {"a,b,c,*,/.,",
       {{"a", 0, 0, 10, 10},
        {"b", 30, 0, 10, 10},
        {"c", 40, 0, 10, 10},
        {"(", 20, 0, 10, 10},
        {")", 50, 0, 10, 10},
        {"/.", 10, 1, 10, 10}},
       {60, 10, 0, "*"},
       8},
      {"a,b,c,*,:,",
       {{"a", 0, 0, 10, 10},
        {"b", 30, 0, 10, 10},
        {"c", 40, 0, 10, 10},
        {"(", 20, 0, 10, 10},
        {")", 50, 0, 10, 10},
        {":", 10, 1, 10, 10}},
       {60, 10, 0, "*"},
       8},
      {"a,b,c,*,*.,",
       {{"a", 0, 0, 10, 10}, {"b", 20, 0, 10, 10}, {"c", 30, 0, 10, 10}, {"*.", 10, 1, 10, 10}},
       {40, 10, 0, "*"},
       6},
      {"x,y,mod,", {{"x", 0, 0, 10, 10}, {"y", 60, 0, 10, 10}, {"mod", 20, 0, 30, 10}}, {70, 10, 0, "mod"}, 4},
      // (a - b) div c: a difference on the left is parenthesised like a sum.
      {"a,b,-,c,div,",
       {{"a", 10, 0, 10, 10},
        {"b", 30, 0, 10, 10},
        {"-", 20, 0, 10, 10},
        {"c", 100, 0, 10, 10},
        {"(", 0, 0, 10, 10},
        {")", 40, 0, 10, 10},
        {"div", 60, 0, 30, 10}},
       {110, 10, 0, "div"},
       8},
  };
  for (const FormulaCase& c : cases) ExpectLayout(engine, c);
}

// A negative number as the right factor is bracketed like a negative expression (the "right only"
// case of the products); on the left, or positive, it stands as it is.
TEST_F(Arithmetic, NegativeNumberAsRightFactorIsBracketed) {
  const FormulaCase cases[] = {
      {"x,-1,*,",
       {{"x", 0, 0, 10, 10}, {"-1", 20, 0, 20, 10}, {"(", 10, 0, 10, 10}, {")", 40, 0, 10, 10}},
       {50, 10, 0, "*"},
       5},
      {"x,-1,*.,",
       {{"x", 0, 0, 10, 10}, {"-1", 30, 0, 20, 10}, {"(", 20, 0, 10, 10}, {")", 50, 0, 10, 10}, {"*.", 10, 1, 10, 10}},
       {60, 10, 0, "*"},
       6},
      {"x,-2.5,/.,",
       {{"x", 0, 0, 10, 10}, {"-2.5", 30, 0, 40, 10}, {"(", 20, 0, 10, 10}, {")", 70, 0, 10, 10}, {"/.", 10, 1, 10, 10}},
       {80, 10, 0, "*"},
       6},
      {"-1,x,*.,", {{"-1", 0, 0, 20, 10}, {"x", 30, 0, 10, 10}, {"*.", 20, 1, 10, 10}}, {40, 10, 0, "*"}, 4},
      {"x,1,*.,", {{"x", 0, 0, 10, 10}, {"1", 20, 0, 10, 10}, {"*.", 10, 1, 10, 10}}, {30, 10, 0, "*"}, 4},
      {"x,-x,*.,", {{"x", 0, 0, 10, 10}, {"-x", 20, 0, 20, 10}, {"*.", 10, 1, 10, 10}}, {40, 10, 0, "*"}, 4},
  };
  for (const FormulaCase& c : cases) ExpectLayout(engine, c);
}

// A product without a sign whose right factor begins with a digit or a decimal point, with nothing else
// between the factors, is drawn with a centred dot as "*." is: the sign one unit wide at the left factor's
// end, a pixel below the main line; other products stay without one.
TEST_F(Arithmetic, ARightFactorBeginningWithANumberGetsADot) {
  const FormulaCase cases[] = {
      {"2,3,*,", {{"2", 0, 0, 10, 10}, {"3", 20, 0, 10, 10}, {"*.", 10, 1, 10, 10}}, {30, 10, 0, "*"}, 4},
      {"x,2,*,", {{"x", 0, 0, 10, 10}, {"2", 20, 0, 10, 10}, {"*.", 10, 1, 10, 10}}, {30, 10, 0, "*"}, 4},
      {"12,3,*,", {{"12", 0, 0, 20, 10}, {"3", 30, 0, 10, 10}, {"*.", 20, 1, 10, 10}}, {40, 10, 0, "*"}, 4},
      {"x,.5,*,", {{"x", 0, 0, 10, 10}, {".5", 20, 0, 20, 10}, {"*.", 10, 1, 10, 10}}, {40, 10, 0, "*"}, 4},
      // The factor on the right is the product 3x, or 2y: it begins with a digit.
      {"x,2,y,*,*,",
       {{"x", 0, 0, 10, 10}, {"2", 20, 0, 10, 10}, {"y", 30, 0, 10, 10}, {"*.", 10, 1, 10, 10}},
       {40, 10, 0, "*"},
       6},
      {"2,3,x,*,*,",
       {{"2", 0, 0, 10, 10}, {"3", 20, 0, 10, 10}, {"x", 30, 0, 10, 10}, {"*.", 10, 1, 10, 10}},
       {40, 10, 0, "*"},
       6},
      // The sum on the left is bracketed, and the dot stands after its bracket.
      {"a,b,+,2,*,",
       {{"a", 10, 0, 10, 10},
        {"b", 30, 0, 10, 10},
        {"+", 20, 0, 10, 10},
        {"2", 60, 0, 10, 10},
        {"(", 0, 0, 10, 10},
        {")", 40, 0, 10, 10},
        {"*.", 50, 1, 10, 10}},
       {70, 10, 0, "*"},
       8},
      // No dot: a name on the right, or a right factor in brackets.
      {"2,x,*,", {{"2", 0, 0, 10, 10}, {"x", 10, 0, 10, 10}}, {20, 10, 0, "*"}, 3},
      {"2,a,b,+,*,",
       {{"2", 0, 0, 10, 10}, {"a", 20, 0, 10, 10}, {"b", 40, 0, 10, 10}, {"+", 30, 0, 10, 10}, {"(", 10, 0, 10, 10},
        {")", 50, 0, 10, 10}},
       {60, 10, 0, "*"},
       7},
  };
  for (const FormulaCase& c : cases) ExpectLayout(engine, c);
}

// A big operator as the left factor of a product is bracketed, so that the factor after it does not read
// as part of its body; a function or a big operator on the right is not.
TEST_F(Arithmetic, ABigOperatorAsTheLeftFactorIsBracketed) {
  struct Case {
    const char* input;
    const char* leftTag;
    std::vector<DrawnItem> drawn;
  };
  const Case cases[] = {
      {"s,c,*,", "Sum1", {{"s", 10, 0, 10, 10}, {"c", 30, 0, 10, 10}, {"(", 0, 0, 10, 10}, {")", 20, 0, 10, 10}}},
      {"s,c,*.,",
       "Int2",
       {{"s", 10, 0, 10, 10}, {"c", 40, 0, 10, 10}, {"(", 0, 0, 10, 10}, {")", 20, 0, 10, 10}, {"*.", 30, 1, 10, 10}}},
      {"s,c,*,", "Or0", {{"s", 10, 0, 10, 10}, {"c", 30, 0, 10, 10}, {"(", 0, 0, 10, 10}, {")", 20, 0, 10, 10}}},
      {"s,c,*,", "sin()", {{"s", 0, 0, 10, 10}, {"c", 10, 0, 10, 10}}},
  };
  for (const Case& c : cases) {
    engine.Typesetting.ResultNodeChosen = false;
    TokenizeFormula(engine, c.input);
    Node(engine, 1).OperatorTag = c.leftTag;
    ReduceFormula(engine);
    EXPECT_EQ(Drawn(engine), c.drawn) << c.input << " " << c.leftTag;
  }
}

// Formulas whose operands carry what later construct handlers leave in a node (tags, heights).
struct BuiltCase {
  const char* input;
  std::function<void(orbalin::Engine&)> shapeOperands;  // runs after tokenizing, before the scan
  std::vector<DrawnItem> drawn;
  RootBox root;
  int itemCount;
};

TEST_F(Arithmetic, OperandsShapedByOtherConstructs) {
  const BuiltCase cases[] = {
      // a + (-n): a negated right operand is parenthesised.
      {"a,n,+,",
       [&](orbalin::Engine& engine) { Node(engine, 2).OperatorTag = "-."; },
       {{"a", 0, 0, 10, 10}, {"n", 30, 0, 10, 10}, {"+", 10, 0, 10, 10}, {"(", 20, 0, 10, 10}, {")", 40, 0, 10, 10}},
       {50, 10, 0, "+"},
       5},
      // A taller right operand whose main line is lower: the left one moves down to it.
      {"a,t,+,",
       [&](orbalin::Engine& engine) {
         Node(engine, 2).Height = 30;
         Node(engine, 2).LineTop = 10;
       },
       {{"a", 0, 10, 10, 10}, {"t", 20, 0, 10, 10}, {"+", 10, 10, 10, 10}},
       {30, 30, 10, "+"},
       3},
      // The same operand negated: full-height parentheses from its top.
      {"a,t,+,",
       [&](orbalin::Engine& engine) {
         Node(engine, 2).Height = 30;
         Node(engine, 2).LineTop = 10;
         Node(engine, 2).OperatorTag = "+-.";
       },
       {{"a", 0, 10, 10, 10}, {"t", 30, 0, 10, 10}, {"+", 10, 10, 10, 10}, {"(", 20, 0, 10, 30}, {")", 40, 0, 10, 30}},
       {50, 30, 10, "+"},
       5},
      // A sum three lines high times a one-line sum: parentheses as high as the left factor, one line
      // high on the main line around the right one.
      {"s,c,d,+,*,",
       [&](orbalin::Engine& engine) {
         Node(engine, 1).Height = 30;
         Node(engine, 1).LineTop = 10;
         Node(engine, 1).OperatorTag = "+";
       },
       {{"s", 10, 0, 10, 10},
        {"c", 40, 10, 10, 10},
        {"d", 60, 10, 10, 10},
        {"+", 50, 10, 10, 10},
        {"(", 0, 0, 10, 30},
        {")", 20, 0, 10, 30},
        {"(", 30, 10, 10, 10},
        {")", 70, 10, 10, 10}},
       {80, 30, 10, "*"},
       9},
      // Two lines high is more than one: the parentheses run the factor's full height too.
      {"s,c,d,+,*,",
       [&](orbalin::Engine& engine) {
         Node(engine, 1).Height = 20;
         Node(engine, 1).LineTop = 5;
         Node(engine, 1).OperatorTag = "+";
       },
       {{"s", 10, 0, 10, 10},
        {"c", 40, 5, 10, 10},
        {"d", 60, 5, 10, 10},
        {"+", 50, 5, 10, 10},
        {"(", 0, 0, 10, 20},
        {")", 20, 0, 10, 20},
        {"(", 30, 5, 10, 10},
        {")", 70, 5, 10, 10}},
       {80, 20, 5, "*"},
       9},
      // A logarithm with a base before "mod": parentheses around it only.
      {"q,y,mod,",
       [&](orbalin::Engine& engine) { Node(engine, 1).OperatorTag = "log"; },
       {{"q", 10, 0, 10, 10}, {"y", 80, 0, 10, 10}, {"(", 0, 0, 10, 10}, {")", 20, 0, 10, 10}, {"mod", 40, 0, 30, 10}},
       {90, 10, 0, "mod"},
       6},
      // The right operand is decided first: a logarithm mod a sum parenthesises the sum only.
      {"q,b,c,+,mod,",
       [&](orbalin::Engine& engine) { Node(engine, 1).OperatorTag = "log"; },
       {{"q", 0, 0, 10, 10},
        {"b", 70, 0, 10, 10},
        {"c", 90, 0, 10, 10},
        {"+", 80, 0, 10, 10},
        {"(", 60, 0, 10, 10},
        {")", 100, 0, 10, 10},
        {"mod", 20, 0, 30, 10}},
       {110, 10, 0, "mod"},
       8},
  };
  for (const BuiltCase& c : cases) {
    engine.Typesetting.ResultNodeChosen = false;
    TokenizeFormula(engine, c.input);
    c.shapeOperands(engine);
    ReduceFormula(engine);
    ExpectLaidOut(engine, {c.input, c.drawn, c.root, c.itemCount});
  }
}

// A function word applied to its argument takes parentheses before "mod" and "div", as its argument
// would seem to run on into the word: a logarithm with a base, a function application, a norm with an
// index and a big operator. A function of the writer's own, a word closed by its own delimiters and
// a piece of a word's name do not.
TEST_F(Arithmetic, FunctionWordsBeforeModAreParenthesised) {
  struct Case {
    const char* leftTag;
    bool parenthesised;
  };
  const Case cases[] = {{"log", true}, {"sin()", true}, {"sh()", true}, {"nrm", true}, {"Sum2", true},
                        {"f()", false}, {"abs", false}, {"in", false}};
  for (const char* word : {"mod", "div"}) {
    for (const Case& c : cases) {
      const std::string input = std::string("q,y,") + word + ",";
      engine.Typesetting.ResultNodeChosen = false;
      TokenizeFormula(engine, input);
      Node(engine, 1).OperatorTag = c.leftTag;
      ReduceFormula(engine);
      if (c.parenthesised) {
        ExpectLaidOut(engine, {input,
                               {{"q", 10, 0, 10, 10},
                                {"y", 80, 0, 10, 10},
                                {"(", 0, 0, 10, 10},
                                {")", 20, 0, 10, 10},
                                {word, 40, 0, 30, 10}},
                               {90, 10, 0, word},
                               6});
      } else {
        ExpectLaidOut(engine, {input, {{"q", 0, 0, 10, 10}, {"y", 60, 0, 10, 10}, {word, 20, 0, 30, 10}},
                               {70, 10, 0, word}, 4});
      }
    }
  }
}

TEST_F(Arithmetic, ProductsKeepOnlyIntegralMeasurements) {
  struct Case {
    const char* input;
    const char* leftTag;
    Metrics after;
  };
  const Case cases[] = {
      {"i,x,*,", "Int1", Metrics{12, 30}}, {"i,x,*.,", "Int0", Metrics{12, 30}}, {"i,x,*,", "Int", Metrics()},
      {"i,x,*,", "log", Metrics()},        {"i,x,+,", "Int1", Metrics()},        {"i,x,mod,", "Int2", Metrics()},
  };
  for (const Case& c : cases) {
    engine.Typesetting.ResultNodeChosen = false;
    TokenizeFormula(engine, c.input);
    Node(engine, 1).OperatorTag = c.leftTag;
    Node(engine, 1).MetricTag = Metrics{12, 30};
    ReduceFormula(engine);
    EXPECT_EQ(Node(engine, 1).MetricTag, c.after) << c.input << " " << c.leftTag;
  }
}

// Operands written next to each other with no operator between them, as in (a+b)(c-d): every part is
// drawn, side by side like a product without a sign, with the product's precedence parentheses.
TEST_F(Arithmetic, BoxesLeftApartAreJoinedAsAProduct) {
  const FormulaCase cases[] = {
      {"a,b,+,c,d,-,",
       {{"a", 10, 0, 10, 10},
        {"b", 30, 0, 10, 10},
        {"+", 20, 0, 10, 10},
        {"c", 60, 0, 10, 10},
        {"d", 80, 0, 10, 10},
        {"-", 70, 0, 10, 10},
        {"(", 0, 0, 10, 10},
        {")", 40, 0, 10, 10},
        {"(", 50, 0, 10, 10},
        {")", 90, 0, 10, 10}},
       {100, 10, 0, "*"},
       10},
      // a next to an accented x: both stand on the accented box's main line.
      {"a,x,\\v,", {{"a", 0, 10, 10, 10}, {"x", 10, 10, 10, 10}, {"\\v", 10, 2, 10, 10}}, {20, 20, 10, "*"}, 3},
      // (a+b)! completes to a sum followed by the factorial of a placeholder.
      {"a,b,+,\x01,!(),",
       {{"a", 10, 0, 10, 10},
        {"b", 30, 0, 10, 10},
        {"+", 20, 0, 10, 10},
        {"\x01", 50, 0, 10, 10},
        {"!", 60, 0, 10, 10},
        {"(", 0, 0, 10, 10},
        {")", 40, 0, 10, 10}},
       {70, 10, 0, "*"},
       7},
      // Three boxes join left to right.
      {"a,b,c,", {{"a", 0, 0, 10, 10}, {"b", 10, 0, 10, 10}, {"c", 20, 0, 10, 10}}, {30, 10, 0, "*"}, 3},
  };
  for (const FormulaCase& c : cases) ExpectLayout(engine, c);
  // An operator that no handler takes keeps its operands apart rather than vanish between them.
  TypesetFormula(engine, "a,b,-?,");
  EXPECT_EQ(Drawn(engine), (std::vector<DrawnItem>{{"a", 0, 0, 10, 10}}));
}

}  // namespace
}  // namespace orbalin

namespace orbalin {
namespace {

// Random well-formed formulas of the arithmetic operators, from a fixed seed.
class FormulaGenerator {
 public:
  explicit FormulaGenerator(unsigned seed) : random_(seed) {}

  // Postfix text of an expression of at most Depth levels; operands are named v1, v2, ... in order.
  std::string Expression(int depth) {
    static const char* const operators[] = {"+", "-", "+-", "-+", "*", "*.", "/.", ":", "mod", "div"};
    if (depth == 0 || random_() % 3 == 0) return "v" + std::to_string(++operands_) + ",";
    const std::string left = Expression(depth - 1);
    const std::string right = Expression(depth - 1);
    return left + right + operators[random_() % 10] + ",";
  }
  int Operands() const { return operands_; }

 private:
  std::mt19937 random_;
  int operands_ = 0;
};

TEST_F(Arithmetic, RandomFormulasLieInOneRowWithoutOverlap) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    FormulaGenerator generator(seed);
    const std::string formula = generator.Expression(5);
    TypesetFormula(engine, formula);
    ASSERT_EQ(engine.Typesetting.OperandA, 1) << formula;
    std::vector<DrawnItem> drawn = Drawn(engine);
    std::sort(drawn.begin(), drawn.end(), [](const DrawnItem& a, const DrawnItem& b) { return a.X < b.X; });
    int right = 0;
    int operand = 0;
    for (const DrawnItem& item : drawn) {
      EXPECT_GE(item.X, right) << formula << " at " << item;
      EXPECT_GE(item.Y, 0) << formula;
      // The signs of the dotted product, inline division and ratio stand one pixel low.
      const int drop = (item.Text == "*." || item.Text == "/." || item.Text == ":") ? 1 : 0;
      EXPECT_LE(item.Y + item.Height, Root(engine).Height + drop) << formula;
      right = item.X + item.Width;
      if (item.Text[0] == 'v') {
        EXPECT_EQ(item.Text, "v" + std::to_string(++operand)) << formula;
      }
    }
    EXPECT_EQ(operand, generator.Operands()) << formula;
    EXPECT_LE(right, Root(engine).Width) << formula;
    for (int node = 2; node <= engine.Typesetting.TokenCount; ++node)
      ASSERT_EQ(Node(engine, node).Kind, NodeKind::Consumed) << formula;
  }
}

}  // namespace
}  // namespace orbalin
