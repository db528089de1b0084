// A formula means one thing to the drawing and to the algebra: the postfix form the formula pass hands
// the typesetter is the one the derivative is taken of, and its value is the function the writer meant.
// The logarithm's first argument is its base; operands written side by side multiply (the variable of
// the request against a bracket too); a minus after an operator signs the operand after it; a decimal may
// lack its leading zero.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/text.h"
#include "engine/algebra/algebra.h"
#include "engine/document/driver.h"
#include "engine/engine.h"
#include "engine/state/document_state.h"
#include "tests/algebra/postfix_evaluator.h"
#include "tests/support/render_fixture.h"

namespace orbalin {
namespace {

using testing_support::PostfixEvaluator;

struct RequestCase {
  const char* formula;      // as written, in x
  double (*value)(double);  // what it means
  double (*slope)(double);  // its derivative
};

// The formula pass over one formula; its postfix form.
std::string FormulaPass(orbalin::Engine& engine, const std::string& formula) {
  std::string text = "$$" + formula + "$$";
  EXPECT_FALSE(ProcessDocumentFormulas(engine, text).has_value()) << formula;
  const int open = Pos("$$", text);
  return Copy(text, open + 2, Length(text) - open - 3);
}

double ValueAt(const std::string& postfix, double x) { return PostfixEvaluator(postfix).Evaluate({{"x", x}}); }

bool Close(double expected, double actual) { return std::fabs(expected - actual) <= 1e-9 * (1 + std::fabs(expected)); }

const double kPoints[] = {0.7, 1.3, 2.9};

// The drawn request "f, x, dd" and its answer after "=": the drawn f has the meant value and the answer
// the meant derivative.
TEST(OneReading, TheAnswerIsTheDerivativeOfWhatIsDrawn) {
  orbalin::Engine engine;
  const RequestCase cases[] = {
      {"log(2,x)", [](double x) { return std::log(x) / std::log(2.0); }, [](double x) { return 1 / (x * std::log(2.0)); }},
      {"log(x,2)", [](double x) { return std::log(2.0) / std::log(x); },
       [](double x) { return -std::log(2.0) / (x * std::log(x) * std::log(x)); }},
      {"(2x)^2", [](double x) { return 4 * x * x; }, [](double x) { return 8 * x; }},
      {"2x^2", [](double x) { return 2 * x * x; }, [](double x) { return 4 * x; }},
      {"3(2x)^2", [](double x) { return 12 * x * x; }, [](double x) { return 24 * x; }},
      {"3(x+1)", [](double x) { return 3 * (x + 1); }, [](double) { return 3.0; }},
      {"3(x+1)^2", [](double x) { return 3 * (x + 1) * (x + 1); }, [](double x) { return 6 * (x + 1); }},
      {"2sin(x)", [](double x) { return 2 * std::sin(x); }, [](double x) { return 2 * std::cos(x); }},
      {"2sin(x)^2", [](double x) { return 2 * std::sin(x) * std::sin(x); },
       [](double x) { return 4 * std::sin(x) * std::cos(x); }},
      {"2.5(x)", [](double x) { return 2.5 * x; }, [](double) { return 2.5; }},
      {"3(x+1)/2", [](double x) { return 1.5 * (x + 1); }, [](double) { return 1.5; }},
      {"6/3(x)", [](double x) { return 2 / x; }, [](double x) { return -2 / (x * x); }},
      {"2log(2,x)", [](double x) { return 2 * std::log(x) / std::log(2.0); },
       [](double x) { return 2 / (x * std::log(2.0)); }},
      {"0.5x^2", [](double x) { return 0.5 * x * x; }, [](double x) { return x; }},
      {"x+3x^2", [](double x) { return x + 3 * x * x; }, [](double x) { return 1 + 6 * x; }},
      {"sin(2x)", [](double x) { return std::sin(2 * x); }, [](double x) { return 2 * std::cos(2 * x); }},
      {"e^(2x)", [](double x) { return std::exp(2 * x); }, [](double x) { return 2 * std::exp(2 * x); }},
      {"(x+1)(x-1)", [](double x) { return x * x - 1; }, [](double x) { return 2 * x; }},
      {"sin(x)cos(x)", [](double x) { return std::sin(x) * std::cos(x); }, [](double x) { return std::cos(2 * x); }},
      {"(x-2)sin(x)", [](double x) { return (x - 2) * std::sin(x); },
       [](double x) { return std::sin(x) + (x - 2) * std::cos(x); }},
      {"sin(x)(x+1)", [](double x) { return std::sin(x) * (x + 1); },
       [](double x) { return std::cos(x) * (x + 1) + std::sin(x); }},
      {"3(x+1)x", [](double x) { return 3 * (x + 1) * x; }, [](double x) { return 6 * x + 3; }},
      {"2sin(x)cos(x)", [](double x) { return std::sin(2 * x); }, [](double x) { return 2 * std::cos(2 * x); }},
      {"x(x+1)", [](double x) { return x * (x + 1); }, [](double x) { return 2 * x + 1; }},
      {"2x(x+1)", [](double x) { return 2 * x * (x + 1); }, [](double x) { return 4 * x + 2; }},
      {"x^-1", [](double x) { return 1 / x; }, [](double x) { return -1 / (x * x); }},
      {"e^-x", [](double x) { return std::exp(-x); }, [](double x) { return -std::exp(-x); }},
      {"2x^-2", [](double x) { return 2 / (x * x); }, [](double x) { return -4 / (x * x * x); }},
      {"x*-x", [](double x) { return -x * x; }, [](double x) { return -2 * x; }},
      {"x/-2", [](double x) { return -x / 2; }, [](double) { return -0.5; }},
      {".5x", [](double x) { return 0.5 * x; }, [](double) { return 0.5; }},
      {"x+.5x^2", [](double x) { return x + 0.5 * x * x; }, [](double x) { return 1 + x; }},
      {"x/2(x+4)", [](double x) { return x / (2 * (x + 4)); }, [](double x) { return 4 / (2 * (x + 4) * (x + 4)); }},
      // A number as the right factor multiplies; it is no digit of the number before it, nor a mixed number.
      {"x*2", [](double x) { return 2 * x; }, [](double) { return 2.0; }},
      {"2*3x", [](double x) { return 6 * x; }, [](double) { return 6.0; }},
      {"12(3)x", [](double x) { return 36 * x; }, [](double) { return 36.0; }},
      {"2(0.5)x", [](double x) { return x; }, [](double) { return 1.0; }},
      {"2(3/4)x", [](double x) { return 1.5 * x; }, [](double) { return 1.5; }},
      {"2^3*4x", [](double x) { return 32 * x; }, [](double) { return 32.0; }},
  };
  const std::string request = ",x,dd(1;2),";
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.formula);
    const std::string postfix = FormulaPass(engine, std::string("dd(") + c.formula + ",x)=d,");
    const int at = Pos(request, postfix);
    ASSERT_GT(at, 0) << postfix;
    ASSERT_TRUE(EndsWith(postfix, ",=,")) << postfix;
    const std::string drawn = Copy(postfix, 1, at);
    const int answerStart = at + Length(request);
    const std::string answer = Copy(postfix, answerStart, Length(postfix) - 2 - answerStart + 1);
    for (double x : kPoints) {
      EXPECT_TRUE(Close(c.value(x), ValueAt(drawn, x))) << drawn << " at " << x;
      EXPECT_TRUE(Close(c.slope(x), ValueAt(answer, x))) << answer << " at " << x;
    }
  }
}

// A sign after an operator belongs to the operand after it; an operand really missing still gets its
// placeholder.
TEST(OneReading, PlaceholdersStayForMissingOperands) {
  orbalin::Engine engine;
  const std::string p(1, '\x01');
  const struct {
    const char* formula;
    std::string postfix;
  } cases[] = {
      {"x^", "x," + p + ",^,"},
      {"x^-", "x," + p + ",-.,^,"},
      {"x*-", "x," + p + ",-.,*,"},
      {"x^-1", "x,1,-.,^,"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormulaPass(engine, c.formula), c.postfix) << c.formula;
}

// The variables of nested requests are found in one pass over the formula: each request's variable
// multiplies a bracket written against it, inside the requests around it too.
TEST(OneReading, NestedRequestsNameTheirVariables) {
  orbalin::Engine engine;
  const int depth = 3000;
  std::string formula;
  for (int i = 0; i < depth; ++i) formula += "dd(";
  formula += "t(t+1)";
  for (int i = 0; i < depth; ++i) formula += ",t)";
  const std::string postfix = FormulaPass(engine, formula);
  EXPECT_TRUE(StartsWith(postfix, "t,t,1,+,*,")) << Copy(postfix, 1, 40);
}

class OneReadingDrawn : public RenderFixture {
 protected:
  // The items the one formula run of Document draws.
  std::vector<LayoutItem> DrawnItems(const std::string& document) {
    keepRuns = true;
    EXPECT_TRUE(Render(document)) << reason;
    std::vector<LayoutItem> items;
    if (engine.Document.RunRecords.size() != 1) return items;
    for (const LayoutItem& item : engine.Document.RunRecords[0].Items)
      if (item.Owner == engine.Document.RunRecords[0].Owner) items.push_back(item);
    return items;
  }
  static const LayoutItem* Find(const std::vector<LayoutItem>& items, const std::string& text) {
    for (const LayoutItem& item : items)
      if (item.Text == text) return &item;
    return nullptr;
  }
};

// log(2,8) is 3: the 2 stands small right after the word, the 8 at full size after it.
TEST_F(OneReadingDrawn, TheLogarithmsFirstArgumentIsTheBaseSetSmall) {
  const std::vector<LayoutItem> items = DrawnItems("$$log(2,8)$$");
  const LayoutItem* word = Find(items, "log");
  const LayoutItem* base = Find(items, "2");
  const LayoutItem* argument = Find(items, "8");
  ASSERT_TRUE(word && base && argument);
  EXPECT_EQ(base->Reduced, 1);
  EXPECT_EQ(base->X, word->X + word->Width);
  EXPECT_EQ(argument->Reduced, 0);
  EXPECT_GT(argument->X, base->X);
  EXPECT_GT(base->Y, argument->Y);  // the base hangs below the main line
}

// (2x)^2 is drawn with its brackets, the exponent after the closing one.
TEST_F(OneReadingDrawn, BracketsAroundANumberAgainstANameStayInTheDrawing) {
  const std::vector<LayoutItem> items = DrawnItems("$$(2x)^2$$");
  const LayoutItem* open = Find(items, "(");
  const LayoutItem* close = Find(items, ")");
  const LayoutItem* name = Find(items, "x");
  ASSERT_TRUE(open && close && name);
  EXPECT_LT(open->X, name->X);
  EXPECT_GT(close->X, name->X);
  int exponents = 0;
  for (const LayoutItem& item : items) {
    if (item.Text != "2" || item.X < close->X) continue;
    ++exponents;
    EXPECT_LT(item.Y, name->Y);  // raised
  }
  EXPECT_EQ(exponents, 1);
}

// No two numbers are drawn against each other as one: a product whose right factor begins with a digit
// or a decimal point has a centred dot between its factors; products that read unambiguously without a
// sign have none.
TEST_F(OneReadingDrawn, ANumberAfterAFactorIsSetOffByADot) {
  const struct {
    const char* formula;
    int dots;
  } cases[] = {
      {"2*3=6", 1}, {"x*2", 1},  {"12(3)", 1},  {"2(0.5)", 1},       {"2(3/4)", 1},         {"2^3*4", 1},
      {"2x", 0},    {"x2", 0},   {"2sin(x)", 0}, {"(a+b)(c+d)", 0}, {"3(x+1)x", 0},        {"2.5x", 0},
  };
  for (const auto& c : cases) {
    int dots = 0;
    for (const LayoutItem& item : DrawnItems(std::string("$$") + c.formula + "$$")) dots += item.Text == "*.";
    EXPECT_EQ(dots, c.dots) << c.formula;
  }
}

}  // namespace
}  // namespace orbalin
