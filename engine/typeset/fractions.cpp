#include "engine/typeset/fractions.h"

#include <algorithm>

#include "engine/state/document_state.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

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
  TakeOperatorItem("/", 0, a.Height + 1, BoxSizeAtLeastZero(widest - 1), lu);
  if (a.Width < b.Width) {
    PlaceOperand(operands[0], ItemPosition((b.Width - a.Width) / 2), 0);
    PlaceOperand(operands[1], 0, ItemPosition(a.Height + lu + 1));
  } else {
    PlaceOperand(operands[1], ItemPosition((a.Width - b.Width) / 2), ItemPosition(a.Height + lu + 1));
  }
  FinishConstruct({widest + 2, a.Height + lu + b.Height + 1, a.Height, "/", ""}, OperatorItem::Drawn,
                  {operands[1].Node});
}

}  // namespace orbalin
