#include "engine/paint/item_codes.h"

#include <string>
#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/first_char_index.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/paint/glyphs.h"
#include "engine/state/big_operator_signs.h"
#include "engine/state/document_state.h"
#include "engine/state/notation.h"
#include "engine/state/paint_state.h"
#include "engine/state/vocabulary.h"
#include "platform/graphics/fonts.h"

namespace orbalin {

namespace {

// Item origins stay well inside 32 bits, so that the glyphs' offsets and sizes cannot overflow.
constexpr int64_t kMaxOrigin = int64_t{1} << 29;

// Where and how large one item is drawn: H, W as stored (already scaled for a reduced item), the
// units in force for it, and the height the typesetter set.
struct ItemFrame {
  int32_t x;
  int32_t y;
  int32_t h;
  int32_t w;
  int32_t lineUnit;
  int32_t charUnit;
  int32_t setHeight;
  bool reduced;
};

ItemFrame FrameOf(const LayoutItem& item, int32_t x, int32_t y, ItemUnits units) {
  const int64_t left = int64_t{x} + item.X;
  const int64_t top = int64_t{y} + item.Y;
  Require(left > -kMaxOrigin && left < kMaxOrigin && top > -kMaxOrigin && top < kMaxOrigin,
          reason::kFormulaDrawnOutOfRange);
  return {static_cast<int32_t>(left), static_cast<int32_t>(top), item.Height, item.Width, units.Line, units.Char,
          units.SetHeight, item.Reduced};
}

gfx::Canvas& Canvas(Engine& engine) { return engine.Painting.Canvas(); }

void Courier(Engine& engine, const ItemFrame& f, const char* text, int dx = 0, int dy = 0) {
  Canvas(engine).TextOut(f.x + dx, f.y + dy, text);
}

// A "Symbol" character inside its item's box: condensed where it is wider than the box.
void Symbol(Engine& engine, const ItemFrame& f, unsigned char code, int dx = 0, int dy = 0) {
  WriteSymbolChar(engine, f.x + dx, f.y + dy, code, f.w - std::max(dx, 0));
}

// The integral, summation and product signs, in the rows the typesetter set the body and any limits
// by (see SignInkBelowItem): a reduced sign at nine tenths of their height, centred in them; condensed
// where wider than the item and the first of the two or more blank columns the typesetter leaves before
// the body. The text font returns, at the item's line unit in points.
void FaceSign(Engine& engine, const ItemFrame& f, const std::string& code) {
  const std::string glyph(1, static_cast<char>(SignFaceCode(code)));
  const SignInk sign = SignInkBelowItem(engine, code, f.setHeight, engine.Document.LineUnit);
  gfx::Canvas& canvas = Canvas(engine);
  canvas.font.name = sign.Font.name;
  canvas.font.height = sign.Font.height;
  if (f.reduced) FitToHeight(engine.Fonts, canvas.font, glyph, kReducedTenths * sign.Ink.Height() / 10);
  CondenseToRoom(engine.Fonts, canvas.font, glyph, f.w + 1);
  FitToHeight(engine.Fonts, canvas.font, glyph, sign.Ink.Height());
  const gfx::Rect ink = engine.Fonts.TextInk(canvas.font, glyph);
  const int32_t inkTop = sign.Ink.top + (sign.Ink.Height() - (ink.bottom - ink.top)) / 2;
  canvas.TextOut(f.x, f.y + inkTop - ink.top, glyph);
  canvas.font.width = 0;
  canvas.font.SetSize(f.lineUnit);
  canvas.font.name = "Courier New";
}

using LineSignDrawing = void (*)(Engine&, int32_t, int32_t, int32_t, int32_t);

// The logic and set signs drawn with lines, where their drawing puts them at full size; a reduced sign,
// shorter, centred in those rows.
void LineSign(Engine& engine, const ItemFrame& f, const std::string& code, LineSignDrawing draw) {
  const Rows full = SignInkBelowItem(engine, code, f.setHeight, engine.Document.LineUnit).Ink;
  const Rows drawn = LineSignInk(code, f.h);
  const int32_t line = f.y + full.top + (full.Height() - drawn.Height()) / 2 - drawn.top;
  draw(engine, f.x, line - LineSignDrop(f.h), f.h, f.w);
}

template <BigSign kSign>
void DrawFaceSign(Engine& engine, const ItemFrame& f) { FaceSign(engine, f, SignName(kSign)); }
template <BigSign kSign, LineSignDrawing kDraw>
void DrawLineSign(Engine& engine, const ItemFrame& f) { LineSign(engine, f, SignName(kSign), kDraw); }

// The minus sign, of two operands or of one, and the other bars drawn by the "-" code, at the height of
// the plus sign's bar in the item's font, across the item.
void MinusSign(Engine& engine, const ItemFrame& f) {
  const gfx::Rect plus = engine.Fonts.TextInk(Canvas(engine).font, "+");
  const int32_t bar = plus.top + (plus.bottom - plus.top - 1) / 2;
  DrawHorizontalRule(engine, f.x, f.y + bar, f.w - 1);
}

// The plus-minus: the plus sign, and a bar as wide as its ink a blank row under it, both as dark as the
// text.
void PlusMinusSign(Engine& engine, const ItemFrame& f) {
  Courier(engine, f, "+");
  const gfx::Rect plus = engine.Fonts.TextInk(Canvas(engine).font, "+");
  DrawHorizontalRule(engine, f.x + plus.left, f.y + plus.bottom + 1, plus.right - plus.left);
}

// A number with a minus sign in front, such as the algebra writes: its first character is the sign.
bool IsNegativeNumber(const std::string& text) {
  if (text.size() < 2 || text[0] != '-') return false;
  bool digit = false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digit = true;
    } else if (text[i] != '.') {
      return false;
    }
  }
  return digit;
}

// A negative number: its sign is drawn as the minus of one operand is, the bar a pixel into its first
// character's cell, and its digits follow from the next cell on.
void NegativeNumber(Engine& engine, const ItemFrame& f, const std::string& text) {
  ItemFrame sign = f;
  sign.x += 1;
  sign.w = f.charUnit;
  MinusSign(engine, sign);
  Canvas(engine).TextOut(f.x + f.charUnit, f.y, text.substr(1));
}

// A delimiter over the ink of the lines its item encloses. The items of a reduced construct stand where
// they stood at full size, each drawn smaller, so its last line lies where the height and line unit from
// before the scaling put it: the largest height and the smallest unit that scale to the item's own.
void DelimiterOverInk(Engine& engine, const ItemFrame& f, Delimiter kind) {
  int32_t height = f.h;
  int32_t lineUnit = f.lineUnit;
  if (f.reduced) {
    height = (10 * (f.h + 1) - 1) / kReducedTenths;
    lineUnit = (10 * f.lineUnit + kReducedTenths - 1) / kReducedTenths;
  }
  DrawDelimiterOverInk(engine, kind, f.x, f.y, height, f.w, lineUnit);
}

// The green placeholder sign of a full-size item, after which text and lines return to ForeColor.
void PlaceholderSign(Engine& engine, const ItemFrame& f, int dx) {
  gfx::Canvas& canvas = Canvas(engine);
  canvas.font.color = kPlaceholderGreen;
  Symbol(engine, f, notation::kPlaceholderSymbolCode, dx);
  canvas.font.color = engine.Painting.ForeColor;
  canvas.pen.color = engine.Painting.ForeColor;
}

using DrawFn = void (*)(Engine&, const ItemFrame&);

enum class Match {
  Whole,   // the whole Text equals one of the row's texts
  Prefix,  // Text begins with one of them
};

enum class Condition {
  None,
  Gothic,             // FontTag Gothic
  GreekFont,          // FontTag Greek
  NotCyrillicStyle,   // StyleTag other than Cyrillic
  Tall,               // H > L
  NotTall,            // H <= L
  Reduced,
  NotReduced,
  LongerThanOne,      // Text has more than one character
  NegativeNumber,     // Text is "-" and a number
};

enum class Action {
  WriteCourier,      // Text of the row at each offset
  WriteOwnText,      // the item's own Text
  WriteSymbol,       // one "Symbol" character
  Call,              // a drawing routine
  NablaPrefix,       // the nabla, then the rest of the text one unit further right
  DifferentialPrefix,  // "d", then the rest of the text at the item moved one unit right
  NegativeNumber,    // the minus sign, then the digits
};

struct Offset {
  int dx;
  int dy;
};

struct ItemCode {
  Match match;
  std::vector<std::string> texts;
  Condition condition;
  Action action;
  std::string courier;
  unsigned char symbol;
  std::vector<Offset> at;
  DrawFn call;
};

ItemCode Sym(std::vector<std::string> texts, unsigned char code, Offset at = {0, 0},
             Condition condition = Condition::None) {
  return {Match::Whole, std::move(texts), condition, Action::WriteSymbol, "", code, {at}, nullptr};
}

ItemCode Cour(std::vector<std::string> texts, std::string text, std::vector<Offset> at = {{0, 0}}) {
  return {Match::Whole, std::move(texts), Condition::None, Action::WriteCourier, std::move(text), 0,
          std::move(at), nullptr};
}

ItemCode Call(std::vector<std::string> texts, DrawFn call, Condition condition = Condition::None) {
  return {Match::Whole, std::move(texts), condition, Action::Call, "", 0, {}, call};
}

void AddGreekRows(std::vector<ItemCode>& rows, char cyrillic, char latin) {
  const unsigned char code = static_cast<unsigned char>(latin);
  if (cyrillic != '\0') rows.push_back(Sym({notation::Text(cyrillic)}, code, {0, 0}, Condition::NotCyrillicStyle));
  rows.push_back(Sym({notation::Text(latin)}, code, {0, 0}, Condition::GreekFont));
}

std::vector<ItemCode> BuildItemCodes() {
  const Condition kGothic = Condition::Gothic;
  const FunctionWord& floor = WordWithRole(WordRole::Floor);
  const FunctionWord& ceiling = WordWithRole(WordRole::Ceiling);
  std::vector<ItemCode> rows = {
      // Gothic and script capitals.
      Call({"A"}, [](Engine& engine, const ItemFrame& f) { DrawGothicA(engine, f.x, f.y, f.h, f.w); }, kGothic),
      Call({"B"}, [](Engine& engine, const ItemFrame& f) { DrawGothicB(engine, f.x, f.y, f.h, f.w); }, kGothic),
      Call({"C"}, [](Engine& engine, const ItemFrame& f) { DrawGothicC(engine, f.x, f.y, f.h, f.w); }, kGothic),
      Call({"D"}, [](Engine& engine, const ItemFrame& f) { DrawGothicD(engine, f.x, f.y, f.h, f.w); }, kGothic),
      Call({"H"}, [](Engine& engine, const ItemFrame& f) { DrawGothicH(engine, f.x, f.y, f.h, f.w); }, kGothic),
      Call({"M"}, [](Engine& engine, const ItemFrame& f) { DrawGothicM(engine, f.x, f.y, f.h, f.w); }, kGothic),
      Call({"P"}, [](Engine& engine, const ItemFrame& f) { DrawGothicP(engine, f.x, f.y, f.h, f.w); }, kGothic),
      Sym({"N"}, 0xC0, {0, 0}, kGothic),
      Sym({"I"}, 0xC1, {0, 0}, kGothic),
      Sym({"R"}, 0xC2, {0, 0}, kGothic),
      Sym({"G", "\xC3"}, 0xC3, {-2, -1}, kGothic),

      // Signs, fraction bars and brackets.
      Sym({"|>"}, 0xAF),
      Call({"+-", "+-."}, PlusMinusSign),
      Call({"-+", "-+."}, [](Engine& engine, const ItemFrame& f) { DrawMinusPlus(engine, f.x, f.y, f.h, f.w); }),
      Call({"-", "-."}, MinusSign),
      Call({"--"}, [](Engine& engine, const ItemFrame& f) { DrawHorizontalRule(engine, f.x, f.y, f.w); }),
      Call({"|."}, [](Engine& engine, const ItemFrame& f) { DrawVerticalRule(engine, f.x, f.y, f.h); }),
      Call({"/"},
           [](Engine& engine, const ItemFrame& f) {
             DrawMinusBar(engine, f.x + kFractionBarIndent, f.y, f.h, f.w + kFractionBarIndent);
           }),
      Call({"*."}, [](Engine& engine, const ItemFrame& f) { Courier(engine, f, ".", 1, -(f.lineUnit / 3)); }),
      Cour({"/."}, "/"),
      Call({"("}, [](Engine& engine, const ItemFrame& f) { DelimiterOverInk(engine, f, Delimiter::LeftParen); }, Condition::Tall),
      Call({"["}, [](Engine& engine, const ItemFrame& f) { DelimiterOverInk(engine, f, Delimiter::LeftBracket); },
           Condition::Tall),
      Call({"]"}, [](Engine& engine, const ItemFrame& f) { DelimiterOverInk(engine, f, Delimiter::RightBracket); },
           Condition::Tall),
      Call({"{"}, [](Engine& engine, const ItemFrame& f) { DelimiterOverInk(engine, f, Delimiter::LeftBrace); }, Condition::Tall),
      Call({"}"}, [](Engine& engine, const ItemFrame& f) { DelimiterOverInk(engine, f, Delimiter::RightBrace); },
           Condition::Tall),
      {Match::Whole, {"[", "]", "{", "}"}, Condition::NotTall, Action::WriteOwnText, "", 0, {}, nullptr},
      Call({")"}, [](Engine& engine, const ItemFrame& f) { DelimiterOverInk(engine, f, Delimiter::RightParen); },
           Condition::Tall),
      Call(WordTokens({WordDrawing::Radical}),
           [](Engine& engine, const ItemFrame& f) { DrawRadical(engine, f.x, f.y, f.h, f.w, f.lineUnit); }),
      Call({"|m"}, [](Engine& engine, const ItemFrame& f) { DelimiterOverInk(engine, f, Delimiter::MiddleBar); }),

      // Logic, set and relation signs.
      Cour({"|", "or"}, "V", {{-1, 0}}),
      // The word xor stands in the middle of its four units, clear of both operands.
      Cour({"xor"}, "xor", {{5, 0}}),
      Call({"~S", "not"}, [](Engine& engine, const ItemFrame& f) { DrawMinusBar(engine, f.x, f.y, f.h, f.w); }),
      Sym({"&", "and"}, 0xD9, {1, 0}),
      Sym({"|e", "ore"}, '['),
      Sym({"&e", "ande"}, '{'),
      Sym({"|S", "ors"}, 0xC8),
      // Floor and ceiling corners as tall as their item are drawn like those of "[]d" and "[]u".
      Call({floor.Left}, [](Engine& engine, const ItemFrame& f) { DelimiterOverInk(engine, f, Delimiter::LeftFloor); }, Condition::Tall),
      Call({floor.Right}, [](Engine& engine, const ItemFrame& f) { DelimiterOverInk(engine, f, Delimiter::RightFloor); }, Condition::Tall),
      Call({ceiling.Left}, [](Engine& engine, const ItemFrame& f) { DelimiterOverInk(engine, f, Delimiter::LeftCeiling); }, Condition::Tall),
      Call({ceiling.Right}, [](Engine& engine, const ItemFrame& f) { DelimiterOverInk(engine, f, Delimiter::RightCeiling); }, Condition::Tall),
      Sym({floor.Left}, 0xEB, {5, 2}),
      Sym({floor.Right}, 0xFB, {0, 2}),
      Sym({ceiling.Left}, 0xE9, {5, 0}),
      Sym({ceiling.Right}, 0xF9),
      Call({"|-"}, [](Engine& engine, const ItemFrame& f) { DrawDoubleArrowRight(engine, f.x, f.y, f.h, f.w); }),
      Call({"-|"}, [](Engine& engine, const ItemFrame& f) { DrawDoubleArrowLeft(engine, f.x, f.y, f.h, f.w); }),
      Call({"-|-"},
           [](Engine& engine, const ItemFrame& f) {
             DrawDoubleArrowLeft(engine, f.x, f.y, f.h, f.w);
             DrawDoubleArrowRight(engine, f.x + 2, f.y, f.h, f.w);
           }),
      Cour({"-S"}, "\\"),
      Sym({"+Mod"}, 0xC5),
      Sym({"*Mod"}, 0xC4),
      Call({"*Dec"}, [](Engine& engine, const ItemFrame& f) { DrawCross(engine, f.x, f.y, f.h, f.w); }),
      Call({"-Sym"}, [](Engine& engine, const ItemFrame& f) { DrawDivisionSign(engine, f.x, f.y, f.h, f.w); }),
      Sym({"|c", "cond", "|Sh"}, 0xBD),
      Call({"||"}, [](Engine& engine, const ItemFrame& f) { DelimiterOverInk(engine, f, Delimiter::DoubleBar); }),
      Sym({"&S", "ands"}, 0xC7),
      Call({"[d"}, [](Engine& engine, const ItemFrame& f) { DelimiterOverInk(engine, f, Delimiter::LeftFloor); }),
      Call({"]d"}, [](Engine& engine, const ItemFrame& f) { DelimiterOverInk(engine, f, Delimiter::RightFloor); }),
      Call({"[u"}, [](Engine& engine, const ItemFrame& f) { DelimiterOverInk(engine, f, Delimiter::LeftCeiling); }),
      Call({"]u"}, [](Engine& engine, const ItemFrame& f) { DelimiterOverInk(engine, f, Delimiter::RightCeiling); }),
      Sym({"<="}, 0xA3),
      Sym({">="}, 0xB3),
      Sym({"<>"}, 0xB9),

      // Big operators.
      Call({SignName(BigSign::Integral)}, DrawFaceSign<BigSign::Integral>),
      Call({SignName(BigSign::Sum)}, DrawFaceSign<BigSign::Sum>),
      Call({SignName(BigSign::Product)}, DrawFaceSign<BigSign::Product>),
      Call({SignName(BigSign::Or)}, DrawLineSign<BigSign::Or, DrawBigOr>),
      Call({SignName(BigSign::And)}, DrawLineSign<BigSign::And, DrawBigAnd>),
      Call({SignName(BigSign::Union)}, DrawLineSign<BigSign::Union, DrawBigUnion>),
      Call({SignName(BigSign::Intersection)}, DrawLineSign<BigSign::Intersection, DrawBigIntersection>),

      // Arrows, number-set letters and accents.
      {Match::Prefix, {"->"}, Condition::None, Action::WriteSymbol, "", 0xAE, {{0, 0}}, nullptr},
      Call({"\\v"}, [](Engine& engine, const ItemFrame& f) { DrawVectorArrow(engine, f.x, f.y, f.h, f.w); }),
      Cour({notation::Text(notation::kComplexNumbers)}, "C", {{0, 0}, {2, 0}}),
      Sym({notation::Text(notation::kEmptySet)}, 0xC6),
      Cour({notation::Text(notation::kNaturalNumbers)}, "N", {{0, 0}, {2, 0}}),
      Cour({notation::Text(notation::kPositiveNumbers)}, "P", {{0, 0}, {2, 0}}),
      Cour({notation::Text(notation::kRationalNumbers)}, "Q", {{0, 0}, {2, 0}}),
      Cour({notation::Text(notation::kRealNumbers)}, "R", {{0, 0}, {2, 0}}),
      Cour({notation::Text(notation::kIntegers)}, "Z", {{0, 0}, {2, 0}}),
      Sym({notation::Text(notation::kCurlyDProductMark)}, 0xB6),
      Cour({"\\-"}, "-", {{0, 1}}),
      Cour({"\\_"}, "-"),
      Cour({"\\~"}, "~"),
      Cour({"\\."}, ".", {{0, -1}}),
      Cour({"\\'"}, "'", {{-2, 0}}),
      Cour({"\\''"}, "'", {{-2, 0}, {1, 0}}),
      Cour({"\\'''"}, "'", {{-2, 0}, {1, 0}, {4, 0}}),
      Cour({"\\.."}, ".", {{-1, -1}, {3, -1}}),
      Cour({"\\..."}, ".", {{-1, -1}, {3, -1}, {1, -4}}),
      Sym({"<->"}, 0xAB),
      Sym({"<-"}, 0xAC),
      Cour({"<if"}, ",\xE5\xF1\xEB\xE8"),
      Cour({"<other"}, " \xE2 \xEE\xF1\xF2\xE0\xEB\xFC\xED\xFB\xF5 \xF1\xEB\xF3\xF7\xE0\xFF\xF5"),
      Sym({"=="}, 0xBA),
      Sym({"=~"}, 0x40),
      Sym({"~="}, 0xBB),
      Call({"==/"},
           [](Engine& engine, const ItemFrame& f) {
             Symbol(engine, f, 0xBA);
             DrawNegationSlash(engine, f.x, f.y, f.h, f.w);
           }),
      Sym({"<:/"}, 0xCF),
      Sym({"<:"}, 0xCE, {1, 0}),
      Call({":>/"}, [](Engine& engine, const ItemFrame& f) { DrawNotContains(engine, f.x, f.y, f.h, f.w); }),
      Sym({":>"}, '\'', {1, 0}),
      Sym({"IN/", "<::/"}, 0xCB),
      Sym({"IN", "<::"}, 0xCC),
      Sym({"IIN", "<:="}, 0xCD, {0, -1}),
      Call({"IIN/", "<:=/"},
           [](Engine& engine, const ItemFrame& f) {
             Symbol(engine, f, 0xCD, 0, -1);
             Courier(engine, f, "/", 1, 0);
           }),
      Sym({"NII"}, 0xCA, {0, -1}),
      Call({"NI/"}, [](Engine& engine, const ItemFrame& f) { DrawNotSuperset(engine, f.x, f.y, f.h, f.w + 2); }),
      Sym({"NI"}, 0xC9),
      Sym({"oo", "\xEE\xEE"}, 0xA5, {3, 0}),

      // Placeholders and quoted signs.
      Call({notation::Text(notation::kPlaceholder)},
           [](Engine& engine, const ItemFrame& f) {
             Canvas(engine).pen.color = kPlaceholderGreen;
             DrawPlaceholderBox(engine, f.x, f.y, f.h, f.w);
             Canvas(engine).pen.color = kReducedPenBlue;
           },
           Condition::Reduced),
      Call({notation::Text(notation::kPlaceholder)}, [](Engine& engine, const ItemFrame& f) { PlaceholderSign(engine, f, 1); },
           Condition::NotReduced),
      Call({"d#"},
           [](Engine& engine, const ItemFrame& f) {
             gfx::Canvas& canvas = Canvas(engine);
             canvas.font.name = "Courier New";
             canvas.font.color = kDifferentialRed;
             Courier(engine, f, "d");
             canvas.font.color = kPlaceholderGreen;
             Symbol(engine, f, notation::kPlaceholderSymbolCode, f.charUnit, 0);
             canvas.font.color = engine.Painting.ForeColor;
           }),
      Call({notation::kEmptyFormula}, [](Engine& engine, const ItemFrame& f) { PlaceholderSign(engine, f, 0); }),
      Call({"._"}, [](Engine&, const ItemFrame&) {}),
      Cour({".*"}, "*", {{0, 2}}),
      Sym({".>="}, 0xB3),
      Cour({".>"}, ">"),
      Sym({".<="}, 0xA3),
      Cour({".<"}, "<"),
      Cour({".+", "+."}, "+"),
      Cour({".-"}, "-"),
      Cour({".="}, "="),
      Cour({notation::Text(notation::kListBlank)}, " "),

      // Quantifiers and special operands.
      Sym({"OO"}, 0xC6),
      Sym({"0'"}, 0xC6),
      Sym({"cA"}, 0x22),
      Sym({"cE"}, 0x24),
      Call({"cE!"},
           [](Engine& engine, const ItemFrame& f) {
             Symbol(engine, f, 0x24);
             Courier(engine, f, "!", f.charUnit, 0);
           }),
      Call({WordWithRole(WordRole::InvertedFactorial).Name},
           [](Engine& engine, const ItemFrame& f) { DrawInvertedExclamation(engine, f.x, f.y, f.h, f.w + 2); }),
      Sym({notation::Text(notation::kCurlyD)}, 0xB6),
  };

  // Greek letters: the Cyrillic letter drawn Greek unless the item keeps Cyrillic letters, the Latin
  // letter under the Greek font tag; both as the "Symbol" character of the Latin letter.
  for (const notation::GreekKey& g : notation::kGreekLetters) {
    if (g.FormulaSmall) AddGreekRows(rows, g.Cyrillic, g.Latin);
    if (g.FormulaCapital) AddGreekRows(rows, notation::CapitalCyrillic(g.Cyrillic), notation::CapitalLatin(g.Latin));
  }

  rows.push_back({Match::Prefix, {"-"}, Condition::NegativeNumber, Action::NegativeNumber, "", 0, {}, nullptr});

  // Differential prefixes.
  rows.push_back({Match::Prefix, {"\xC4\xE5", "Dp"}, Condition::None, Action::NablaPrefix, "", 0xD1,
                  {}, nullptr});
  rows.push_back({Match::Prefix, {"d"}, Condition::LongerThanOne, Action::DifferentialPrefix, "d", 0,
                  {}, nullptr});
  return rows;
}

const std::vector<ItemCode>& ItemCodes() {
  static const std::vector<ItemCode> rows = BuildItemCodes();
  return rows;
}

bool ConditionHolds(Condition condition, const LayoutItem& item, const ItemFrame& f) {
  // A bracket of one line is its character; a taller one is drawn over the lines it encloses.
  const bool tall = f.h > f.lineUnit;
  switch (condition) {
    case Condition::None: return true;
    case Condition::Gothic: return item.FontTag == ItemFont::Gothic;
    case Condition::GreekFont: return item.FontTag == ItemFont::Greek;
    case Condition::NotCyrillicStyle: return item.StyleTag != ItemStyle::Cyrillic;
    case Condition::Tall: return tall;
    case Condition::NotTall: return !tall;
    case Condition::Reduced: return item.Reduced;
    case Condition::NotReduced: return !item.Reduced;
    case Condition::LongerThanOne: return item.Text.size() > 1;
    case Condition::NegativeNumber: return IsNegativeNumber(item.Text);
  }
  return false;
}

bool TextMatches(const ItemCode& row, const std::string& text) {
  for (const std::string& key : row.texts) {
    if (row.match == Match::Whole ? text == key : StartsWith(text, key)) return true;
  }
  return false;
}

// The first row, in table order, whose texts and condition the item meets. Every row's texts are
// non-empty, so only the rows filed under the first character of the item's text can match.
const ItemCode* FindItemCode(const LayoutItem& item, const ItemFrame& f) {
  static const FirstCharIndex index(ItemCodes(), [](const ItemCode& row) { return row.texts; });
  const std::string& text = item.Text;
  if (text.empty()) return nullptr;
  for (const std::size_t at : index.RowsFor(text[0])) {
    const ItemCode& row = ItemCodes()[at];
    if (TextMatches(row, text) && ConditionHolds(row.condition, item, f)) return &row;
  }
  return nullptr;
}

void Draw(Engine& engine, const ItemCode& row, const LayoutItem& item, const ItemFrame& f) {
  switch (row.action) {
    case Action::WriteCourier:
      for (const Offset& at : row.at) Courier(engine, f, row.courier.c_str(), at.dx, at.dy);
      break;
    case Action::WriteOwnText:
      Canvas(engine).TextOut(f.x, f.y, item.Text);
      break;
    case Action::WriteSymbol:
      Symbol(engine, f, row.symbol, row.at.front().dx, row.at.front().dy);
      break;
    case Action::Call:
      row.call(engine, f);
      break;
    case Action::NegativeNumber:
      NegativeNumber(engine, f, item.Text);
      break;
    case Action::NablaPrefix:
    case Action::DifferentialPrefix:
      break;  // handled by PaintItem, which goes on with the rest of the text
  }
}

}  // namespace

bool HasItemCode(const std::string& text) {
  for (const ItemCode& row : ItemCodes()) {
    const bool prefix = row.action == Action::NablaPrefix || row.action == Action::DifferentialPrefix ||
                        row.action == Action::NegativeNumber;
    if (!prefix && TextMatches(row, text)) return true;
  }
  return false;
}

void PaintItem(Engine& engine, LayoutItem& item, int32_t x, int32_t y, ItemUnits units) {
  // Every pass round this loop removes at least one character of the item's Text, so it ends.
  for (;;) {
    const ItemFrame f = FrameOf(item, x, y, units);
    const ItemCode* row = FindItemCode(item, f);
    if (row == nullptr) {
      Canvas(engine).font.name = "Courier New";
      Canvas(engine).TextOut(f.x, f.y, item.Text);
      return;
    }
    if (row->action == Action::NablaPrefix) {
      Symbol(engine, f, row->symbol);
      std::string rest = item.Text;
      if (Length(rest) <= 2) return;
      Delete(rest, 1, 2);
      item.Text = rest;
      x = CheckedI32(int64_t{x} + f.charUnit, reason::kFormulaDrawnOutOfRange);
    } else if (row->action == Action::DifferentialPrefix) {
      Courier(engine, f, "d");
      item.X = CheckedI32(int64_t{item.X} + f.charUnit, reason::kFormulaDrawnOutOfRange);
      std::string rest = item.Text;
      Delete(rest, 1, 1);
      item.Text = rest;
    } else {
      Draw(engine, *row, item, f);
      return;
    }
  }
}

}  // namespace orbalin
