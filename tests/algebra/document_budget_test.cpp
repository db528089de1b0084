// The requests of one document share one budget of work: past it the requests that follow stay as
// written, and the rest of the document is processed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "engine/algebra/algebra.h"
#include "engine/document/driver.h"
#include "engine/state/document_state.h"
#include "engine/engine.h"
#include "engine/state/work_budget.h"

namespace orbalin {
namespace {

using Request = void (*)(std::string&, WorkBudget&);

struct BudgetCase {
  const char* name;
  Request request;
  std::string in, answered, asWritten;
};

// (a+b)(c+d) multiplies out term by term; the derivative of x^3 is 3x^2. A request left as written
// shows in its answer slot the expression that stands before the slot.
std::vector<BudgetCase> Cases() {
  return {
      {"simplification", [](std::string& s, WorkBudget& document) { Simplify(s, document); }, "a,b,+,c,d,+,*.,s?,=,", "a,b,+,c,d,+,*.,a,c,*.,b,c,*.,a,d,*.,b,d,*.,+,+,+,=,",
       "a,b,+,c,d,+,*.,a,b,+,c,d,+,*.,=,"},
      {"derivative", [](std::string& s, WorkBudget& document) { Differentiate(s, document); }, "x,3,^,x,dd(1;2),d?,=,", "x,3,^,x,dd(1;2),3,x,2,^,*.,=,",
       "x,3,^,x,dd(1;2),x,3,^,x,dd(1;2),=,"},
  };
}

// What one request spends on a budget of its own.
long long CostOf(const BudgetCase& c) {
  WorkBudget alone(kDocumentAlgebraWork);
  std::string s = c.in;
  c.request(s, alone);
  EXPECT_EQ(s, c.answered) << c.name;
  return kDocumentAlgebraWork - alone.Left();
}

TEST(DocumentAlgebraBudget, RequestsPastTheSharedBudgetStayAsWritten) {
  for (const BudgetCase& c : Cases()) {
    // Room for two and a half requests: two are answered, the third runs out and stays as written,
    // and so do all that follow it.
    WorkBudget document(CostOf(c) * 5 / 2);
    std::vector<std::string> results;
    for (int i = 0; i < 5; ++i) {
      std::string s = c.in;
      c.request(s, document);
      results.push_back(s);
    }
    const std::vector<std::string> expected = {c.answered, c.answered, c.asWritten, c.asWritten, c.asWritten};
    EXPECT_EQ(results, expected) << c.name;
  }
}

TEST(DocumentAlgebraBudget, DerivativesAndSimplificationsDrawOnTheSameBudget) {
  const std::vector<BudgetCase> cases = Cases();
  const BudgetCase& simplification = cases[0];
  const BudgetCase& derivative = cases[1];
  // Room for the derivative and half the simplification.
  WorkBudget document(CostOf(derivative) + CostOf(simplification) / 2);
  std::string first = derivative.in, second = simplification.in;
  Differentiate(first, document);
  Simplify(second, document);
  EXPECT_EQ(first, derivative.answered);
  EXPECT_EQ(second, simplification.asWritten);
}

// A 26-term sum squared and multiplied by 0: a request that runs through its own limit and stays as
// written (its square has 676 terms, each of which the factor 0 multiplies).
std::string OverLimitSquare() {
  std::string sum;
  for (char c = 'a'; c <= 'z'; ++c) sum += std::string(c == 'a' ? "" : "+") + c;
  return "(" + sum + ")*(" + sum + ")*0=s,";
}

// The product of eight sums of two, simplified: 256 products, past the simplifier's own limit.
const char kProductOfEightSums[] = "(a+b)*(c+d)*(e+f)*(g+h)*(i+j)*(k+l)*(m+n)*(o+p)=s,";
// The 7th derivative of 1/(x+1): an answer of some 33,000 characters whose tidying scans them many
// times over, and more parts than a formula run lays out.
const char kSeventhDerivative[] = "df(1/(x+1),x^7)=d,";

// The postfix forms of a processed document's formulas, in order.
std::vector<std::string> FormulasOf(const std::string& document) {
  std::vector<std::string> formulas;
  for (std::size_t open = document.find("$$"); open != std::string::npos;) {
    const std::size_t close = document.find("$$", open + 2);
    formulas.push_back(document.substr(open + 2, close - open - 2));
    open = document.find("$$", close + 2);
  }
  return formulas;
}

// A request left as written: its answer slot shows the question again, "Q,Q,=,".
bool ShowsTheQuestionTwice(const std::string& formula) {
  if (formula.size() < 4 || formula.size() % 2 != 0 || !EndsWith(formula, "=,")) return false;
  const std::size_t half = (formula.size() - 2) / 2;
  return formula.compare(0, half, formula, half, half) == 0;
}

// Requests that run into their own limits and stay as written spend the document's budget by the work
// they did, which leaves the ordinary request after them its share: it is answered.
TEST(DocumentAlgebraBudget, RequestsAtTheirOwnLimitsLeaveTheRequestsAfterThemTheirShare) {
  const struct {
    std::string formula;
    int copies;
  } cases[] = {{OverLimitSquare(), 8}, {kProductOfEightSums, 7}, {kSeventhDerivative, 5}};
  orbalin::Engine engine;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    std::string document = " ";
    for (int i = 0; i < c.copies; ++i) document += "$$" + c.formula + "$$\r";
    document += "$$dd(x^2,x)=d,$$";
    ASSERT_FALSE(ProcessDocumentFormulas(engine, document).has_value());

    const std::vector<std::string> formulas = FormulasOf(document);
    ASSERT_EQ(formulas.size(), static_cast<std::size_t>(c.copies) + 1);
    for (int i = 0; i < c.copies; ++i) EXPECT_TRUE(ShowsTheQuestionTwice(formulas[i])) << formulas[i];
    EXPECT_EQ(formulas.back(), "x,2,^,x,dd(1;2),2,x,*.,=,");
  }
}

TEST(DocumentAlgebraBudget, TheFormulaPassHandsEachRequestTheDocumentsBudget) {
  orbalin::Engine engine;
  // A spent budget leaves a request as written; every formula pass starts with a whole one.
  engine.Document.AlgebraWork = WorkBudget(0);
  engine.Document.AlgebraWork.Spend(1);
  EXPECT_EQ(ProcessFormula(engine, "(a+b)*(c+d)=s,"), "a,b,+,c,d,+,*,a,b,+,c,d,+,*,=,");
  EXPECT_EQ(ProcessFormula(engine, "dd(x^3,x)=d,"), "x,3,^,x,dd(1;2),x,3,^,x,dd(1;2),=,");
  std::string document = " $$(a+b)*(c+d)=s,$$";
  ASSERT_FALSE(ProcessDocumentFormulas(engine, document).has_value());
  EXPECT_EQ(document, " $$a,b,+,c,d,+,*,a,c,*.,b,c,*.,a,d,*.,b,d,*.,+,+,+,=,$$");
}

}  // namespace
}  // namespace orbalin
