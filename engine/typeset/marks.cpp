#include "engine/typeset/marks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/document_state.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

namespace {

// The negation bar stands this far above the operand's old top, and the operand comes down a line
// less Overlap under it.
constexpr long long kNegationBarRaise = 2;
constexpr long long kNegationBarOverlap = 4;
// The operand stands this far below a tilde mark.
constexpr long long kTildeGap = 2;

// A sign that stands before the operand on its main line, one unit wide.
void PutSignBefore(const Operand& a, const std::string& text) {
  PendingItemAt(1, text, 0, a.Box.LineTop, Document.CharUnit, Document.LineUnit);
  MoveItems(a.Items, Document.CharUnit, 0);
  ResultBox result;
  result.Width = static_cast<long long>(a.Box.Width) + Document.CharUnit;
  result.OperatorTag = OperatorText();
  FinishConstruct(result, OperatorItem::Undrawn, {}, 1);
}

}  // namespace

void TypesetAccent() {
  const Operand a = OneOperandSearch();
  const long long lu = Document.LineUnit;
  const long long lift = OperatorText() == "\\v" ? 2 : 0;
  TakeOperatorItem(0, a.Box.LineTop + lift, Document.CharUnit, lu);
  MoveItems(a.Items, 0, lu);
  ResultBox result;
  result.LineTop = a.Box.LineTop + lu;
  result.Height = a.Box.Height + lu;
  FinishConstruct(result, OperatorItem::Drawn);
}

void TypesetUnderline() {
  const Operand a = OneOperandSearch();
  TakeOperatorItem(0, Document.LineUnit, Document.CharUnit, Document.LineUnit);
  ResultBox result;
  result.Height = static_cast<long long>(a.Box.Height) + Document.LineUnit;
  FinishConstruct(result, OperatorItem::Drawn);
}

void TypesetPrime() {
  const std::string text = OperatorText();
  const Operand a = OneOperandSearch();
  const long long cu = Document.CharUnit;
  long long width = cu;
  if (text == "\\''") width = Trunc(0.6L * cu);
  if (text == "\\'") width = Trunc(0.4L * cu);

  // On a function application the prime stands between the name and the argument.
  const std::string tag = a.Box.OperatorTag.str();
  long long x = a.Box.Width;
  if (Pos("()", tag) >= 2) {
    const std::string name = Copy(tag, 1, Length(tag) - 2);
    x = MeasureText(name);
    const uint16_t nameItem = ApplicationNameItem(a, name);
    for (uint16_t k : a.Items) {
      if (k != nameItem) MoveItem(k, width, 0);
    }
  }
  TakeOperatorItem(x, 0, width, Document.LineUnit);
  ResultBox result;
  result.Width = a.Box.Width + width;
  FinishConstruct(result, OperatorItem::Drawn);
}

void TypesetFontMark() {
  const std::string text = OperatorText();
  const Operand a = OneOperandSearch();
  if (!a.Items.empty()) Item(a.Items.back()).FontTag = text;
  ResultBox result;
  result.Width = Document.CharUnit;
  FinishConstruct(result, OperatorItem::Undrawn);
}

void TypesetSpacing() {
  struct Spacing {
    const char* Text;
    int Units;
    bool SpaceOnTheLeft;
  };
  static const Spacing kSpacings[] = {
      {"\\spacL", 1, true}, {"\\spacR", 1, false}, {"\\spcno1", -1, false}, {"\\spcno2", -2, false},
      {"\\spcno3", -3, false}};
  const std::string text = OperatorText();
  const Operand a = OneOperandSearch();
  ResultBox result;
  for (const Spacing& spacing : kSpacings) {
    if (text != spacing.Text) continue;
    if (spacing.SpaceOnTheLeft) MoveItems(a.Items, Document.CharUnit, 0);
    // A negative space wider than its operand cannot be set: the width would fall below zero. The
    // empty box that stands for a missing operand stays empty.
    long long width = static_cast<long long>(a.Box.Width) + spacing.Units * Document.CharUnit;
    if (a.Node == 0) width = std::max(width, 0LL);
    result.Width = width;
  }
  FinishConstruct(result, OperatorItem::Undrawn);
}

void TypesetNegation() {
  const Operand a = OneOperandSearch();
  const FormulaNode& box = a.Box;
  const long long lu = Document.LineUnit;
  // Over an operand under 3 pixels wide (an empty box left by text that is not well formed) the bar
  // is empty rather than narrower than nothing.
  const long long barWidth = std::max(0LL, box.Width == Document.CharUnit ? box.Width - 1LL : box.Width - 3LL);
  PendingItemAt(1, "-", 0, -kNegationBarRaise, barWidth, lu);
  MoveItems(a.Items, 0, lu - kNegationBarOverlap);
  ResultBox result;
  result.LineTop = box.LineTop + lu - kNegationBarOverlap;
  result.Height = box.Height + lu - kNegationBarOverlap - kNegationBarRaise;
  result.OperatorTag = "~";
  FinishConstruct(result, OperatorItem::Undrawn, {}, 1);
}

void TypesetTildeMark() {
  const Operand a = OneOperandSearch();
  const FormulaNode& box = a.Box;
  const long long t = Trunc(Document.LineUnit / 4.0L);
  PendingItemAt(1, "~S", 0, 0, box.Width, t);
  MoveItems(a.Items, 0, t + kTildeGap);
  ResultBox result;
  result.Height = box.Height + t + kTildeGap;
  result.LineTop = box.LineTop + t + kTildeGap;
  result.OperatorTag = "~S";
  FinishConstruct(result, OperatorItem::Undrawn, {}, 1);
}

void TypesetUnarySign() {
  const std::string text = OperatorText();
  const Operand a = OneOperandSearch();
  const FormulaNode& box = a.Box;
  if (!TagIsOneOf(box.OperatorTag.str(), {"+", "-", "+.", "-.", "+-.", "-+."})) {
    PutSignBefore(a, text);
    return;
  }
  const long long cu = Document.CharUnit;
  int k = 0;
  ParenthesiseOperand(k, cu, box);
  PendingItemAt(++k, text, 0, box.LineTop, cu, Document.LineUnit);
  MoveItems(a.Items, 2 * cu, 0);
  ResultBox result;
  result.Width = box.Width + 3 * cu;
  result.OperatorTag = text;
  FinishConstruct(result, OperatorItem::Undrawn, {}, k);
}

void TypesetTurnstileMark() {
  const Operand a = OneOperandSearch();
  PutSignBefore(a, Copy(OperatorText(), 1, 2));
}

void TypesetFactorial() {
  const std::string mark = Copy(OperatorText(), 1, Pos("()", OperatorText()) - 1);
  const Operand a = OneOperandSearch();
  const FormulaNode& box = a.Box;
  const long long cu = Document.CharUnit;
  const bool parens = TagIsOneOf(box.OperatorTag.str(), {"+", "-", "*", "*.", "/", "/.", ":"});
  int k = 0;
  long long width = box.Width + cu;
  if (parens) {
    ParenthesiseOperand(k, 0, box);
    MoveItems(a.Items, cu, 0);
    width += 2 * cu;
  }
  if (mark == "!!") width += cu;
  TakeOperatorItem(mark, box.Width + (parens ? 2 * cu : 0), box.LineTop, cu, Document.LineUnit);
  ResultBox result;
  result.Width = width;
  result.OperatorTag = mark;
  FinishConstruct(result, OperatorItem::Drawn, {}, k);
}

void TypesetQuantifier() {
  const std::string text = OperatorText();
  const std::string sign = text == "cE!()" ? "cE!" : Copy(text, 1, 2);
  const Operand a = OneOperandSearch();
  const FormulaNode& box = a.Box;
  const long long width = Document.CharUnit + 2 + (sign == "cE!" ? Document.CharUnit : 0);
  TakeOperatorItem(sign, 0, 0, width, box.Height);
  MoveItems(a.Items, width, 0);
  ResultBox result;
  result.Height = box.Height + Round(Document.LineUnit / 2.0L);
  result.Width = box.Width + width;
  result.OperatorTag = sign;
  FinishConstruct(result, OperatorItem::Drawn);
}

}  // namespace orbalin
