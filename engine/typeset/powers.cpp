#include "engine/typeset/powers.h"

#include <algorithm>
#include <string>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "engine/state/vocabulary.h"
#include "engine/typeset/big_operators.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

namespace {

// The formula font's height in lines and the scale of reduced items, as the painter uses them (the
// quotients are the nearest doubles to 1.8 and 0.9), here in extended precision.
constexpr long double kFontHeightLines = kFontHeightTenthsPerLine / 10.0;
constexpr long double kReducedScale = kReducedTenths / 10.0;

// The exponent's items: set small and marked as an exponent, owned by the result, moved by (dx, dy).
void PlaceExponent(Engine& engine, const Operand& exponent, long long dx, long long dy) {
  PlaceOperandMarked(engine, exponent, dx, dy, {true, ItemStyle::Exponent});
}

// A word of an exponent: a function's name or the word log, written in text several characters long.
bool IsWord(const LayoutItem& item) {
  if (item.StyleTag == ItemStyle::FunctionName) return true;
  const FunctionWord* word = FindFunctionWord(item.Text.str());
  return word != nullptr && word->Drawing == WordDrawing::LogarithmWithBase;
}

// The exponent is drawn at reduced size, each item a tenth narrower from where it stands. A word loses
// a tenth of its width, so what follows it in the exponent closes up by as much and stands as close to
// it as at full size. Returns the exponent's width after closing up.
long long CloseUpWords(Engine& engine, const Operand& exponent) {
  long long width = exponent.Box.Width;
  for (uint16_t w : exponent.Items) {
    const LayoutItem word = ReadItem(engine, w);
    if (word.Reduced != 0 || !IsWord(word)) continue;
    const long long shrink = word.Width - word.Width * kReducedTenths / 10;
    const long long end = static_cast<long long>(word.X) + word.Width;
    for (uint16_t k : exponent.Items) {
      if (ReadItem(engine, k).X >= end) MoveItem(engine, k, -shrink, 0);
    }
    width -= shrink;
  }
  return std::max(width, 0LL);
}

enum class PowerBase { Bracketed, Function, Logarithm, Plain };

// The box of a big operator, of any form (tagged with its word and what follows it).
bool IsBigOperatorTag(const std::string& tag) {
  static const std::vector<std::string> kBigOperators = WordTokens({WordDrawing::BigOperator});
  for (const std::string& word : kBigOperators)
    if (StartsWith(tag, word)) return true;
  return false;
}

PowerBase ClassifyBase(const std::string& tag) {
  // A built-up fraction is bracketed too: an exponent beside its numerator would raise the numerator only.
  // So is a root, and a big operator or a norm (tagged with its word and what follows it).
  static const std::vector<std::string> kRoots = WordTokens({WordDrawing::Radical});
  static const std::vector<std::string> kWordsBefore = WordTokens({WordDrawing::BigOperator, WordDrawing::Norm});
  if (TagIsOneOf(tag, {"+", "-", "*", "*.", "^", ":", "/", "/.", "+.", "-.", "+-.", "-+."}) || TagIsOneOf(tag, kRoots)) {
    return PowerBase::Bracketed;
  }
  for (const std::string& word : kWordsBefore)
    if (StartsWith(tag, word)) return PowerBase::Bracketed;
  // A derivative with a subscript or order marks takes its exponent after it, like a plain base: its
  // tag is the derivative token, not a function's name.
  static const std::vector<std::string> kDerivatives = {WordToken(WordRole::FirstDerivative, "(1;2)"),
                                                       WordToken(WordRole::PrimeDerivative, "(1;2)")};
  if (TagIsOneOf(tag, kDerivatives)) return PowerBase::Plain;
  if (Pos("()", tag) >= 2 || Pos("(", tag) >= 2) return PowerBase::Function;
  static const std::vector<std::string> kLogarithms = WordTokens({WordDrawing::LogarithmWithBase});
  for (const std::string& word : kLogarithms)
    if (StartsWith(tag, word)) return PowerBase::Logarithm;
  return PowerBase::Plain;
}

struct PowerParts {
  const Operand& Base;
  const Operand& Exponent;
  const FormulaNode& A;
  const FormulaNode& B;
};

// Each of the ways below places the base and the exponent and gives the result box but for its
// MetricTag.

// The base in parentheses as high as itself, the exponent after the closing one.
ResultBox RaiseOverBracketedBase(Engine& engine, const PowerParts& p, long long rise) {
  const FormulaNode& a = p.A;
  const FormulaNode& b = p.B;
  const long long cu = engine.Document.CharUnit;
  int k = 0;
  ParenthesiseOperand(engine, k, 0, a, b.Height - rise);
  for (uint16_t k : p.Base.Items) {
    MoveItem(engine, k, cu, b.Height - rise);
    KeepTogetherWhenNarrow(engine, k, a);
  }
  PlaceExponent(engine, p.Exponent, 1 + cu + a.Width + cu, 0);
  return {a.Width + 2 * cu + 1 + b.Width, a.Height + b.Height - rise, a.LineTop + b.Height - rise, "^", {}};
}

// The exponent right after a function's name, NameWidth wide, its argument moved on to make room. The
// name that stays is the outer call's own name item: an inner call of the same function in the argument
// moves on.
ResultBox RaiseOverFunction(Engine& engine, const PowerParts& p, const std::string& namePart, uint16_t nameWidth) {
  const FormulaNode& a = p.A;
  const FormulaNode& b = p.B;
  const std::string& tag = a.OperatorTag;
  const uint16_t nameItem = ApplicationNameItem(engine, p.Base, namePart);
  const long long t = ThirdOfLine(engine);
  if (a.LineTop > b.Height + engine.Document.LineUnit - t) {
    // The function's name keeps its place; the exponent goes right after it.
    for (uint16_t k : p.Base.Items) {
      if (Item(engine, k).Text == tag || k == nameItem) continue;
      MoveItem(engine, k, b.Width, 0);
      KeepTogetherWhenNarrow(engine, k, a);
    }
    PlaceExponent(engine, p.Exponent, nameWidth, t + a.LineTop - engine.Document.LineUnit);
    return {a.Width + b.Width, a.Height, a.LineTop, "^", {}};
  }
  const long long drop = b.Height - a.LineTop - t;
  for (uint16_t k : p.Base.Items) {
    LayoutItem& item = Item(engine, k);
    if (item.Text == tag) item.Y = ItemPosition(b.Height - t);
    MoveItem(engine, k, k == nameItem ? 0 : b.Width, drop);
    KeepTogetherWhenNarrow(engine, k, a);
  }
  PlaceExponent(engine, p.Exponent, nameWidth + 1, 0);
  return {a.Width + b.Width, (a.Height - a.LineTop) + (b.Height - t), b.Height - t, "^", {}};
}

// The exponent after the word log, over the logarithm's own base; what stands right of that base (the
// argument and its parentheses) moves on by the amount the exponent is wider than the base.
ResultBox RaiseOverLogarithm(Engine& engine, const PowerParts& p) {
  const FormulaNode& a = p.A;
  const FormulaNode& b = p.B;
  const int baseWidth = a.MetricTag.LogarithmBaseWidth();
  const int wordItem = a.MetricTag.LogarithmWordItem();
  const uint16_t wordWidth = LogarithmWordWidth(engine);
  const long long argumentLeft = wordWidth + baseWidth;
  const long long t = ThirdOfLine(engine);
  const long long u = Trunc(engine.Document.LineUnit * kFontHeightLines * kReducedScale / 3);
  const long long e = std::max<long long>(b.Width - baseWidth, 0);
  const bool raised = a.LineTop > b.Height - u;

  if (!raised) MoveItems(engine, p.Base.Items, 0, b.Height - a.LineTop - u + 1);
  for (uint16_t k : p.Base.Items) {
    if (k == wordItem) continue;
    if (Item(engine, k).X >= argumentLeft) MoveItem(engine, k, e, 0);
    KeepTogetherWhenNarrow(engine, k, a);
  }
  PlaceExponent(engine, p.Exponent, wordWidth, raised ? t + a.LineTop - b.Height : 0);
  if (raised) return {a.Width + e, a.Height, a.LineTop, "^", {}};
  return {a.Width + e, (b.Height - t) + (a.Height - a.LineTop), b.Height - t, "^", {}};
}

ResultBox RaiseOverPlainBase(Engine& engine, const PowerParts& p, long long rise) {
  const FormulaNode& a = p.A;
  const FormulaNode& b = p.B;
  MoveItems(engine, p.Base.Items, 0, b.Height - rise);
  PlaceExponent(engine, p.Exponent, a.Width, 0);
  return {a.Width + b.Width, a.Height + b.Height - rise, a.LineTop + b.Height - rise, "^", {}};
}

}  // namespace

void TypesetPower(Engine& engine) {
  auto operands = TwoOperandSearch(engine);
  operands[1].Box.Width = BoxSize(CloseUpWords(engine, operands[1]));
  // A big operator as the exponent stands in parentheses, as it does as the base: its lower limit
  // would stand where an exponent of the base stands, and read as one.
  const Operand exponent =
      IsBigOperatorTag(operands[1].Box.OperatorTag) ? Parenthesised(engine, operands[1]) : operands[1];
  const PowerParts parts{operands[0], exponent, operands[0].Box, exponent.Box};
  const FormulaNode& a = parts.A;
  const FormulaNode& b = parts.B;
  const long long rise = a.Height > 2 * engine.Document.LineUnit ? engine.Document.LineUnit : ThirdOfLine(engine);

  const PowerBase kind = ClassifyBase(a.OperatorTag);
  ResultBox box;
  switch (kind) {
    case PowerBase::Bracketed:
      box = RaiseOverBracketedBase(engine, parts, rise);
      break;
    case PowerBase::Function: {
      const int bracket = Pos("()", a.OperatorTag);
      const std::string namePart = bracket > 0 ? Copy(a.OperatorTag, 1, bracket - 1) : a.OperatorTag.str();
      box = RaiseOverFunction(engine, parts, namePart, BoxSize(MeasureText(engine, namePart) + 1));
      break;
    }
    case PowerBase::Logarithm:
      box = RaiseOverLogarithm(engine, parts);
      break;
    case PowerBase::Plain:
      box = RaiseOverPlainBase(engine, parts, rise);
      break;
  }
  // The exponent's width goes in front of the widths the base carried, so a power of a power keeps both.
  box.MetricTag = a.MetricTag.UnderExponent(b.Width);
  FinishConstruct(engine, box, OperatorItem::Undrawn, {operands[1].Node}, kind == PowerBase::Bracketed ? 2 : 0);
}

}  // namespace orbalin
