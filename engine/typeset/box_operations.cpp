/*
 * Provides the box helpers that the construct handlers share. New items are written as pending
 * slots numbered from ItemCount+1 and become part of the layout only when CountNewItems counts
 * them. FinishConstruct does that counting last, after consuming the operator and the listed nodes
 * and writing the result box into node OperandA. JoinSideBySide uses most of the other helpers: it
 * walks a running x from left to right over the optional parentheses, the sign and both operands,
 * then finishes the construct. Parenthesised differs in that it counts its new items at once.
 */
#include "engine/typeset/box_operations.h"

#include <algorithm>

#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/state/document_state.h"
#include "engine/state/vocabulary.h"

namespace orbalin {

namespace {

// An integral's box is tagged with its sign's code and the number of its limits, 0 to 2.
bool IsIntegralTag(const std::string& tag) {
  // Built once, on the first call. A tag passes only when it is this name followed by exactly one
  // digit from 0 to 2, so the name followed by 2 passes, while the bare name or the name followed
  // by 3 fails.
  static const std::string integral = SignName(BigSign::Integral);
  return tag.size() == integral.size() + 1 && StartsWith(tag, integral) && tag.back() >= '0' && tag.back() <= '2';
}

}  // namespace

void MoveItem(Engine& engine, int k, long long dx, long long dy) { MoveItem(Item(engine, k), dx, dy); }

void MoveItems(Engine& engine, const ItemList& items, long long dx, long long dy) {
  for (uint16_t k : items) MoveItem(engine, k, dx, dy);
}

void PlaceOperandMarked(Engine& engine, const Operand& operand, long long dx, long long dy, const ItemMarks& marks) {
  PlaceOperand(engine, operand, ItemPosition(dx), ItemPosition(dy));
  for (uint16_t k : operand.Items) {
    LayoutItem& item = Item(engine, k);
    if (marks.Reduced) item.Reduced = true;
    if (marks.Style != ItemStyle::None) item.StyleTag = marks.Style;
  }
}

void TakeOperatorItem(Engine& engine, long long x, long long y, long long width, long long height) {
  LayoutItem& op = Item(engine, engine.Typesetting.TokenIndex);
  op.Owner = engine.Typesetting.OperandA;
  PlaceItem(op, x, y, width, height);
}

void TakeOperatorItem(Engine& engine, const std::string& text, long long x, long long y, long long width,
                      long long height) {
  Item(engine, engine.Typesetting.TokenIndex).Text = text;
  TakeOperatorItem(engine, x, y, width, height);
}

LayoutItem& NewItem(Engine& engine, int k, const std::string& text, long long x, long long y, long long width,
                    long long height) {
  // Only this wrapper clamps the size. A width of -5 is stored as 0, while a direct PendingItemAt
  // call keeps what it is given.
  return PendingItemAt(engine, k, text, x, y, std::max(0LL, width), std::max(0LL, height));
}

void BlankPendingItem(Engine& engine, int k) { PendingItem(engine, k).Owner = 0; }

void AddParentheses(Engine& engine, int& k, long long openX, long long closeX, long long y, long long height,
                    bool reduced) {
  // Both calls pre-increment K, so the caller's counter ends on the last slot used. Starting from
  // 0, the pair takes slots 1 and 2 and leaves K at 2.
  PendingItemAt(engine, ++k, "(", openX, y, engine.Document.CharUnit, height).Reduced = reduced ? 1 : 0;
  PendingItemAt(engine, ++k, ")", closeX, y, engine.Document.CharUnit, height).Reduced = reduced ? 1 : 0;
}

void ParenthesesBeside(Engine& engine, int& k, long long openX, long long closeX, const FormulaNode& box,
                       long long top) {
  const BracketSpan span = BracketBeside(engine, "(", box, top);
  AddParentheses(engine, k, openX, closeX, span.Y, span.Height);
}

void ParenthesiseOperand(Engine& engine, int& k, long long left, const FormulaNode& box, long long top) {
  // ")" goes one unit plus the box width after Left. With Left 0, CharUnit 10 and width 50, ")"
  // stands at 60.
  ParenthesesBeside(engine, k, left, left + engine.Document.CharUnit + box.Width, box, top);
}

Operand Parenthesised(Engine& engine, const Operand& operand) {
  const long long cu = engine.Document.CharUnit;
  // The items shift one unit right to free x=0 for "(".
  MoveItems(engine, operand.Items, cu, 0);
  int k = 0;
  ParenthesiseOperand(engine, k, 0, operand.Box);
  Operand result = operand;
  // Pending slot i is item ItemCount+i. Each slot is given to the operand's node and listed in the
  // result, so later moves of the operand carry the parentheses along.
  for (int i = 1; i <= k; ++i) {
    const uint16_t index = static_cast<uint16_t>(engine.Typesetting.ItemCount + i);
    Item(engine, index).Owner = operand.Node;
    result.Items.push_back(index);
  }
  // The slots are counted now because the returned operand already names them. A later
  // FinishConstruct then numbers its own pending items after these.
  CountNewItems(engine, k);
  result.Box.Width = BoxSize(operand.Box.Width + 2 * cu);
  return result;
}

void FinishConstruct(Engine& engine, const ResultBox& box, OperatorItem op, std::initializer_list<uint16_t> consumed,
                     int newItems) {
  // The operator is marked undrawn before it is consumed along with the other listed nodes.
  if (op == OperatorItem::Undrawn) LeaveOperatorItemUndrawn(engine);
  Consume(engine, engine.Typesetting.TokenIndex);
  for (uint16_t node : consumed) Consume(engine, node);
  FormulaNode& result = Node(engine, engine.Typesetting.OperandA);
  result.Kind = NodeKind::Box;
  // An empty optional leaves the node's current value untouched.
  if (box.Width) result.Width = BoxSize(*box.Width);
  if (box.Height) result.Height = BoxSize(*box.Height);
  if (box.LineTop) result.LineTop = BoxSize(*box.LineTop);
  if (box.OperatorTag) result.OperatorTag = *box.OperatorTag;
  if (box.MetricTag) result.MetricTag = *box.MetricTag;
  CountNewItems(engine, newItems);
}

const std::string& OperatorText(Engine& engine) { return ReadItem(engine, engine.Typesetting.TokenIndex).Text.str(); }

int32_t ThirdOfLine(Engine& engine) { return engine.Document.LineUnit / 3; }

int32_t TwoThirdsOfLine(Engine& engine) { return 2 * engine.Document.LineUnit / 3; }

void KeepTogetherWhenNarrow(Engine& engine, uint16_t k, const FormulaNode& base) {
  // Marked only when twice the base plus two units fits the width. With width 100 and CharUnit 10,
  // 220 must not exceed DocWidth.
  if (2LL * base.Width + 2LL * engine.Document.CharUnit <= engine.Document.DocWidth) Item(engine, k).Breakable = false;
}

void KeepWhole(Engine& engine, const ItemList& items) {
  for (uint16_t k : items) Item(engine, k).Breakable = false;
}

void JoinSideBySide(Engine& engine, const Operand& a, const Operand& b, const SideBySide& how) {
  const FormulaNode& boxA = a.Box;
  const FormulaNode& boxB = b.Box;
  // The operands share the lower of the two line tops, and the other box drops by the difference.
  // With A.LineTop 5 and B.LineTop 12, mainLine is 12, dropA is 7 and dropB is 0.
  const int mainLine = std::max(boxA.LineTop, boxB.LineTop);
  const int dropA = std::max(0, boxB.LineTop - boxA.LineTop);
  const int dropB = std::max(0, boxA.LineTop - boxB.LineTop);
  const long long cu = engine.Document.CharUnit;

  int pending = 0;
  long long x = 0;
  long long aX = 0;
  if (how.ParenA) {
    ParenthesiseOperand(engine, pending, 0, boxA, dropA);
    aX = cu;
    x = boxA.Width + 2 * cu;
  } else {
    x = boxA.Width;
  }
  long long signX = x;
  if (how.Sign != SignItem::None) {
    // The sign starts one gap after x, and x advances over gap, sign and gap. With gap 1, width 1
    // and CharUnit 10, the sign stands at x+10 and x grows by 30.
    signX = x + how.GapAroundSign * cu;
    x += (2 * how.GapAroundSign + how.SignWidth) * cu;
  }
  long long bX = x;
  if (how.ParenB) {
    ParenthesiseOperand(engine, pending, x, boxB, dropB);
    bX = x + cu;
    x += boxB.Width + 2 * cu;
  } else {
    x += boxB.Width;
  }

  const long long signWidth = how.SignWidth * cu;
  if (how.Sign == SignItem::NewItem) {
    const std::string& signText = how.SignText.empty() ? OperatorText(engine) : how.SignText;
    // The new sign takes the slot after any parenthesis slots, so `pending` ends as the count of
    // all new items.
    PendingItemAt(engine, ++pending, signText, signX, mainLine + how.SignDrop, signWidth, engine.Document.LineUnit);
  }
  if (how.Sign == SignItem::OperatorItem)
    TakeOperatorItem(engine, signX, mainLine, signWidth, engine.Document.LineUnit);

  PlaceOperand(engine, a, static_cast<int32_t>(aX), dropA);
  PlaceOperand(engine, b, ItemPosition(bX), dropB);

  const bool keepMetrics =
      how.KeepIntegralMetrics && IsIntegralTag(boxA.OperatorTag);
  ResultBox result;
  result.Width = x;
  // The height is the deeper part below a line top, plus the main line.
  result.Height = std::max(boxA.Height - boxA.LineTop, boxB.Height - boxB.LineTop) + mainLine;
  result.LineTop = mainLine;
  // Any other result gets default metrics instead of A's.
  result.MetricTag = keepMetrics ? boxA.MetricTag : Metrics();
  result.OperatorTag = how.ResultTag;
  // The operator item stays drawn only when it served as the sign. Only B is listed for
  // consumption, because A's node OperandA becomes the result.
  FinishConstruct(engine, result, how.Sign == SignItem::OperatorItem ? OperatorItem::Drawn : OperatorItem::Undrawn,
                  {b.Node}, pending);
}

}  // namespace orbalin
