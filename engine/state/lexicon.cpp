#include "engine/state/lexicon.h"

#include <initializer_list>
#include <iterator>

#include "base/text.h"
#include "engine/state/notation.h"

namespace orbalin {

namespace {

constexpr Operands kOne = Operands::One;
constexpr Operands kTwo = Operands::Two;
constexpr Operands kNone = Operands::None;
constexpr TypesetClass kF = TypesetClass::Function;
constexpr TypesetClass kS = TypesetClass::Infix;
constexpr TypesetClass kP = TypesetClass::Prefix;

constexpr OperatorName kOperatorNames[] = {
    // Signs and marks that take the operand after them.
    {"-.", kOne, kP, Spelling::Signs}, {"+.", kOne, kP, Spelling::Signs}, {"+-.", kOne, kP, Spelling::Signs},
    {"-+.", kOne, kP, Spelling::Signs}, {"|-.", kOne, kP, Spelling::Signs}, {"-|.", kOne, kP, Spelling::Signs},
    {"~", kOne, kP, Spelling::Signs}, {"~S", kOne, kP, Spelling::Signs}, {"<other", kOne, kP, Spelling::Signs},
    // Accents, fonts and spacing, set as functions of their operand.
    {"\\v", kOne, kF, Spelling::Signs}, {"\\-", kOne, kF, Spelling::Signs}, {"\\_", kOne, kF, Spelling::Signs},
    {"\\~", kOne, kF, Spelling::Signs}, {"\\.", kOne, kF, Spelling::Signs}, {"\\..", kOne, kF, Spelling::Signs},
    {"\\...", kOne, kF, Spelling::Signs}, {"\\'", kOne, kF, Spelling::Signs}, {"\\''", kOne, kF, Spelling::Signs},
    {"\\'''", kOne, kF, Spelling::Signs}, {"\\g", kOne, kF, Spelling::Signs}, {"\\gt", kOne, kF, Spelling::Signs},
    {"\\spacL", kOne, kF, Spelling::Signs}, {"\\spacR", kOne, kF, Spelling::Signs}, {"\\spcno1", kOne, kF, Spelling::Signs},
    {"\\spcno2", kOne, kF, Spelling::Signs}, {"\\spcno3", kOne, kF, Spelling::Signs},
    // Arithmetic.
    {"+", kTwo, kS, Spelling::Signs}, {"-", kTwo, kS, Spelling::Signs}, {"+-", kTwo, kS, Spelling::Signs}, {"-+", kTwo, kS, Spelling::Signs},
    {"*", kTwo, kS, Spelling::Signs}, {"*.", kTwo, kS, Spelling::Signs}, {":", kTwo, kS, Spelling::Signs}, {"/", kTwo, kS, Spelling::Signs},
    {"/.", kTwo, kS, Spelling::Signs}, {"^", kTwo, kS, Spelling::Signs}, {"mod", kTwo, kS, Spelling::Word},
    {"div", kTwo, kS, Spelling::Word}, {"+Mod", kTwo, kS, Spelling::Signs}, {"*Mod", kTwo, kS, Spelling::Signs},
    {"*Dec", kTwo, kS, Spelling::Signs}, {"-Sym", kTwo, kS, Spelling::Signs},
    // Relations and arrows.
    {"=", kTwo, kS, Spelling::Signs}, {"==", kTwo, kS, Spelling::Signs}, {"==/", kTwo, kS, Spelling::Signs}, {"<", kTwo, kS, Spelling::Signs},
    {">", kTwo, kS, Spelling::Signs}, {"<=", kTwo, kS, Spelling::Signs}, {">=", kTwo, kS, Spelling::Signs}, {"<>", kTwo, kS, Spelling::Signs},
    {"~.", kTwo, kS, Spelling::Signs}, {"~=", kTwo, kS, Spelling::Signs}, {"=~", kTwo, kS, Spelling::Signs}, {"->", kTwo, kS, Spelling::Signs},
    {"<-", kTwo, kS, Spelling::Signs}, {"<->", kTwo, kS, Spelling::Signs}, {"<if", kTwo, kS, Spelling::Signs},
    // Set relations.
    {"<:", kTwo, kS, Spelling::Signs}, {"<::", kTwo, kS, Spelling::Signs}, {"<:=", kTwo, kS, Spelling::Signs},
    {"<:/", kTwo, kS, Spelling::Signs}, {"<::/", kTwo, kS, Spelling::Signs}, {"<:=/", kTwo, kS, Spelling::Signs},
    {":>", kTwo, kS, Spelling::Signs}, {":>/", kTwo, kS, Spelling::Signs}, {"IN", kTwo, kS, Spelling::WordPrefix},
    {"IN/", kTwo, kS, Spelling::Signs}, {"IIN", kTwo, kS, Spelling::WordPrefix}, {"IIN/", kTwo, kS, Spelling::Signs},
    {"NI", kTwo, kS, Spelling::WordPrefix}, {"NI/", kTwo, kS, Spelling::Signs}, {"NII", kTwo, kS, Spelling::WordPrefix},
    // Logic and sets.
    {"|S", kTwo, kS, Spelling::Signs}, {"&S", kTwo, kS, Spelling::Signs}, {"-S", kTwo, kS, Spelling::Signs}, {"\\", kTwo, kS, Spelling::Signs},
    {"ors", kTwo, kS, Spelling::Word}, {"ands", kTwo, kS, Spelling::Word}, {"|", kTwo, kS, Spelling::Signs},
    {"&", kTwo, kS, Spelling::Signs}, {"|l", kTwo, kS, Spelling::Signs}, {"&l", kTwo, kS, Spelling::Signs}, {"|e", kTwo, kS, Spelling::Signs},
    {"&e", kTwo, kS, Spelling::Signs}, {"|-", kTwo, kS, Spelling::Signs}, {"-|", kTwo, kS, Spelling::Signs}, {"-|-", kTwo, kS, Spelling::Signs},
    {"|>", kTwo, kS, Spelling::Signs}, {"|Sh", kTwo, kS, Spelling::Signs}, {"or", kTwo, kS, Spelling::Word},
    {"and", kTwo, kS, Spelling::Word}, {"xor", kTwo, kS, Spelling::Word}, {"ore", kTwo, kS, Spelling::Word},
    {"ande", kTwo, kS, Spelling::Word}, {"|c", kTwo, kS, Spelling::Signs}, {"cond", kTwo, kS, Spelling::Word},
    // Stacked lines and line breaks.
    {"&h", kTwo, kS, Spelling::Signs}, {"&h.", kTwo, kS, Spelling::Signs}, {"&hi", kTwo, kS, Spelling::Signs}, {"&H", kTwo, kS, Spelling::Signs},
    {"&v", kTwo, kS, Spelling::Signs}, {"\\Nfr", kTwo, kS, Spelling::Signs}, {"\\Nfl", kTwo, kS, Spelling::Signs},
    // The backslash operator as the parser writes it; the typesetter classes it by its brackets.
    {"\\()", kTwo, TypesetClass::None, Spelling::Signs},
    // Operators whose operands the algebra does not count.
    {notation::kBracketOperatorText, kNone, kS, Spelling::Signs}, {"-?", kNone, kS, Spelling::Signs},
    {"OR", kNone, kS, Spelling::Signs}, {"AND", kNone, kS, Spelling::Signs},
};

// As each stands after the comma before it in a postfix text.
constexpr const char* kDerivativeTokens[] = {"dd(1;2)", "df(1;2)", "dp(1;2)", "\xE4\xE5(1;2)", "dp(1;3)", "\xE4\xE5(1;3)"};

constexpr BigOperatorName kBigOperatorNames[] = {{"Int", false}, {"Sum", false}, {"Pro", false}, {"Or", true},
                                             {"And", true},  {"OR", true},   {"AND", true}};

}  // namespace

const std::vector<OperatorName>& OperatorNames() {
  static const std::vector<OperatorName> names(std::begin(kOperatorNames), std::end(kOperatorNames));
  return names;
}

const OperatorName* FindOperator(std::string_view token) {
  for (const OperatorName& name : OperatorNames())
    if (token == name.Token) return &name;
  return nullptr;
}

std::vector<const char*> OperatorWords(Spelling spelling) {
  std::vector<const char*> words;
  for (const OperatorName& name : kOperatorNames)
    if (name.Spelt == spelling) words.push_back(name.Token);
  return words;
}

const std::vector<std::string>& DerivativeTokens() {
  static const std::vector<std::string> tokens(std::begin(kDerivativeTokens), std::end(kDerivativeTokens));
  return tokens;
}

bool HasDerivativeToken(const std::string& postfix) {
  for (const std::string& token : DerivativeTokens())
    if (Contains(postfix, "," + token)) return true;
  return false;
}

const std::vector<std::string>& WholeFunctionNames() {
  static const std::vector<std::string> names = {"abs", "flo", "cei", "ant", "dim", "Dim", "cdi"};
  return names;
}

const std::vector<BigOperatorName>& BigOperatorNames() {
  static const std::vector<BigOperatorName> names(std::begin(kBigOperatorNames), std::end(kBigOperatorNames));
  return names;
}

namespace {

enum class Match {
  Exact,           // the token equals one of the listed texts
  BracketPair,     // the token holds both characters of one of the listed pairs, anywhere, in any order
  BracketOperator  // the token is the single character with code 128
};

struct LexiconRow {
  int32_t incoming;
  int32_t stack;
  Match match;
  std::initializer_list<const char*> texts;
};

// Tried from the first row to the last; the first match decides. "xor" sits with "or".
const LexiconRow kLexicon[] = {
    {0, 0, Match::Exact, {"(", ")", "[", "]", "{", "}", "(.", ").", "[.", "].", "{.", "}.", "(_", "[_", "{_", "(^",
                          "[^", "{^", "]d", "]u"}},
    {5, 6, Match::Exact, {"|c", "cond"}},
    {15, 16, Match::Exact, {"|S", "ors", "-S", "\\", "ore", "|e", "&h", "&h.", "&hi", "&H", "&v", "+Mod", "*Mod",
                            "*Dec", "-Sym", "|-", "-|", "-|-"}},
    {25, 26, Match::Exact, {"&S", "ands", "ande", "&e"}},
    {30, 32, Match::Exact, {"<:", "IN", "<::", "<:/", "IN/", "<::/", "IIN", "<:=", "IIN/", "<:=/", ":>", "NI", ":>/",
                            "NI/", "NII"}},
    {15, 16, Match::Exact, {"|", "|l", "or", "xor", "|>", "|Sh"}},
    {25, 26, Match::Exact, {"&", "&l", "and"}},
    {42, 43, Match::Exact, {"\\Nfr", "\\Nfl"}},
    {50, 60, Match::Exact, {">", "<", "=", "==", "~.", "~=", "=~", "==/", ">=", "<=", "<>"}},
    {69, 70, Match::Exact, {"->", "<if", "<other", "<-", "<->"}},
    {80, 82, Match::Exact, {"+", "-", "+-", "-+"}},
    {90, 92, Match::Exact, {"*", "*."}},
    {100, 102, Match::Exact, {":", "/", "/.", "mod", "div"}},
    {120, 130, Match::Exact, {"^"}},
    {250, 260, Match::Exact, {"+.", "-.", "+-.", "-+.", "|-.", "-|.", "~"}},
    {300, 301, Match::BracketPair, {"()", "[]", "[)", "(]", "{}"}},
    {300, 301, Match::Exact, {"~S", "\\v", "\\-", "\\_", "\\~", "\\.", "\\..", "\\...", "\\'", "\\''", "\\'''", "\\gt",
                              "\\g", "\\spacL", "\\spacR", "\\spcno1", "\\spcno2", "\\spcno3"}},
    {342, 344, Match::BracketOperator, {}},
};

bool HoldsPair(const std::string& token, const char* pair) {
  return Contains(token, std::string(1, pair[0])) && Contains(token, std::string(1, pair[1]));
}

bool RowMatches(const LexiconRow& row, const std::string& token) {
  switch (row.match) {
    case Match::Exact:
      for (const char* text : row.texts)
        if (token[0] == text[0] && token == text) return true;
      return false;
    case Match::BracketPair:
      for (const char* pair : row.texts)
        if (HoldsPair(token, pair)) return true;
      return false;
    case Match::BracketOperator:
      return token == notation::kBracketOperatorText;
  }
  return false;
}

}  // namespace

void OperatorPriority(const std::string& token, OperatorPriorities& priorities) {
  if (token.empty()) return;
  for (const LexiconRow& row : kLexicon) {
    if (RowMatches(row, token)) {
      priorities.Incoming = row.incoming;
      priorities.Stack = row.stack;
      return;
    }
  }
}

bool IsOperatorChar(char c) {
  switch (c) {
    case '+': case '-': case '*': case ':': case '/': case '^': case '\\': case '(': case ')': case '[':
    case ']': case '{': case '}': case '<': case '>': case '=': case '~': case '&': case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace orbalin
