/*
 * Holds the table of function words of the formula language and the lookups over it. Each entry
 * records how its word is drawn, its default argument, its delimiters, its big sign, its
 * derivative texts in postfix form, how it is computed for plotting and its role. Every lookup
 * goes through FunctionWords(), a static copy of the table that is never changed, so the pointers
 * and references handed out stay valid. FindFunctionWord uses a map by name built once; the other
 * lookups scan in table order and return the first match.
 */
#include "engine/state/vocabulary.h"

#include <cmath>
#include <iterator>
#include <unordered_map>

#include "base/numbers.h"
#include "base/text.h"

namespace orbalin {

namespace {

using D = WordDrawing;
using A = DefaultArgument;
using R = WordRole;
// Names the true that the OR and AND entries give; BareOperatorWords reads it back as their
// BareIsOperator field.
constexpr bool kBareOperator = true;

// A captureless lambda converts to the function pointer its parameter count matches, which picks
// the overload; the other two slots stay null.
constexpr PlotMeaning Computes(double (*f)(double)) { return {f, nullptr, nullptr}; }
constexpr PlotMeaning Computes(double (*f)(double, double)) { return {nullptr, f, nullptr}; }
// A postfix formula text, computed from other words: ctg as 1 divided by tg, for one.
constexpr PlotMeaning Computes(const char* formula) { return {nullptr, nullptr, formula}; }

// Shared by root and sqrt: the one-argument form is the square root, and the two-argument form a
// root of any index as a power, e.g. index 3 gives radicand to the 1/3.
constexpr PlotMeaning kSquareRoot = {[](double b) { return std::sqrt(b); },
                                     [](double radicand, double index) { return PlotPower(radicand, 1 / index); },
                                     nullptr};

// The order of the entries is the order in which the completion and the typesetter meet them; no
// name that the completion completes begins another such name, so that either finds at most one.
const FunctionWord kFunctionWords[] = {
    // Words set in roman type before their argument.
    {"sin", D::RomanWord, A::One, {}, "", "", 0, {}, {"{A}cos(),{DA}*.,", "{A}cos(),"},
     Computes([](double b) { return std::sin(b); })},
    {"cos", D::RomanWord, A::None, {}, "", "", 0, {}, {"{A}sin(),{DA}*.,-.,", "{A}sin(),-.,"},
     Computes([](double b) { return std::cos(b); })},
    {"tg", D::RomanWord, A::One, {}, "", "", 0, {}, {"1,{A}cos(),2,^,/,{DA}*,", "1,{A}cos(),2,^,/,"},
     Computes([](double b) { return std::tan(b); })},
    {"ctg", D::RomanWord, A::None, {}, "", "", 0, {}, {"1,{A}sin(),2,^,/,{DA}*,-.,", "1,{A}sin(),2,^,/,-.,"},
     Computes("1,{A}tg(),/,")},
    {"cosec", D::RomanWord, A::None, {}, "", "", 0, {},
     {"{A}cos(),{A}sin(),2,^,/,{DA}*,-.,", "{A}cos(),{A}sin(),2,^,/,-.,"}, Computes("1,{A}sin(),/,")},
    {"sec", D::RomanWord, A::One, {}, "", "", 0, {}, {"{A}sin(),{A}cos(),2,^,/,{DA}*,", "{A}sin(),{A}cos(),2,^,/,"},
     Computes("1,{A}cos(),/,")},
    {"arcsin", D::RomanWord, A::None, {}, "", "", 0, {}, {"1,1,{A}2,^,-,sqrt(),/,{DA}*,", "1,1,{A}2,^,-,sqrt(),/,"},
     Computes([](double b) { return std::atan2(b, std::sqrt(1 - b * b)); })},
    {"arccos", D::RomanWord, A::None, {}, "", "", 0, {},
     {"1,1,{A}2,^,-,sqrt(),/,{DA}*,-.,", "1,1,{A}2,^,-,sqrt(),/,-.,"},
     Computes([](double b) { return std::atan2(std::sqrt(1 - b * b), b); })},
    {"arctg", D::RomanWord, A::None, {}, "", "", 0, {}, {"1,1,{A}2,^,+,/,{DA}*,", "1,1,{A}2,^,+,/,"},
     Computes([](double b) { return std::atan(b); })},
    // The branch between 0 and pi: pi/2 - arctg.
    {"arcctg", D::RomanWord, A::None, {}, "", "", 0, {}, {"1,1,{A}2,^,+,/,{DA}*,-.,", "1,1,{A}2,^,+,/,-.,"},
     Computes("\xEF,2,/,{A}arctg(),-,")},
    {"ln", D::RomanWord, A::One, {}, "", "", 0, {}, {"1,{A}/,{DA}*.,", "1,{A}/,"},
     Computes([](double b) { return std::log(b); }), false, R::NaturalLogarithm},
    {"lg", D::RomanWord, A::One, {}, "", "", 0, {}, {"1,{A}10,ln(),*,/,{DA}*.,", "1,{A}10,ln(),*,/,"},
     Computes("10,{A}log(1;2),")},
    {"sh", D::RomanWord, A::One, {}, "", "", 0, {}, {"{A}ch(),{DA}*.,", "{A}ch(),"},
     Computes("e,{A}^,e,{A}-.,^,-,2,/,")},
    {"ch", D::RomanWord, A::One, {}, "", "", 0, {}, {"{A}sh(),{DA}*.,", "{A}sh(),"},
     Computes("e,{A}^,e,{A}-.,^,+,2,/,")},
    {"th", D::RomanWord, A::One, CompletionGuard::NotAfterO, "", "", 0, {},
     {"1,{A}th(),2,^,-,(),{DA}*.,", "1,{A}th(),2,^,-,"}, Computes("e,{A}^,e,{A}-.,^,-,e,{A}^,e,{A}-.,^,+,/,")},
    {"cth", D::RomanWord, A::None, {}, "", "", 0, {}, {"1,{A}cth(),2,^,-,(),{DA}*.,", "1,{A}cth(),2,^,-,"},
     Computes("e,{A}^,e,{A}-.,^,+,e,{A}^,e,{A}-.,^,-,/,")},
    {"exp", D::RomanWord, A::One, {}, "", "", 0, {}, {}, Computes("e,{A}^,")},
    // Words drawn as delimiters around their argument, and units.
    {"abs", D::Delimiters, A::One, {}, "|m", "|m", 0, {}, {}, Computes([](double b) { return std::fabs(b); })},
    {"flo", D::Delimiters, A::One, {}, "l_flo", "r_flo", 2, {}, {}, {}, false, R::Floor},
    {"cei", D::Delimiters, A::One, {}, "l_cei", "r_cei", 0, {}, {}, {}, false, R::Ceiling},
    {"ant", D::Delimiters, A::One, {}, "{", "}"},
    {"dim", D::DimensionMark, A::One, {}, "", ""},
    {"Dim", D::DimensionMark, A::One, {}, "[", "]"},
    {"cdi", D::DimensionMark, A::One, {}, ",", ""},
    // Roots, logarithms with a base, ranges and limits.
    {"root", D::Radical, A::One, {}, "", "", 0, {}, {}, kSquareRoot},
    {"sqrt", D::Radical, A::One, {}, "", "", 0, {}, {"1,2,{A}sqrt(),*,/,{DA}*,", "1,2,{A}sqrt(),*,/,", true},
     kSquareRoot, false, R::SquareRoot},
    {"log", D::LogarithmWithBase, A::Two, {}, "", "", 0, {}, {},
     Computes([](double base, double b) { return std::log(b) / std::log(base); })},
    {"Min", D::Extremum, A::Two},
    {"Max", D::Extremum, A::Two},
    {"Sup", D::Extremum, A::Two},
    {"Inf", D::Extremum, A::Two},
    {"lim", D::Limit, A::Approach},
    {"uplim", D::UpperLimit},
    {"lowlim", D::LowerLimit},
    {"nrm", D::Norm, A::One, {}, "||", "||"},
    // Big operators.
    {"Int", D::BigOperator, A::One, {}, "", "", 0, BigSign::Integral},
    {"Sum", D::BigOperator, A::One, {}, "", "", 0, BigSign::Sum},
    {"Pro", D::BigOperator, A::One, {}, "", "", 0, BigSign::Product},
    {"Or", D::BigOperator, A::One, {}, "", "", 0, BigSign::Or},
    {"And", D::BigOperator, A::One, {}, "", "", 0, BigSign::And},
    {"OR", D::BigOperator, A::One, {}, "", "", 0, BigSign::Union, {}, {}, kBareOperator},
    {"AND", D::BigOperator, A::One, {}, "", "", 0, BigSign::Intersection, {}, {}, kBareOperator},
    // Derivatives and factorials; the completion gives those typed bare their arguments.
    {"dd", D::Derivative, A::Two, {}, "", "", 0, {}, {}, {}, false, R::FirstDerivative, "@d"},
    {"df", D::Derivative, A::Two, {}, "", "", 0, {}, {}, {}, false, R::LeibnizDerivative, "@f"},
    {"dp", D::Derivative, A::None, {}, "", "", 0, {}, {}, {}, false, R::PartialDerivative, "@p"},
    {"\xE4\xE5", D::Derivative, A::None, {}, "", "", 0, {}, {}, {}, false, R::CyrillicPartialDerivative, "@\xE5"},
    {"d'", D::Derivative, A::Two, {}, "", "", 0, {}, {}, {}, false, R::PrimeDerivative},
    {"!", D::Factorial, A::One, CompletionGuard::Factorial},
    {"!!", D::Factorial, A::None, {}, "", "", 0, {}, {}, {}, false, R::DoubleFactorial},
    {"c!", D::Factorial, A::None, {}, "", "", 0, {}, {}, {}, false, R::InvertedFactorial},
};

}  // namespace

// Built on first call; a function-local static is initialized once even when threads race.
const std::vector<FunctionWord>& FunctionWords() {
  static const std::vector<FunctionWord> words(std::begin(kFunctionWords), std::end(kFunctionWords));
  return words;
}

// Keys are views of the entries' own names, and emplace keeps the first entry of a name. Only
// exact names match, so "log(1;2)" gives null; WordOfToken strips the bracket first.
const FunctionWord* FindFunctionWord(std::string_view name) {
  static const std::unordered_map<std::string_view, const FunctionWord*> byName = [] {
    std::unordered_map<std::string_view, const FunctionWord*> words;
    for (const FunctionWord& word : FunctionWords()) words.emplace(word.Name, &word);
    return words;
  }();
  const auto found = byName.find(name);
  return found == byName.end() ? nullptr : found->second;
}

// In table order: DimensionMark gives dim, Dim and cdi.
std::vector<const FunctionWord*> WordsDrawnAs(WordDrawing drawing) {
  std::vector<const FunctionWord*> words;
  for (const FunctionWord& word : FunctionWords())
    if (word.Drawing == drawing) words.push_back(&word);
  return words;
}

// Table order comes first and the drawings inside it, so {Factorial} with suffix "" gives "!",
// "!!" and "c!"; a drawing listed twice yields its tokens twice.
std::vector<std::string> WordTokens(std::initializer_list<WordDrawing> drawings, std::string_view suffix) {
  std::vector<std::string> tokens;
  for (const FunctionWord& word : FunctionWords())
    for (WordDrawing drawing : drawings)
      if (word.Drawing == drawing) tokens.push_back(word.Name + std::string(suffix));
  return tokens;
}

// WordRole::None never matches, so it and a role no entry has both get the static word with an
// empty name.
const FunctionWord& WordWithRole(WordRole role) {
  for (const FunctionWord& word : FunctionWords())
    if (word.Role == role && role != WordRole::None) return word;
  static const FunctionWord kNoWord{"", D::RomanWord};
  return kNoWord;
}

// WordToken(R::FirstDerivative, "(1;2)") gives "dd(1;2)"; for an unmatched role the token is the
// shape alone.
std::string WordToken(const FunctionWord& word, std::string_view shape) { return word.Name + std::string(shape); }

std::string WordToken(WordRole role, std::string_view shape) { return WordToken(WordWithRole(role), shape); }

// BigOperator gives Int, the first of the seven big operators; a drawing no entry has gets the
// empty-named word.
const FunctionWord& WordDrawnAs(WordDrawing drawing) {
  for (const FunctionWord& word : FunctionWords())
    if (word.Drawing == drawing) return word;
  static const FunctionWord kNoWord{"", D::RomanWord};
  return kNoWord;
}

// Exact names only: "abs" with Delimiters is true, "abs(1)" false.
bool IsWordDrawnAs(std::string_view text, WordDrawing drawing) {
  const FunctionWord* word = FindFunctionWord(text);
  return word != nullptr && word->Drawing == drawing;
}

// Built once in this order: dd, df and the two partial-derivative words with (1;2), then the two
// partial-derivative words with (1;3).
const std::vector<std::string>& DerivativeTokens() {
  static const std::vector<std::string> tokens = {
      WordToken(R::FirstDerivative, "(1;2)"),          WordToken(R::LeibnizDerivative, "(1;2)"),
      WordToken(R::PartialDerivative, "(1;2)"),        WordToken(R::CyrillicPartialDerivative, "(1;2)"),
      WordToken(R::PartialDerivative, "(1;3)"),        WordToken(R::CyrillicPartialDerivative, "(1;3)"),
  };
  return tokens;
}

// Each token is looked for with a comma before it, as it follows the previous postfix item, e.g.
// ",df(1;2)".
bool HasDerivativeToken(const std::string& postfix) {
  for (const std::string& token : DerivativeTokens())
    if (Contains(postfix, "," + token)) return true;
  return false;
}

// In the table as it stands, OR and AND.
std::vector<std::string> BareOperatorWords() {
  std::vector<std::string> words;
  for (const FunctionWord& word : FunctionWords())
    if (word.BareIsOperator) words.push_back(word.Name);
  return words;
}

// An unknown name gives BigSign::None.
BigSign SignOf(std::string_view name) {
  const FunctionWord* word = FindFunctionWord(name);
  return word != nullptr ? word->Sign : BigSign::None;
}

// BigSign::None always gives "", so no word without a sign answers for it. Sum gives "Sum".
const char* SignName(BigSign sign) {
  for (const FunctionWord& word : FunctionWords())
    if (word.Sign == sign && sign != BigSign::None) return word.Name;
  return "";
}

// A sign no entry has gives the shape alone.
std::string SignToken(BigSign sign, std::string_view shape) { return SignName(sign) + std::string(shape); }

// The signs of Or, And, OR and AND; Integral, Sum and Product are not logic signs.
bool IsLogicSign(BigSign sign) {
  return sign == BigSign::Or || sign == BigSign::And || sign == BigSign::Union || sign == BigSign::Intersection;
}

// The name ends at the first opening bracket of any kind: "log(1;2)" gives log. With no bracket,
// npos makes substr keep the whole token.
const FunctionWord* WordOfToken(std::string_view token) {
  const std::size_t bracket = token.find_first_of("([{");
  return FindFunctionWord(token.substr(0, bracket));
}

// True for the roman words, logarithms with a base, norms and big operators; every other drawing
// is false.
bool IsBracketedBeforeMod(const FunctionWord& word) {
  switch (word.Drawing) {
    case D::RomanWord:
    case D::LogarithmWithBase:
    case D::Norm:
    case D::BigOperator:
      return true;
    default:
      return false;
  }
}

// With placeholder 'x': One gives "(x)", Two "(x,x)", Approach "(x->x,x)". A value outside the
// enumerators gives "".
std::string DefaultArgumentText(DefaultArgument argument, char placeholder) {
  const std::string p(1, placeholder);
  switch (argument) {
    case A::None: return "";
    case A::One: return "(" + p + ")";
    case A::Two: return "(" + p + "," + p + ")";
    case A::Approach: return "(" + p + "->" + p + "," + p + ")";
  }
  return "";
}

}  // namespace orbalin
