// Derivative and simplification requests whose work grows without bound end with a clean abandon
// once their budget is spent, rather than keeping the editor busy for seconds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/algebra/algebra.h"
#include "engine/base/abandon.h"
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

struct RunawayRequest {
  const char* name;
  std::string postfix;
  bool differentiate;  // else simplify
};

TEST(RunawayAlgebraRequests, AbandonOnceTheirBudgetIsSpent) {
  const std::vector<RunawayRequest> requests = {
      {"twentieth derivative of a product", "x,3,^,x,sin(),*,\xB1x,exp(),*,x,20,^,df(1;2),rund(),", true},
      {"derivative of order 384 of a polynomial", Polynomial() + Repeat("x,24,^,df(1;2),", 16) + "rund(),", true},
      {"products multiplied out over sums",
       std::string("--+$,+,+,,,+,:,++,,,/,:,-.[+,,,,,,+,/,+,+,/,+,#,+,,+-.,++") + '\0' + ",[,/,+,+,s?,-", false},
  };
  for (const RunawayRequest& request : requests) {
    SCOPED_TRACE(request.name);
    std::string formula = request.postfix;
    if (request.differentiate)
      EXPECT_THROW(Differentiate(formula), RenderAbandoned);
    else
      EXPECT_THROW(Simplify(formula), RenderAbandoned);
  }
}

// The same requests typed in a document: the render is abandoned and hands over no drawing.
TEST(RunawayAlgebraRequests, AbandonTheRenderOfTheirDocument) {
  const std::vector<std::string> documents = {
      "$$df(x^3*sin(x)*exp(x),x^20)=d?$$",
      "text $$a+b$$ and $$df(x^3*sin(x)*exp(x),x^24) rund()$$",
  };
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    ASSERT_EQ(CheckRender(document, 600), "");
    EXPECT_FALSE(LastAbandonReason.empty()) << "the request was answered";
  }
}

}  // namespace
}  // namespace orbalin
