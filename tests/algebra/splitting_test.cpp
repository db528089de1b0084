/*
 * Tests the postfix token helpers: SplitAtRoot cuts a comma-separated postfix text into its last
 * operator and that operator's operands. FindTokens and ReplaceTokens match only whole tokens,
 * TokenArity counts an operator's operands, and ReduceFraction cancels a fraction.
 */
#include <gtest/gtest.h>

#include "base/abandon.h"
#include "base/text.h"
#include "engine/algebra/kernel.h"

namespace orbalin {
namespace {

// One expected split: the text, up to three operands with their 1-based positions, and the root
// operator with its position.
struct SplitCase {
  const char* s;
  const char* first;
  int posFirst;
  const char* second;
  int posSecond;
  const char* third;
  int posThird;
  const char* op;
  int posOp;
};

// Positions the shape does not have keep their entry value, -1 here.
TEST(SplitAtRoot, FindsTheRootAndItsOperands) {
  // Positions count from 1, so in "a,b,+," the operand "b," starts at 3 and "+," at 5. Op is not
  // always the token as written: the "*," of "x,2,*," and of "2,x,^,y,*," comes back as "*.,",
  // while that of "x,y,*," does not.
  const SplitCase cases[] = {
      {"x,", "x,", 1, "", -1, "", -1, "", 0},
      {"a,b,+,", "a,", 1, "b,", 3, "", -1, "+,", 5},
      {"a,b,+,c,*,", "a,b,+,", 1, "c,", 7, "", -1, "*,", 9},
      {"u,x,2,^,sin(),+,", "u,", 1, "x,2,^,sin(),", 3, "", -1, "+,", 15},
      {"x,2,^,sin(),", "x,2,^,", 1, "", -1, "", -1, "sin(),", 7},
      {"x,(),", "x,", 1, "", -1, "", -1, "(),", 3},
      {"f,x,y,dp(1;3),", "f,", 1, "x,", 3, "y,", 5, "dp(1;3),", 7},
      {"f,x,y,dp(1;3),g,x,y,dp(1;3),+,", "f,x,y,dp(1;3),", 1, "g,x,y,dp(1;3),", 15, "", -1, "+,", 29},
      {"a,b,|S,c,+,", "a,b,|S,", 1, "c,", 8, "", -1, "+,", 10},
      {"x,2,*,", "x,", 1, "2,", 3, "", -1, "*.,", 5},
      {"x,y,*,", "x,", 1, "y,", 3, "", -1, "*,", 5},
      {"2,x,^,y,*,", "2,x,^,", 1, "y,", 7, "", -1, "*.,", 9},
      // A function of two arguments keeps its name; "+-" and "<=" are whole tokens.
      {"x,n,root(1;2),", "x,", 1, "n,", 3, "", -1, "root(1;2),", 5},
      {"a,b,+-,", "a,", 1, "b,", 3, "", -1, "+-,", 5},
      {"a,b,<=,", "a,", 1, "b,", 3, "", -1, "<=,", 5},
      {"x,y,f(1;2),", "x,", 1, "y,", 3, "", -1, "f(1;2),", 5},
      // A list of three takes three operands.
      {"a,b,c,(3;1),", "a,", 1, "b,", 3, "c,", 5, "(3;1),", 7},
      // Operators outside the arithmetic are folded into their operands.
      {"a,b,<>,c,+,", "a,b,<>,", 1, "c,", 8, "", -1, "+,", 10},
      {"a,+.,b,xor,", "a,+.,", 1, "b,", 6, "", -1, "xor,", 8},
      {"x,-.,", "x,", 1, "", -1, "", -1, "-.,", 3},
      {"x,+-.,", "x,", 1, "", -1, "", -1, "+-.,", 3},
      {"", "", -1, "", -1, "", -1, "", 0},
      {",", "", -1, "", -1, "", -1, "", 0},
  };
  for (const SplitCase& c : cases) {
    // Every field is seeded with -1 or "stale", so a string field the call leaves unwritten fails
    // its check, and positions the shape lacks must still read -1.
    RootSplit split;
    split.PosFirst = split.PosSecond = split.PosThird = -1;
    split.First = split.Second = split.Third = split.Op = "stale";
    SplitAtRoot(c.s, split);
    EXPECT_EQ(split.First, c.first) << c.s;
    EXPECT_EQ(split.Second, c.second) << c.s;
    EXPECT_EQ(split.Third, c.third) << c.s;
    EXPECT_EQ(split.Op, c.op) << c.s;
    EXPECT_EQ(split.PosFirst, c.posFirst) << c.s;
    EXPECT_EQ(split.PosSecond, c.posSecond) << c.s;
    EXPECT_EQ(split.PosThird, c.posThird) << c.s;
    EXPECT_EQ(split.PosOp, c.posOp) << c.s;
    EXPECT_TRUE(split.Complete) << c.s;
  }
}

// "b,+," lacks one operand: the one present goes to Second and First is empty. A list of four
// reports its count but fills no operand field. The same split is reused between calls without
// being reset.
TEST(SplitAtRoot, ReportsMissingOperandsAndLargeLists) {
  RootSplit split;
  SplitAtRoot("b,+,", split);
  EXPECT_FALSE(split.Complete);
  EXPECT_EQ(split.Second, "b,");
  EXPECT_EQ(split.First, "");

  SplitAtRoot("a,b,c,d,(2;2),", split);
  EXPECT_TRUE(split.Complete);
  EXPECT_EQ(split.Operands, 4);
  EXPECT_EQ(split.Op, "(2;2),");
  EXPECT_EQ(split.First, "");

  EXPECT_THROW(SplitAtRoot(std::string(70000, 'x') + ",", split), RenderAbandoned);
}

// ReplaceEvery makes one pass and does not rescan what it wrote, so "aab" becomes "ab".
// ReplaceUntilGone repeats until nothing matches and reaches "b". An empty text to replace changes
// nothing.
TEST(Replacing, OnePassAgainstUntilGone) {
  EXPECT_EQ(ReplaceEvery("aab", "ab", "b"), "ab");
  std::string s = "aab";
  ReplaceUntilGone(s, "ab", "b");
  EXPECT_EQ(s, "b");
  EXPECT_EQ(ReplaceEvery("ab", "", "x"), "ab");
  s = "ab";
  // A replacement that holds what it replaces would never end.
  EXPECT_THROW(ReplaceUntilGone(s, "a", "aa", 50), RenderAbandoned);
}

// A match counts only where it starts a token, and 0 means none: "-," inside "+-," is not found.
// In "x,11,/,x,1,/," the match inside "11" is skipped for the one at 10.
TEST(Tokens, MatchWholeTokensOnly) {
  struct Case { const char* s; const char* pattern; int at; };
  const Case cases[] = {
      {"a,b,+-,", "-,", 0},         {"a,b,-,", "-,", 5},     {"x,+-.,", "-.,", 0},
      {"x,21,*.,", "1,*.,", 0},     {"1,*.,", "1,*.,", 1},   {"x,11,/,x,1,/,", "1,/,", 10},
      {"ad?,d?,", "d?,", 5},        {"a,.*,", "*,", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FindTokens(c.s, c.pattern), c.at) << c.s << " " << c.pattern;
  EXPECT_EQ(ReplaceTokens("at,t,", "t,", "(b),"), "at,(b),");
}

// A named "(a;b)" token takes b operands, as "Int(1;3)" takes three. A bare "(a;b)" takes a times
// b, as "(2;3)" takes six.
TEST(Tokens, ArityOfTheNotationsOperators) {
  struct Case { const char* token; int arity; };
  const Case cases[] = {
      {"x", 0}, {"12.5", 0}, {"OO", 0}, {".*", 0}, {"d?", 0}, {"+", 2}, {"<>", 2}, {"xor", 2},
      {"\\()", 2}, {"-.", 1}, {"+-.", 1}, {"~", 1}, {"sin()", 1}, {"(_)", 1}, {"[]d", 1},
      {"f(]", 1}, {"dd(1;2)", 2}, {"Int(1;3)", 3}, {"(2;3)", 6}, {"\\v", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(TokenArity(c.token), c.arity) << c.token;
}

// The divisor carries a sign, so signs move: -6/4 becomes 3/-2, -6/-4 becomes 3/2 and 0/-3 becomes
// 0/1.
TEST(ReduceFraction, DividesByTheSignedDivisor) {
  struct Case { int32_t num, den, num2, den2; };
  const Case cases[] = {{12, 18, 2, 3}, {-6, 4, 3, -2}, {6, -4, 3, -2}, {-6, -4, 3, 2},
                        {5, 5, 1, 1},   {0, -3, 0, 1},  {-3, 0, 1, 0},  {7, 3, 7, 3}};
  for (const Case& c : cases) {
    int32_t num = c.num, den = c.den;
    ReduceFraction(num, den);
    EXPECT_EQ(num, c.num2) << c.num << "/" << c.den;
    EXPECT_EQ(den, c.den2) << c.num << "/" << c.den;
  }
  int32_t num = 3, den = 0;
  EXPECT_THROW(ReduceFraction(num, den), RenderAbandoned);
}

}  // namespace
}  // namespace orbalin
