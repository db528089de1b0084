#include "engine/typeset/fractions.h"

#include <algorithm>

#include "engine/state/document_state.h"
#include "engine/typeset/layout_steps.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

using layout_steps::Position;
using layout_steps::SetResult;
using layout_steps::TakeOperatorItem;

void TypesetFraction() {
  const auto operands = TwoOperandSearch();
  const FormulaNode& a = operands[0].Box;
  const FormulaNode& b = operands[1].Box;
  const long long widest = std::max(a.Width, b.Width);
  if (widest > Document.BreakWidth && Typesetting.OperandA != Typesetting.TokenIndex) {
    // Too wide to stand built up: the token is dispatched again as an inline division.
    Item(Typesetting.TokenIndex).Text = "/.";
    return;
  }
  for (const Operand& operand : operands) {
    for (uint16_t k : operand.Items) Item(k).Breakable = "n";
  }
  const long long lu = Document.LineUnit;
  TakeOperatorItem("/", 0, a.Height + 1, lu, widest - 1);
  if (a.Width < b.Width) {
    PlaceOperand(operands[0], Position((b.Width - a.Width) / 2), 0);
    PlaceOperand(operands[1], 0, Position(a.Height + lu + 1));
  } else {
    PlaceOperand(operands[1], Position((a.Width - b.Width) / 2), Position(a.Height + lu + 1));
  }
  Consume(Typesetting.TokenIndex);
  Consume(operands[1].Node);
  SetResult(widest + 2, a.Height + lu + b.Height + 1, a.Height, "/", "");
}

}  // namespace orbalin
