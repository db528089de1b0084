// The plot evaluator: token classes, operand reading, operators, the 15-digit text between operators.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/figures/plot_evaluator.h"
#include "tests/plots/plot_test_support.h"

namespace orbalin {
namespace {

using testing_support::Evaluate;

TEST(PlotEvaluator, TokenClasses) {
  struct Case {
    const char* token;
    char kind;
  } cases[] = {
      {"sin()", 'f'},     {"flo()", 'f'},     {"()", 'f'},        {"log(1;2)", 'f'},  {"root(1;2)", 'f'},
      {"sqrt(1;2)", 'f'}, {"Int(1;3)", 'f'},  {"Sum", 'f'},       {"Pro(1;2)", 'f'},  {"AND", 'f'},
      {"Or", 'f'},        {"OR", 'f'},        {"nrm", 'f'},       {"-.", 'S'},        {"+.", 'S'},
      {"+", 's'},         {"*.", 's'},        {"/.", 's'},        {":", 's'},         {"^", 's'},
      {"<>", 's'},        {">=", 's'},        {"=", 's'},         {"x", 'm'},         {"2.5", 'm'},
      {"Integral", 'f'},  {"or", 'm'},        {"sqrt(1;3)", 'm'}, {"log", 'm'},       {"-", 's'},
      {"--", 'm'},        {"=.", 'm'},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyPlotToken(c.token), c.kind) << c.token;
}

TEST(PlotEvaluator, ClassifiesOnlyActiveSlotsUpToTheirTokenCount) {
  orbalin::Engine engine;
  testing_support::StartEmptyPlot(engine);
  testing_support::DefineSlot(engine, 2, "y,x,sin(),=,");
  testing_support::DefineSlot(engine, 3, "y,x,-.,=,");
  engine.Plots.SlotStatus[3] = 'n';
  engine.Plots.PlotSlots[3].Kinds[3] = '?';
  engine.Plots.PlotSlots[2].Kinds[5] = '?';
  ClassifyPlotTokens(engine);
  EXPECT_EQ(std::string(engine.Plots.PlotSlots[2].Kinds + 1, 4), "mmfs");
  EXPECT_EQ(engine.Plots.PlotSlots[2].Kinds[5], '?');  // beyond the slot's tokens
  EXPECT_EQ(engine.Plots.PlotSlots[3].Kinds[3], '?');  // slot not in the plot
}

TEST(PlotEvaluator, FormulasAtAPoint) {
  orbalin::Engine engine;
  struct Case {
    const char* postfix;
    double x;
    double expected;
  } cases[] = {
      {"y,x,2,^,=,", -3, 9},                      // integral power of a negative base
      {"y,2,x,^,=,", -1, 0.5},                    // negative integral exponent
      {"y,x,0.5,^,=,", -4, 0},                    // undefined power reads back as 0
      {"y,x,0.5,^,=,", 4, 2},
      {"y,1,x,/,=,", 0, 0},                       // infinite quotient reads back as 0
      {"y,x,3,-,=,", 10, 7},                      // left operand first
      {"y,6,x,:,=,", 3, 2},
      {"y,6,x,/.,=,", 4, 1.5},
      {"y,2,8,log(1;2),=,", 0, 3},                // base first
      {"y,8,3,root(1;2),=,", 0, 2},               // radicand first, index second
      {"y,x,3,sqrt(1;2),=,", 27, 3},
      {"y,\xEF,=,", 0, 3.1415926535},
      {"y,e,-.,=,", 0, -2.71828},
      {"y,x,sec(),=,", 0, 1},
      {"y,100,lg(),=,", 0, 2},
      {"y,x,ln(),=,", 1, 0},
      {"y,x,abs(),=,", -4, 4},
      {"y,x,sqrt(),=,", 9, 3},
      {"y,x,sqrt(),=,", -9, 0},
      {"y,x,arcsin(),=,", 2, 0},                  // outside [-1, 1]
      {"y,x,flo(),=,", 2.7, 2.7},                 // unnamed function: operand unchanged
      {"y,x,1,<,=,", 5, 1},                       // relation passed over
      {"y,x,+.,=,", 5, 5},
      {"y,1,3,/,3,*,=,", 0, 0.999999999999999},   // the quotient passes through its text
      {"y,2x,=,", 0, 2},
      {"y,2.5x,=,", 0, 25},
      {"y,-2a,=,", 0, 2},
      {"y,a,=,", 0, 0},
      {"y,1.5E2,=,", 0, 150},
      {"y,x,2,x,*,+,=,", 3, 9},                   // consumed operands are passed over
      {"y,x,1,+,x,1,-,*,=,", 3, 8},
      {"y,x,-.,2,^,-.,=,", 3, -9},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(Evaluate(engine, c.postfix, c.x), c.expected) << c.postfix << " at " << c.x;
}

TEST(PlotEvaluator, TrigonometryInRadians) {
  orbalin::Engine engine;
  const double pi = std::acos(-1.0);
  const double kPlotPi = 3.1415926535;
  struct Case {
    const char* postfix;
    double x;
    double expected;
  } cases[] = {
      {"y,x,sin(),=,", pi / 6, 0.5},         {"y,x,cos(),=,", pi / 3, 0.5},
      {"y,x,tg(),=,", pi / 4, 1},            {"y,x,ctg(),=,", pi / 4, 1},
      {"y,x,cosec(),=,", pi / 2, 1},         {"y,x,arcsin(),=,", 1, pi / 2},
      {"y,x,arccos(),=,", -1, pi},           {"y,x,arctg(),=,", 1, pi / 4},
      // arcctg x = pi/2 - arctg x, on the branch between 0 and pi, with the plots' pi
      {"y,x,arcctg(),=,", -1, kPlotPi / 2 + pi / 4}, {"y,x,arcctg(),=,", 0, kPlotPi / 2},
      {"y,x,arcctg(),=,", 1, kPlotPi / 2 - pi / 4},
  };
  for (const Case& c : cases) EXPECT_NEAR(Evaluate(engine, c.postfix, c.x), c.expected, 1e-13) << c.postfix;
}

TEST(PlotEvaluator, VariablesAndTheLastOperator) {
  orbalin::Engine engine;
  EXPECT_DOUBLE_EQ(Evaluate(engine, "x,y,-,", 5, 2), 3);       // both arguments are read
  EXPECT_TRUE(std::isinf(Evaluate(engine, "1,x,/,", 0)));      // the failing operator is the last one
  EXPECT_DOUBLE_EQ(Evaluate(engine, "y,", 1, 2, -777), -777);  // no operator: the caller's value stays
  // malformed formulas: operators without operands compute nothing and touch nothing
  EXPECT_DOUBLE_EQ(Evaluate(engine, "*,-.,/,", 1, 2, -777), -777);
  EXPECT_DOUBLE_EQ(Evaluate(engine, "x,+,=,", 4), 4);
}

TEST(PlotEvaluator, OperandsFarBackInAFullTable) {
  orbalin::Engine engine;
  // y, 639 ones, 638 plus signs and "=": every sum reaches back past the consumed ones
  std::string postfix = "y,";
  for (int i = 0; i < 639; ++i) postfix += "1,";
  for (int i = 0; i < 638; ++i) postfix += "+,";
  EXPECT_DOUBLE_EQ(Evaluate(engine, postfix + "=,", 0), 639);
  std::string alternating = "y,x,";
  for (int i = 0; i < 400; ++i) alternating += "1,-,";
  EXPECT_DOUBLE_EQ(Evaluate(engine, alternating + "=,", 1000), 600);
}

TEST(PlotEvaluator, TheCallersTableIsNotChanged) {
  orbalin::Engine engine;
  EvalRecord table;
  testing_support::EvaluateWith(engine, table, "y,x,2,^,=,", 3);
  EXPECT_EQ(table.Tokens[2].str(), "x");
  EXPECT_EQ(table.Kinds[2], 'm');
  double result = 0;
  EvalPostfix(engine, 1, table, result, 4, 0);
  EXPECT_DOUBLE_EQ(result, 16);
}

TEST(PlotEvaluator, DotTextHoldsFifteenDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"}, {-2.5, "-2.5"}, {0, "0"}, {2.0 / 3, "0.666666666666667"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToDotText(c.value), c.text);
  for (double v : {1e20, -1.25e-7, 123456789012345.0, 6.02214076e23}) {
    EXPECT_DOUBLE_EQ(PlotOperandValue(FloatToDotText(v), 0, 0), v) << FloatToDotText(v);
    EXPECT_LE(FloatToDotText(v).size(), 25u);
  }
  for (double v : {INFINITY, -INFINITY, NAN}) {
    EXPECT_EQ(FloatToDotText(v).find_first_of("0123456789"), std::string::npos) << FloatToDotText(v);
    EXPECT_DOUBLE_EQ(PlotOperandValue(FloatToDotText(v), 0, 0), 0);
  }
}

TEST(PlotEvaluator, Power) {
  struct Case {
    double a, b, expected;
  } cases[] = {
      {0, 0, 1}, {5, 0, 1}, {0, 2, 0}, {-2, 3, -8}, {2, -2, 0.25}, {2, 10, 1024}, {4, 0.5, 2}, {1, 2147483647, 1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(PlotPower(c.a, c.b), c.expected) << c.a << "^" << c.b;
  EXPECT_TRUE(std::isnan(PlotPower(-8, 1.0 / 3)));
  EXPECT_TRUE(std::isinf(PlotPower(0, -1)));
  EXPECT_TRUE(std::isnan(PlotPower(-1, 4294967297.0)));  // beyond 32 bits: exp(b ln a)
}

}  // namespace
}  // namespace orbalin
