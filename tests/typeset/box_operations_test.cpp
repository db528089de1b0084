#include "engine/typeset/box_operations.h"

#include <cstdint>
#include <string>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "engine/engine.h"
#include "tests/typeset/typeset_fixture.h"

namespace orbalin {
namespace {

using BoxOperations = TypesetFixture;

// The operator "+" at node 3 after the operands a and b, as a handler finds them.
void StartSumHandler(orbalin::Engine& engine) {
  TokenizeFormula(engine, "a,b,+,");
  engine.Typesetting.TokenIndex = 3;
  TwoOperandSearch(engine);
}

TEST_F(BoxOperations, FinishConstructSetsOnlyTheGivenFields) {
  StartSumHandler(engine);
  Node(engine, 1).LineTop = 4;
  Node(engine, 1).OperatorTag = "old";
  ResultBox box;
  box.Width = 40;
  box.MetricTag = Metrics{7};
  FinishConstruct(engine, box, OperatorItem::Drawn, {2}, 0);

  const FormulaNode& result = Node(engine, 1);
  EXPECT_EQ(result.Kind, NodeKind::Box);
  EXPECT_EQ(result.Width, 40);
  EXPECT_EQ(result.MetricTag, Metrics{7});
  // Fields left out keep what the node held: a token box one line high.
  EXPECT_EQ(result.Height, engine.Document.LineUnit);
  EXPECT_EQ(result.LineTop, 4);
  EXPECT_EQ(result.OperatorTag, "old");
  EXPECT_EQ(Node(engine, 2).Kind, NodeKind::Consumed);
  EXPECT_EQ(Node(engine, 3).Kind, NodeKind::Consumed);
  EXPECT_EQ(engine.Typesetting.ItemCount, 3);
}

// An undrawn operator item leaves the drawing only where the operator node became the result (no
// operand was found); a drawn one stays with whatever owns it.
TEST_F(BoxOperations, TheOperatorItemIsLeftUndrawnOnlyWhenItsNodeIsTheResult) {
  struct OwnerCase {
    const char* input;
    OperatorItem op;
    int owner;  // of the operator item (the last token's) afterwards
  };
  const OwnerCase cases[] = {
      {"+,", OperatorItem::Undrawn, 0},
      {"+,", OperatorItem::Drawn, 1},
      {"a,+,", OperatorItem::Undrawn, 2},
  };
  for (const OwnerCase& c : cases) {
    TokenizeFormula(engine, c.input);
    OneOperandSearch(engine);
    FinishConstruct(engine, {}, c.op);
    EXPECT_EQ(Item(engine, engine.Typesetting.TokenIndex).Owner, c.owner) << c.input;
  }
}

TEST_F(BoxOperations, PendingItemsAreCountedOnceWritten) {
  StartSumHandler(engine);
  int k = 0;
  AddParentheses(engine, k, 0, 30, 2, 10, true);
  EXPECT_EQ(k, 2);
  FinishConstruct(engine, {}, OperatorItem::Drawn, {2}, k);
  ASSERT_EQ(engine.Typesetting.ItemCount, 5);
  EXPECT_EQ(Item(engine, 4).Text, "(");
  EXPECT_EQ(Item(engine, 5).Text, ")");
  EXPECT_EQ(Item(engine, 5).X, 30);
  EXPECT_EQ(Item(engine, 5).Width, engine.Document.CharUnit);
  EXPECT_TRUE(Item(engine, 5).Reduced);
  EXPECT_EQ(Item(engine, 5).Owner, engine.Typesetting.OperandA);
}

// Parentheses beside an operand: a box of one line has them on its main line, one line high (the
// painter writes them as characters); any taller box, an exponent's or a fraction's, has them from its
// top, as high as it (the painter draws them over all its lines).
TEST_F(BoxOperations, ParenthesesBesideAnOperandStandByItsHeight) {
  StartSumHandler(engine);
  const long long lu = engine.Document.LineUnit;
  const long long cu = engine.Document.CharUnit;
  struct ParenCase {
    long long height;
    long long expectedY;  // with the box's line top at 5 and its top at 7 in the new box
    long long expectedHeight;
  };
  const ParenCase cases[] = {
      {lu, 7 + 5, lu},
      {lu + 1, 7, lu + 1},
      {2 * lu, 7, 2 * lu},
      {2 * lu + 1, 7, 2 * lu + 1},
  };
  for (const ParenCase& c : cases) {
    FormulaNode box;
    box.Width = 30;
    box.Height = static_cast<uint16_t>(c.height);
    box.LineTop = 5;
    int k = 0;
    ParenthesiseOperand(engine, k, 4, box, 7);
    ASSERT_EQ(k, 2);
    const LayoutItem& open = Item(engine, engine.Typesetting.ItemCount + 1);
    const LayoutItem& close = Item(engine, engine.Typesetting.ItemCount + 2);
    EXPECT_EQ(open.Text, "(");
    EXPECT_EQ(close.Text, ")");
    EXPECT_EQ(open.X, 4);
    EXPECT_EQ(close.X, 4 + cu + 30);
    for (const LayoutItem* paren : {&open, &close}) {
      EXPECT_EQ(paren->Y, c.expectedY) << c.height;
      EXPECT_EQ(paren->Height, c.expectedHeight) << c.height;
      EXPECT_EQ(paren->Width, cu);
    }
  }
}

TEST_F(BoxOperations, SizesOutsideTheFieldsAbandonTheRender) {
  EXPECT_EQ(BoxSizeAtLeastZero(-1), 0);
  EXPECT_EQ(BoxSize(65535), 65535);
  EXPECT_THROW(BoxSize(-1), RenderAbandoned);
  EXPECT_THROW(BoxSize(65536), RenderAbandoned);
  EXPECT_THROW(ItemPosition(1LL << 31), RenderAbandoned);
  StartSumHandler(engine);
  ResultBox box;
  box.Height = 65536;
  EXPECT_THROW(FinishConstruct(engine, box, OperatorItem::Drawn), RenderAbandoned);
}

// Every way of moving an item checks the place it reaches, with the one reason for a place beyond 32 bits.
TEST_F(BoxOperations, MovesBeyond32BitsAbandonWithThePlaceReason) {
  const std::string placeReason = ReasonText(reason::kFormulaPartBeyond32Bits);
  const auto reasonOf = [](const auto& move) {
    try {
      move();
    } catch (const RenderAbandoned& abandoned) {
      return std::string(abandoned.what());
    }
    return std::string("not abandoned");
  };
  constexpr long long kMax = INT32_MAX;
  StartSumHandler(engine);
  Item(engine, 1).X = kMax - 1;
  Item(engine, 2).Y = -kMax;
  const Operand b = DescribeOperand(engine, 2);
  EXPECT_EQ(reasonOf([&] { MoveItem(engine, 1, 1, 0); }), "not abandoned");
  EXPECT_EQ(reasonOf([&] { MoveItem(engine, 1, 1, 0); }), placeReason);
  EXPECT_EQ(reasonOf([&] { PlaceOperand(engine, b, 0, -2); }), placeReason);
  EXPECT_EQ(reasonOf([&] { PlaceOperandMarked(engine, b, 0, -2, {}); }), placeReason);
  EXPECT_EQ(reasonOf([&] { TakeOperatorItem(engine, kMax + 1, 0, 1, 1); }), placeReason);
  EXPECT_EQ(reasonOf([&] { TakeOperatorItem(engine, 0, 0, 65536, 1); }), ReasonText(reason::kFormulaPartTooLarge));
}

}  // namespace
}  // namespace orbalin
