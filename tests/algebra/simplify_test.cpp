#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/abandon.h"
#include "engine/algebra/algebra.h"
#include "engine/algebra/kernel.h"
#include "tests/algebra/rewrite_case.h"

namespace orbalin {
namespace {

TEST(TidyResult, FoldsAndRegroups) {
  const RewriteCase cases[] = {
      {"X,1,/,", "X,"},
      {"X,11,/,", "X,11,/,"},
      {"X,21,/,", "X,21,/,"},
      {"X,1,/.,", "X,"},
      {"X,1,:,", "X,"},
      {"a,b,+,(),", "a,b,+,"},
      {"X,-.,-.,", "X,"},
      {"A,B,-.,+,", "A,B,-,"},
      {"a,x,-.,c,+,+,", "a,x,-,c,+,"},
      {"x,-.,y,+,", "x,-.,y,+,"},
      {"a,x,-.,b,y,-.,+,+,+,", "a,x,-,b,y,-,+,"},
      {"2,3,+,", "5,"},
      {"1,2,+,x,+,", "3,x,+,"},
      {"x,y,+,1,2,+,*.,", "x,y,+,1,2,+,*.,"},
      {"1,1,2,/,+,", "3,2,/,"},
      {"1,2,/,1,2,/,+,", "1,"},
      {"1,2,/,1,6,/,+,", "2,3,/,"},
      {"1,2,/,-1,2,/,+,", "0,"},
      {"x,1,2,/,+,", "x,1,2,/,+,"},
      {"1,2,/,1,+,", "1,2,/,1,+,"},
      // Names that end in digits are not integers; a zero denominator is left alone.
      {"x1,x2,+,", "x1,x2,+,"},
      {"1,0,/,1,2,/,+,", "1,0,/,1,2,/,+,"},
      // Unary signs of other kinds are whole tokens of their own.
      {"a,b,+-.,+,", "a,b,+-.,+,"},
  };
  for (const RewriteCase& c : cases) ExpectRewrite(TidyResult, c);
}

TEST(TidyResult, AbandonsOnOverflowAndOverlongRuns) {
  std::string s = "2147483647,1,+,";
  EXPECT_THROW(TidyResult(s), RenderAbandoned);
  std::string run = "x,-.,";
  for (int i = 0; i < 60; ++i) run += "y,";
  for (int i = 0; i < 60; ++i) run += "+,";
  EXPECT_THROW(TidyResult(run), RenderAbandoned);
}

TEST(SplitChainOperands, CutsTheTermsOfASumRun) {
  struct Case {
    const char* s;
    int count;
    const char* prefix;
    std::vector<std::string> terms;
  };
  const Case cases[] = {
      {"p,a,x,-.,c,d,*.,+,", 3, "p,", {"a,", "x,-.,", "c,d,*.,"}},
      {"a,b,+-.,c,+,", 2, "a,", {"b,+-.,", "c,"}},
      // The text runs out before the first operands: they come back empty.
      {"a,+,", 3, "", {"", "", "a,"}},
  };
  for (const Case& c : cases) {
    const ChainSplit split = SplitChainOperands(c.s, c.count);
    EXPECT_EQ(split.Prefix, c.prefix) << c.s;
    EXPECT_EQ(split.Terms, c.terms) << c.s;
  }
  EXPECT_THROW(SplitChainOperands("a,+,", MaxChainOperands + 1), RenderAbandoned);
}

TEST(Simplify, RewritesTheExpressionBeforeTheSlot) {
  const RewriteCase cases[] = {
      {"2,3,+,", "5,"},
      {"s?,=,", "=,"},
      {"x,2,/,y,+,s?,=,", "x,2,/,y,+,x,2,y,*.,+,2,/,=,"},
      {"a,b,+,c,d,+,*.,s?,=,", "a,b,+,c,d,+,*.,a,c,*.,b,c,*.,a,d,*.,b,d,*.,+,+,+,=,"},
      {"a,b,*.,c,d,/,*.,s?,=,", "a,b,*.,c,d,/,*.,a,b,c,*.,*.,d,/,=,"},
      {"a,b,-,s?,=,", "a,b,-,a,b,-1,*.,+,=,"},
      {"5,-.,s?,=,", "5,-.,-5,=,"},
      {"5,-.,-.,s?,=,", "5,-.,-.,5,=,"},
      {"x,-.,s?,=,", "x,-.,x,-1,*.,=,"},
      {"x,sqrt(),s?,=,", "x,sqrt(),x,1,2,/,^,=,"},
      {"x,3,sqrt(1;2),s?,=,", "x,3,sqrt(1;2),x,3,-1,^,^,=,"},
      {"1,2,/,1,3,/,+,s?,=,", "1,2,/,1,3,/,+,1,3,*.,2,1,*.,+,2,3,*.,/,=,"},
      {"a,b,*,c,*,s?,=,", "a,b,*,c,*,a,b,c,*.,*.,=,"},
      {"a,b,/,c,/,s?,=,", "a,b,/,c,/,a,b,c,*.,/,=,"},
      {"x,(),+.,s?,=,", "x,(),+.,x,=,"},
      // Tokens that merely hold the pass operators are opaque.
      {"a,b,+Mod,c,*Mod,s?,=,", "a,b,+Mod,c,*Mod,a,b,+Mod,c,*Mod,=,"},
      // An operator that lacks its operands stands alone: it is no operand a template takes apart, what
      // stood before it is no operand of what follows, and the rest is rewritten.
      {"+,a,b,+,c,*.,s?,=,", "+,a,b,+,c,*.,+,a,c,*.,b,c,*.,+,=,"},
      {"a,+,b,c,+,*.,s?,=,", "a,+,b,c,+,*.,a,+,b,c,+,*.,=,"},
      {"a,b,-+,c,+-,s?,=,", "a,b,-+,c,+-,a,b,-+,c,+-,=,"},
  };
  for (const RewriteCase& c : cases) ExpectRewrite(Simplify, c);
}

TEST(Simplify, ProductOfManySumsBeyondTheBudgetStaysAsWritten) {
  // 4096 products of twelve factors: the request stops and its slot shows the expression as written
  std::string product;
  const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
  for (int i = 0; i < 12; ++i) {
    product += std::string(names[i]) + ",1,+,";
    if (i > 0) product += "*.,";
  }
  std::string s = product + "s?,=,";
  EXPECT_NO_THROW(Simplify(s));
  EXPECT_EQ(s, product + product + "=,");
}

}  // namespace
}  // namespace orbalin
