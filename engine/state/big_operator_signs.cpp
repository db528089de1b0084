#include "engine/state/big_operator_signs.h"

#include "base/numbers.h"
#include "engine/state/font_fitting.h"
#include "engine/state/paint_state.h"
#include "engine/state/vocabulary.h"
#include "platform/graphics/fonts.h"

namespace orbalin {

namespace {

// The decimal factor of the body's line beside a small sign, as the nearest double, used in extended
// precision.
constexpr long double kSmallSignRaiseLines = 0.4;

// The logic and set signs drawn with lines start below their item's top: a sign at most
// SmallLineSignHeight pixels high by SmallLineSignDrop, a taller one by LargeLineSignDrop.
constexpr int32_t kSmallLineSignHeight = 15;
constexpr int32_t kSmallLineSignDrop = 3;
constexpr int32_t kLargeLineSignDrop = 12;

// The formula text font of a line unit, in which the body's line is written.
gfx::Font TextFont(int lineUnit) {
  gfx::Font font;
  font.name = "Courier New";
  font.height = kFontHeightTenthsPerLine * lineUnit / 10;
  return font;
}

// The rows a line of formula text inks below its top: from a blank row above its tall letters to the
// foot of its descenders.
Rows TextLineInk(Engine& engine, int lineUnit) {
  constexpr char kTallLetters[] = "dfk";
  constexpr char kDescender[] = "y";
  const gfx::Font text = TextFont(lineUnit);
  return {engine.Fonts.TextInk(text, kTallLetters).top - 1, engine.Fonts.TextInk(text, kDescender).bottom};
}

// Rows of the given height centred in Span.
Rows CentredIn(Rows span, int32_t height) {
  const int32_t top = span.top + (span.Height() - height) / 2;
  return {top, top + height};
}

bool IsLineSign(const std::string& code) { return SignFaceCode(code) == 0; }

}  // namespace

long long BodyLineDrop(int size, int lineUnit) {
  const long double lu = lineUnit;
  return size <= lineUnit ? Round(0.5L * size - kSmallSignRaiseLines * lu) : Round(0.5L * size);
}

unsigned char SignFaceCode(const std::string& code) {
  switch (SignOf(code)) {
    case BigSign::Integral: return 0xF2;
    case BigSign::Sum: return 0xE5;
    case BigSign::Product: return 0xD5;
    default: return 0;
  }
}

int32_t LineSignLift(const std::string& code) {
  const BigSign sign = SignOf(code);
  return sign == BigSign::Or || sign == BigSign::And ? 2 : 1;
}

int32_t LineSignDrop(int32_t height) { return height <= kSmallLineSignHeight ? kSmallLineSignDrop : kLargeLineSignDrop; }

Rows LineSignInk(const std::string& code, int32_t height) {
  switch (SignOf(code)) {
    case BigSign::Or: return {1, height + 1};
    case BigSign::And: return {1, height};
    case BigSign::Union: return {0, height};
    default: return {0, height + 1};
  }
}

SignInk SignInkBelowItem(Engine& engine, const std::string& code, int size, int lineUnit) {
  SignInk sign;
  if (IsLineSign(code)) {
    const int32_t line = LineSignDrop(size) - LineSignLift(code);
    const Rows ink = LineSignInk(code, size);
    sign.Ink = {line + ink.top, line + ink.bottom};
    return sign;
  }
  const unsigned char face = SignFaceCode(code);
  if (const SignInk* known = engine.SignInks.Find(face, size, lineUnit)) return *known;
  const std::string glyph(1, static_cast<char>(face));
  const Rows line = TextLineInk(engine, lineUnit);
  sign.Font.name = gfx::kSignFontName;
  sign.Font.SetSize(size);
  GrowToHeight(engine.Fonts, sign.Font, glyph, line.Height());
  const gfx::Rect ink = engine.Fonts.TextInk(sign.Font, glyph);
  const Rows centred = CentredIn(line, ink.bottom - ink.top);
  const int32_t drop = static_cast<int32_t>(BodyLineDrop(size, lineUnit));
  sign.Ink = {centred.top + drop, centred.bottom + drop};
  return engine.SignInks.Keep(face, size, lineUnit, sign);
}

long long SignItemAboveLine(Engine& engine, const std::string& code, int size, int lineUnit) {
  if (!IsLineSign(code)) return BodyLineDrop(size, lineUnit);
  const Rows ink = SignInkBelowItem(engine, code, size, lineUnit).Ink;
  return ink.top - CentredIn(TextLineInk(engine, lineUnit), ink.Height()).top;
}

}  // namespace orbalin
