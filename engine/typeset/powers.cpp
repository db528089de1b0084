#include "engine/typeset/powers.h"

#include <algorithm>
#include <string>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/cell_grid.h"
#include "engine/typeset/layout_steps.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

using layout_steps::NewItem;
using layout_steps::Position;
using layout_steps::SetResult;

namespace {

// The formula font's height in lines and the scale of reduced items, as the painter uses them (the
// quotients are the nearest doubles to 1.8 and 0.9), here in extended precision.
constexpr long double kFontHeightLines = kFontHeightTenthsPerLine / 10.0;
constexpr long double kReducedScale = kReducedTenths / 10.0;

// An exponent item: set small, marked, owned by the result, moved by (dx, dy).
void MarkExponentItem(uint16_t k, long long dx, long long dy) {
  LayoutItem& item = Item(k);
  item.StyleTag = "^";
  item.Reduced = 1;
  item.Owner = Typesetting.OperandA;
  MoveItem(k, dx, dy);
}

void MarkExponent(const Operand& exponent, long long dx, long long dy) {
  for (uint16_t k : exponent.Items) MarkExponentItem(k, dx, dy);
}

enum class PowerBase { Bracketed, Function, Logarithm, Plain };

PowerBase ClassifyBase(const std::string& tag) {
  if (TagIsOneOf(tag, {"+", "-", "*", "*.", "^", "root", "sqrt", ":", "/.", "+.", "-.", "+-.", "-+."}) ||
      TagIsOneOf(Copy(tag, 1, 3), {"Int", "Sum", "Pro", "nrm", "And", "AND"}) || TagIsOneOf(Copy(tag, 1, 2), {"Or", "OR"})) {
    return PowerBase::Bracketed;
  }
  // A derivative with a subscript or order marks takes its exponent after it, like a plain base: its
  // tag is the derivative token, not a function's name.
  if (TagIsOneOf(tag, {"dd(1;2)", "d'(1;2)"})) return PowerBase::Plain;
  if (Pos("()", tag) >= 2 || Pos("(", tag) >= 2) return PowerBase::Function;
  if (StartsWith(tag, "log")) return PowerBase::Logarithm;
  return PowerBase::Plain;
}

struct PowerParts {
  const Operand& Base;
  const Operand& Exponent;
  const FormulaNode& A;
  const FormulaNode& B;
};

// The base in parentheses as high as itself, the exponent after the closing one.
void RaiseOverBracketedBase(const PowerParts& p, long long rise) {
  const FormulaNode& a = p.A;
  const FormulaNode& b = p.B;
  const long long cu = Document.CharUnit;
  const long long parenY = a.Height > 2 * Document.LineUnit ? b.Height - rise : a.LineTop + b.Height - rise;
  NewItem(1, "(", 0, parenY, cu, a.Height);
  NewItem(2, ")", a.Width + cu, parenY, cu, a.Height);
  for (uint16_t k : p.Base.Items) {
    MoveItem(k, cu, b.Height - rise);
    KeepTogetherWhenNarrow(k, a);
  }
  MarkExponent(p.Exponent, 1 + cu + a.Width + cu, 0);
  CountNewItems(2);
  SetResult(a.Width + 2 * cu + 1 + b.Width, a.Height + b.Height - rise, a.LineTop + b.Height - rise, "^", "");
}

// The exponent right after a function's name, NameWidth wide, its argument moved on to make room. The
// name that stays is the outer call's own name item: an inner call of the same function in the argument
// moves on.
void RaiseOverFunction(const PowerParts& p, const std::string& namePart, uint16_t nameWidth) {
  const FormulaNode& a = p.A;
  const FormulaNode& b = p.B;
  const std::string& tag = a.OperatorTag;
  const uint16_t nameItem = ApplicationNameItem(p.Base, namePart);
  const long long t = Trunc(Document.LineUnit / 3.0L);
  if (a.LineTop > b.Height + Document.LineUnit - t) {
    // The function's name keeps its place; the exponent goes right after it.
    for (uint16_t k : p.Base.Items) {
      if (Item(k).Text == tag || k == nameItem) continue;
      MoveItem(k, b.Width, 0);
      KeepTogetherWhenNarrow(k, a);
    }
    MarkExponent(p.Exponent, nameWidth, t + a.LineTop - Document.LineUnit);
    SetResult(a.Width + b.Width, a.Height, a.LineTop, "^", "");
    return;
  }
  const long long drop = b.Height - a.LineTop - t;
  for (uint16_t k : p.Base.Items) {
    LayoutItem& item = Item(k);
    if (item.Text == tag) item.Y = Position(b.Height - t);
    MoveItem(k, k == nameItem ? 0 : b.Width, drop);
    KeepTogetherWhenNarrow(k, a);
  }
  MarkExponent(p.Exponent, nameWidth + 1, 0);
  SetResult(a.Width + b.Width, (a.Height - a.LineTop) + (b.Height - t), b.Height - t, "^", "");
}

// The exponent after the word log, over the logarithm's own base; what stands right of that base (the
// argument and its parentheses) moves on by the amount the exponent is wider than the base.
void RaiseOverLogarithm(const PowerParts& p) {
  const FormulaNode& a = p.A;
  const FormulaNode& b = p.B;
  const int baseWidth = ReadMetricField(a.MetricTag, 2);
  const int wordItem = ReadMetricField(a.MetricTag, 3);
  const uint16_t wordWidth = layout_steps::Size(MeasureText("log") + 2);
  const long long argumentLeft = wordWidth + baseWidth;
  const long long t = Trunc(Document.LineUnit / 3.0L);
  const long long u = Trunc(Document.LineUnit * kFontHeightLines * kReducedScale / 3);
  const long long e = std::max<long long>(b.Width - baseWidth, 0);
  const bool raised = a.LineTop > b.Height - u;

  if (!raised) {
    for (uint16_t k : p.Base.Items) MoveItem(k, 0, b.Height - a.LineTop - u + 1);
  }
  for (uint16_t k : p.Base.Items) {
    if (k == wordItem) continue;
    if (Item(k).X >= argumentLeft) MoveItem(k, e, 0);
    KeepTogetherWhenNarrow(k, a);
  }
  MarkExponent(p.Exponent, wordWidth, raised ? t + a.LineTop - b.Height : 0);
  if (raised) {
    SetResult(a.Width + e, a.Height, a.LineTop, "^", "");
  } else {
    SetResult(a.Width + e, (b.Height - t) + (a.Height - a.LineTop), b.Height - t, "^", "");
  }
}

void RaiseOverPlainBase(const PowerParts& p, long long rise) {
  const FormulaNode& a = p.A;
  const FormulaNode& b = p.B;
  for (uint16_t k : p.Base.Items) MoveItem(k, 0, b.Height - rise);
  MarkExponent(p.Exponent, a.Width, 0);
  SetResult(a.Width + b.Width, a.Height + b.Height - rise, a.LineTop + b.Height - rise, "^", "");
}

}  // namespace

void TypesetPower() {
  const auto operands = TwoOperandSearch();
  const PowerParts parts{operands[0], operands[1], operands[0].Box, operands[1].Box};
  const FormulaNode& a = parts.A;
  const FormulaNode& b = parts.B;
  const int bracket = Pos("()", a.OperatorTag);
  const std::string namePart = bracket > 0 ? Copy(a.OperatorTag, 1, bracket - 1) : a.OperatorTag.str();
  const uint16_t nameWidth = layout_steps::Size(MeasureText(namePart) + 1);
  const long long rise = a.Height > 2 * Document.LineUnit ? Document.LineUnit : Trunc(Document.LineUnit / 3.0L);

  switch (ClassifyBase(a.OperatorTag)) {
    case PowerBase::Bracketed:
      RaiseOverBracketedBase(parts, rise);
      break;
    case PowerBase::Function:
      RaiseOverFunction(parts, namePart, nameWidth);
      break;
    case PowerBase::Logarithm:
      RaiseOverLogarithm(parts);
      break;
    case PowerBase::Plain:
      RaiseOverPlainBase(parts, rise);
      break;
  }
  // The exponent's width goes in front of the widths the base carried, so a power of a power keeps both.
  Node(Typesetting.OperandA).MetricTag = MetricField(b.Width) + a.MetricTag.str();
  LeaveOperatorItemUndrawn();
  Consume(Typesetting.TokenIndex);
  Consume(operands[1].Node);
}

}  // namespace orbalin
