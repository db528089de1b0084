#include "engine/typeset/fractions.h"

#include <algorithm>

#include "engine/state/document_state.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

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
    for (uint16_t k : operand.Items) Item(engine, k).Breakable = "n";
  }
  const long long lu = engine.Document.LineUnit;
  TakeOperatorItem(engine, "/", 0, a.Height + 1, BoxSizeAtLeastZero(widest - 1), lu);
  if (a.Width < b.Width) {
    PlaceOperand(engine, operands[0], ItemPosition((b.Width - a.Width) / 2), 0);
    PlaceOperand(engine, operands[1], 0, ItemPosition(a.Height + lu + 1));
  } else {
    PlaceOperand(engine, operands[1], ItemPosition((a.Width - b.Width) / 2), ItemPosition(a.Height + lu + 1));
  }
  FinishConstruct(engine, {widest + 2, a.Height + lu + b.Height + 1, a.Height, "/", ""}, OperatorItem::Drawn,
                  {operands[1].Node});
}

}  // namespace orbalin
