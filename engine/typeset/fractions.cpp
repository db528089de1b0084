#include "engine/typeset/fractions.h"

#include <algorithm>
#include <limits>

#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

namespace {

// How far a fraction's bar reaches beyond each bar within its operands, on either side, so that the
// bar of a fraction of fractions is told from the bars inside it.
constexpr long long kBarOverhang = 3;

// Columns from one to another, both inked.
struct Columns {
  long long left = std::numeric_limits<long long>::max();
  long long right = std::numeric_limits<long long>::min();
  bool Empty() const { return left > right; }
  void Take(long long from, long long to) {
    left = std::min(left, from);
    right = std::max(right, to);
  }
};

// The columns the operands' items take as the painter draws them (a reduced item at nine tenths of its
// width), and those of the fraction bars among them.
struct OperandColumns {
  Columns All;
  Columns Bars;
};

OperandColumns ColumnsOf(Engine& engine, const std::array<Operand, 2>& operands) {
  OperandColumns columns;
  for (const Operand& operand : operands) {
    for (uint16_t k : operand.Items) {
      const LayoutItem& item = ReadItem(engine, k);
      const long long width = item.Reduced ? kReducedTenths * item.Width / 10 : item.Width;
      if (item.Text == "/") {
        columns.Bars.Take(item.X + kFractionBarIndent, item.X + width);
        columns.All.Take(item.X + kFractionBarIndent, item.X + width);
      } else {
        columns.All.Take(item.X, item.X + width - 1);
      }
    }
  }
  return columns;
}

}  // namespace

void TypesetFraction(Engine& engine) {
  const auto operands = TwoOperandSearch(engine);
  const FormulaNode& a = operands[0].Box;
  const FormulaNode& b = operands[1].Box;
  const long long widest = std::max(a.Width, b.Width);
  if (widest > engine.Document.BreakWidth && engine.Typesetting.OperandA != engine.Typesetting.TokenIndex) {
    // Too wide to stand built up: the token is dispatched again as an inline division.
    Item(engine, engine.Typesetting.TokenIndex).Text = "/.";
    return;
  }
  for (const Operand& operand : operands) {
    for (uint16_t k : operand.Items) Item(engine, k).Breakable = false;
  }
  const long long lu = engine.Document.LineUnit;
  if (a.Width < b.Width) {
    PlaceOperand(engine, operands[0], ItemPosition((b.Width - a.Width) / 2), 0);
    PlaceOperand(engine, operands[1], 0, ItemPosition(a.Height + lu + 1));
  } else {
    PlaceOperand(engine, operands[1], ItemPosition((a.Width - b.Width) / 2), ItemPosition(a.Height + lu + 1));
  }
  // The bar inks columns 1 to BarEnd. Where it would not reach clearly beyond a bar within the operands
  // on both sides, it reaches as far beyond the operands on either side as the bars need, and the
  // operands move right under it.
  long long barEnd = widest - 1;
  const OperandColumns columns = ColumnsOf(engine, operands);
  if (!columns.Bars.Empty() &&
      (columns.Bars.left - kFractionBarIndent < kBarOverhang || barEnd - columns.Bars.right < kBarOverhang)) {
    const long long overhang = std::max(columns.All.left - columns.Bars.left + kBarOverhang,
                                        columns.Bars.right + kBarOverhang - columns.All.right);
    const long long barStart = columns.All.left - overhang;
    barEnd = columns.All.right + overhang - barStart + kFractionBarIndent;
    for (const Operand& operand : operands) MoveItems(engine, operand.Items, kFractionBarIndent - barStart, 0);
  }
  TakeOperatorItem(engine, "/", 0, a.Height + 1, BoxSizeAtLeastZero(barEnd), lu);
  FinishConstruct(engine, {barEnd + 3, a.Height + lu + b.Height + 1, a.Height, "/", Metrics()}, OperatorItem::Drawn,
                  {operands[1].Node});
}

}  // namespace orbalin
