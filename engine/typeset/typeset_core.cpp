/*
 * Shared machinery of the construct handlers, working on engine.Typesetting's current row
 * (FormulaSlot), TokenIndex, ItemCount and OperandA. The operand search walks back through the
 * index's nearest operand nodes and fixes the result node before a handler writes anything.
 * Ownership moves run inside the index's BeginOwnerChange/EndOwnerChange pair, which is why those
 * loops use UnreportedItem instead of Item. New items go into slots past ItemCount and are counted
 * separately with CountNewItems.
 */
#include "engine/typeset/typeset_core.h"

#include <algorithm>
#include <cstddef>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/state/document_state.h"
#include "engine/state/vocabulary.h"
#include "engine/state/paint_state.h"
#include "engine/typeset/record_values.h"

namespace orbalin {

namespace {

// Zero wide but one line high, so a missing operand still takes up a line of height.
FormulaNode EmptyBox(Engine& engine) {
  FormulaNode box;
  box.Kind = NodeKind::Box;
  box.Height = engine.Document.LineUnit;
  return box;
}

// Node N described into Operand, which holds nothing of what it held before.
void DescribeInto(Engine& engine, uint16_t node, Operand& operand) {
  operand.Node = node;
  if (node == 0) {
    operand.Box = EmptyBox(engine);
    operand.Items.clear();
    return;
  }
  operand.Box = ReadNode(engine, node);
  engine.Typesetting.Index.OwnedItems(engine.Typesetting, node, operand.Items);
}

// Finds up to Count operands before the operator node, in source order.
template <std::size_t Count>
std::array<Operand, Count> SearchOperands(Engine& engine) {
  std::array<uint16_t, Count> nearestFirst{};
  std::size_t found = 0;
  // Each node found becomes the new limit, so the next search starts just below it. With the
  // operator at 7 and operands at 6 and 3, nearestFirst is {6, 3}.
  for (int from = engine.Typesetting.TokenIndex - 1; found < Count;) {
    const uint16_t node = engine.Typesetting.Index.NearestOperandNode(engine.Typesetting, from);
    if (node == 0) break;
    nearestFirst[found++] = node;
    from = node - 1;
  }
  std::array<Operand, Count> operands;
  // The nearest operand fills the last slot, so missing operands are always the earliest ones.
  // With only one of two found, operands[0] is the empty box.
  for (std::size_t i = 0; i < Count; ++i) DescribeInto(engine, i < found ? nearestFirst[i] : 0, operands[Count - 1 - i]);

  // The result goes to the earliest operand; with none at all, to the operator node itself.
  uint16_t result = 0;
  for (const Operand& operand : operands) {
    if (operand.Node != 0) {
      result = operand.Node;
      break;
    }
  }
  // The operator node is overwritten as an empty box, so later searches find a box there and never
  // reach into an earlier construct.
  if (result == 0) {
    result = engine.Typesetting.TokenIndex;
    FormulaNode& box = Node(engine, result);
    box = EmptyBox(engine);
  }
  engine.Typesetting.OperandA = result;
  // TypesetFormula reads this flag to tell whether any handler picked a root.
  engine.Typesetting.ResultNodeChosen = true;
  return operands;
}

// Item K without telling the index: for the steps that tell it themselves.
LayoutItem& UnreportedItem(Engine& engine, int k) {
  return engine.Typesetting.LayoutItems.At(engine.Typesetting.FormulaSlot, k);
}

}  // namespace

Operand DescribeOperand(Engine& engine, uint16_t node) {
  Operand operand;
  DescribeInto(engine, node, operand);
  return operand;
}

Operand OneOperandSearch(Engine& engine) { return SearchOperands<1>(engine)[0]; }

std::array<Operand, 2> TwoOperandSearch(Engine& engine) { return SearchOperands<2>(engine); }

std::array<Operand, 3> ThreeOperandSearch(Engine& engine) { return SearchOperands<3>(engine); }

void Consume(Engine& engine, uint16_t node) {
  // The result node stays a box for later searches to find.
  if (node == 0 || node == engine.Typesetting.OperandA) return;
  Node(engine, node).Kind = NodeKind::Consumed;
}

void ReOwn(Engine& engine, uint16_t node) {
  if (node == 0) return;
  ItemList items;
  engine.Typesetting.Index.OwnedItems(engine.Typesetting, node, items);
  // The index learns of the new owner for all the items at once in EndOwnerChange, so the loop
  // writes without touching it item by item.
  engine.Typesetting.Index.BeginOwnerChange(engine.Typesetting);
  for (uint16_t k : items) UnreportedItem(engine, k).Owner = engine.Typesetting.OperandA;
  engine.Typesetting.Index.EndOwnerChange(items, engine.Typesetting.OperandA);
}

void PlaceOperand(Engine& engine, const Operand& operand, int32_t dx, int32_t dy) {
  const uint16_t owner = engine.Typesetting.OperandA;
  // Items that stay where they are with the owner they have: nothing to write (the left operand of a
  // long sum, every time).
  if (dx == 0 && dy == 0 && engine.Typesetting.Index.OwnsAll(engine.Typesetting, owner, operand.Items)) return;
  engine.Typesetting.Index.BeginOwnerChange(engine.Typesetting);
  for (uint16_t k : operand.Items) {
    LayoutItem& item = UnreportedItem(engine, k);
    item.Owner = owner;
    MoveItem(item, dx, dy);
  }
  engine.Typesetting.Index.EndOwnerChange(operand.Items, owner);
}

void LeaveOperatorItemUndrawn(Engine& engine) {
  // With no operand found the operator node is the result, and its own item would be drawn.
  if (engine.Typesetting.OperandA == engine.Typesetting.TokenIndex)
    Item(engine, engine.Typesetting.TokenIndex).Owner = 0;
}

LayoutItem& PendingItem(Engine& engine, int k) {
  const int index = engine.Typesetting.ItemCount + k;
  // For example, with ItemCount 1254 and k 2 the slot would be 1256, and the render is abandoned.
  Require(k >= 1 && index <= kRunCapacity, reason::kTooManyFormulaParts);
  LayoutItem& item = Item(engine, index);
  // The slot may still hold a record of an earlier text line, so it is reset in full before use.
  item = LayoutItem();
  item.Owner = engine.Typesetting.OperandA;
  return item;
}

LayoutItem& PendingItemAt(Engine& engine, int k, const std::string& text, long long x, long long y, long long width,
                          long long height) {
  LayoutItem& item = PendingItem(engine, k);
  item.Text = text;
  PlaceItem(item, x, y, width, height);
  return item;
}

void CountNewItems(Engine& engine, int n) {
  // A negative n would lower ItemCount, so it abandons the render just as an overflow past 1255
  // does.
  Require(n >= 0 && engine.Typesetting.ItemCount + n <= kRunCapacity, reason::kTooManyFormulaParts);
  engine.Typesetting.ItemCount = static_cast<uint16_t>(engine.Typesetting.ItemCount + n);
}

uint16_t ApplicationNameItem(Engine& engine, const Operand& operand, const std::string& name) {
  uint16_t found = 0;
  for (uint16_t k : operand.Items) {
    // Keeping the maximum index picks the name item written last among those with equal text.
    if (ReadItem(engine, k).Text == name) found = std::max(found, k);
  }
  return found;
}

BracketSpan BracketBeside(Engine& engine, const std::string& text, const FormulaNode& operand, long long top) {
  // Brackets, and the corners of floor and ceiling, which a short operand has as characters.
  static const std::vector<std::string> kWrittenAsCharacters = {
      "(", ")", "[", "]", "{", "}",
      WordWithRole(WordRole::Floor).Left, WordWithRole(WordRole::Floor).Right,
      WordWithRole(WordRole::Ceiling).Left, WordWithRole(WordRole::Ceiling).Right};
  // With LineUnit 20 and a one-line operand, "(" stands at top + LineTop and is 20 high. For an
  // operand 45 high, or for a bar, it spans from top over all 45.
  if (operand.Height <= engine.Document.LineUnit && TagIsOneOf(text, kWrittenAsCharacters)) {
    return {top + operand.LineTop, engine.Document.LineUnit};
  }
  return {top, operand.Height};
}

bool TagIsOneOf(const std::string& text, const std::vector<std::string>& list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

bool TagIsOneOf(const std::string& text, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), std::string_view(text)) != list.end();
}

int MeasureText(Engine& engine, const std::string& text) {
  gfx::Canvas& canvas = engine.Painting.Canvas();
  // The canvas font is saved and restored around the measurement, so the caller's drawing font is
  // left as it was.
  const gfx::Font font = canvas.font;
  UseTextFont(engine, canvas);
  const int width = canvas.TextWidth(text);
  canvas.font = font;
  return width;
}

}  // namespace orbalin
