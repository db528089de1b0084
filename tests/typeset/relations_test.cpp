#include <string>
#include <vector>

#include "base/abandon.h"
#include "engine/engine.h"
#include "tests/typeset/construct_cases.h"

namespace orbalin {
namespace {

using Relations = TypesetFixture;

// a, b and the operator item, for a join of two one-letter operands on one line.
ConstructCase PlainJoin(const std::string& op, const std::string& code, int opX, int opWidth, int bX, int width,
                        const Metrics& metric = {}) {
  return {"a,b," + op + ",",
          [&](orbalin::Engine& engine) { Node(engine, 1).MetricTag = Metrics{7}; },
          {{"a", 0, 0, 10, 10}, {"b", bX, 0, 10, 10}, {code, opX, 0, opWidth, 10}},
          {},
          {width, 10, 0, code},
          metric,
          3};
}

TEST_F(Relations, LogicAndSetOperatorsClearTheMetrics) {
  const ConstructCase cases[] = {
      PlainJoin("|l", "|", 10, 10, 21, 31),
      PlainJoin("&l", "&", 10, 10, 21, 31),
      PlainJoin("|", "|", 10, 10, 21, 31),
      // The words are set as the signs they name.
      PlainJoin("or", "|", 10, 10, 21, 31),
      PlainJoin("and", "&", 10, 10, 21, 31),
      PlainJoin("ors", "|S", 10, 10, 21, 31),
      PlainJoin("ands", "&S", 10, 10, 21, 31),
      PlainJoin("cond", "|c", 10, 10, 21, 31),
      PlainJoin("&S", "&S", 10, 10, 21, 31),
      PlainJoin("|Sh", "|Sh", 10, 10, 21, 31),
      // Set difference signs stand two pixels in.
      PlainJoin("\\", "\\", 12, 10, 21, 31),
      PlainJoin("-S", "-S", 12, 10, 21, 31),
      PlainJoin("+Mod", "+Mod", 10, 10, 23, 33),
      PlainJoin("-Sym", "-Sym", 10, 10, 23, 33),
      PlainJoin("xor", "xor", 10, 40, 51, 61),
      PlainJoin("|-", "|-", 12, 22, 33, 41),
      PlainJoin("-|", "-|", 12, 22, 33, 41),
      // The wide turnstile: b reaches two pixels past the box.
      PlainJoin("-|-", "-|-", 14, 24, 39, 47),
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

TEST_F(Relations, ArrowsSetRelationsAndRelationsKeepTheMetrics) {
  const ConstructCase cases[] = {
      PlainJoin("->", "->", 12, 15, 29, 39, Metrics{7}),
      PlainJoin("<->", "<->", 12, 15, 29, 39, Metrics{7}),
      PlainJoin("<if", "<if", 12, 60, 74, 84, Metrics{7}),
      PlainJoin("IN", "IN", 10, 10, 20, 30, Metrics{7}),
      PlainJoin("<::/", "<::/", 10, 10, 20, 30, Metrics{7}),
      PlainJoin("NII", "NII", 10, 10, 20, 30, Metrics{7}),
      PlainJoin("=", "=", 11, 11, 22, 36, Metrics{7}),
      PlainJoin("<=", "<=", 11, 11, 22, 36, Metrics{7}),
      PlainJoin("==/", "==/", 11, 11, 22, 36, Metrics{7}),
      // The approximation sign is drawn, and tagged, as "~".
      PlainJoin("~.", "~", 11, 11, 22, 36, Metrics{7}),
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

TEST_F(Relations, OperandsMeetOnTheLowerMainLine) {
  const ConstructCase cases[] = {
      // b's main line is 10 down: a and the sign move down to it.
      {"a,b,=,",
       ShapeNode(2, 10, 30, 10),
       {{"a", 0, 10, 10, 10}, {"b", 22, 0, 10, 10}, {"=", 11, 10, 11, 10}},
       {},
       {36, 30, 10, "="},
       Metrics(),
       3},
      // a's main line is 10 down: b moves down; the box reaches as deep as the deeper part.
      {"a,b,xor,",
       ShapeNode(1, 10, 15, 10),
       {{"a", 0, 0, 10, 10}, {"b", 51, 10, 10, 10}, {"xor", 10, 10, 40, 10}},
       {},
       {61, 20, 10, "xor"},
       Metrics(),
       3},
      {"a,b,->,",
       ShapeNode(2, 10, 12, 4),
       {{"a", 0, 4, 10, 10}, {"b", 29, 0, 10, 10}, {"->", 12, 4, 15, 10}},
       {},
       {39, 14, 4, "->"},
       Metrics(),
       3},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

TEST_F(Relations, OtherwiseClauseFollowsItsOperand) {
  const ConstructCase cases[] = {
      {"x,<other,", nullptr, {{"x", 0, 0, 10, 10}, {"<other", 12, 0, 200, 10}}, {},
       {214, 10, 0, "<other"}, Metrics(), 2},
      // The clause takes the operand's height and main line; nothing moves.
      {"x,<other,",
       ShapeNode(1, 30, 40, 15, "+", Metrics{5}),
       {{"x", 0, 0, 10, 10}, {"<other", 32, 15, 200, 40}},
       {},
       {234, 40, 15, "<other"},
       Metrics{5},
       2},
      // An equation with its clause: the clause is one operand of the relation.
      {"y,x,<other,=,",
       nullptr,
       {{"y", 0, 0, 10, 10}, {"x", 22, 0, 10, 10}, {"<other", 34, 0, 200, 10}, {"=", 11, 0, 11, 10}},
       {},
       {240, 10, 0, "="},
       Metrics(),
       4},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

TEST_F(Relations, CongruenceSetsModulusInParentheses) {
  const int m = MeasureText(engine, "mod");
  const ConstructCase cases[] = {
      {"a,b,c,resmod(1;3),",
       nullptr,
       {{"a", 0, 0, 10, 10},
        {"b", 40, 0, 10, 10},
        {"c", 70 + m, 0, 10, 10},
        {"==", 20, 0, 10, 10},
        {"mod", 60, 0, m, 10},
        {"(", 60 + m, 0, 10, 10},
        {")", 80 + m, 0, 10, 10}},
       {},
       {90 + m, 10, 0, "resmod"},
       Metrics(),
       7},
      // The modulus has the lowest main line: everything else comes down to it.
      {"a,b,c,resmod(1;3),",
       ShapeNode(3, 20, 30, 12),
       {{"a", 0, 12, 10, 10},
        {"b", 40, 12, 10, 10},
        {"c", 70 + m, 0, 10, 10},
        {"==", 20, 12, 10, 10},
        {"mod", 60, 12, m, 10},
        {"(", 60 + m, 12, 10, 10},
        {")", 90 + m, 12, 10, 10}},
       {},
       {100 + m, 30, 12, "resmod"},
       Metrics(),
       7},
      // A following relation takes the whole congruence as its left operand.
      {"a,b,c,resmod(1;3),d,=,",
       nullptr,
       {{"a", 0, 0, 10, 10},
        {"b", 40, 0, 10, 10},
        {"c", 70 + m, 0, 10, 10},
        {"==", 20, 0, 10, 10},
        {"d", 102 + m, 0, 10, 10},
        {"=", 91 + m, 0, 11, 10},
        {"mod", 60, 0, m, 10},
        {"(", 60 + m, 0, 10, 10},
        {")", 80 + m, 0, 10, 10}},
       {},
       {116 + m, 10, 0, "="},
       Metrics(),
       9},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

TEST_F(Relations, MissingOperandsStayWithinTheFormula) {
  // Text that is not a well-formed postfix string: the missing left operand is an empty box.
  TypesetFormula(engine, "x,=,");
  EXPECT_EQ(engine.Typesetting.OperandA, 1);
  EXPECT_EQ(Drawn(engine), (std::vector<DrawnItem>{{"x", 12, 0, 10, 10}, {"=", 1, 0, 11, 10}}));
  EXPECT_EQ(Root(engine), (RootBox{26, 10, 0, "="}));

  // With no operand at all the operator node becomes an empty box, which the next operator takes.
  TypesetFormula(engine, "=,->,");
  EXPECT_EQ(engine.Typesetting.OperandA, 1);
  EXPECT_EQ(Drawn(engine), (std::vector<DrawnItem>{{"=", 20, 0, 11, 10}, {"->", 2, 0, 15, 10}}));
  EXPECT_EQ(Root(engine), (RootBox{35, 10, 0, "->"}));
}

TEST_F(Relations, WidthsBeyondSixteenBitsAbandonTheRender) {
  const std::string wide(3300, 'w');
  EXPECT_THROW(TypesetFormula(engine, wide + "," + wide + ",=,"), RenderAbandoned);
  EXPECT_THROW(TypesetFormula(engine, wide + "," + wide + ",c,resmod(1;3),"), RenderAbandoned);
  EXPECT_THROW(TypesetFormula(engine, std::string(6550, 'w') + ",<other,"), RenderAbandoned);
}

}  // namespace
}  // namespace orbalin
