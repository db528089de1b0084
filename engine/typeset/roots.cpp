#include "engine/typeset/roots.h"

#include <string>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/document_state.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/layout_steps.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

using layout_steps::PlaceReduced;
using layout_steps::Position;
using layout_steps::SetResult;
using layout_steps::TakeOperatorItem;

void TypesetSquareRoot() {
  const std::string sign = Copy(Item(Typesetting.TokenIndex).Text, 1, 4);
  const Operand radicand = OneOperandSearch();
  const FormulaNode& a = radicand.Box;
  const long long lu = Document.LineUnit;
  if (radicand.Node != 0) KeepTogetherWhenNarrow(radicand.Node, a);
  const long long s = Trunc((a.Height + lu) * 0.5L);
  TakeOperatorItem(sign, 0, 0, a.Height + lu, s + a.Width);
  PlaceOperand(radicand, Position(s), Position(lu));
  Consume(Typesetting.TokenIndex);
  const long long height = a.Height + lu;
  SetResult(a.Width + Trunc((height + lu) * 0.5L), height, a.LineTop + lu, sign, a.MetricTag);
}

void TypesetRoot() {
  const std::string sign = Copy(Item(Typesetting.TokenIndex).Text, 1, 4);
  const auto operands = TwoOperandSearch();
  const FormulaNode& a = operands[0].Box;  // radicand
  const FormulaNode& b = operands[1].Box;  // degree
  const long long lu = Document.LineUnit;
  const long long h = a.Height + lu;
  const long long s = Trunc(h / 2.0L);
  const long long c = Trunc(Document.CharUnit / 2.0L);
  const long long t = Trunc(h / 3.0L);

  if (b.Height < Trunc(lu + h / 3.0L)) {
    // A short degree sits in the crook of the sign.
    TakeOperatorItem(sign, b.Width - c, 0, h, s + a.Width - c);
    PlaceOperand(operands[0], Position(b.Width - c + s), Position(lu + 1));
    PlaceReduced(operands[1], 0, Trunc(h / 3.0L - b.Height) + 2);
    Consume(Typesetting.TokenIndex);
    Consume(operands[1].Node);
    SetResult(b.Width + a.Width - c + s, h, a.LineTop + lu, sign, a.MetricTag);
    return;
  }
  // A tall degree stands above the crook and pushes the sign down.
  TakeOperatorItem(sign, b.Width - c, b.Height - t, h, s + 1 + a.Width - c);
  PlaceOperand(operands[0], Position(b.Width - c + s), Position(lu + 1 + b.Height - t));
  PlaceReduced(operands[1], 0, 0);
  Consume(Typesetting.TokenIndex);
  Consume(operands[1].Node);
  SetResult(b.Width + 1 + a.Width - c + s, h + b.Height - t, a.LineTop + b.Height - t + lu, sign, a.MetricTag);
}

}  // namespace orbalin
