#include "engine/typeset/big_operators.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/big_operator_limits.h"
#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "engine/state/vocabulary.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

namespace {

// The decimal factors of the layout rules, as the nearest doubles, used in extended precision. "PerSize"
// factors scale the symbol's size, "Lines" factors the line unit.
constexpr long double kLimitLiftPerSize = 0.2;

// The operator item drawn as the sign or word Text.
void SetOperatorItem(Engine& engine, const std::string& text, long long x, long long y, long long height,
                     long long width) {
  TakeOperatorItem(engine, text, x, y, BoxSizeAtLeastZero(width), BoxSizeAtLeastZero(height));
}

// Items of a limit or a base, set small.
void PlaceReduced(Engine& engine, const Operand& operand, long long dx, long long dy) {
  PlaceOperandMarked(engine, operand, dx, dy, {true, ""});
}

// "Int(1;3)" draws as "Int", "Or()" as "Or".
std::string SymbolCode(Engine& engine) { return Copy(OperatorText(engine), 1, Pos("(", OperatorText(engine)) - 1); }

// A body that is itself a big operator lends its symbol size, so nested symbols match. Measurements of
// other kinds that a box carries (a derivative's subscript offset, a root's exponent widths) hold no
// size there, and the body's height decides as for a plain body: a symbol of size 0 would vanish.
int SymbolSize(Engine& engine, const FormulaNode& body) {
  if (body.MetricTag.empty() || body.OperatorTag == "log" || body.OperatorTag == "^") {
    return BigOperatorSize(engine, body.Height);
  }
  const int lent = ReadMetricField(body.MetricTag, 2);
  return lent > 0 ? lent : BigOperatorSize(engine, body.Height);
}

// How far right a limit reaches when it is set small DX further right: the painter draws each of its
// items at nine tenths of its width from the item's place.
long long DrawnRightEdge(Engine& engine, const Operand& limit, long long dx) {
  long long right = dx;
  for (uint16_t k : limit.Items) {
    right = std::max<long long>(right, dx + Item(engine, k).X + kReducedTenths * Item(engine, k).Width / 10);
  }
  return right;
}

// Where the body starts: at X, or further right where a limit would stand closer to it than a character
// unit, so that a limit and the body never read as one word.
long long ClearOfLimits(Engine& engine, long long x, std::initializer_list<long long> limitRightEdges) {
  for (long long right : limitRightEdges) x = std::max(x, right + engine.Document.CharUnit);
  return x;
}

bool IsLogicSign(const std::string& code) { return IsLogicSign(SignOf(code)); }

int SymbolWidth(const std::string& code, int size, bool withLimits) {
  if (SignOf(code) == BigSign::Integral) return Round(size / 2.0L);
  return withLimits ? size + 1 : size + 3;
}

// The result box, the limits consumed; its MetricTag lends the symbol size to an enclosing big operator.
void FinishBigOperator(Engine& engine, long long width, long long height, long long lineTop, const std::string& code,
                       int size, std::initializer_list<uint16_t> limits = {}) {
  FinishConstruct(engine, {width, height, lineTop, code + "0", MetricField(0) + MetricField(size)}, OperatorItem::Drawn,
                  limits);
}

}  // namespace

uint16_t BigOperatorSize(Engine& engine, uint16_t height) {
  if (height <= 2 * engine.Document.LineUnit) return engine.Document.LineUnit;
  if (height <= 4 * engine.Document.LineUnit)
    return static_cast<uint16_t>(Trunc(kMediumSignLines * engine.Document.LineUnit));
  return static_cast<uint16_t>(2 * engine.Document.LineUnit);
}

void TypesetBigOperator(Engine& engine) {
  const std::string code = SymbolCode(engine);
  const Operand body = OneOperandSearch(engine);
  const FormulaNode& a = body.Box;
  const long long lu = engine.Document.LineUnit;
  const int s = SymbolSize(engine, a);
  const int w = SymbolWidth(code, s, false);

  // The body's main line stands BodyLineDrop below the sign's top, and is the construct's: the sign
  // moves down beside a body whose main line is lower, the body down where it is higher. The logic
  // signs are drawn inside their item, to a body that stays a row above the box or three rows above
  // that line.
  const long long d = a.LineTop - BodyLineDrop(s, engine.Document.LineUnit);
  const long long symbolY = d >= 0 && s >= lu ? d : 0;
  const long long logicBodyDrop = s > lu ? -d - 3 : -1;
  PlaceOperand(engine, body, w + 2, d >= 0 ? 0 : ItemPosition(IsLogicSign(code) ? logicBodyDrop : -d));
  SetOperatorItem(engine, code, 0, symbolY, s, w);
  Item(engine, engine.Typesetting.TokenIndex).StyleTag = kSignWithoutLimitsStyle;

  const long long height =
      (d >= 0 ? std::max<long long>(symbolY + s, a.Height) : std::max<long long>(s, a.Height - d)) +
      Round(0.5L * lu) - 2;
  FinishBigOperator(engine, a.Width + w, height, d < 0 ? a.LineTop - d : a.LineTop, code, s);
}

void TypesetBigOperatorOneLimit(Engine& engine) {
  const std::string code = SymbolCode(engine);
  const auto operands = TwoOperandSearch(engine);
  const FormulaNode& a = operands[0].Box;
  const FormulaNode& b = operands[1].Box;
  const long long lu = engine.Document.LineUnit;
  const int s = SymbolSize(engine, a);
  const int w = SymbolWidth(code, s, true);

  // The limit's extra width puts the symbol a third of the way in, not half.
  const long long symbolX = w < b.Width ? Round((b.Width - w) / 3.0L) + 2 : 0;
  const long long d =
      s <= lu ? a.LineTop - Round(0.5L * s - 0.5L * lu) + 1 : a.LineTop - Round(0.5L * s) - 1;
  const long long g = std::max<long long>(w, b.Width - 1);
  const long long limitX = w > b.Width ? Round((w - b.Width - 1) / 2.0L) : 0;
  const long long bodyX = d >= 0 && s > lu ? g + 2 : g;
  const long long clearX = ClearOfLimits(engine, bodyX, {DrawnRightEdge(engine, operands[1], limitX)});
  const long long symbolY = d >= 0 ? d : 0;
  PlaceOperand(engine, operands[0], ItemPosition(clearX), d >= 0 ? 0 : ItemPosition(s > lu ? -d : -1));
  SetOperatorItem(engine, code, symbolX, symbolY, s, w);
  PlaceReduced(engine, operands[1], limitX, symbolY + s + lu - (s > lu ? 0 : 4));

  long long width = a.Width + g + (clearX - bodyX);
  long long height = std::max<long long>(s + lu + b.Height, a.Height);
  if (s > lu) {
    height += 2;
    width += 2;
  }
  FinishBigOperator(engine, width, height, d < 0 && s > lu ? a.LineTop - d : a.LineTop, code, s, {operands[1].Node});
}

void TypesetBigOperatorTwoLimits(Engine& engine) {
  const std::string code = SymbolCode(engine);
  const auto operands = ThreeOperandSearch(engine);
  const FormulaNode& a = operands[0].Box;
  const FormulaNode& b = operands[1].Box;  // lower limit
  const FormulaNode& c = operands[2].Box;  // upper limit
  const long long lu = engine.Document.LineUnit;
  const long long large = Trunc(kMediumSignLines * lu);
  const int s = SymbolSize(engine, a);
  const int w = SymbolWidth(code, s, true);

  const long long m = std::max(b.Width, c.Width);
  const long long symbolX = m > w ? Round((m - w) / 2.0L) : 0;
  const long double lift = std::max(kLimitLiftPerSize * s, 3.0L);
  const long long e = Round(lift);
  long long d = a.LineTop - Round(lift + 0.5L * s + c.Height) - 2;
  if (s <= lu) d += 2;
  if (IsLogicSign(code) && lu < s && s <= 2 * lu) {
    d -= 2;
  } else if (s <= 2 * lu) {
    d += Round(0.5L * lu) - 1;
  }
  const long long g = std::max<long long>(m, w);

  const long long symbolY = d > 0 ? e + c.Height + d : Round(0.5L * lu) + c.Height - (s <= 2 * lu ? 1 : 0);
  const long long bodyY = d > 0 ? 0 : (s > large ? -d + 3 : -d);
  SetOperatorItem(engine, code, symbolX, symbolY, s, w);

  const long long lowerWidth = std::max<long long>(w, c.Width);
  long long lowerX = lowerWidth > b.Width ? Round((lowerWidth - b.Width) / 2.0L) : 0;
  if (SignOf(code) == BigSign::Sum || SignOf(code) == BigSign::Product) lowerX += 4;
  const long long upperWidth = std::max<long long>(w, b.Width);
  const long long upperX = upperWidth > c.Width ? Round((upperWidth - c.Width) / 2.0L) : 0;
  const long long bodyX = ClearOfLimits(
      engine, g, {DrawnRightEdge(engine, operands[1], lowerX), DrawnRightEdge(engine, operands[2], upperX)});
  PlaceOperand(engine, operands[0], ItemPosition(bodyX), ItemPosition(bodyY));

  PlaceReduced(engine, operands[1], lowerX, symbolY + LowerLimitDrop(engine, s, d > 0));
  PlaceReduced(engine, operands[2], upperX, symbolY + UpperLimitDrop(engine, code, s, c.Height));

  long long height = d >= 0 ? std::max<long long>(b.Height + d + s + c.Height + 1, a.Height)
                            : std::max<long long>(b.Height + s + c.Height + 1, a.Height - d);
  height += lu - 2;
  if (s > large) height -= 5;
  // The body's main line, where it was moved to, is the construct's: what follows stands on it.
  FinishBigOperator(engine, a.Width + bodyX, height, a.LineTop + bodyY, code, s, {operands[1].Node, operands[2].Node});
}

void TypesetLogarithmWithBase(Engine& engine) {
  // The first argument is the base, set small after the word log; the second is the argument after it.
  const auto operands = TwoOperandSearch(engine);
  const Operand& base = operands[0];
  const Operand& argument = operands[1];
  const FormulaNode& a = argument.Box;
  const FormulaNode& b = base.Box;
  const long long lu = engine.Document.LineUnit;
  const long long cu = engine.Document.CharUnit;
  const long long wordWidth = BoxSize(MeasureText(engine, "log") + 2);
  // A power over this logarithm finds its base again through these three numbers: the base's item
  // count and width, and the word's item.
  const std::string baseMetrics = MetricField(BoxSize(static_cast<long long>(base.Items.size()))) +
                                  MetricField(b.Width) + MetricField(engine.Typesetting.TokenIndex);

  const bool parens = TagIsOneOf(a.OperatorTag, {"+", "-", "*", "^", "+.", "-.", "+-.", "-+."});
  if (parens) {
    int k = 0;
    ParenthesiseOperand(engine, k, b.Width + wordWidth, a);
  }
  SetOperatorItem(engine, "log", 0, a.LineTop, lu, wordWidth);

  const long long drop = Trunc(lu - lu / 3.0L);
  PlaceReduced(engine, base, wordWidth, a.LineTop + drop);
  PlaceOperand(engine, argument, ItemPosition(wordWidth + b.Width + (parens ? cu : 0)), 0);
  FinishConstruct(engine,
                  {a.Width + b.Width + wordWidth + (parens ? 2 * cu : 0),
                   std::max<long long>(a.Height, a.LineTop + b.Height + drop), a.LineTop, "log", baseMetrics},
                  OperatorItem::Drawn, {argument.Node}, parens ? 2 : 0);
}

void TypesetExtremum(Engine& engine) {
  const std::string& token = OperatorText(engine);
  std::string word = Copy(token, 1, 3);
  if (CharAt(word, 1) >= 'A' && CharAt(word, 1) <= 'Z') SetCharAt(word, 1, static_cast<char>(CharAt(word, 1) + 32));
  const auto operands = TwoOperandSearch(engine);
  const FormulaNode& a = operands[0].Box;  // expression
  const FormulaNode& b = operands[1].Box;  // condition under the word
  const long long lu = engine.Document.LineUnit;

  SetOperatorItem(engine, word, 0, a.LineTop, lu, MeasureText(engine, "min"));
  PlaceOperand(engine, operands[0], ItemPosition(std::max<long long>(3LL * engine.Document.CharUnit + 1, b.Width) + 1),
               0);
  PlaceOperand(engine, operands[1], 0, ItemPosition(a.LineTop + lu + 4));

  // The box reaches down to the condition, or further when the expression is deeper.
  const long long height = std::max<long long>(a.LineTop + lu + 4 + b.Height, a.Height);
  FinishConstruct(engine,
                  {a.Width + std::max<long long>(MeasureText(engine, "mmm"), b.Width) + 1, height, a.LineTop, word, ""},
                  OperatorItem::Drawn, {operands[1].Node});
}

namespace {

enum class LimitBar { None, Over, Under };

struct LimitForm {
  LimitBar Bar;
  int Gap;  // pixels between the word (or its bar) and the condition
  std::vector<std::string> ParenthesisedTags;
};

void TypesetLimitForm(Engine& engine, const LimitForm& form) {
  const auto operands = TwoOperandSearch(engine);
  const FormulaNode& a = operands[0].Box;  // condition under the word
  const FormulaNode& b = operands[1].Box;  // expression
  const long long lu = engine.Document.LineUnit;
  const long long cu = engine.Document.CharUnit;
  const bool parens = TagIsOneOf(b.OperatorTag, form.ParenthesisedTags);
  const long long reference = MeasureText(engine, "mmm");
  const long long wordWidth = std::max<long long>(reference, a.Width);
  // A bar over the word needs a line of room above the expression's main line.
  const long long lowered = form.Bar == LimitBar::Over && b.LineTop < lu ? lu : 0;
  const long long wordY = b.LineTop + lowered;

  int pending = 0;
  if (form.Bar != LimitBar::None) {
    NewItem(engine, ++pending, "-", 0, form.Bar == LimitBar::Over ? wordY - lu : wordY + lu, reference, lu);
  }
  if (parens) {
    ParenthesiseOperand(engine, pending, wordWidth, b, lowered);
  }
  SetOperatorItem(engine, "lim", 0, wordY, lu, MeasureText(engine, "lim"));
  PlaceOperand(engine, operands[0], 0, ItemPosition(wordY + lu + form.Gap));
  PlaceOperand(engine, operands[1], ItemPosition(std::max<long long>(3 * cu + 1, a.Width) + (parens ? cu : 0)),
               ItemPosition(lowered));

  // The box reaches down to the condition, or further when the expression is deeper.
  const long long height = std::max<long long>(wordY + lu + form.Gap + a.Height, lowered + b.Height);
  FinishConstruct(engine, {wordWidth + b.Width + 1 + (parens ? 2 * cu : 0), height, wordY, "lim", ""},
                  OperatorItem::Drawn, {operands[1].Node}, pending);
}

const std::vector<std::string> kQuotientsAndSums = {"+", "-", "*", "/", ":", "*.", "/."};

}  // namespace

void TypesetLimit(Engine& engine) { TypesetLimitForm(engine, {LimitBar::None, 4, {"+"}}); }

void TypesetUpperLimit(Engine& engine) { TypesetLimitForm(engine, {LimitBar::Over, 6, kQuotientsAndSums}); }

void TypesetLowerLimit(Engine& engine) { TypesetLimitForm(engine, {LimitBar::Under, 6, kQuotientsAndSums}); }

}  // namespace orbalin
