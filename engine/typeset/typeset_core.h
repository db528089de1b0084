#pragma once
// The helpers every construct handler shares: access to the current row, operand searches, consuming,
// re-owning and placing operands, new items, and word measuring. The typesetter's state is the engine's
// Typesetting (engine/state/typeset_state.h).
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "engine/state/engine_state.h"
#include "engine/state/typeset_state.h"

namespace orbalin {

// Node I and item I of row FormulaSlot; an index outside 1..1255 abandons the render. Defined here, as
// every handler asks for records many times over.
inline FormulaNode& Node(Engine& engine, int index) {
  FormulaNode& node = engine.Typesetting.FormulaNodes.At(engine.Typesetting.FormulaSlot, index);
  engine.Typesetting.Index.TouchNode(index);
  return node;
}
inline LayoutItem& Item(Engine& engine, int index) {
  LayoutItem& item = engine.Typesetting.LayoutItems.At(engine.Typesetting.FormulaSlot, index);
  engine.Typesetting.Index.TouchItem(index);
  return item;
}
// The same records to read a field of, without a reference kept: nothing needs telling the index, as
// nothing is written through them.
inline const FormulaNode& ReadNode(const Engine& engine, int index) {
  return engine.Typesetting.FormulaNodes.At(engine.Typesetting.FormulaSlot, index);
}
inline const LayoutItem& ReadItem(const Engine& engine, int index) {
  return engine.Typesetting.LayoutItems.At(engine.Typesetting.FormulaSlot, index);
}

// An operand as the search found it, before anything was merged. A missing operand (only possible in
// text that is not a well-formed postfix string) has Node 0: an empty box one line high, no items.
struct Operand {
  uint16_t Node = 0;
  FormulaNode Box;
  ItemList Items;  // the items it owned when it was found, in index order
};

// The operand searches scan back from TokenIndex-1 over nodes of Kind 'm'. They set OperandA to the
// result node of the construct: the earliest operand found, or the operator node itself (made an 'm'
// box) when none was found, so that a missing operand never reaches into an earlier construct.
Operand OneOperandSearch(Engine& engine);
std::array<Operand, 2> TwoOperandSearch(Engine& engine);
std::array<Operand, 3> ThreeOperandSearch(Engine& engine);

// Node N as an operand, with the items it owns now; N = 0 gives the empty box of a missing operand.
Operand DescribeOperand(Engine& engine, uint16_t node);

// Marks a node consumed; the result node and a missing operand (0) are left alone.
void Consume(Engine& engine, uint16_t node);
// Every item 1..ItemCount owned by Node goes to OperandA.
void ReOwn(Engine& engine, uint16_t node);
// The operand's own items go to OperandA and move by (dx, dy).
void PlaceOperand(Engine& engine, const Operand& operand, int32_t dx, int32_t dy);

// For handlers that leave the operator item with its own node: when that node became the result (no
// operand found), the item is taken out of the drawing.
void LeaveOperatorItemUndrawn(Engine& engine);

// Item ItemCount+K (K >= 1) set to a fresh item owned by OperandA, without counting it yet.
LayoutItem& PendingItem(Engine& engine, int k);
// Pending item K with its text, place and size; values beyond the item fields abandon the render.
LayoutItem& PendingItemAt(Engine& engine, int k, const std::string& text, long long x, long long y, long long width,
                          long long height);
// Raises ItemCount by N after that many pending items were written.
void CountNewItems(Engine& engine, int n);

// The name item of the function application that is the operand's top construct, Name being the
// function's name: of the operand's items with that text, the last one written. A call of the same
// function inside the argument wrote its name earlier, and a token of the argument comes before every
// item a construct adds. 0 when there is none.
uint16_t ApplicationNameItem(Engine& engine, const Operand& operand, const std::string& name);

// Whole-text membership test of a tag list.
bool TagIsOneOf(const std::string& text, const std::vector<std::string>& list);
bool TagIsOneOf(const std::string& text, std::initializer_list<std::string_view> list);

// Where a bracket item beside an operand stands, the operand's box top being at Top in the new box.
// A bracket that the painter writes as a character when it is one line high ("(", "[", "{", their
// right-hand partners, the floor and ceiling corners) stands beside a one-line operand on its main
// line, one line high. Beside anything taller (an exponent, a subscript, a fraction), and for the bars
// and corners that are always drawn as high as their item, it runs the operand's full height from its
// top: the painter draws it over all the lines it encloses.
struct BracketSpan {
  long long Y;
  long long Height;
};
BracketSpan BracketBeside(Engine& engine, const std::string& text, const FormulaNode& operand, long long top);

// Width of a word in the text font, whatever font the work strip's canvas holds.
int MeasureText(Engine& engine, const std::string& text);

}  // namespace orbalin
