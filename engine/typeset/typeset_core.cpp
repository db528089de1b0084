#include "engine/typeset/typeset_core.h"

#include <algorithm>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "engine/typeset/box_operations.h"

namespace orbalin {

namespace {

FormulaNode EmptyBox() {
  FormulaNode box;
  box.Kind = 'm';
  box.Height = Document.LineUnit;
  return box;
}

Operand Describe(uint16_t node) {
  Operand operand;
  operand.Node = node;
  if (node == 0) {
    operand.Box = EmptyBox();
    return operand;
  }
  operand.Box = Node(node);
  for (int k = 1; k <= Typesetting.ItemCount; ++k) {
    if (Item(k).Owner == node) operand.Items.push_back(static_cast<uint16_t>(k));
  }
  return operand;
}

// Finds up to Count operands before the operator node; the result is in source order.
std::vector<Operand> SearchOperands(int count) {
  std::vector<uint16_t> nearestFirst;
  for (int index = Typesetting.TokenIndex - 1; index >= 1 && static_cast<int>(nearestFirst.size()) < count;
       --index) {
    if (Node(index).Kind == 'm') nearestFirst.push_back(static_cast<uint16_t>(index));
  }
  std::vector<Operand> operands(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const bool found = i < static_cast<int>(nearestFirst.size());
    operands[static_cast<std::size_t>(count - 1 - i)] = Describe(found ? nearestFirst[static_cast<std::size_t>(i)] : 0);
  }

  // The result goes to the earliest operand; with none at all, to the operator node itself.
  uint16_t result = 0;
  for (const Operand& operand : operands) {
    if (operand.Node != 0) {
      result = operand.Node;
      break;
    }
  }
  if (result == 0) {
    result = Typesetting.TokenIndex;
    FormulaNode& box = Node(result);
    box = EmptyBox();
  }
  Typesetting.OperandA = result;
  Typesetting.ResultNodeChosen = true;
  return operands;
}

}  // namespace

FormulaNode& Node(int index) { return Typesetting.FormulaNodes.At(Typesetting.FormulaSlot, index); }
LayoutItem& Item(int index) { return Typesetting.LayoutItems.At(Typesetting.FormulaSlot, index); }

Operand DescribeOperand(uint16_t node) { return Describe(node); }

Operand OneOperandSearch() { return SearchOperands(1)[0]; }

std::array<Operand, 2> TwoOperandSearch() {
  std::vector<Operand> found = SearchOperands(2);
  return {found[0], found[1]};
}

std::array<Operand, 3> ThreeOperandSearch() {
  std::vector<Operand> found = SearchOperands(3);
  return {found[0], found[1], found[2]};
}

void Consume(uint16_t node) {
  if (node == 0 || node == Typesetting.OperandA) return;
  Node(node).Kind = '*';
}

void ReOwn(uint16_t node) {
  if (node == 0) return;
  for (int k = 1; k <= Typesetting.ItemCount; ++k) {
    if (Item(k).Owner == node) Item(k).Owner = Typesetting.OperandA;
  }
}

namespace {
void Move(LayoutItem& item, int32_t dx, int32_t dy) {
  item.X = CheckedI32(static_cast<long long>(item.X) + dx, reason::kFormulaPartBeyond32Bits);
  item.Y = CheckedI32(static_cast<long long>(item.Y) + dy, reason::kFormulaPartBeyond32Bits);
}
}  // namespace

void Shift(uint16_t node, int32_t dx, int32_t dy) {
  if (node == 0) return;
  for (int k = 1; k <= Typesetting.ItemCount; ++k) {
    if (Item(k).Owner == node) Move(Item(k), dx, dy);
  }
}

void PlaceOperand(const Operand& operand, int32_t dx, int32_t dy) {
  for (uint16_t k : operand.Items) {
    LayoutItem& item = Item(k);
    item.Owner = Typesetting.OperandA;
    Move(item, dx, dy);
  }
}

void LeaveOperatorItemUndrawn() {
  // With no operand found the operator node is the result, and its own item would be drawn.
  if (Typesetting.OperandA == Typesetting.TokenIndex) Item(Typesetting.TokenIndex).Owner = 0;
}

LayoutItem& PendingItem(int k) {
  const int index = Typesetting.ItemCount + k;
  Require(k >= 1 && index <= kRunCapacity, reason::kTooManyFormulaParts);
  LayoutItem& item = Item(index);
  item = LayoutItem();
  item.Breakable = "y";
  item.Owner = Typesetting.OperandA;
  return item;
}

LayoutItem& PendingItemAt(int k, const std::string& text, long long x, long long y, long long width,
                          long long height) {
  LayoutItem& item = PendingItem(k);
  item.Text = text;
  item.X = ItemPosition(x);
  item.Y = ItemPosition(y);
  item.Width = BoxSize(width);
  item.Height = BoxSize(height);
  return item;
}

void CountNewItems(int n) {
  Require(n >= 0 && Typesetting.ItemCount + n <= kRunCapacity, reason::kTooManyFormulaParts);
  Typesetting.ItemCount = static_cast<uint16_t>(Typesetting.ItemCount + n);
}

uint16_t ApplicationNameItem(const Operand& operand, const std::string& name) {
  uint16_t found = 0;
  for (uint16_t k : operand.Items) {
    if (Item(k).Text == name) found = std::max(found, k);
  }
  return found;
}

BracketSpan BracketBeside(const std::string& text, const FormulaNode& operand, long long top) {
  static const std::vector<std::string> kWrittenAsCharacters = {"(",     ")",     "[",     "]",    "{",
                                                                "}",     "l_flo", "r_flo", "l_cei", "r_cei"};
  if (operand.Height <= 2 * Document.LineUnit && TagIsOneOf(text, kWrittenAsCharacters)) {
    return {top + operand.LineTop, Document.LineUnit};
  }
  return {top, operand.Height};
}

bool TagIsOneOf(const std::string& text, const std::vector<std::string>& list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

namespace {

// Writes "(" at Left and ")" after the operand's width as pending items K+1 and K+2, the operand's
// box starting Drop below the top of the new box.
void WriteParentheses(int& k, long long left, const FormulaNode& box, int drop) {
  const BracketSpan span = BracketBeside("(", box, drop);
  const long long lefts[2] = {left, left + Document.CharUnit + box.Width};
  const char* texts[2] = {"(", ")"};
  for (int i = 0; i < 2; ++i) PendingItemAt(++k, texts[i], lefts[i], span.Y, Document.CharUnit, span.Height);
}

}  // namespace

void JoinSideBySide(const Operand& a, const Operand& b, const SideBySide& how) {
  const FormulaNode& boxA = a.Box;
  const FormulaNode& boxB = b.Box;
  const int mainLine = std::max(boxA.LineTop, boxB.LineTop);
  const int dropA = std::max(0, boxB.LineTop - boxA.LineTop);
  const int dropB = std::max(0, boxA.LineTop - boxB.LineTop);
  const long long cu = Document.CharUnit;

  int pending = 0;
  long long x = 0;
  long long aX = 0;
  if (how.ParenA) {
    WriteParentheses(pending, 0, boxA, dropA);
    aX = cu;
    x = boxA.Width + 2 * cu;
  } else {
    x = boxA.Width;
  }
  long long signX = x;
  if (how.Sign != SignItem::None) {
    signX = x + how.GapAroundSign * cu;
    x += (2 * how.GapAroundSign + how.SignWidth) * cu;
  }
  long long bX = x;
  if (how.ParenB) {
    WriteParentheses(pending, x, boxB, dropB);
    bX = x + cu;
    x += boxB.Width + 2 * cu;
  } else {
    x += boxB.Width;
  }

  LayoutItem& operatorItem = Item(Typesetting.TokenIndex);
  if (how.Sign == SignItem::NewItem) {
    LayoutItem& sign = PendingItem(++pending);
    sign.Text = operatorItem.Text.str();
    sign.X = CheckedI32(signX, reason::kFormulaPartTooLarge);
    sign.Y = mainLine + how.SignDrop;
    sign.Height = Document.LineUnit;
    sign.Width = CheckedU16(how.SignWidth * cu, reason::kFormulaPartTooLarge);
  }
  if (how.Sign == SignItem::OperatorItem) {
    operatorItem.Owner = Typesetting.OperandA;
    operatorItem.X = CheckedI32(signX, reason::kFormulaPartTooLarge);
    operatorItem.Y = mainLine;
    operatorItem.Height = Document.LineUnit;
    operatorItem.Width = CheckedU16(how.SignWidth * cu, reason::kFormulaPartTooLarge);
  } else {
    LeaveOperatorItemUndrawn();
  }

  PlaceOperand(a, static_cast<int32_t>(aX), dropA);
  PlaceOperand(b, CheckedI32(bX, reason::kFormulaPartTooLarge), dropB);
  Consume(Typesetting.TokenIndex);
  Consume(b.Node);

  const bool keepMetrics =
      how.KeepIntegralMetrics && TagIsOneOf(boxA.OperatorTag, {"Int0", "Int1", "Int2"});
  FormulaNode& result = Node(Typesetting.OperandA);
  result.Kind = 'm';
  result.Height = CheckedU16(std::max(boxA.Height - boxA.LineTop, boxB.Height - boxB.LineTop) + mainLine,
                             reason::kFormulaPartTooLarge);
  result.Width = CheckedU16(x, reason::kFormulaPartTooLarge);
  result.LineTop = static_cast<uint16_t>(mainLine);
  result.MetricTag = keepMetrics ? boxA.MetricTag.str() : std::string();
  result.OperatorTag = how.ResultTag;
  CountNewItems(pending);
}

std::string MetricField(long long value) {
  std::string digits = Copy(IntToText(value), 1, 3);
  while (Length(digits) < 3) Insert(" ", digits, 1);
  return digits;
}

int ReadMetricField(const std::string& tag, int field) {
  const std::string text = Copy(tag, 3 * field - 2, 3);
  int i = 1;
  while (CharAt(text, i) == ' ') ++i;
  int value = 0;
  for (; CharAt(text, i) >= '0' && CharAt(text, i) <= '9'; ++i) value = value * 10 + (CharAt(text, i) - '0');
  return value;
}

int MeasureText(const std::string& text) {
  gfx::Canvas& canvas = Painting.Canvas();
  const gfx::Font font = canvas.font;
  UseTextFont(canvas);
  const int width = canvas.TextWidth(text);
  canvas.font = font;
  return width;
}

}  // namespace orbalin
