#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/state/document_state.h"
#include "tests/typeset/construct_cases.h"
#include "tests/typeset/wide_drawing_fixture.h"

namespace orbalin {
namespace {

using Fractions = WideDrawing;

TEST_F(Fractions, BuiltUpFractions) {
  const ConstructCase cases[] = {
      {"a,b,/,", {}, {{"a", 0, 0, 10, 10}, {"b", 0, 21, 10, 10}, {"/", 0, 11, 9, 10}}, {}, {12, 31, 10, "/"}, "", 3},
      // The narrower part is centred under or over the wider one.
      {"abc,b,/,", {}, {{"abc", 0, 0, 30, 10}, {"b", 10, 21, 10, 10}, {"/", 0, 11, 29, 10}}, {}, {32, 31, 10, "/"}, "",
       3},
      {"a,bcd,/,", {}, {{"a", 10, 0, 10, 10}, {"bcd", 0, 21, 30, 10}, {"/", 0, 11, 29, 10}}, {}, {32, 31, 10, "/"}, "",
       3},
      // A fraction over a fraction: the inner one is the numerator, the bar hangs below its height.
      {"a,b,/,c,/,", {},
       {{"a", 0, 0, 10, 10}, {"b", 0, 21, 10, 10}, {"/", 0, 11, 9, 10}, {"c", 1, 42, 10, 10}, {"/", 0, 32, 11, 10}},
       {}, {14, 52, 31, "/"}, "", 5},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
  TypesetFormula(engine, "a,b,/,");
  EXPECT_EQ(BreakMarks(engine), "nny");
}

TEST_F(Fractions, TooWideFractionGoesInline) {
  struct WidthCase {
    int breakWidth;
    std::vector<DrawnItem> drawn;
    RootBox root;
  };
  const WidthCase cases[] = {
      {29, {{"abc", 0, 0, 30, 10}, {"b", 40, 0, 10, 10}, {"/.", 30, 1, 10, 10}}, {50, 10, 0, "*"}},
      {30, {{"abc", 0, 0, 30, 10}, {"b", 10, 21, 10, 10}, {"/", 0, 11, 29, 10}}, {32, 31, 10, "/"}},
  };
  for (const WidthCase& c : cases) {
    engine.Document.BreakWidth = c.breakWidth;
    TypesetFormula(engine, "abc,b,/,");
    EXPECT_EQ(Drawn(engine), c.drawn) << c.breakWidth;
    EXPECT_EQ(Root(engine), c.root) << c.breakWidth;
  }
}

TEST_F(Fractions, MissingOperandsStillGiveOneBox) {
  for (const char* input : {"x,/,", "x,root(),y,/,"}) {
    ExpectOneBox(engine, input);
  }
}

}  // namespace
}  // namespace orbalin
