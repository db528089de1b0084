/*
 * Tests the formula tokenizer and the operator priority table. Each token case appends the formula
 * end mark to a working text, reads one token from its start and checks three results: the token's
 * text, the count of characters it consumed and whether it counts as an operator. The text need
 * not match the characters it covers: "'>='x" yields ".>=" for 4 characters. ReadAll walks a whole
 * working text token by token, advancing by each count until the end mark. The priority tests pass
 * one token at a time and compare the two priorities it sets, or check that they stay unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "engine/document/formula_tokenizer.h"
#include "engine/state/lexicon.h"
#include "engine/state/notation.h"

namespace orbalin {
namespace {

// The end mark that ends every working text; the tokenizer's scan stops at it, so each case
// appends it.
const std::string kEnd(1, notation::kFormulaEndMark);

struct TokenCase {
  const char* front;  // the working text, before its end mark
  // The token as the reader returns it, possibly rewritten; "x['a]" gives "x(]" though only "x" is
  // consumed.
  const char* text;
  // Characters consumed from the working text; ReadAll advances its position by this.
  int count;
  bool isOperator;
};

void ExpectToken(const TokenCase& c) {
  // A modifiable copy, because reading a token can edit the working text in place.
  std::string working = c.front + kEnd;
  const FormulaToken token = ReadFormulaToken(working);
  EXPECT_EQ(token.text, c.text) << c.front;
  EXPECT_EQ(token.count, c.count) << c.front;
  EXPECT_EQ(token.isOperator, c.isOperator) << c.front;
}

TEST(ReadFormulaToken, ReadsTheLongestTokenAndClassifiesIt) {
  const TokenCase cases[] = {
      {"+Mody", "+Mod", 4, true},
      {"<if-y", "<if", 4, true},
      {"<-'y", "<-", 3, true},
      {"'>='x", ".>=", 4, false},
      {"'_'x", "._", 3, false},
      {"\\spcnox", "\\spcno1", 6, true},
      {"\\spx", "\\spacR", 3, true},
      {"sin(x)", "sin()", 3, true},
      {"lim@1@2@((x)a)", "lim@1@2@()", 8, true},
      {"x['a]", "x(]", 1, true},
      {"f[a]'", "f[)", 1, true},
      {"f{a}", "f{}", 1, true},
      // A name that begins with a number is read as the number, which never takes a bracket.
      {"2sin(x)", "2", 1, false},
      {"2.5x", "2.5", 3, false},
      {"3@1@2@((a)b)", "3", 1, false},
      {"1e5(x)", "1e5", 3, false},
      {"x2(y)", "x2()", 2, true},
      {"2_1", "2_1", 3, false},
      {"random", "r", 1, false},
      {"andom", "and", 3, true},
      {"order", "or", 2, true},
      {"INT", "IN", 2, true},
      {"OO+", "OO", 2, false},
      {"(.a", "(.", 2, true},
      {"+...", "+", 1, true},
      {"+.5", "+.", 2, true},
      {")^2", ")", 1, true},
      {"(^a", "(^", 2, true},
      {"3.14+x", "3.14", 4, false},
  };
  for (const TokenCase& c : cases) ExpectToken(c);
}

TEST(ReadFormulaToken, OperandFormsBeforeABracketAndOtherEdges) {
  // The same operand form is an operator only when a bracket follows it: "OO" before "+" is not,
  // "OO(x)" is, and so are "orl" and "\x80".
  const TokenCase cases[] = {
      {"OO(x)", "OO", 2, true},          {"'+'(x)", ".+", 3, true},   {"...", "...", 3, false},
      {"\x80", "\x80", 1, false},        {"\x80(x)", "\x80", 1, true}, {"orl", "orl", 3, false},
      {"orl(x)", "orl", 3, true},        {")_i", ")", 1, true},         {"]^", "]", 1, true},
      {"*^2", "*^", 2, true},            {"-|-x", "-|-", 3, true},     {"<::/x", "<::/", 4, true},
      {"<:=x", "<:=", 3, true},          {"\\'''x", "\\'''", 4, true}, {"\\..x", "\\..", 3, true},
      {"\\x", "\\", 1, true},            {"\x01x+1", "\x01x", 2, false}, {"\xEF\xE8+1", "\xEF\xE8", 2, false},
      {"x[a", "x[]", 1, true},           {"ab_c'd?e", "ab_c'd?e", 8, false}, {"xor", "xor", 3, true},
      {"NIx", "NI", 2, true},            {"[']", "['", 2, true},      {"]d", "]d", 2, true},
  };
  for (const TokenCase& c : cases) ExpectToken(c);
}

TEST(ReadFormulaToken, DeletesOnlyTheApostropheOfAHalfOpenBracketAfterAName) {
  const struct {
    const char* front;
    const char* after;
  } cases[] = {
      {"x['a]", "x[a]"},
      {"f[a]'", "f[a]"},
      {"f[[b]'a]'c", "f[[b]'a]c"},  // the apostrophe after the matching closer, not after the inner one
      {"x[a", "x[a"},                // no matching closer: nothing changes
      {"x[a]", "x[a]"},
  };
  // Only the apostrophe after the closer that matches the name's bracket goes: in "f[[b]'a]'c" the
  // inner "]'" stays and "]'c" becomes "]c".
  for (const auto& c : cases) {
    std::string working = c.front + kEnd;
    ReadFormulaToken(working);
    EXPECT_EQ(working, c.after + kEnd) << c.front;
  }
}

std::vector<std::string> ReadAll(const std::string& front) {
  WorkingText working(front + kEnd);
  std::vector<std::string> tokens;
  // Positions start at 1. The loop ends only at the end mark, so every token must consume at least
  // one character.
  for (int at = 1; CharAt(working.Text(), at) != notation::kFormulaEndMark;) {
    const FormulaToken token = ReadFormulaToken(working, at);
    tokens.push_back(token.text);
    at += token.count;
  }
  return tokens;
}

TEST(ReadFormulaToken, EveryCharacterBelongsToSomeToken) {
  // "IN" is a token of its own, so "MINI" splits before it; the first "I" is left as a one-letter
  // name.
  EXPECT_EQ(ReadAll("MINI"), (std::vector<std::string>{"M", "IN", "I"}));
  // The name's token reports the bracket's half-open shape as "(]", and the bracket itself is then
  // read as a plain "[" once its apostrophe is gone.
  EXPECT_EQ(ReadAll("x['a]"), (std::vector<std::string>{"x(]", "[", "a", "]"}));
  EXPECT_EQ(ReadAll("g[h[a]'b]'"), (std::vector<std::string>{"g[)", "[", "h[)", "[", "a", "]", "b", "]"}));
  EXPECT_EQ(ReadAll("a<=-.b"), (std::vector<std::string>{"a", "<=", "-.", "b"}));
}

struct PriorityCase {
  const char* token;
  int incoming;
  int stack;
};

// Rows are tried in order and the first match sets both values, so "-|-" gets 15/16 while "-|."
// gets 250/260, and "<>" gets 50/60 while "<->" gets 69/70.
TEST(OperatorPriority, FirstMatchingRowSetsBothPriorities) {
  const PriorityCase cases[] = {
      {"(", 0, 0},          {")", 0, 0},           {"]d", 0, 0},         {"]u", 0, 0},        {"{^", 0, 0},
      {"|c", 5, 6},         {"cond", 5, 6},        {"+Mod", 15, 16},     {"*Dec", 15, 16},    {"-Sym", 15, 16},
      {"-|-", 15, 16},      {"\\", 15, 16},        {"&S", 25, 26},       {"ande", 25, 26},    {"NII", 30, 32},
      {"<:=/", 30, 32},     {"|", 15, 16},         {"or", 15, 16},       {"xor", 15, 16},     {"&", 25, 26},
      {"and", 25, 26},      {"\\Nfl", 42, 43},     {"<>", 50, 60},       {"==/", 50, 60},     {"<other", 69, 70},
      {"<->", 69, 70},      {"-+", 80, 82},        {"*.", 90, 92},       {"div", 100, 102},   {"^", 120, 130},
      {"-|.", 250, 260},    {"~", 250, 260},       {")(", 300, 301},     {"\\()", 300, 301},  {"().", 300, 301},
      {"f[)", 300, 301},    {"x(]", 300, 301},     {"g{}", 300, 301},    {"f@1@2@()", 300, 301},
      {"\\'''", 300, 301},  {"\\spcno3", 300, 301}, {"~S", 300, 301},    {"\x80", 342, 344},
  };
  for (const PriorityCase& c : cases) {
    // Starting from -1 shows that each listed token sets both priorities, including the zeros of
    // brackets.
    OperatorPriorities priorities{-1, -1};
    OperatorPriority(c.token, priorities);
    EXPECT_EQ(priorities.Incoming, c.incoming) << c.token;
    EXPECT_EQ(priorities.Stack, c.stack) << c.token;
  }
}

TEST(OperatorPriority, UnknownTokensKeepThePreviousValues) {
  // Case matters: "or" and "and" are known but "Or", "OR" and "AND" are not. A known token
  // followed by extra characters, such as "\x80" "a", is unknown too.
  const char* const unknown[] = {"", "Or", "AND", "OR", "\x80" "a", "+_", ")_", "['", "]'", "OO", "x"};
  for (const char* previous : {"+", "("}) {
    OperatorPriorities priorities;
    // A known token sets the values first; every unknown token after it must leave both exactly as
    // they were.
    OperatorPriority(previous, priorities);
    const OperatorPriorities set = priorities;
    for (const char* token : unknown) {
      OperatorPriority(token, priorities);
      EXPECT_EQ(priorities.Incoming, set.Incoming) << token << " after " << previous;
      EXPECT_EQ(priorities.Stack, set.Stack) << token << " after " << previous;
    }
  }
}

}  // namespace
}  // namespace orbalin
