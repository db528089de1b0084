/*
 * Sets operators that stand inline between operands on one shared main line, the otherwise clause
 * and the congruence. Each handler first runs an operand search, which picks OperandA as the
 * result node. It then takes the operator item and moves each operand's items so that their main
 * lines meet. FinishConstruct closes the step with the result box and the nodes to consume. Inline
 * operators get their spacing from a table keyed by spacing class, turned into pixels with the
 * document's character unit on each call.
 */
#include "engine/typeset/relations.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/document_state.h"
#include "engine/state/lexicon.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

namespace {

// A length of Units character units (truncated) plus Pixels.
struct Span {
  // Value truncates only the unit part, then adds the pixels: Span{1.5, 4} with CharUnit 7 gives
  // Trunc(10.5) + 4 = 14.
  long double Units;
  long long Pixels;
  long long Value(uint16_t charUnit) const { return Trunc(Units * charUnit) + Pixels; }
};

// How the operators of one spacing sit: the operator item at A.Width + Gap, Width wide; B from
// A.Width + ShiftB on; the result A.Width + B.Width + Extra wide.
struct InlineGeometry {
  InlineSpacing Spacing;
  long long Gap;
  Span Width, ShiftB, Extra;
  bool ClearMetric;
};

// Reading a row with CharUnit 8, Turnstile puts its operator item at A.Width + 2 and makes it
// 2*8+2 = 18 wide. B starts at A.Width + 19, and the result is A.Width + B.Width + 17 wide.
const InlineGeometry kInlineGeometries[] = {
    {InlineSpacing::LogicSign, 0, {1, 0}, {1, 1}, {1, 1}, true},
    {InlineSpacing::SetDifference, 2, {1, 0}, {1, 1}, {1, 1}, true},
    {InlineSpacing::CircledSign, 0, {1, 0}, {1, 3}, {1, 3}, true},
    {InlineSpacing::Word, 0, {4, 0}, {4, 1}, {4, 1}, true},
    {InlineSpacing::Turnstile, 2, {2, 2}, {2, 3}, {2, 1}, true},
    {InlineSpacing::DoubleTurnstile, 4, {2, 4}, {2, 9}, {2, 7}, true},
    {InlineSpacing::Arrow, 2, {1.5L, 0}, {1.5L, 4}, {1.5L, 4}, false},
    {InlineSpacing::Condition, 2, {6, 0}, {6, 4}, {6, 4}, false},
    {InlineSpacing::SetRelation, 0, {1, 0}, {1, 0}, {1, 0}, false},
    {InlineSpacing::Relation, 1, {1, 1}, {1, 2}, {1, 6}, false},
};

// The operators that the dispatch sends here all have a spacing; any other text sits as a logic sign.
const InlineGeometry& GeometryOf(InlineSpacing spacing) {
  for (const InlineGeometry& geometry : kInlineGeometries)
    if (geometry.Spacing == spacing) return geometry;
  // InlineSpacing::None, and any spacing missing from the table, falls back to the first row.
  return kInlineGeometries[0];
}

InlineOperator InlineOperatorOf(Engine& engine, const std::string& text) {
  const OperatorName* name = FindOperator(text);
  const InlineGeometry& geometry = GeometryOf(name != nullptr ? name->Spacing : InlineSpacing::None);
  InlineOperator join;
  // An operator text that FindOperator does not know keeps its own text as the item code.
  join.Code = name != nullptr ? ItemCodeOf(*name) : text;
  join.Gap = geometry.Gap;
  join.Width = geometry.Width.Value(engine.Document.CharUnit);
  join.ShiftB = geometry.ShiftB.Value(engine.Document.CharUnit);
  join.Extra = geometry.Extra.Value(engine.Document.CharUnit);
  join.ClearMetric = geometry.ClearMetric;
  return join;
}

// The otherwise clause: a word set this many character units wide, this many pixels from its
// operand, with as much room after it.
constexpr long long kOtherwiseClauseUnits = 20;
constexpr long long kOtherwiseGap = 2;

}  // namespace

void JoinInline(Engine& engine, const InlineOperator& join) {
  const auto operands = TwoOperandSearch(engine);
  const FormulaNode a = operands[0].Box;
  const FormulaNode b = operands[1].Box;
  // The main line is the larger of the two line tops, and each operand moves down by the
  // difference. For example, with a.LineTop 0 and b.LineTop 5, a moves down 5 and b stays.
  const int mainLine = std::max(a.LineTop, b.LineTop);

  TakeOperatorItem(engine, join.Code, a.Width + join.Gap, mainLine, join.Width, engine.Document.LineUnit);
  PlaceOperand(engine, operands[0], 0, mainLine - a.LineTop);
  PlaceOperand(engine, operands[1], ItemPosition(a.Width + join.ShiftB), mainLine - b.LineTop);

  // The height is the deeper of the two parts below the main line, plus the main line. With a 10
  // high at line top 0 and b 20 high at line top 5, that is max(10, 15) + 5 = 20.
  ResultBox result{static_cast<long long>(a.Width) + b.Width + join.Extra,
                   std::max(a.Height - a.LineTop, b.Height - b.LineTop) + mainLine, mainLine, join.Code, {}};
  // Only ClearMetric rows set the tag to Metrics(); the others keep the value-initialized tag from
  // the initializer.
  if (join.ClearMetric) result.MetricTag = Metrics();
  // Only B's node is handed over; A's node is the result node, which Consume leaves alone.
  FinishConstruct(engine, result, OperatorItem::Drawn, {operands[1].Node});
}

void TypesetInlineOperator(Engine& engine) { JoinInline(engine, InlineOperatorOf(engine, OperatorText(engine))); }

void TypesetOtherwise(Engine& engine) {
  const Operand a = OneOperandSearch(engine);
  const FormulaNode box = a.Box;
  // With CharUnit 8 the clause is 160 wide and its item starts 2 past the operand. The result is
  // box.Width + 164 wide.
  const long long clause = kOtherwiseClauseUnits * engine.Document.CharUnit;
  TakeOperatorItem(engine, box.Width + kOtherwiseGap, box.LineTop, clause, box.Height);
  ResultBox result;
  result.Width = box.Width + clause + 2 * kOtherwiseGap;
  result.OperatorTag = "<other";
  FinishConstruct(engine, result, OperatorItem::Drawn);
}

void TypesetCongruence(Engine& engine) {
  const auto operands = ThreeOperandSearch(engine);
  const FormulaNode a = operands[0].Box;
  const FormulaNode b = operands[1].Box;
  const FormulaNode c = operands[2].Box;
  const int mainLine = std::max({a.LineTop, b.LineTop, c.LineTop});
  const long long word = MeasureText(engine, "mod");
  const long long cu = engine.Document.CharUnit;
  // Worked layout with cu 8, widths a 10, b 20, c 6 and "mod" 24: "==" sits at 18 and b at 34.
  // "mod" starts at 62, "(" at 86, c at 94 and ")" at 100, ending at 108. That equals the result
  // width 10+20+6+24+48.
  const long long modX = a.Width + 4 * cu + b.Width;

  TakeOperatorItem(engine, "==", a.Width + cu, mainLine, cu, engine.Document.LineUnit);

  const struct {
    const char* Text;
    long long X;
    long long Width;
  } added[] = {{"mod", modX, word}, {"(", modX + word, cu}, {")", modX + word + cu + c.Width, cu}};
  // k runs 1..3, so the words fill pending slots ItemCount+1..ItemCount+3; they are not counted
  // here.
  int k = 0;
  for (const auto& entry : added)
    PendingItemAt(engine, ++k, entry.Text, entry.X, mainLine, entry.Width, engine.Document.LineUnit);

  PlaceOperand(engine, operands[0], 0, mainLine - a.LineTop);
  PlaceOperand(engine, operands[1], ItemPosition(a.Width + 3 * cu), mainLine - b.LineTop);
  PlaceOperand(engine, operands[2], ItemPosition(modX + word + cu), mainLine - c.LineTop);

  ResultBox result;
  result.Width = static_cast<long long>(a.Width) + b.Width + c.Width + word + 6 * cu;
  result.Height = std::max({a.Height - a.LineTop, b.Height - b.LineTop, c.Height - c.LineTop}) + mainLine;
  result.LineTop = mainLine;
  result.OperatorTag = "resmod";
  FinishConstruct(engine, result, OperatorItem::Drawn, {operands[1].Node, operands[2].Node}, 3);
}

}  // namespace orbalin
