#include <string>
#include <vector>

#include "engine/typeset/derivatives.h"
#include "tests/typeset/construct_cases.h"

namespace orbalin {
namespace {

using Derivatives = TypesetFixture;

const char kPartial[] = "\xB6";

TEST_F(Derivatives, Subscripts) {
  const ConstructCase cases[] = {
      {"f,x,dd(1;2),", {}, {{"f", 0, 0, 10, 10}, {"x", 10, 6, 10, 10}}, {"x"}, {20, 17, 0, "dd(1;2)"}, Metrics{6}, 3},
      // A second variable stays on the level of the first, although the box now owns two items.
      {"f,x,dd(1;2),y,dd(1;2),", {}, {{"f", 0, 0, 10, 10}, {"x", 10, 6, 10, 10}, {"y", 20, 6, 10, 10}}, {"x", "y"},
       {30, 24, 0, "dd(1;2)"}, Metrics{6}, 5},
      {"a,b,+,x,dd(1;2),", {},
       {{"a", 10, 0, 10, 10},
        {"b", 30, 0, 10, 10},
        {"+", 20, 0, 10, 10},
        {"x", 50, 6, 10, 10},
        {"(", 0, 0, 10, 10},
        {")", 40, 0, 10, 10}},
       {"x"}, {60, 17, 0, "dd(1;2)"}, Metrics{6}, 7},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

TEST_F(Derivatives, Quotients) {
  const ConstructCase cases[] = {
      {"y,x,df(1;2),", {},
       {{"y", 9, 0, 10, 10}, {"x", 10, 20, 10, 10}, {"/", 0, 10, 19, 10}, {"d", 0, 0, 10, 10}, {"d", 0, 20, 10, 10}},
       {}, {21, 32, 10, "diff"}, Metrics(), 5},
      {"y,x,dp(1;2),", {},
       {{"y", 9, 0, 10, 10}, {"x", 10, 20, 10, 10}, {"/", 0, 10, 19, 10}, {kPartial, 0, 0, 10, 10},
        {kPartial, 0, 20, 10, 10}},
       {}, {21, 32, 10, "diff"}, Metrics(), 5},
      {"y,x,\xE4\xE5(1;2),", {},
       {{"y", 9, 0, 10, 10}, {"x", 10, 20, 10, 10}, {"/", 0, 10, 19, 10}, {kPartial, 0, 0, 10, 10},
        {kPartial, 0, 20, 10, 10}},
       {}, {21, 32, 10, "diff"}, Metrics(), 5},
      // A sum over the bar is set in parentheses after the upper sign.
      {"a,b,+,x,df(1;2),", {},
       {{"a", 19, 0, 10, 10},
        {"b", 39, 0, 10, 10},
        {"+", 29, 0, 10, 10},
        {"x", 10, 20, 10, 10},
        {"/", 0, 10, 59, 10},
        {"d", 0, 0, 10, 10},
        {"d", 0, 20, 10, 10},
        {"(", 10, 0, 10, 10},
        {")", 50, 0, 10, 10}},
       {}, {61, 32, 10, "diff"}, Metrics(), 9},
      // A variable raised to the order: its exponent is repeated on the upper sign.
      {"y,x,2,^,df(1;2),", {},
       {{"y", 19, 7, 10, 10},
        {"x", 10, 34, 10, 10},
        {"2", 20, 27, 10, 10},
        {"/", 0, 17, 29, 10},
        {"d", 0, 7, 10, 10},
        {"d", 0, 34, 10, 10},
        {"2", 11, 0, 10, 10}},
       {"2", "2"}, {31, 46, 17, "diff"}, Metrics(), 8},
      {"y,x,2,^,dp(1;2),", {},
       {{"y", 20, 7, 10, 10},
        {"x", 10, 34, 10, 10},
        {"2", 20, 27, 10, 10},
        {"/", 0, 17, 30, 10},
        {kPartial, 0, 7, 10, 10},
        {kPartial, 0, 34, 10, 10},
        {"2", 10, 0, 10, 10}},
       {"2", "2"}, {32, 46, 17, "diff"}, Metrics(), 8},
      // The order of a partial derivative stands small on the upper sign; the expression follows it.
      {"f,x,2,dp(1;3),", {},
       {{"f", 19, 10, 10, 10}, {"x", 10, 30, 10, 10}, {"2", 11, 0, 10, 10}, {"/", 0, 20, 29, 10},
        {kPartial, 0, 10, 10, 10}, {kPartial, 0, 30, 10, 10}},
       {"2"}, {31, 42, 20, "diff"}, Metrics(), 6},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

TEST_F(Derivatives, OrderMarks) {
  struct MarkCase {
    const char* order;
    const char* mark;
    int width;  // of the result
  };
  const MarkCase cases[] = {
      {"1", "'", 18}, {"2", "''", 28}, {"3", "'''", 38}, {"4", "IV", 30}, {"5", "V", 20},
  };
  for (const MarkCase& c : cases) {
    // The expression is a function box named f; it is lowered so the mark sits above its main line.
    ExpectCase(engine, {std::string("f,") + c.order + ",d'(1;2),",
                        ShapeNode(1, 10, 10, 0, "f()"),
                        {{"f", 0, 7, 10, 10}, {c.mark, 11, 0, 10, 10}},
                        {c.mark},
                        {c.width, 17, 7, "d'(1;2)"},
                        Metrics(),
                        3});
  }
  const ConstructCase others[] = {
      // An expression whose main line is low enough keeps its place and the mark is raised to it.
      {"f,2,d'(1;2),", ShapeNode(1, 10, 30, 20, "f()"), {{"f", 0, 0, 10, 10}, {"''", 11, 13, 10, 10}}, {"''"},
       {28, 30, 20, "d'(1;2)"}, Metrics(), 3},
      // The argument moves on to make room for the mark; the name stays.
      {"x,f(),2,d'(1;2),", {},
       {{"x", 36, 7, 10, 10}, {"''", 11, 0, 10, 10}, {"(", 26, 7, 10, 10}, {")", 46, 7, 10, 10}, {"f", 0, 7, 10, 10}},
       {"''"}, {58, 17, 7, "d'(1;2)"}, Metrics(), 7},
      // A plain letter: the marks follow it.
      {"f,2,d'(1;2),", {}, {{"f", 0, 7, 10, 10}, {"''", 11, 0, 10, 10}}, {"''"}, {28, 17, 7, "d'(1;2)"}, Metrics(), 3},
      // Orders that are no small whole number are shown in small parentheses.
      {"f,n,d'(1;2),", ShapeNode(1, 10, 10, 0, "f()"),
       {{"f", 0, 7, 10, 10}, {"n", 19, 0, 10, 10}, {"(", 11, 0, 10, 10}, {")", 31, 0, 10, 10}}, {"n", "(", ")"},
       {36, 17, 7, "d'(1;2)"}, Metrics(), 5},
      {"f,0,d'(1;2),", ShapeNode(1, 10, 10, 0, "f()"),
       {{"f", 0, 7, 10, 10}, {"0", 19, 0, 10, 10}, {"(", 11, 0, 10, 10}, {")", 31, 0, 10, 10}}, {"0", "(", ")"},
       {36, 17, 7, "d'(1;2)"}, Metrics(), 5},
      {"f,6,d'(1;2),", ShapeNode(1, 10, 10, 0, "f()"),
       {{"f", 0, 7, 10, 10}, {"6", 19, 0, 10, 10}, {"(", 11, 0, 10, 10}, {")", 31, 0, 10, 10}}, {"6", "(", ")"},
       {36, 17, 7, "d'(1;2)"}, Metrics(), 5},
      {"f,-1,d'(1;2),", ShapeNode(1, 10, 10, 0, "f()"),
       {{"f", 0, 7, 10, 10}, {"-1", 19, 0, 20, 10}, {"(", 11, 0, 10, 10}, {")", 41, 0, 10, 10}}, {"-1", "(", ")"},
       {46, 17, 7, "d'(1;2)"}, Metrics(), 5},
  };
  for (const ConstructCase& c : others) ExpectCase(engine, c);
}

TEST_F(Derivatives, MissingOperandsStillGiveOneBox) {
  for (const char* input : {"x,dd(1;2),", "x,d'(1;2),", "x,df(1;2),", "x,dp(1;3),", "dd(1;2),df(1;2),",
                            "x,y,dp(1;3),"}) {
    ExpectOneBox(engine, input);
  }
}

}  // namespace
}  // namespace orbalin
