#include "engine/typeset/typeset_core.h"

#include <algorithm>
#include <cstddef>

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
  Typesetting.Index.OwnedItems(Typesetting, node, operand.Items);
  return operand;
}

// Finds up to Count operands before the operator node, in source order.
template <std::size_t Count>
std::array<Operand, Count> SearchOperands() {
  std::array<uint16_t, Count> nearestFirst{};
  std::size_t found = 0;
  for (int from = Typesetting.TokenIndex - 1; found < Count;) {
    const uint16_t node = Typesetting.Index.NearestOperandNode(Typesetting, from);
    if (node == 0) break;
    nearestFirst[found++] = node;
    from = node - 1;
  }
  std::array<Operand, Count> operands;
  for (std::size_t i = 0; i < Count; ++i) operands[Count - 1 - i] = Describe(i < found ? nearestFirst[i] : 0);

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

// Item K without telling the index: for the steps that tell it themselves.
LayoutItem& UnreportedItem(int k) { return Typesetting.LayoutItems.At(Typesetting.FormulaSlot, k); }

}  // namespace

FormulaNode& Node(int index) {
  FormulaNode& node = Typesetting.FormulaNodes.At(Typesetting.FormulaSlot, index);
  Typesetting.Index.TouchNode(index);
  return node;
}

LayoutItem& Item(int index) {
  LayoutItem& item = Typesetting.LayoutItems.At(Typesetting.FormulaSlot, index);
  Typesetting.Index.TouchItem(index);
  return item;
}

Operand DescribeOperand(uint16_t node) { return Describe(node); }

Operand OneOperandSearch() { return SearchOperands<1>()[0]; }

std::array<Operand, 2> TwoOperandSearch() { return SearchOperands<2>(); }

std::array<Operand, 3> ThreeOperandSearch() { return SearchOperands<3>(); }

void Consume(uint16_t node) {
  if (node == 0 || node == Typesetting.OperandA) return;
  Node(node).Kind = '*';
}

void ReOwn(uint16_t node) {
  if (node == 0) return;
  std::vector<uint16_t> items;
  Typesetting.Index.OwnedItems(Typesetting, node, items);
  Typesetting.Index.BeginOwnerChange(Typesetting);
  for (uint16_t k : items) UnreportedItem(k).Owner = Typesetting.OperandA;
  Typesetting.Index.EndOwnerChange(items, Typesetting.OperandA);
}

void PlaceOperand(const Operand& operand, int32_t dx, int32_t dy) {
  const uint16_t owner = Typesetting.OperandA;
  // Items that stay where they are with the owner they have: nothing to write (the left operand of a
  // long sum, every time).
  if (dx == 0 && dy == 0 && Typesetting.Index.OwnsAll(Typesetting, owner, operand.Items)) return;
  Typesetting.Index.BeginOwnerChange(Typesetting);
  for (uint16_t k : operand.Items) {
    LayoutItem& item = UnreportedItem(k);
    item.Owner = owner;
    MoveItem(item, dx, dy);
  }
  Typesetting.Index.EndOwnerChange(operand.Items, owner);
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
  PlaceItem(item, x, y, width, height);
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
    ParenthesiseOperand(pending, 0, boxA, dropA);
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
    ParenthesiseOperand(pending, x, boxB, dropB);
    bX = x + cu;
    x += boxB.Width + 2 * cu;
  } else {
    x += boxB.Width;
  }

  const long long signWidth = how.SignWidth * cu;
  if (how.Sign == SignItem::NewItem) {
    PendingItemAt(++pending, OperatorText(), signX, mainLine + how.SignDrop, signWidth, Document.LineUnit);
  }
  if (how.Sign == SignItem::OperatorItem) TakeOperatorItem(signX, mainLine, signWidth, Document.LineUnit);

  PlaceOperand(a, static_cast<int32_t>(aX), dropA);
  PlaceOperand(b, ItemPosition(bX), dropB);

  const bool keepMetrics =
      how.KeepIntegralMetrics && TagIsOneOf(boxA.OperatorTag, {"Int0", "Int1", "Int2"});
  ResultBox result;
  result.Width = x;
  result.Height = std::max(boxA.Height - boxA.LineTop, boxB.Height - boxB.LineTop) + mainLine;
  result.LineTop = mainLine;
  result.MetricTag = keepMetrics ? boxA.MetricTag.str() : std::string();
  result.OperatorTag = how.ResultTag;
  FinishConstruct(result, how.Sign == SignItem::OperatorItem ? OperatorItem::Drawn : OperatorItem::Undrawn,
                  {b.Node}, pending);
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
