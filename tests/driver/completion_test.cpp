/*
 * Checks CompleteFormula on formula source text. It must fill missing operands with the
 * placeholder, append default argument lists to recognised function names, and turn "\p" after an
 * operator into a stacked-line sequence. Sentinel bytes must pass through unchanged, and input or
 * output past a length limit must throw RenderAbandoned. Each case states its expected text with
 * 'P', which WithPlaceholders maps to the placeholder before comparing.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/abandon.h"
#include "engine/document/completion.h"
#include "engine/state/notation.h"

namespace orbalin {
namespace {

// Writes the placeholder as "P" so the cases read like the notation.
std::string WithPlaceholders(std::string text) {
  // Every 'P' is replaced, so a case cannot contain a literal capital P.
  for (char& c : text)
    if (c == 'P') c = notation::kPlaceholder;
  return text;
}

struct CompletionCase {
  const char* source;
  const char* expected;  // "P" stands for the placeholder
};

TEST(CompleteFormula, MissingOperandsGetPlaceholders) {
  // Binary operators get a placeholder on each missing side. A leading '-' is unary, so "-x" is
  // unchanged. A leading ',' or ';' also gets an opening bracket: "," becomes "(P,".
  const CompletionCase cases[] = {
      {"+", "P+P"},
      {"a=", "a=P"},
      {"x^", "x^P"},
      {"^x", "P^x"},
      {"a--b", "a-P-b"},
      {"-x", "-x"},
      {"(+)", "(P+P)"},
      {"f(x,)", "f(x,P)"},
      {"a-)", "a-P)"},
      {"a\\-)", "a\\-)"},  // the accent before a closer is no operator
      {"a\\-", "a\\-"},
      {"a\\~", "a\\~"},
      {"-", "-P"},
      {"+-+", "P+P-+P"},
      {"-+-", "-P+-P"},
      {"x*.", "x*.P"},
      {"amod", "amodP"},
      {"a+Mod", "a+ModP"},
      {",", "(P,"},
      {";x", "(P;x"},
      {"(,a)", "(P,a)"},
      {"[';", "['P;"},
      {"(.)", "(.P)"},
      {"[']", "['P]"},
      {"[')", "[')"},  // "['" asks for an operand only before the square closer
      {"a->b", "a->b"},
  };
  for (const CompletionCase& c : cases)
    EXPECT_EQ(CompleteFormula(c.source), WithPlaceholders(c.expected)) << c.source;
}

TEST(CompleteFormula, FunctionNamesGetDefaultArguments) {
  // A name that already has '(' is left alone. A known name at the start of a longer word is split
  // off, so "thx" becomes "th(P)x", and an unknown "abc" stays as it is.
  const CompletionCase cases[] = {
      {"sin", "sin(P)"},
      {"sin(", "sin("},
      {"lim", "lim(P->P,P)"},
      {"log", "log(P,P)"},
      {"dd", "dd(P,P)"},
      {"x!", "x!(P)"},
      {"x!!", "x!!(P)"},
      {"\\!", "\\!"},
      {"ctg", "ctg(P)"},
      {"thx", "th(P)x"},
      {"a<other", "a<other"},
      {"sqrt", "sqrt(P)"},
      {"Max", "Max(P,P)"},
      {"Or", "Or(P)"},
      {"Int", "Int(P)"},
      {"abc", "abc"},
      {"", ""},
  };
  for (const CompletionCase& c : cases)
    EXPECT_EQ(CompleteFormula(c.source), WithPlaceholders(c.expected)) << c.source;
}

TEST(CompleteFormula, LineBreakRequestsBecomeStackedLines) {
  // "\p" after a binary operator becomes "`&v`" followed by the operator again. A bare "*" is
  // repeated as "*.". With nothing after, "a=\p" gets a right placeholder. Without an operator,
  // "a\pb" is unchanged.
  const CompletionCase cases[] = {
      {"a+\\pb", "a+`&v`+b"},
      {"(+\\px", "(P+`&v`+x"},  // the operator still gets its left placeholder
      {"a*\\pb", "a*.`&v`*.b"},
      {"a*.\\pb", "a*.`&v`*.b"},
      {"a>=\\pb", "a>=`&v`>=b"},
      {"a=\\p", "a=`&v`=P"},
      {"a\\pb", "a\\pb"},
  };
  for (const CompletionCase& c : cases)
    EXPECT_EQ(CompleteFormula(c.source), WithPlaceholders(c.expected)) << c.source;
}

TEST(CompleteFormula, SentinelsNeverReachTheResultAndLongFormulasAbandon) {
  const std::string end = "\x81";
  EXPECT_EQ(CompleteFormula("x" + end), "x" + end);
  // 20000 '+' become P+P+...+P: 20000 operators plus 20001 placeholders give 40001 characters.
  EXPECT_EQ(CompleteFormula(std::string(20000, '+')).size(), 40001u);
  EXPECT_THROW(CompleteFormula(std::string(70000, 'x')), RenderAbandoned);
  // This input is within the input length but would complete to 80001 characters, so the growth
  // itself must abandon.
  EXPECT_THROW(CompleteFormula(std::string(40000, '+')), RenderAbandoned);  // grows past the limit
}

}  // namespace
}  // namespace orbalin
