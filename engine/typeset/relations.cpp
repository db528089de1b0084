#include "engine/typeset/relations.h"

#include <algorithm>
#include <string>

#include "engine/base/numbers.h"
#include "engine/base/text.h"
#include "engine/document/render_state.h"
#include "engine/typeset/cell_grid.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

namespace {

const std::string& OperatorText() { return Item(TokenIndex).Text.str(); }

// The turnstile family: the exact texts "|-", "-|" and "-|-", and any longer text that begins with
// one of the first two.
InlineOperator TurnstileJoin(const std::string& text) {
  const long long cu = CharUnit;
  const bool wide = StartsWith(text, "-|-");
  InlineOperator join;
  join.Code = text;
  join.Gap = wide ? 4 : 2;
  join.Width = text == "-|-" ? 2 * cu + 4 : 2 * cu + 2;
  join.ShiftB = cu + 1;
  if (text == "-|-") join.ShiftB += cu + 8;
  if (text == "-|" || text == "|-") join.ShiftB += cu + 2;
  join.Extra = cu + 1 + (wide ? cu + 6 : cu);
  join.ClearMetric = true;
  return join;
}

InlineOperator LogicJoin(const std::string& text) {
  if (StartsWith(text, "|-") || StartsWith(text, "-|")) return TurnstileJoin(text);
  const long long cu = CharUnit;
  InlineOperator join;
  join.Code = text;
  join.Width = cu;
  join.ShiftB = cu + 1;
  join.Extra = cu + 1;
  join.ClearMetric = true;
  if (text == "|l") join.Code = "|";
  if (text == "&l") join.Code = "&";
  if (text == "\\" || text == "-S") join.Gap = 2;
  if (TagIsOneOf(text, {"+Mod", "*Mod", "*Dec", "-Sym"})) {
    join.ShiftB = cu + 3;
    join.Extra = cu + 3;
  }
  if (text == "xor") {
    join.Width = 4 * cu;
    join.ShiftB = 4 * cu + 1;
    join.Extra = 4 * cu + 1;
  }
  return join;
}

}  // namespace

void JoinInline(const InlineOperator& join) {
  const auto operands = TwoOperandSearch();
  const FormulaNode a = operands[0].Box;
  const FormulaNode b = operands[1].Box;
  const int mainLine = std::max(a.LineTop, b.LineTop);

  LayoutItem& op = Item(TokenIndex);
  op.Owner = OperandA;
  op.Text = join.Code;
  op.X = ItemPosition(a.Width + join.Gap);
  op.Y = mainLine;
  op.Height = LineUnit;
  op.Width = BoxSize(join.Width);

  PlaceOperand(operands[0], 0, mainLine - a.LineTop);
  PlaceOperand(operands[1], ItemPosition(a.Width + join.ShiftB), mainLine - b.LineTop);
  Consume(TokenIndex);
  Consume(operands[1].Node);

  FormulaNode& result = Node(OperandA);
  result.Kind = 'm';
  result.Height = BoxSize(std::max(a.Height - a.LineTop, b.Height - b.LineTop) + mainLine);
  result.LineTop = static_cast<uint16_t>(mainLine);
  result.Width = BoxSize(static_cast<long long>(a.Width) + b.Width + join.Extra);
  result.OperatorTag = join.Code;
  if (join.ClearMetric) result.MetricTag = "";
}

void TypesetLogicOperator() { JoinInline(LogicJoin(OperatorText())); }

void TypesetArrow() {
  const long long cu = CharUnit;
  InlineOperator join;
  join.Code = OperatorText();
  join.Gap = 2;
  join.Width = join.Code == "<if" ? 6 * cu : Trunc(1.5L * cu);
  join.ShiftB = join.Width + 4;
  join.Extra = join.Width + 4;
  JoinInline(join);
}

void TypesetSetRelation() {
  InlineOperator join;
  join.Code = OperatorText();
  join.Width = CharUnit;
  join.ShiftB = CharUnit;
  join.Extra = CharUnit;
  JoinInline(join);
}

void TypesetRelation() {
  InlineOperator join;
  join.Code = OperatorText() == "~." ? "~" : OperatorText();
  join.Gap = 1;
  join.Width = CharUnit + 1;
  join.ShiftB = CharUnit + 2;
  join.Extra = CharUnit + 6;
  JoinInline(join);
}

void TypesetOtherwise() {
  const Operand a = OneOperandSearch();
  const FormulaNode box = a.Box;
  const long long clause = 20LL * CharUnit;
  LayoutItem& op = Item(TokenIndex);
  op.Owner = OperandA;
  op.X = ItemPosition(box.Width + 2LL);
  op.Y = box.LineTop;
  op.Height = box.Height;
  op.Width = BoxSize(clause);
  Consume(TokenIndex);
  FormulaNode& result = Node(OperandA);
  result.Kind = 'm';
  result.Width = BoxSize(box.Width + clause + 4);
  result.OperatorTag = "<other";
}

void TypesetCongruence() {
  const auto operands = ThreeOperandSearch();
  const FormulaNode a = operands[0].Box;
  const FormulaNode b = operands[1].Box;
  const FormulaNode c = operands[2].Box;
  const int mainLine = std::max({a.LineTop, b.LineTop, c.LineTop});
  const long long word = MeasureText("mod");
  const long long cu = CharUnit;
  const long long modX = a.Width + 4 * cu + b.Width;

  LayoutItem& op = Item(TokenIndex);
  op.Owner = OperandA;
  op.Text = "==";
  op.X = ItemPosition(a.Width + cu);
  op.Y = mainLine;
  op.Height = LineUnit;
  op.Width = CharUnit;

  const struct {
    const char* Text;
    long long X;
    long long Width;
  } added[] = {{"mod", modX, word}, {"(", modX + word, cu}, {")", modX + word + cu + c.Width, cu}};
  int k = 0;
  for (const auto& entry : added) {
    LayoutItem& item = PendingItem(++k);
    item.Text = entry.Text;
    item.X = ItemPosition(entry.X);
    item.Y = mainLine;
    item.Height = LineUnit;
    item.Width = BoxSize(entry.Width);
  }

  PlaceOperand(operands[0], 0, mainLine - a.LineTop);
  PlaceOperand(operands[1], ItemPosition(a.Width + 3 * cu), mainLine - b.LineTop);
  PlaceOperand(operands[2], ItemPosition(modX + word + cu), mainLine - c.LineTop);
  Consume(TokenIndex);
  Consume(operands[1].Node);
  Consume(operands[2].Node);

  FormulaNode& result = Node(OperandA);
  result.Kind = 'm';
  result.Height = BoxSize(std::max({a.Height - a.LineTop, b.Height - b.LineTop, c.Height - c.LineTop}) + mainLine);
  result.LineTop = static_cast<uint16_t>(mainLine);
  result.Width = BoxSize(static_cast<long long>(a.Width) + b.Width + c.Width + word + 6 * cu);
  result.OperatorTag = "resmod";
  CountNewItems(3);
}

}  // namespace orbalin
