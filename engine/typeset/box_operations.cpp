#include "engine/typeset/box_operations.h"

#include <algorithm>

#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/state/document_state.h"

namespace orbalin {

uint16_t BoxSize(long long value) { return CheckedU16(value, reason::kFormulaPartTooLarge); }

uint16_t BoxSizeAtLeastZero(long long value) { return BoxSize(std::max(0LL, value)); }

int32_t ItemPosition(long long value) { return CheckedI32(value, reason::kFormulaPartBeyond32Bits); }

void MoveItem(LayoutItem& item, long long dx, long long dy) {
  item.X = ItemPosition(item.X + dx);
  item.Y = ItemPosition(item.Y + dy);
}

void MoveItem(int k, long long dx, long long dy) { MoveItem(Item(k), dx, dy); }

void MoveItems(const std::vector<uint16_t>& items, long long dx, long long dy) {
  for (uint16_t k : items) MoveItem(k, dx, dy);
}

void PlaceOperandMarked(const Operand& operand, long long dx, long long dy, const ItemMarks& marks) {
  PlaceOperand(operand, ItemPosition(dx), ItemPosition(dy));
  for (uint16_t k : operand.Items) {
    LayoutItem& item = Item(k);
    if (marks.Reduced) item.Reduced = 1;
    if (!marks.StyleTag.empty()) item.StyleTag = marks.StyleTag;
  }
}

void PlaceItem(LayoutItem& item, long long x, long long y, long long width, long long height) {
  item.X = ItemPosition(x);
  item.Y = ItemPosition(y);
  item.Width = BoxSize(width);
  item.Height = BoxSize(height);
}

void TakeOperatorItem(long long x, long long y, long long width, long long height) {
  LayoutItem& op = Item(Typesetting.TokenIndex);
  op.Owner = Typesetting.OperandA;
  PlaceItem(op, x, y, width, height);
}

void TakeOperatorItem(const std::string& text, long long x, long long y, long long width, long long height) {
  Item(Typesetting.TokenIndex).Text = text;
  TakeOperatorItem(x, y, width, height);
}

LayoutItem& NewItem(int k, const std::string& text, long long x, long long y, long long width, long long height) {
  return PendingItemAt(k, text, x, y, std::max(0LL, width), std::max(0LL, height));
}

void BlankPendingItem(int k) { PendingItem(k).Owner = 0; }

void AddParentheses(int& k, long long openX, long long closeX, long long y, long long height, bool reduced) {
  PendingItemAt(++k, "(", openX, y, Document.CharUnit, height).Reduced = reduced ? 1 : 0;
  PendingItemAt(++k, ")", closeX, y, Document.CharUnit, height).Reduced = reduced ? 1 : 0;
}

void ParenthesiseOperand(int& k, long long left, const FormulaNode& box, long long top) {
  const BracketSpan span = BracketBeside("(", box, top);
  AddParentheses(k, left, left + Document.CharUnit + box.Width, span.Y, span.Height);
}

void ParenthesiseOperandFullHeight(int& k, long long left, const FormulaNode& box, long long top) {
  const long long y = box.Height <= 2 * Document.LineUnit ? top + box.LineTop : top;
  AddParentheses(k, left, left + Document.CharUnit + box.Width, y, box.Height);
}

void FinishConstruct(const ResultBox& box, OperatorItem op, std::initializer_list<uint16_t> consumed,
                     int newItems) {
  if (op == OperatorItem::Undrawn) LeaveOperatorItemUndrawn();
  Consume(Typesetting.TokenIndex);
  for (uint16_t node : consumed) Consume(node);
  FormulaNode& result = Node(Typesetting.OperandA);
  result.Kind = 'm';
  if (box.Width) result.Width = BoxSize(*box.Width);
  if (box.Height) result.Height = BoxSize(*box.Height);
  if (box.LineTop) result.LineTop = BoxSize(*box.LineTop);
  if (box.OperatorTag) result.OperatorTag = *box.OperatorTag;
  if (box.MetricTag) result.MetricTag = *box.MetricTag;
  CountNewItems(newItems);
}

const std::string& OperatorText() { return Item(Typesetting.TokenIndex).Text.str(); }

int32_t ThirdOfLine() { return Document.LineUnit / 3; }

int32_t TwoThirdsOfLine() { return 2 * Document.LineUnit / 3; }

void KeepTogetherWhenNarrow(uint16_t k, const FormulaNode& base) {
  if (2LL * base.Width + 2LL * Document.CharUnit <= Document.DocWidth) Item(k).Breakable = "n";
}

void KeepWhole(const std::vector<uint16_t>& items) {
  for (uint16_t k : items) Item(k).Breakable = "n";
}

}  // namespace orbalin
