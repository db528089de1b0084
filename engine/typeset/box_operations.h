#pragma once
// The operations on boxes and items that the construct handlers share: moving and marking items, the
// operator item taken over, a pair of parentheses, the result box finished, and the side-by-side join
// of two operands with optional precedence parentheses. The operand searches, consuming and re-owning
// are in typeset_core.h; the checked values and moves of one record in record_values.h.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/state/engine_state.h"
#include "engine/state/typeset_records.h"
#include "engine/typeset/record_values.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

// Moves item K, or the listed items, by (dx, dy).
void MoveItem(Engine& engine, int k, long long dx, long long dy);
void MoveItems(Engine& engine, const ItemList& items, long long dx, long long dy);

// What an operand's items become besides being placed.
struct ItemMarks {
  bool Reduced = false;  // set small
  ItemStyle Style = ItemStyle::None;  // left as it is when None
};
// PlaceOperand, then the operand's items marked.
void PlaceOperandMarked(Engine& engine, const Operand& operand, long long dx, long long dy, const ItemMarks& marks);

// The operator item, drawn by the result box at (x, y) in the given size, with its own text or Text.
void TakeOperatorItem(Engine& engine, long long x, long long y, long long width, long long height);
void TakeOperatorItem(Engine& engine, const std::string& text, long long x, long long y, long long width,
                      long long height);

// Pending item K as PendingItemAt writes it, a negative width or height taken as 0.
LayoutItem& NewItem(Engine& engine, int k, const std::string& text, long long x, long long y, long long width,
                    long long height);
// Item ItemCount+K left as a blank slot: counted by the handler, never drawn.
void BlankPendingItem(Engine& engine, int k);
// "(" at OpenX and ")" at CloseX, one unit wide each, as pending items K+1 and K+2; K is advanced.
void AddParentheses(Engine& engine, int& k, long long openX, long long closeX, long long y, long long height,
                    bool reduced = false);
// "(" at OpenX and ")" at CloseX beside the box, as BracketBeside sets them, the box's top standing at
// Top in the new box; pending items K+1 and K+2, K advanced.
void ParenthesesBeside(Engine& engine, int& k, long long openX, long long closeX, const FormulaNode& box,
                       long long top);
// The same with "(" at Left and ")" right after the operand's box.
void ParenthesiseOperand(Engine& engine, int& k, long long left, const FormulaNode& box, long long top = 0);

// The operand in parentheses in its own box: its items move right by a character unit and "(" and ")"
// stand beside them as ParenthesiseOperand sets them, new items counted at once and owned by the
// operand; the operand returned holds them, its box two character units wider.
Operand Parenthesised(Engine& engine, const Operand& operand);

// The fields of the result box a construct sets; a field left empty keeps its value.
struct ResultBox {
  std::optional<long long> Width;
  std::optional<long long> Height;
  std::optional<long long> LineTop;
  std::optional<std::string> OperatorTag;
  std::optional<Metrics> MetricTag;
};
// Whether the operator item is part of the result's drawing (taken over) or not drawn at all.
enum class OperatorItem { Undrawn, Drawn };
// The end of a construct: the operator item left undrawn when asked, the operator node and the
// Consumed nodes used up, the result box's fields set, and NewItems pending items counted.
void FinishConstruct(Engine& engine, const ResultBox& box, OperatorItem op,
                     std::initializer_list<uint16_t> consumed = {}, int newItems = 0);

// The operator token's text.
const std::string& OperatorText(Engine& engine);

// A third and two thirds of the line unit, truncated.
int32_t ThirdOfLine(Engine& engine);
int32_t TwoThirdsOfLine(Engine& engine);

// Item K of a narrow base is not broken across lines.
void KeepTogetherWhenNarrow(Engine& engine, uint16_t k, const FormulaNode& base);
// A line is never broken at any of the items: a construct of stacked rows moves to the next piece
// whole, as a cut between its columns would part each row from the rows below it.
void KeepWhole(Engine& engine, const ItemList& items);

// The sign set between two operands that stand side by side on a common main line.
enum class SignItem {
  None,          // nothing between them ("*")
  OperatorItem,  // the operator item itself, one CharUnit wide on the main line
  NewItem,       // a new item with the operator's text, appended after any parentheses
};

struct SideBySide {
  bool ParenA = false;
  bool ParenB = false;
  SignItem Sign = SignItem::OperatorItem;
  std::string SignText;   // a new item's text when not the operator's own
  int SignWidth = 1;      // in CharUnits
  int GapAroundSign = 0;  // CharUnits of space on each side of the sign
  int SignDrop = 0;       // pixels the sign stands below the main line
  std::string ResultTag;  // OperatorTag of the result
  bool KeepIntegralMetrics = false;  // keep A's MetricTag when A is an integral ("Int0".."Int2")
};

// Sets A, the sign and B in a row on the main line max(A.LineTop, B.LineTop) into node OperandA,
// with parentheses where asked, and consumes the operator node and B.
void JoinSideBySide(Engine& engine, const Operand& a, const Operand& b, const SideBySide& how);

}  // namespace orbalin
