// Derivative and simplification requests whose work grows without bound stop once their budget is
// spent, rather than keeping the editor busy for seconds: such a request is left as written, as one
// whose order does not read, and the rest of its document renders.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/abandon.h"
#include "engine/algebra/algebra.h"
#include "engine/document/driver.h"
#include "engine/engine.h"
#include "engine/state/typeset_state.h"
#include "engine/typeset/typesetter.h"
#include "fuzz/fuzz_checks.h"

namespace orbalin {
namespace {

std::string Repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// A polynomial of degree 59 as a postfix sum.
std::string Polynomial() {
  std::string sum = "x,1,^,";
  for (int power = 2; power < 60; ++power) sum += "x," + std::to_string(power) + ",^,+,";
  return sum;
}

// The formula with its answer slot Slot filled with what stands before it, as written.
std::string AnsweredAsWritten(const std::string& formula, const std::string& slot) {
  const std::size_t at = formula.find(slot);
  return formula.substr(0, at) + formula.substr(0, at) + formula.substr(at + slot.size());
}

struct RunawayRequest {
  const char* name;
  std::string postfix;
  bool differentiate;  // else simplify
  std::string expected;
};

TEST(RunawayAlgebraRequests, StayAsWrittenOnceTheirBudgetIsSpent) {
  const std::string twentieth = "x,3,^,x,sin(),*,\xB1x,exp(),*,x,20,^,df(1;2),";
  const std::string polynomial = Polynomial() + Repeat("x,24,^,df(1;2),", 16);
  const std::string products = "a,b,+,c,+,a,b,+,c,+,*,a,b,+,c,+,*,a,b,+,c,+,*,a,b,+,c,+,*,a,b,+,c,+,*,";
  std::string fractions;
  for (int k = 1; k <= 5; ++k) fractions += "1,x,y,+," + std::to_string(k) + ",+,/," + (k > 1 ? "+," : "");
  const std::vector<RunawayRequest> requests = {
      {"twentieth derivative of a product", twentieth + "rund(),", true, twentieth},
      {"derivative of order 384 of a polynomial", polynomial + "d?,=,", true,
       AnsweredAsWritten(polynomial + "d?,=,", "d?,")},
      {"six sums of three multiplied out", products + "s?,=,", false, AnsweredAsWritten(products + "s?,=,", "s?,")},
      {"five fractions over one denominator", fractions + "s?,=,", false,
       AnsweredAsWritten(fractions + "s?,=,", "s?,")},
  };
  for (const RunawayRequest& request : requests) {
    SCOPED_TRACE(request.name);
    std::string formula = request.postfix;
    if (request.differentiate)
      EXPECT_NO_THROW(Differentiate(formula));
    else
      EXPECT_NO_THROW(Simplify(formula));
    EXPECT_EQ(formula, request.expected);
  }
}

// Operators without their operands, multiplied out over sums, grow without bound like the requests
// above: the request spends its budget and ends as written, its slot filled with what stands before it.
TEST(RunawayAlgebraRequests, TokenSoupEndsWithoutAHang) {
  const std::string request =
      std::string("--+$,+,+,,,+,:,++,,,/,:,-.[+,,,,,,+,/,+,+,/,+,#,+,,+-.,++") + '\0' + ",[,/,+,+,s?,-";
  std::string soup = request;
  EXPECT_NO_THROW(Simplify(soup));
  EXPECT_EQ(soup, AnsweredAsWritten(request, "s?,"));
}

// The same requests typed in a document: the document renders, the request stands as written and
// the other formulas are answered.
TEST(RunawayAlgebraRequests, LeaveTheRestOfTheirDocumentToRender) {
  orbalin::Engine engine;
  const std::vector<std::string> documents = {
      "$$df(x^3*sin(x)*exp(x),x^20)=d,$$\r$$dd(x^2,x)=d,$$",
      "text $$a+b$$ and $$df(x^3*sin(x)*exp(x),x^24) rund()$$\r$$dd(x^2,x)=d,$$",
      "$$1/(x+y+1)+1/(x+y+2)+1/(x+y+3)+1/(x+y+4)+1/(x+y+5)=s,$$\r$$dd(x^2,x)=d,$$",
      "$$(a+b+c)*(a+b+c)*(a+b+c)*(a+b+c)*(a+b+c)*(a+b+c)=s,$$\r$$dd(x^2,x)=d,$$",
  };
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    const RenderCheck check = CheckRenderOutcome(engine, document, 600);
    ASSERT_EQ(check.Problem, "");
    EXPECT_FALSE(check.Abandoned.has_value()) << check.Abandoned->Reason;
    std::string processed = document;
    ASSERT_FALSE(ProcessDocumentFormulas(engine, processed).has_value());
    EXPECT_NE(processed.find("$$x,2,^,x,dd(1;2),2,x,*.,=,$$"), std::string::npos) << processed;
  }
}

// Whether a formula run's postfix text passes the capacity of a run's tables (1255 parts) when typeset
// on its own.
bool PassesRunCapacity(const std::string& postfix) {
  orbalin::Engine engine;
  StartStandaloneRun(engine);
  bool passes = false;
  try {
    TypesetFormula(engine, postfix);
  } catch (const RenderAbandoned& abandoned) {
    passes = std::string(abandoned.what()).find("more than 1255 parts") != std::string::npos;
  }
  ReleaseRender(engine);
  return passes;
}

// Derivatives whose answers have more parts than a formula run can lay out: the request stays as
// written, its answer slot showing the question again, as one over its budget does, and the rest of
// the document is answered and drawn, at any width and in the formula pass alone.
TEST(RunawayAlgebraRequests, AnswersTooLargeToLayOutLeaveTheRequestAsWritten) {
  const struct {
    const char* formula;
    std::string question;  // its postfix form
  } requests[] = {
      {"df(1/x,x^6)=d,", "1,x,/,x,6,^,df(1;2),"},
      {"df(x/(x+1),x^5)=d,", "x,x,1,+,/,x,5,^,df(1;2),"},
      {"df(tg(x),x^5)=d,", "x,tg(),x,5,^,df(1;2),"},
      {"df(e^x/x,x^5)=d,", "e,x,^,x,/,x,5,^,df(1;2),"},
  };
  const std::string ordinary = "$$x,2,^,x,dd(1;2),2,x,*.,=,$$";
  orbalin::Engine engine;
  for (const auto& request : requests) {
    SCOPED_TRACE(request.formula);
    std::string answered = request.question + "d?,=,";
    Differentiate(answered);
    ASSERT_TRUE(PassesRunCapacity(answered)) << "the answer fits: the case shows nothing";

    const std::string document = std::string("$$") + request.formula + "$$\r$$dd(x^2,x)=d,$$";
    const std::string expected = " $$" + request.question + request.question + "=,$$\r" + ordinary;
    for (int width : {800, 100}) {
      std::string text = document;
      RenderRequest render;
      render.Width = width;
      const RenderScope scope(engine, text, render);
      ASSERT_FALSE(scope.Outcome().Abandoned.has_value()) << width << ": " << scope.Outcome().Abandoned->Reason;
      EXPECT_EQ(text, expected) << width;
    }
    std::string processed = document;
    ASSERT_FALSE(ProcessDocumentFormulas(engine, processed).has_value());
    EXPECT_EQ(processed, expected);
  }
}

// A request that passes another of the algebra's limits while it is worked out (a whole number past 32
// bits, a derivative nested deeper than the kernel follows) is left as written in the same way: the rest
// of the document is answered.
TEST(RunawayAlgebraRequests, RequestsPastAnAlgebraLimitStayAsWritten) {
  const std::string nested = Repeat("sin(", 400) + "x" + Repeat(")", 400);
  const struct {
    std::string formula;
    std::string question;  // its postfix form
    std::string slot;
  } requests[] = {
      {"2147483647+1=s,", "2147483647,1,+,", "s?,"},
      {"dd(" + nested + ",x)=d,", "x," + Repeat("sin(),", 400) + "x,dd(1;2),", "d?,"},
  };
  const std::string ordinary = "$$x,2,^,x,dd(1;2),2,x,*.,=,$$";
  orbalin::Engine engine;
  for (const auto& request : requests) {
    SCOPED_TRACE(request.formula.substr(0, 20));
    std::string processed = "$$" + request.formula + "$$\r$$dd(x^2,x)=d,$$";
    const std::optional<Abandonment> abandoned = ProcessDocumentFormulas(engine, processed);
    ASSERT_FALSE(abandoned.has_value()) << abandoned->Reason;
    EXPECT_EQ(processed, " $$" + request.question + request.question + "=,$$\r" + ordinary);
  }
}

}  // namespace
}  // namespace orbalin
