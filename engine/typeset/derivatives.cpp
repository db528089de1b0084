#include "engine/typeset/derivatives.h"

#include <algorithm>
#include <vector>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/document_state.h"
#include "engine/state/notation.h"
#include "engine/state/vocabulary.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

namespace {

// The tags of the derivatives set with the variable as a subscript and with order marks: their tokens.
const std::string kSubscriptTag = WordToken(WordRole::FirstDerivative, "(1;2)");
const std::string kOrderMarksTag = WordToken(WordRole::PrimeDerivative, "(1;2)");
constexpr const char* kPartialSign = notation::kCurlyDText;

// A sum, difference or product in the numerator is set in parentheses after the upper sign.
bool IsCompound(const FormulaNode& box) { return TagIsOneOf(box.OperatorTag, {"+", "-", "/.", "*", "*."}); }

struct OrderMark {
  const char* Text;
  int CharUnits;
  int Less;  // pixels the mark is narrower than its CharUnits
};

// An order that is not shown as marks stands in small parentheses, each a unit less Trim wide; the
// closing one stands Back pixels before the end of the room the marks take.
constexpr long long kSmallParenTrim = 2;
constexpr long long kClosingParenBack = 6;

// The marks of the orders 1 to 5.
const OrderMark kOrderMarks[] = {{"'", 1, 4}, {"''", 2, 4}, {"'''", 3, 4}, {"IV", 2, 2}, {"V", 1, 2}};

}  // namespace

void TypesetSubscriptDerivative(Engine& engine) {
  const auto operands = TwoOperandSearch(engine);
  const FormulaNode& a = operands[0].Box;
  const FormulaNode& b = operands[1].Box;
  const long long cu = engine.Document.CharUnit;
  const bool chained = a.OperatorTag == kSubscriptTag;
  const bool parens = operands[0].Items.size() >= 2 && !chained && a.OperatorTag != "()";
  const long long p = parens ? 1 : 0;

  if (parens) {
    int k = 0;
    ParenthesiseOperand(engine, k, 0, a);
    MoveItems(engine, operands[0].Items, cu, 0);
  }
  // A further variable sits on the level of the first one.
  const int32_t offset = chained ? a.MetricTag.SubscriptOffset() : Trunc(a.Height - engine.Document.LineUnit / 3.0L);
  PlaceOperandMarked(engine, operands[1], a.Width + 2 * p * cu, offset, {true});
  FinishConstruct(engine,
                  {a.Width + b.Width + 2 * p * cu, a.Height + b.Height - ThirdOfLine(engine), a.LineTop, kSubscriptTag,
                   chained ? a.MetricTag : Metrics::OfSubscript(offset)},
                  OperatorItem::Undrawn, {operands[1].Node}, parens ? 2 : 0);
}

void TypesetOrderMarks(Engine& engine) {
  const auto operands = TwoOperandSearch(engine);
  const FormulaNode& a = operands[0].Box;
  const FormulaNode& b = operands[1].Box;
  const long long cu = engine.Document.CharUnit;
  const long long third = ThirdOfLine(engine);

  // The marks stand after the function's name; without one they follow the whole expression, which
  // keeps its place.
  const int bracket = Pos("()", a.OperatorTag);
  const bool named = bracket > 0;
  const std::string functionName = named ? Copy(a.OperatorTag, 1, bracket - 1) : std::string();
  const uint16_t marksX = BoxSize(named ? MeasureText(engine, functionName) + 1 : a.Width + 1LL);

  // The order: an integer when every item of the order operand reads as one (the last one counts).
  int32_t n = 0;
  bool integer = !operands[1].Items.empty();
  for (uint16_t k : operands[1].Items) {
    if (!ReadInteger(Item(engine, k).Text, n)) integer = false;
  }
  // An order that is not 1 to 5 (negative ones included) is shown in parentheses.
  const bool simple = integer && n >= 1 && n <= 5;

  const long long v = b.Height - third;
  const bool raised = a.LineTop > v;
  const long long raisedY = third + a.LineTop - b.Height;
  long long w = 0;
  if (simple) {
    const OrderMark& mark = kOrderMarks[n - 1];
    w = mark.CharUnits * cu - mark.Less;
    for (uint16_t k : operands[1].Items) {
      LayoutItem& item = Item(engine, k);
      if (raised) item.Y = ItemPosition(raisedY);
      item.Reduced = true;
      item.Text = mark.Text;
      item.X = marksX;
    }
  } else {
    w = b.Width + 2 * (cu - kSmallParenTrim);
    for (uint16_t k : operands[1].Items) {
      Item(engine, k).Reduced = true;
      MoveItem(engine, k, marksX + cu - kSmallParenTrim, raised ? raisedY : 0);
    }
  }

  // The function's own name item stays; everything after it (an inner call of the same name too) moves.
  const uint16_t nameItem = named ? ApplicationNameItem(engine, operands[0], functionName) : 0;
  for (uint16_t k : operands[0].Items) {
    const bool moves = named && k != nameItem;
    MoveItem(engine, k, moves ? w : 0, raised ? 0 : v - a.LineTop);
  }
  ReOwn(engine, operands[1].Node);
  if (!simple) {
    const long long y = raised ? raisedY : 0;
    int k = 0;
    AddParentheses(engine, k, marksX, marksX + w - kClosingParenBack, y, b.Height, true);
  }

  const long long width = a.Width + b.Width + (simple ? w - cu + 2 : 2 * (cu - kSmallParenTrim));
  ResultBox box{width, a.Height, a.LineTop, kOrderMarksTag, {}};
  if (!raised) {
    box.Height = a.Height + v;
    box.LineTop = v;
  }
  FinishConstruct(engine, box, OperatorItem::Undrawn, {operands[1].Node}, simple ? 0 : 2);
}

namespace {

enum class QuotientSign { Straight, Partial };

// The quotient "d expression over d variable", or the same with partial signs.
void TypesetQuotient(Engine& engine, QuotientSign kind) {
  const auto operands = TwoOperandSearch(engine);
  const FormulaNode& a = operands[0].Box;  // numerator
  const FormulaNode& b = operands[1].Box;  // variable
  const long long cu = engine.Document.CharUnit;
  const long long lu = engine.Document.LineUnit;
  const bool compound = IsCompound(a);
  const long long c = compound ? 1 : 0;
  const bool partial = kind == QuotientSign::Partial;
  const char* sign = partial ? kPartialSign : "d";

  // A variable raised to the order repeats its exponent on the upper sign.
  const bool powerVariable = b.OperatorTag == "^";
  long long e = 0;
  long long top = a.LineTop;
  long long barY = a.Height;
  long long dy = 0;
  const bool numeratorLower = a.LineTop >= b.LineTop;
  if (powerVariable) {
    e = BoxSize(b.MetricTag.ExponentWidth());
    if (!numeratorLower) {
      top = b.LineTop;
      barY = b.LineTop + a.Height - a.LineTop;
      dy = b.LineTop - a.LineTop;
    }
  }

  long long barWidth = std::max<long long>(a.Width, b.Width) + cu - 1 + 2 * c * cu;
  long long shiftX = cu - 1 + c * cu;
  long long parenLeft = cu;
  long long parenRight = a.Width + 2 * cu;
  int copyNudge = 0;
  if (powerVariable) {
    parenLeft = cu + e - 1;
    parenRight = 2 * cu + e + a.Width - 1;
    shiftX = cu + e - 1 + c * cu;
    if (!partial) {
      barWidth = std::max<long long>(cu + e + a.Width + 2 * c * cu, b.Width + cu) - 1;
      copyNudge = (numeratorLower && compound) || (!numeratorLower && !compound) ? 1 : 0;
    } else if (numeratorLower) {
      barWidth = std::max<long long>(a.Width + e, b.Width) + cu - 1 + 2 * c * cu;
    } else if (!compound) {
      barWidth = std::max<long long>(cu + e + a.Width, b.Width + cu);
      shiftX = cu + e;
    } else {
      barWidth = std::max<long long>(3 * cu + e + a.Width, b.Width + cu) - 1;
      shiftX = 2 * cu + e - 1;
    }
  }

  TakeOperatorItem(engine, "/", 0, barY, BoxSizeAtLeastZero(barWidth), lu);
  NewItem(engine, 1, sign, 0, top, cu, lu);
  NewItem(engine, 2, sign, 0, barY + lu + b.LineTop, cu, lu);
  int k = 2;
  // The numerator's main line stands at Top.
  if (compound) ParenthesesBeside(engine, k, parenLeft, parenRight, a, top - a.LineTop);
  PlaceOperand(engine, operands[0], ItemPosition(shiftX), ItemPosition(dy));

  int copies = 0;  // exponent items of a power variable copied onto the upper sign
  if (powerVariable) {
    for (uint16_t k : operands[1].Items) {
      const LayoutItem source = Item(engine, k);
      if (source.StyleTag != ItemStyle::Exponent) continue;
      ++copies;
      LayoutItem& copy =
          NewItem(engine, static_cast<int>(2 + 2 * c + copies), source.Text, source.X + cu + e - b.Width + copyNudge,
                  numeratorLower ? source.Y + a.LineTop - b.LineTop : source.Y, source.Width, source.Height);
      copy.Reduced = source.Reduced;
    }
  }
  PlaceOperand(engine, operands[1], ItemPosition(cu), ItemPosition(barY + lu));
  FinishConstruct(engine, {barWidth + 2, barY + lu + b.Height + 2, barY, "diff", Metrics()}, OperatorItem::Drawn,
                  {operands[1].Node}, static_cast<int>(2 + 2 * c + copies));
}

}  // namespace

void TypesetLeibnizQuotient(Engine& engine) { TypesetQuotient(engine, QuotientSign::Straight); }

void TypesetPartialQuotient(Engine& engine) { TypesetQuotient(engine, QuotientSign::Partial); }

void TypesetPartialOrderQuotient(Engine& engine) {
  const auto operands = ThreeOperandSearch(engine);
  const FormulaNode& a = operands[0].Box;  // expression
  const FormulaNode& b = operands[1].Box;  // variable
  const FormulaNode& o = operands[2].Box;  // order, set small on the upper sign
  const long long cu = engine.Document.CharUnit;
  const long long lu = engine.Document.LineUnit;
  const bool compound = IsCompound(a);
  const long long c = compound ? 1 : 0;

  const bool orderFits = o.Height <= a.LineTop;
  const long long top = orderFits ? a.LineTop : o.Height;
  const long long barY = orderFits ? a.Height : o.Height + a.Height - a.LineTop;
  const long long dy = orderFits ? 0 : o.Height - a.LineTop;
  const long long barWidth = std::max<long long>(o.Width + a.Width, b.Width) + cu - 1 + 2 * c * cu;

  TakeOperatorItem(engine, "/", 0, barY, BoxSizeAtLeastZero(barWidth), lu);
  NewItem(engine, 1, kPartialSign, 0, top, cu, lu);
  NewItem(engine, 2, kPartialSign, 0, barY + lu + b.LineTop, cu, lu);
  int k = 2;
  if (compound) ParenthesesBeside(engine, k, o.Width + cu, o.Width + 2 * cu + a.Width, a, top - a.LineTop);
  PlaceOperand(engine, operands[0], ItemPosition(o.Width + cu - 1 + c * cu), ItemPosition(dy));
  PlaceOperand(engine, operands[1], ItemPosition(cu), ItemPosition(barY + lu));
  PlaceOperandMarked(engine, operands[2], cu + 1, orderFits ? a.LineTop - o.Height + 2 : 0, {true});
  FinishConstruct(engine, {barWidth + 2, barY + lu + b.Height + 2, barY, "diff", Metrics()}, OperatorItem::Drawn,
                  {operands[1].Node, operands[2].Node}, static_cast<int>(2 + 2 * c));
}

}  // namespace orbalin
