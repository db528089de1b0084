#include "engine/typeset/fractions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/document_state.h"
#include "engine/typeset/cell_grid.h"
#include "engine/typeset/layout_steps.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

using layout_steps::NewItem;
using layout_steps::PlaceReduced;
using layout_steps::Position;
using layout_steps::SetResult;
using layout_steps::TakeOperatorItem;

namespace {

const long double k09 = 0.9, k18 = 1.8;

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

// A narrow base is not broken across lines.
void KeepTogetherWhenNarrow(uint16_t k, const FormulaNode& base) {
  if (2LL * base.Width + 2LL * Document.CharUnit <= Document.DocWidth) Item(k).Breakable = "n";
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
  const long long u = Trunc(Document.LineUnit * k18 * k09 / 3);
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
