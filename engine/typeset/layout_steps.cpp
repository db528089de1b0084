/*
 * Turns a handler's long long arithmetic into the fields of the construct being built, checking
 * each size and position against its range and abandoning the render with kFormulaPartTooLarge
 * when it does not fit. Every step works on the operator token's item (Typesetting.TokenIndex) or
 * on the box of Typesetting.OperandA, so these steps serve only while that token's handler runs.
 */
#include "engine/typeset/layout_steps.h"

#include <algorithm>

#include "base/abandon_reasons.h"
#include "base/numbers.h"

namespace orbalin {
namespace layout_steps {

uint16_t Size(long long value) { return CheckedU16(value, reason::kFormulaPartTooLarge); }

uint16_t SizeAtLeastZero(long long value) { return Size(std::max(0LL, value)); }

int32_t Position(long long value) { return CheckedI32(value, reason::kFormulaPartTooLarge); }

// Height comes before width here; both are clamped at zero, while x and y may be negative.
void TakeOperatorItem(const std::string& text, long long x, long long y, long long height, long long width) {
  LayoutItem& op = Item(Typesetting.TokenIndex);
  op.Owner = Typesetting.OperandA;
  op.Text = text;
  op.X = Position(x);
  op.Y = Position(y);
  op.Height = SizeAtLeastZero(height);
  op.Width = SizeAtLeastZero(width);
}

// The offsets are checked as positions before the move, and every moved item is then marked
// Reduced.
void PlaceReduced(const Operand& operand, long long dx, long long dy) {
  PlaceOperand(operand, Position(dx), Position(dy));
  for (uint16_t k : operand.Items) Item(k).Reduced = 1;
}

// A width or height below zero becomes zero before the item is made; x and y pass through
// unchanged.
LayoutItem& NewItem(int k, const std::string& text, long long x, long long y, long long width, long long height) {
  return PendingItemAt(k, text, x, y, std::max(0LL, width), std::max(0LL, height));
}

// Sets the result's kind to 'm'; width, height and line top must each fit in 0..65535.
void SetResult(long long width, long long height, long long lineTop, const std::string& operatorTag,
               const std::string& metricTag) {
  FormulaNode& result = Node(Typesetting.OperandA);
  result.Kind = 'm';
  result.Width = Size(width);
  result.Height = Size(height);
  result.LineTop = Size(lineTop);
  result.OperatorTag = operatorTag;
  result.MetricTag = metricTag;
}

}  // namespace layout_steps
}  // namespace orbalin
