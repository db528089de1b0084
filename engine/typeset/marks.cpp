#include "engine/typeset/marks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/document_state.h"
#include "engine/state/vocabulary.h"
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

// A sign of one operand stands this far right in its construct: a column clear of whatever precedes
// it, as a sign between two operands is of its left one, and as close to its operand as that sign is to
// its right one.
constexpr long long kSignedOperandClearance = 1;

// A sign that stands Clearance pixels in, before the operand on its main line, one unit wide.
void PutSignBefore(Engine& engine, const Operand& a, const std::string& text, long long clearance) {
  const long long cu = engine.Document.CharUnit;
  PendingItemAt(engine, 1, text, clearance, a.Box.LineTop, cu, engine.Document.LineUnit);
  MoveItems(engine, a.Items, clearance + cu, 0);
  ResultBox result;
  result.Width = static_cast<long long>(a.Box.Width) + clearance + cu;
  result.OperatorTag = OperatorText(engine);
  FinishConstruct(engine, result, OperatorItem::Undrawn, {}, 1);
}

}  // namespace

void TypesetAccent(Engine& engine) {
  const Operand a = OneOperandSearch(engine);
  const long long lu = engine.Document.LineUnit;
  const long long lift = OperatorText(engine) == "\\v" ? 2 : 0;
  TakeOperatorItem(engine, 0, a.Box.LineTop + lift, engine.Document.CharUnit, lu);
  MoveItems(engine, a.Items, 0, lu);
  ResultBox result;
  result.LineTop = a.Box.LineTop + lu;
  result.Height = a.Box.Height + lu;
  FinishConstruct(engine, result, OperatorItem::Drawn);
}

void TypesetUnderline(Engine& engine) {
  const Operand a = OneOperandSearch(engine);
  TakeOperatorItem(engine, 0, engine.Document.LineUnit, engine.Document.CharUnit, engine.Document.LineUnit);
  ResultBox result;
  result.Height = static_cast<long long>(a.Box.Height) + engine.Document.LineUnit;
  FinishConstruct(engine, result, OperatorItem::Drawn);
}

void TypesetPrime(Engine& engine) {
  const std::string text = OperatorText(engine);
  const Operand a = OneOperandSearch(engine);
  const long long cu = engine.Document.CharUnit;
  long long width = cu;
  if (text == "\\''") width = Trunc(0.6L * cu);
  if (text == "\\'") width = Trunc(0.4L * cu);

  // On a function application the prime stands between the name and the argument.
  const std::string tag = a.Box.OperatorTag.str();
  long long x = a.Box.Width;
  if (Pos("()", tag) >= 2) {
    const std::string name = Copy(tag, 1, Length(tag) - 2);
    x = MeasureText(engine, name);
    const uint16_t nameItem = ApplicationNameItem(engine, a, name);
    for (uint16_t k : a.Items) {
      if (k != nameItem) MoveItem(engine, k, width, 0);
    }
  }
  TakeOperatorItem(engine, x, 0, width, engine.Document.LineUnit);
  ResultBox result;
  result.Width = a.Box.Width + width;
  FinishConstruct(engine, result, OperatorItem::Drawn);
}

void TypesetFontMark(Engine& engine) {
  const ItemFont font = OperatorText(engine) == "\\gt" ? ItemFont::Gothic : ItemFont::Greek;
  const Operand a = OneOperandSearch(engine);
  if (!a.Items.empty()) Item(engine, a.Items.back()).FontTag = font;
  ResultBox result;
  result.Width = engine.Document.CharUnit;
  FinishConstruct(engine, result, OperatorItem::Undrawn);
}

void TypesetSpacing(Engine& engine) {
  struct Spacing {
    const char* Text;
    int Units;
    bool SpaceOnTheLeft;
  };
  static const Spacing kSpacings[] = {
      {"\\spacL", 1, true}, {"\\spacR", 1, false}, {"\\spcno1", -1, false}, {"\\spcno2", -2, false},
      {"\\spcno3", -3, false}};
  const std::string text = OperatorText(engine);
  const Operand a = OneOperandSearch(engine);
  ResultBox result;
  for (const Spacing& spacing : kSpacings) {
    if (text != spacing.Text) continue;
    if (spacing.SpaceOnTheLeft) MoveItems(engine, a.Items, engine.Document.CharUnit, 0);
    // A negative space wider than its operand cannot be set: the width would fall below zero. The
    // empty box that stands for a missing operand stays empty.
    long long width = static_cast<long long>(a.Box.Width) + spacing.Units * engine.Document.CharUnit;
    if (a.Node == 0) width = std::max(width, 0LL);
    result.Width = width;
  }
  FinishConstruct(engine, result, OperatorItem::Undrawn);
}

void TypesetNegation(Engine& engine) {
  const Operand a = OneOperandSearch(engine);
  const FormulaNode& box = a.Box;
  const long long lu = engine.Document.LineUnit;
  // Over an operand under 3 pixels wide (an empty box left by text that is not well formed) the bar
  // is empty rather than narrower than nothing.
  const long long barWidth = std::max(0LL, box.Width == engine.Document.CharUnit ? box.Width - 1LL : box.Width - 3LL);
  PendingItemAt(engine, 1, "-", 0, -kNegationBarRaise, barWidth, lu);
  MoveItems(engine, a.Items, 0, lu - kNegationBarOverlap);
  ResultBox result;
  result.LineTop = box.LineTop + lu - kNegationBarOverlap;
  result.Height = box.Height + lu - kNegationBarOverlap - kNegationBarRaise;
  result.OperatorTag = "~";
  FinishConstruct(engine, result, OperatorItem::Undrawn, {}, 1);
}

void TypesetTildeMark(Engine& engine) {
  const Operand a = OneOperandSearch(engine);
  const FormulaNode& box = a.Box;
  const long long t = Trunc(engine.Document.LineUnit / 4.0L);
  PendingItemAt(engine, 1, "~S", 0, 0, box.Width, t);
  MoveItems(engine, a.Items, 0, t + kTildeGap);
  ResultBox result;
  result.Height = box.Height + t + kTildeGap;
  result.LineTop = box.LineTop + t + kTildeGap;
  result.OperatorTag = "~S";
  FinishConstruct(engine, result, OperatorItem::Undrawn, {}, 1);
}

void TypesetUnarySign(Engine& engine) {
  const std::string text = OperatorText(engine);
  const Operand a = OneOperandSearch(engine);
  const FormulaNode& box = a.Box;
  const long long clearance = kSignedOperandClearance;
  if (!TagIsOneOf(box.OperatorTag.str(), {"+", "-", "+.", "-.", "+-.", "-+."})) {
    PutSignBefore(engine, a, text, clearance);
    return;
  }
  const long long cu = engine.Document.CharUnit;
  int k = 0;
  ParenthesiseOperand(engine, k, clearance + cu, box);
  PendingItemAt(engine, ++k, text, clearance, box.LineTop, cu, engine.Document.LineUnit);
  MoveItems(engine, a.Items, clearance + 2 * cu, 0);
  ResultBox result;
  result.Width = box.Width + clearance + 3 * cu;
  result.OperatorTag = text;
  FinishConstruct(engine, result, OperatorItem::Undrawn, {}, k);
}

void TypesetTurnstileMark(Engine& engine) {
  const Operand a = OneOperandSearch(engine);
  PutSignBefore(engine, a, Copy(OperatorText(engine), 1, 2), 0);
}

void TypesetFactorial(Engine& engine) {
  const std::string mark = Copy(OperatorText(engine), 1, Pos("()", OperatorText(engine)) - 1);
  const Operand a = OneOperandSearch(engine);
  const FormulaNode& box = a.Box;
  const long long cu = engine.Document.CharUnit;
  const bool parens = TagIsOneOf(box.OperatorTag.str(), {"+", "-", "*", "*.", "/", "/.", ":"});
  int k = 0;
  long long width = box.Width + cu;
  if (parens) {
    ParenthesiseOperand(engine, k, 0, box);
    MoveItems(engine, a.Items, cu, 0);
    width += 2 * cu;
  }
  if (mark == WordWithRole(WordRole::DoubleFactorial).Name) width += cu;
  TakeOperatorItem(engine, mark, box.Width + (parens ? 2 * cu : 0), box.LineTop, cu, engine.Document.LineUnit);
  ResultBox result;
  result.Width = width;
  result.OperatorTag = mark;
  FinishConstruct(engine, result, OperatorItem::Drawn, {}, k);
}

void TypesetQuantifier(Engine& engine) {
  const std::string text = OperatorText(engine);
  const std::string sign = text == "cE!()" ? "cE!" : Copy(text, 1, 2);
  const Operand a = OneOperandSearch(engine);
  const FormulaNode& box = a.Box;
  const long long width = engine.Document.CharUnit + 2 + (sign == "cE!" ? engine.Document.CharUnit : 0);
  TakeOperatorItem(engine, sign, 0, 0, width, box.Height);
  MoveItems(engine, a.Items, width, 0);
  ResultBox result;
  result.Height = box.Height + Round(engine.Document.LineUnit / 2.0L);
  result.Width = box.Width + width;
  result.OperatorTag = sign;
  FinishConstruct(engine, result, OperatorItem::Drawn);
}

}  // namespace orbalin
