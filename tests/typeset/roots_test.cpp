#include <string>
#include <vector>

#include "engine/state/document_state.h"
#include "tests/typeset/construct_cases.h"
#include "tests/typeset/wide_drawing_fixture.h"

namespace orbalin {
namespace {

using Roots = WideDrawing;

TEST_F(Roots, SquareRootsAndDegrees) {
  const ConstructCase cases[] = {
      {"x,sqrt(),", {}, {{"x", 10, 10, 10, 10}, {"sqrt", 0, 0, 20, 20}}, {}, {25, 20, 10, "sqrt"}, Metrics(), 2},
      {"ab,root(),", {}, {{"ab", 10, 10, 20, 10}, {"root", 0, 0, 30, 20}}, {}, {35, 20, 10, "root"}, Metrics(), 2},
      // The root of a power keeps the power's exponent widths.
      {"x,2,^,sqrt(),", {}, {{"x", 13, 17, 10, 10}, {"2", 23, 10, 10, 10}, {"sqrt", 0, 0, 33, 27}}, {"2"},
       {38, 27, 17, "sqrt"}, Metrics{10}, 4},
      {"x,3,root(1;2),", {}, {{"x", 15, 11, 10, 10}, {"3", 0, -1, 10, 10}, {"root", 5, 0, 15, 20}}, {"3"},
       {25, 20, 10, "root"}, Metrics(), 3},
      // A degree as tall as a line and a third pushes the sign and the radicand down.
      {"x,n,sqrt(1;2),", ShapeNode(2, 10, 16, 0), {{"x", 15, 21, 10, 10}, {"n", 0, 0, 10, 10}, {"sqrt", 5, 10, 16, 20}},
       {"n"}, {26, 30, 20, "sqrt"}, Metrics(), 3},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

TEST_F(Roots, MissingOperandsStillGiveOneBox) {
  for (const char* input : {"x,root(1;2),"}) {
    ExpectOneBox(engine, input);
  }
}

}  // namespace
}  // namespace orbalin
