#include "engine/typeset/big_operators.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/big_operator_signs.h"
#include "engine/state/document_state.h"
#include "engine/state/notation.h"
#include "engine/state/paint_state.h"
#include "engine/state/vocabulary.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

namespace {

// The sign beside a body of two to four lines is this many line units large, as the nearest double,
// used in extended precision.
constexpr long double kMediumSignLines = 1.6;

// Blank rows between a limit's ink and its sign's.
constexpr long long kLimitGap = 2;

// The operator item drawn as the sign or word Text.
void SetOperatorItem(Engine& engine, const std::string& text, long long x, long long y, long long height,
                     long long width) {
  TakeOperatorItem(engine, text, x, y, BoxSizeAtLeastZero(width), BoxSizeAtLeastZero(height));
}

// Items of a limit or a base, set small.
void PlaceReduced(Engine& engine, const Operand& operand, long long dx, long long dy) {
  PlaceOperandMarked(engine, operand, dx, dy, {true});
}

// "Int(1;3)" draws as "Int", "Or()" as "Or".
std::string SymbolCode(Engine& engine) { return Copy(OperatorText(engine), 1, Pos("(", OperatorText(engine)) - 1); }

// A body that is a sum or difference keeps its parentheses: the sign would take only its first term.
Operand BodyOf(Engine& engine, const Operand& body) {
  return TagIsOneOf(body.Box.OperatorTag, {"+", "-", "+-", "-+"}) ? Parenthesised(engine, body) : body;
}

// A body that is itself a big operator lends its symbol size, so nested symbols match. Measurements of
// other kinds that a box carries (a derivative's subscript offset, a root's exponent widths) hold no
// size there, and the body's height decides as for a plain body: a symbol of size 0 would vanish.
int SymbolSize(Engine& engine, const FormulaNode& body) {
  if (body.MetricTag.empty() || IsWordDrawnAs(body.OperatorTag.str(), WordDrawing::LogarithmWithBase) ||
      body.OperatorTag == "^") {
    return BigOperatorSize(engine, body.Height);
  }
  const int lent = body.MetricTag.LentSymbolSize();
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

// The symbol font's letter an item is drawn as when the painter draws it as a Greek letter: a Cyrillic
// key of a Greek letter not kept Cyrillic, or a Latin letter under the Greek font mark; otherwise 0.
char GreekLetterOf(const LayoutItem& item) {
  if (item.Text.size() != 1) return 0;
  const char c = item.Text.str()[0];
  const bool cyrillicDrawnGreek = item.StyleTag != ItemStyle::Cyrillic;
  const bool latinDrawnGreek = item.FontTag == ItemFont::Greek;
  for (const notation::GreekKey& g : notation::kGreekLetters) {
    const bool small = g.FormulaSmall && ((g.Cyrillic != '\0' && c == g.Cyrillic && cyrillicDrawnGreek) ||
                                          (c == g.Latin && latinDrawnGreek));
    const bool capital = g.FormulaCapital &&
                         ((c == notation::CapitalCyrillic(g.Cyrillic) && cyrillicDrawnGreek) ||
                          (c == notation::CapitalLatin(g.Latin) && latinDrawnGreek));
    if (small) return g.Latin;
    if (capital) return notation::CapitalLatin(g.Latin);
  }
  return 0;
}

// The rows a limit inks below the top of its box, each item written small in the face the painter
// draws it in: a Greek letter in the symbol font, anything else as its text in the text font; an item
// that inks no character there (a placeholder, a drawn bar) by its box, as does a limit of no items.
Rows LimitInk(Engine& engine, const Operand& limit) {
  gfx::Font font;
  font.height = kReducedTenths * (kFontHeightTenthsPerLine * engine.Document.LineUnit / 10) / 10;
  if (limit.Items.empty()) return {0, limit.Box.Height};
  long long top = std::numeric_limits<long long>::max();
  long long bottom = std::numeric_limits<long long>::min();
  for (uint16_t k : limit.Items) {
    const LayoutItem& item = ReadItem(engine, k);
    const char greek = GreekLetterOf(item);
    font.name = greek != 0 ? "Symbol" : "Courier New";
    const gfx::Rect ink = engine.Fonts.TextInk(font, greek != 0 ? std::string(1, greek) : item.Text.str());
    const bool inked = ink.bottom > ink.top;
    top = std::min<long long>(top, item.Y + (inked ? ink.top : 0));
    bottom = std::max<long long>(bottom, item.Y + (inked ? ink.bottom : kReducedTenths * item.Height / 10));
  }
  return {ItemPosition(top), ItemPosition(bottom)};
}

// The result box, the limits consumed; its MetricTag lends the symbol size to an enclosing big operator.
void FinishBigOperator(Engine& engine, long long width, long long height, long long lineTop, const std::string& code,
                       int size, std::initializer_list<uint16_t> limits = {}) {
  FinishConstruct(engine, {width, height, lineTop, code + "0", Metrics::OfBigOperator(size)}, OperatorItem::Drawn,
                  limits);
}

// Rows from the top of the body's main line that a construct's parts take, grown part by part.
struct Extent {
  long long top;
  long long bottom;
  void Take(long long from, long long to) {
    top = std::min(top, from);
    bottom = std::max(bottom, to);
  }
};

// A sign with limits, stacked: the sign centred on the body's main line, as it stands without limits,
// the upper limit over its ink and the lower limit under it, each a gap clear of it whatever letters it
// holds. Rows from the top of the body's main line until Settle puts the box's top at 0.
class LimitStack {
 public:
  LimitStack(Engine& engine, const std::string& code, int size, const FormulaNode& body)
      : engine_(engine),
        signY_(-SignItemAboveLine(engine, code, size, engine.Document.LineUnit)),
        ink_(SignInkBelowItem(engine, code, size, engine.Document.LineUnit).Ink),
        bodyY_(-static_cast<long long>(body.LineTop)),
        extent_{signY_ + ink_.top, signY_ + ink_.bottom} {
    extent_.Take(bodyY_, bodyY_ + body.Height);
  }
  // Where the upper and the lower limit's box tops stand.
  long long Over(const Operand& limit) {
    const Rows ink = LimitInk(engine_, limit);
    return Take(limit, signY_ + ink_.top - kLimitGap - ink.bottom, ink);
  }
  long long Under(const Operand& limit) {
    const Rows ink = LimitInk(engine_, limit);
    return Take(limit, signY_ + ink_.bottom + kLimitGap - ink.top, ink);
  }
  // Moves rows so that the construct's box starts at row 0.
  long long Settle(long long row) const { return row - extent_.top; }
  long long SignY() const { return Settle(signY_); }
  long long BodyDy() const { return Settle(bodyY_); }
  long long LineTop() const { return Settle(0); }
  long long Height() const { return extent_.bottom - extent_.top; }

 private:
  long long Take(const Operand& limit, long long y, Rows ink) {
    extent_.Take(y, y + limit.Box.Height);
    extent_.Take(y + ink.top, y + ink.bottom);
    return y;
  }

  Engine& engine_;
  const long long signY_;
  const Rows ink_;
  const long long bodyY_;  // the body's box top
  Extent extent_;
};

}  // namespace

uint16_t BigOperatorSize(Engine& engine, uint16_t height) {
  if (height <= 2 * engine.Document.LineUnit) return engine.Document.LineUnit;
  if (height <= 4 * engine.Document.LineUnit)
    return static_cast<uint16_t>(Trunc(kMediumSignLines * engine.Document.LineUnit));
  return static_cast<uint16_t>(2 * engine.Document.LineUnit);
}

void TypesetBigOperator(Engine& engine) {
  const std::string code = SymbolCode(engine);
  const Operand body = BodyOf(engine, OneOperandSearch(engine));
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

  const long long height =
      (d >= 0 ? std::max<long long>(symbolY + s, a.Height) : std::max<long long>(s, a.Height - d)) +
      Round(0.5L * lu) - 2;
  FinishBigOperator(engine, a.Width + w, height, d < 0 ? a.LineTop - d : a.LineTop, code, s);
}

void TypesetBigOperatorOneLimit(Engine& engine) {
  const std::string code = SymbolCode(engine);
  const auto operands = TwoOperandSearch(engine);
  const Operand body = BodyOf(engine, operands[0]);
  const FormulaNode& a = body.Box;
  const FormulaNode& b = operands[1].Box;
  const long long lu = engine.Document.LineUnit;
  const int s = SymbolSize(engine, a);
  const int w = SymbolWidth(code, s, true);

  // The limit's extra width puts the symbol a third of the way in, not half.
  const long long symbolX = w < b.Width ? Round((b.Width - w) / 3.0L) + 2 : 0;
  const long long g = std::max<long long>(w, b.Width - 1);
  const long long limitX = w > b.Width ? Round((w - b.Width - 1) / 2.0L) : 0;
  const long long bodyX = s > lu ? g + 2 : g;
  const long long clearX = ClearOfLimits(engine, bodyX, {DrawnRightEdge(engine, operands[1], limitX)});

  LimitStack stack(engine, code, s, a);
  const long long limitY = stack.Under(operands[1]);
  PlaceOperand(engine, body, ItemPosition(clearX), ItemPosition(stack.BodyDy()));
  SetOperatorItem(engine, code, symbolX, stack.SignY(), s, w);
  PlaceReduced(engine, operands[1], limitX, stack.Settle(limitY));

  long long width = a.Width + g + (clearX - bodyX);
  if (s > lu) width += 2;
  FinishBigOperator(engine, width, stack.Height(), stack.LineTop(), code, s, {operands[1].Node});
}

void TypesetBigOperatorTwoLimits(Engine& engine) {
  const std::string code = SymbolCode(engine);
  const auto operands = ThreeOperandSearch(engine);
  const Operand body = BodyOf(engine, operands[0]);
  const FormulaNode& a = body.Box;
  const FormulaNode& b = operands[1].Box;  // lower limit
  const FormulaNode& c = operands[2].Box;  // upper limit
  const int s = SymbolSize(engine, a);
  const int w = SymbolWidth(code, s, true);

  const long long m = std::max(b.Width, c.Width);
  const long long symbolX = m > w ? Round((m - w) / 2.0L) : 0;
  const long long g = std::max<long long>(m, w);
  const long long lowerWidth = std::max<long long>(w, c.Width);
  long long lowerX = lowerWidth > b.Width ? Round((lowerWidth - b.Width) / 2.0L) : 0;
  if (SignOf(code) == BigSign::Sum || SignOf(code) == BigSign::Product) lowerX += 4;
  const long long upperWidth = std::max<long long>(w, b.Width);
  const long long upperX = upperWidth > c.Width ? Round((upperWidth - c.Width) / 2.0L) : 0;
  const long long bodyX = ClearOfLimits(
      engine, g, {DrawnRightEdge(engine, operands[1], lowerX), DrawnRightEdge(engine, operands[2], upperX)});

  LimitStack stack(engine, code, s, a);
  const long long lowerY = stack.Under(operands[1]);
  const long long upperY = stack.Over(operands[2]);
  SetOperatorItem(engine, code, symbolX, stack.SignY(), s, w);
  PlaceOperand(engine, body, ItemPosition(bodyX), ItemPosition(stack.BodyDy()));
  PlaceReduced(engine, operands[1], lowerX, stack.Settle(lowerY));
  PlaceReduced(engine, operands[2], upperX, stack.Settle(upperY));
  // The body's main line, where it was moved to, is the construct's: what follows stands on it.
  FinishBigOperator(engine, a.Width + bodyX, stack.Height(), stack.LineTop(), code, s,
                    {operands[1].Node, operands[2].Node});
}

uint16_t LogarithmWordWidth(Engine& engine) {
  return BoxSize(MeasureText(engine, WordDrawnAs(WordDrawing::LogarithmWithBase).Name) + 2);
}

void TypesetLogarithmWithBase(Engine& engine) {
  // The first argument is the base, set small after the word log; the second is the argument after it.
  const std::string word = WordDrawnAs(WordDrawing::LogarithmWithBase).Name;
  const auto operands = TwoOperandSearch(engine);
  const Operand& base = operands[0];
  const Operand& argument = operands[1];
  const FormulaNode& a = argument.Box;
  const FormulaNode& b = base.Box;
  const long long lu = engine.Document.LineUnit;
  const long long cu = engine.Document.CharUnit;
  const long long wordWidth = LogarithmWordWidth(engine);
  // A power over this logarithm finds its base again through these three numbers: the base's item
  // count and width, and the word's item.
  const Metrics baseMetrics = Metrics::OfLogarithmBase(BoxSize(static_cast<long long>(base.Items.size())), b.Width,
                                                       engine.Typesetting.TokenIndex);

  const bool parens = TagIsOneOf(a.OperatorTag, {"+", "-", "*", "^", "+.", "-.", "+-.", "-+."});
  if (parens) {
    int k = 0;
    ParenthesiseOperand(engine, k, b.Width + wordWidth, a);
  }
  SetOperatorItem(engine, word, 0, a.LineTop, lu, wordWidth);

  const long long drop = Trunc(lu - lu / 3.0L);
  PlaceReduced(engine, base, wordWidth, a.LineTop + drop);
  PlaceOperand(engine, argument, ItemPosition(wordWidth + b.Width + (parens ? cu : 0)), 0);
  FinishConstruct(engine,
                  {a.Width + b.Width + wordWidth + (parens ? 2 * cu : 0),
                   std::max<long long>(a.Height, a.LineTop + b.Height + drop), a.LineTop, word, baseMetrics},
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
                  {a.Width + std::max<long long>(MeasureText(engine, "mmm"), b.Width) + 1, height, a.LineTop, word,
                   Metrics()},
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
  const std::string word = WordDrawnAs(WordDrawing::Limit).Name;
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
  SetOperatorItem(engine, word, 0, wordY, lu, MeasureText(engine, word));
  PlaceOperand(engine, operands[0], 0, ItemPosition(wordY + lu + form.Gap));
  PlaceOperand(engine, operands[1], ItemPosition(std::max<long long>(3 * cu + 1, a.Width) + (parens ? cu : 0)),
               ItemPosition(lowered));

  // The box reaches down to the condition, or further when the expression is deeper.
  const long long height = std::max<long long>(wordY + lu + form.Gap + a.Height, lowered + b.Height);
  FinishConstruct(engine, {wordWidth + b.Width + 1 + (parens ? 2 * cu : 0), height, wordY, word, Metrics()},
                  OperatorItem::Drawn, {operands[1].Node}, pending);
}

const std::vector<std::string> kQuotientsAndSums = {"+", "-", "*", "/", ":", "*.", "/."};

}  // namespace

void TypesetLimit(Engine& engine) { TypesetLimitForm(engine, {LimitBar::None, 4, {"+"}}); }

void TypesetUpperLimit(Engine& engine) { TypesetLimitForm(engine, {LimitBar::Over, 6, kQuotientsAndSums}); }

void TypesetLowerLimit(Engine& engine) { TypesetLimitForm(engine, {LimitBar::Under, 6, kQuotientsAndSums}); }

}  // namespace orbalin
