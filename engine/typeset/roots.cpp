/*
 * Sets square roots and roots with a degree. The sign's text is the first four characters of the
 * operator token. The sign item covers a slant of about half the radicand's height plus the
 * radicand. The radicand sits one line unit down, under the sign's bar, which also raises its main
 * line by one line unit.
 */
#include "engine/typeset/roots.h"

#include <string>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/document_state.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

void TypesetSquareRoot(Engine& engine) {
  const std::string sign = Copy(OperatorText(engine), 1, 4);
  const Operand radicand = OneOperandSearch(engine);
  const FormulaNode& a = radicand.Box;
  const long long lu = engine.Document.LineUnit;
  // A missing radicand has node 0 and no items to keep together.
  if (radicand.Node != 0) KeepTogetherWhenNarrow(engine, radicand.Node, a);
  // With a.Height 20 and lu 20, s is 20 and the sign item is 20 + a.Width wide and 40 high. The
  // radicand goes to (20, 20), and the result is a.Width + 30 wide.
  const long long s = Trunc((a.Height + lu) * 0.5L);
  TakeOperatorItem(engine, sign, 0, 0, BoxSizeAtLeastZero(s + a.Width), a.Height + lu);
  PlaceOperand(engine, radicand, ItemPosition(s), ItemPosition(lu));
  const long long height = a.Height + lu;
  FinishConstruct(engine, {a.Width + Trunc((height + lu) * 0.5L), height, a.LineTop + lu, sign, a.MetricTag},
                  OperatorItem::Drawn);
}

void TypesetRoot(Engine& engine) {
  const std::string sign = Copy(OperatorText(engine), 1, 4);
  const auto operands = TwoOperandSearch(engine);
  const FormulaNode& a = operands[0].Box;  // radicand
  const FormulaNode& b = operands[1].Box;  // degree
  const long long lu = engine.Document.LineUnit;
  const long long h = a.Height + lu;
  const long long s = Trunc(h / 2.0L);
  // c is half a character unit: the sign starts that far left of the degree's right edge, so the
  // degree overlaps the crook.
  const long long c = Trunc(engine.Document.CharUnit / 2.0L);
  const long long t = Trunc(h / 3.0L);

  // A degree is short when it is lower than a line unit plus a third of h. With lu 20 and a.Height
  // 20, h is 40 and the limit is 33, so a one-line degree of 20 counts as short.
  if (b.Height < Trunc(lu + h / 3.0L)) {
    // A short degree sits in the crook of the sign.
    TakeOperatorItem(engine, sign, b.Width - c, 0, BoxSizeAtLeastZero(s + a.Width - c), h);
    PlaceOperand(engine, operands[0], ItemPosition(b.Width - c + s), ItemPosition(lu + 1));
    PlaceOperandMarked(engine, operands[1], 0, Trunc(h / 3.0L - b.Height) + 2, {true});
    FinishConstruct(engine, {b.Width + a.Width - c + s, h, a.LineTop + lu, sign, a.MetricTag},
                    OperatorItem::Drawn, {operands[1].Node});
    return;
  }
  // A tall degree stands above the crook and pushes the sign down.
  TakeOperatorItem(engine, sign, b.Width - c, b.Height - t, BoxSizeAtLeastZero(s + 1 + a.Width - c), h);
  PlaceOperand(engine, operands[0], ItemPosition(b.Width - c + s), ItemPosition(lu + 1 + b.Height - t));
  PlaceOperandMarked(engine, operands[1], 0, 0, {true});
  FinishConstruct(
      engine, {b.Width + 1 + a.Width - c + s, h + b.Height - t, a.LineTop + b.Height - t + lu, sign, a.MetricTag},
      OperatorItem::Drawn, {operands[1].Node});
}

}  // namespace orbalin
