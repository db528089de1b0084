#include <gtest/gtest.h>

#include "base/abandon.h"
#include "engine/algebra/algebra.h"
#include "engine/algebra/kernel.h"
#include "tests/algebra/rewrite_case.h"

namespace orbalin {
namespace {

// The text that one rule step puts in place of E (pending derivatives not yet expanded), or
// "no rule".
std::string RuleStep(const std::string& e, const std::string& x = "x,") {
  RootSplit split;
  SplitAtRoot(e, split);
  const std::optional<std::string> text = DerivativeRule(e, split, x);
  return text ? *text : "no rule";
}

struct RuleCase {
  const char* e;
  const char* step;
};

TEST(DerivativeRules, OneStepReplacesTheExpression) {
  const RuleCase cases[] = {
      {"x,", "1,"},
      {"y,", "0,"},
      {"x,y,+,", "1,"},
      {"x,x,+,", "2,"},
      {"x,x,-,", "0,"},
      {"y,x,-,", "1,-.,"},
      {"y,x,2,^,-,", "x,2,^,x,dd(1;2),-.,"},
      {"x,x,*,", "2,x,*,"},
      {"x,2,*.,", "2,"},
      {"x,sin(),", "x,cos(),"},
      {"x,2,*.,sin(),", "x,2,*.,cos(),x,2,*.,x,dd(1;2),*.,"},
      {"x,3,^,", "3,x,2,^,*,"},
      {"x,2,^,", "2,x,*,"},
      {"x,n,^,", "n,x,n,1,-,^,*,"},
      {"e,x,^,", "e,x,^,"},
      {"2,x,^,", "2,x,^,2,ln(),*,"},
      {"2,8,log(1;2),", "0,"},
      {"x,8,log(1;2),", "x,x,dd(1;2),x,/,8,ln(),*,-.,x,ln(),2,^,/,"},
      {"x,exp(),", "x,exp(),1,d'(1;2),"},
      {"x,Sum(),", "1,Sum(),"},
      {"x,f(),3,d'(1;2),", "x,f(),4,d'(1;2),"},
      {"x,2,*.,f(),3,d'(1;2),", "x,2,*.,f(),4,d'(1;2),x,2,*.,x,dd(1;2),*.,"},
      {"x,f(),k,d'(1;2),", "x,f(),k,1,+,d'(1;2),"},
      {"x,y,/,", "1,y,/,"},
      {"y,x,/,", "y,x,2,^,/,-.,"},
      {"x,3,root(1;2),", "x,3,root(1;2),3,x,*,/,"},
      {"x,3,sqrt(1;2),", "x,3,sqrt(1;2),3,x,*,/,"},
      {"x,th(),", "1,x,th(),2,^,-,"},
      // No rule: a relation, an operator outside the table, a primed function name.
      {"x,y,=,", "no rule"},
      {"x,x,<>,", "no rule"},
      {"x,+.,", "no rule"},
      {"x,f'(),", "no rule"},
      {"x,(_),", "no rule"},
      {"x,y,Int(1;2),", "no rule"},
  };
  for (const RuleCase& c : cases) EXPECT_EQ(RuleStep(c.e), c.step) << c.e;
}

TEST(DerivativeRules, BigOperators) {
  const RuleCase cases[] = {
      // The integration variable is bound: an indefinite integral in it gives the integrand,
      // constant limits give 0, limits in the variable leave the boundary terms.
      {"x,2,^,dx,*,Int(),", "x,2,^,"},
      {"x,2,^,dx,*,0,1,Int(1;3),", "0,"},
      {"x,2,^,dx,*,0,x,Int(1;3),", "x,2,^,x,x,dd(1;2),*.,"},
      {"t,2,^,dt,*,a,x,Int(1;3),", "x,2,^,x,x,dd(1;2),*.,"},
      {"t,2,^,dt,*,x,b,Int(1;3),", "x,2,^,-.,x,x,dd(1;2),*.,"},
      {"t,1,+,dt,*,x,b,Int(1;3),", "x,1,+,-.,(),x,x,dd(1;2),*.,"},
      // The limit replaces whole tokens only.
      {"at,t,*,dt,*,a,x,Int(1;3),", "at,x,*,x,x,dd(1;2),*.,"},
      // A parameter inside the integrand is differentiated under the integral.
      {"x,t,*,dt,*,0,1,Int(1;3),", "x,t,*,dt,*,x,dd(1;2),0,1,Int(1;3),"},
      {"x,t,*,dt,*,0,x,Int(1;3),", "x,t,*,dt,*,x,dd(1;2),0,x,Int(1;3),x,x,*,x,x,dd(1;2),*.,+,"},
      {"x,k,^,k,1,=,n,Sum(1;3),", "x,k,^,x,dd(1;2),(),k,1,=,n,Sum(1;3),"},
      {"x,k,^,k,x,=,n,Sum(1;3),", "no rule"},
      {"x,t,*,dt,*,Int(),", "x,t,*,dt,*,x,dd(1;2),Int(),"},
      {"x,k,+,k,1,=,n,Pro(1;3),",
       "x,k,+,x,dd(1;2),x,k',+,k',1,=,k',k,<>,&v,n,Pro(1;3),*,k,1,=,n,Sum(1;3),"},
      {"x,k,+,k,S,<:,Pro(1;2),", "x,k,+,x,dd(1;2),x,k',+,k',S,k,-S,<:,Pro(1;2),*,k,S,<:,Sum(1;2),"},
      // A product whose second operand is not an index condition has no rule.
      {"x,k,+,S,Pro(1;2),", "no rule"},
  };
  for (const RuleCase& c : cases) EXPECT_EQ(RuleStep(c.e), c.step) << c.e;
}

TEST(DerivativeNotations, BecomeChainsOfFirstDerivatives) {
  const RuleCase cases[] = {
      {"f,x,2,^,df(1;2),", "f,x,dd(1;2),x,dd(1;2),"},
      {"f,x,0,^,df(1;2),", "f,"},
      {"f,x,dp(1;2),", "f,x,dd(1;2),"},
      {"f,x,y,*,z,dp(1;3),", "f,x,dd(1;2),y,dd(1;2),"},
      {"f,x,2,^,y,*,z,dp(1;3),", "f,x,dd(1;2),x,dd(1;2),y,dd(1;2),"},
      {"f,x,\xE4\xE5(1;2),", "f,x,dd(1;2),"},
      // Orders that do not read, or chains past the limit, stay as written.
      {"f,x,k,^,df(1;2),", "f,x,k,^,df(1;2),"},
      {"f,x,-1,^,df(1;2),", "f,x,-1,^,df(1;2),"},
      {"f,x,30,^,df(1;2),", "f,x,30,^,df(1;2),"},
      {"f,x,15,^,y,15,^,*,z,dp(1;3),", "f,x,15,^,y,15,^,*,z,dp(1;3),"},
      {"f,x,000000000000000000002,^,df(1;2),", "f,x,000000000000000000002,^,df(1;2),"},
      {"f,x,y,k,^,*,z,dp(1;3),", "f,x,y,k,^,*,z,dp(1;3),"},
  };
  for (const RuleCase& c : cases) {
    std::string w = c.e;
    NormaliseDerivativeNotations(w);
    EXPECT_EQ(w, c.step) << c.e;
  }
}

TEST(DerivativeExpansion, ExpandsEveryPendingDerivativeInPlace) {
  const RuleCase cases[] = {
      {"x,3,^,x,dd(1;2),", "3,x,2,^,*,"},
      {"x,2,^,x,sin(),*,x,dd(1;2),", "2,x,*,x,sin(),*,x,2,^,x,cos(),*,+,"},
      // Text around the request stays; a second request is expanded after the first.
      {"a,x,2,^,x,dd(1;2),=,", "a,2,x,*,=,"},
      {"x,sin(),x,dd(1;2),x,cos(),x,dd(1;2),+,", "x,cos(),x,sin(),-.,+,"},
      // A derivative of a derivative.
      {"x,3,^,x,dd(1;2),x,dd(1;2),", "3,2,x,*,*.,"},
      // What no rule expands stays, also inside an expansion.
      {"x,x,<>,sin(),x,dd(1;2),", "x,x,<>,cos(),x,x,<>,x,dd(1;2),*.,"},
      // A derivative in something that is not a variable stays.
      {"x,2,^,2,dd(1;2),", "x,2,^,2,dd(1;2),"},
      {"x,2,^,x,1,+,dd(1;2),", "x,2,^,x,1,+,dd(1;2),"},
  };
  for (const RuleCase& c : cases) {
    WorkBudget document(kDocumentAlgebraWork);
    RequestBudget budget(1000000, 1, document);
    EXPECT_EQ(ExpandDerivatives(c.e, budget), c.step) << c.e;
  }
}

using RequestCase = RewriteCase;

TEST(Differentiate, AnswersTheRequest) {
  const RequestCase cases[] = {
      {"x,3,^,x,dd(1;2),rund(),", "3,x,2,^,*.,"},
      {"x,2,^,x,sin(),*,x,dd(1;2),rund(),", "2,x,*.,x,sin(),*.,x,2,^,x,cos(),*.,+,"},
      {"x,2,^,x,dd(1;2),d?,=,", "x,2,^,x,dd(1;2),2,x,*.,=,"},
      {"x,3,^,x,dd(1;2),d?,=,", "x,3,^,x,dd(1;2),3,x,2,^,*.,=,"},
      // An equation before the slot: the answer is for its right side.
      {"a,x,2,^,x,dd(1;2),=,d?,=,", "a,x,2,^,x,dd(1;2),=,2,x,*.,=,"},
      // The clean-ups reach the question too, and keep numbers such as 21 whole.
      {"x,1,*,x,dd(1;2),d?,=,", "x,x,dd(1;2),1,=,"},
      {"x,21,*.,x,dd(1;2),d?,=,", "x,21,*.,x,dd(1;2),21,=,"},
      {"y,x,-,x,dd(1;2),rund(),", "1,-.,"},
      {"x,sin(),x,2,^,df(1;2),rund(),", "x,sin(),-.,"},
      {"f,x,y,*,z,dp(1;3),rund(),", "0,"},
      {"x,y,*,x,\xB6,*,y,*,z,dp(1;3),rund(),", "1,"},
      // The partial signs stay in the question; the answer is worked out without them.
      {"x,2,^,y,*,x,\xB6,*,y,*,z,dp(1;3),d?,=,", "x,2,^,y,*,x,\xB6,*,y,*,z,dp(1;3),2,x,*.,=,"},
      // A mixed partial derivative the answer leaves as written shows a partial sign before each
      // variable, as the question does.
      {"f,x,\xB6,*,y,*,dp(1;2),d?,=,", "f,x,\xB6,*,y,*,dp(1;2),f,x,\xB6,*,y,*,dp(1;2),=,"},
      {"f,x,\xB6,*,y,*,\xE4\xE5(1;2),d?,=,", "f,x,\xB6,*,y,*,\xE4\xE5(1;2),f,x,\xB6,*,y,*,\xE4\xE5(1;2),=,"},
      {"f,x,\xB6,*,y,*,\xB6,*,z,*,dp(1;2),rund(),", "f,x,\xB6,*,y,*,\xB6,*,z,*,dp(1;2),"},
      // Long variable names and the empty set keep their own names.
      {"alpha,3,^,alpha,dd(1;2),rund(),", "3,alpha,2,^,*.,"},
      {"OO,alpha,+,alpha,dd(1;2),rund(),", "1,"},
      {"OO,alphaOO,*,alphaOO,dd(1;2),rund(),", "OO,"},
      // No rule: the derivative stays written as a derivative.
      {"x,x,<>,x,dd(1;2),rund(),", "x,x,<>,x,dd(1;2),"},
      {"x,y,=,x,dd(1;2),rund(),", "x,y,=,x,dd(1;2),"},
      {"y,z,=,x,dd(1;2),rund(),", "0,"},
      {"x,k,^,df(1;2),x,dd(1;2),rund(),", "x,k,^,df(1;2),x,dd(1;2),"},
      // A request whose order does not read is left as the notation itself.
      {"f,x,k,^,df(1;2),rund(),", "f,x,k,^,df(1;2),"},
      // No request, or nothing before the slot: unchanged.
      {"x,2,^,x,dd(1;2),", "x,2,^,x,dd(1;2),"},
      {"d?,=,", "d?,=,"},
  };
  for (const RequestCase& c : cases) ExpectRewrite(Differentiate, c);
}

TEST(Differentiate, DeepAndLongRequestsEndCleanly) {
  // A 40-fold nested function.
  std::string nested = "x,";
  for (int i = 0; i < 40; ++i) nested += "sin(),";
  std::string s = nested + "x,dd(1;2),rund(),";
  Differentiate(s);
  EXPECT_EQ(s.find("dd(1;2)"), std::string::npos);

  // Nesting far past the limit stops without running out of stack, and the request stays as written.
  std::string deep = "x,";
  for (int i = 0; i < 1000; ++i) deep += "ln(),";
  s = deep + "x,dd(1;2),rund(),";
  Differentiate(s);
  EXPECT_EQ(s, deep + "x,dd(1;2),");

  // A 30th-order mixed derivative is beyond the chain limit: it stays as written.
  s = "x,y,*,sin(),x,15,^,y,15,^,*,z,dp(1;3),rund(),";
  Differentiate(s);
  EXPECT_EQ(s, "x,y,*.,sin(),x,15,^,\xB6,*,y,15,^,*,z,dp(1;3),");

  // A high order of a product grows past the text limit or answers.
  s = "x,2,^,x,sin(),*,x,exp(),*,x,20,^,df(1;2),rund(),";
  try {
    Differentiate(s);
    EXPECT_EQ(s.find("dd(1;2)"), std::string::npos);
  } catch (const RenderAbandoned&) {
  }
}

}  // namespace
}  // namespace orbalin
