#include "engine/state/lexicon.h"

#include <array>
#include <initializer_list>
#include <iterator>

#include "base/numbers.h"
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
constexpr Spelling kSigns = Spelling::Signs;
constexpr Spelling kWord = Spelling::Word;
constexpr Spelling kWordStart = Spelling::WordPrefix;

constexpr OperatorName kOperatorNames[] = {
    // Signs and marks that take the operand after them.
    {"-.", kOne, kP, kSigns}, {"+.", kOne, kP, kSigns}, {"+-.", kOne, kP, kSigns},
    {"-+.", kOne, kP, kSigns}, {"|-.", kOne, kP, kSigns}, {"-|.", kOne, kP, kSigns},
    {"~", kOne, kP, kSigns}, {"~S", kOne, kP, kSigns}, {"<other", kOne, kP, kSigns},
    // Accents, fonts and spacing, set as functions of their operand.
    {"\\v", kOne, kF, kSigns}, {"\\-", kOne, kF, kSigns}, {"\\_", kOne, kF, kSigns},
    {"\\~", kOne, kF, kSigns}, {"\\.", kOne, kF, kSigns}, {"\\..", kOne, kF, kSigns},
    {"\\...", kOne, kF, kSigns}, {"\\'", kOne, kF, kSigns}, {"\\''", kOne, kF, kSigns},
    {"\\'''", kOne, kF, kSigns}, {"\\g", kOne, kF, kSigns}, {"\\gt", kOne, kF, kSigns},
    {"\\spacL", kOne, kF, kSigns}, {"\\spacR", kOne, kF, kSigns}, {"\\spcno1", kOne, kF, kSigns},
    {"\\spcno2", kOne, kF, kSigns}, {"\\spcno3", kOne, kF, kSigns},
    // Arithmetic.
    {"+", kTwo, kS, kSigns}, {"-", kTwo, kS, kSigns}, {"+-", kTwo, kS, kSigns}, {"-+", kTwo, kS, kSigns},
    {"*", kTwo, kS, kSigns}, {"*.", kTwo, kS, kSigns}, {":", kTwo, kS, kSigns}, {"/", kTwo, kS, kSigns},
    {"/.", kTwo, kS, kSigns}, {"^", kTwo, kS, kSigns}, {"mod", kTwo, kS, kWord},
    {"div", kTwo, kS, kWord}, {"+Mod", kTwo, kS, kSigns}, {"*Mod", kTwo, kS, kSigns},
    {"*Dec", kTwo, kS, kSigns}, {"-Sym", kTwo, kS, kSigns},
    // Relations and arrows.
    {"=", kTwo, kS, kSigns}, {"==", kTwo, kS, kSigns}, {"==/", kTwo, kS, kSigns}, {"<", kTwo, kS, kSigns},
    {">", kTwo, kS, kSigns}, {"<=", kTwo, kS, kSigns}, {">=", kTwo, kS, kSigns}, {"<>", kTwo, kS, kSigns},
    {"~.", kTwo, kS, kSigns}, {"~=", kTwo, kS, kSigns}, {"=~", kTwo, kS, kSigns}, {"->", kTwo, kS, kSigns},
    {"<-", kTwo, kS, kSigns}, {"<->", kTwo, kS, kSigns}, {"<if", kTwo, kS, kSigns},
    // Set relations.
    {"<:", kTwo, kS, kSigns}, {"<::", kTwo, kS, kSigns}, {"<:=", kTwo, kS, kSigns},
    {"<:/", kTwo, kS, kSigns}, {"<::/", kTwo, kS, kSigns}, {"<:=/", kTwo, kS, kSigns},
    {":>", kTwo, kS, kSigns}, {":>/", kTwo, kS, kSigns}, {"IN", kTwo, kS, kWordStart},
    {"IN/", kTwo, kS, kSigns}, {"IIN", kTwo, kS, kWordStart}, {"IIN/", kTwo, kS, kSigns},
    {"NI", kTwo, kS, kWordStart}, {"NI/", kTwo, kS, kSigns}, {"NII", kTwo, kS, kWordStart},
    // Logic and sets.
    {"|S", kTwo, kS, kSigns}, {"&S", kTwo, kS, kSigns}, {"-S", kTwo, kS, kSigns}, {"\\", kTwo, kS, kSigns},
    {"ors", kTwo, kS, kWord}, {"ands", kTwo, kS, kWord}, {"|", kTwo, kS, kSigns},
    {"&", kTwo, kS, kSigns}, {"|l", kTwo, kS, kSigns}, {"&l", kTwo, kS, kSigns}, {"|e", kTwo, kS, kSigns},
    {"&e", kTwo, kS, kSigns}, {"|-", kTwo, kS, kSigns}, {"-|", kTwo, kS, kSigns}, {"-|-", kTwo, kS, kSigns},
    {"|>", kTwo, kS, kSigns}, {"|Sh", kTwo, kS, kSigns}, {"or", kTwo, kS, kWord},
    {"and", kTwo, kS, kWord}, {"xor", kTwo, kS, kWord}, {"ore", kTwo, kS, kWord},
    {"ande", kTwo, kS, kWord}, {"|c", kTwo, kS, kSigns}, {"cond", kTwo, kS, kWord},
    // Stacked lines and line breaks.
    {"&h", kTwo, kS, kSigns}, {"&h.", kTwo, kS, kSigns}, {"&hi", kTwo, kS, kSigns}, {"&H", kTwo, kS, kSigns},
    {"&v", kTwo, kS, kSigns}, {"\\Nfr", kTwo, kS, kSigns}, {"\\Nfl", kTwo, kS, kSigns},
    // The backslash operator as the parser writes it; the typesetter classes it by its brackets.
    {"\\()", kTwo, TypesetClass::None, kSigns},
    // Operators whose operands the algebra does not count.
    {notation::kBracketOperatorText, kNone, kS, kSigns}, {"-?", kNone, kS, kSigns},
    {"OR", kNone, kS, kSigns}, {"AND", kNone, kS, kSigns},
};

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
  static const std::vector<std::string> tokens = [] {
    const std::string de = notation::kCyrillicDe;
    return std::vector<std::string>{"dd(1;2)", "df(1;2)", "dp(1;2)", de + "(1;2)", "dp(1;3)", de + "(1;3)"};
  }();
  return tokens;
}

bool HasDerivativeToken(const std::string& postfix) {
  for (const std::string& token : DerivativeTokens())
    if (Contains(postfix, "," + token)) return true;
  return false;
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
  return token.find(pair[0]) != std::string::npos && token.find(pair[1]) != std::string::npos;
}

bool RowMatches(const LexiconRow& row, const std::string& token) {
  switch (row.match) {
    case Match::Exact:
      for (const char* text : row.texts)
        if (token == text) return true;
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

constexpr std::size_t kLexiconRows = std::size(kLexicon);

// The texts of the exact rows filed under their first character, each with the first row that names
// it, so that a token is compared only with the texts that begin as it does.
class ExactTexts {
 public:
  ExactTexts() {
    for (std::size_t row = 0; row < kLexiconRows; ++row) {
      if (kLexicon[row].match != Match::Exact) continue;
      for (const char* text : kLexicon[row].texts)
        byFirstChar_[static_cast<unsigned char>(text[0])].push_back({text, row});
    }
  }

  // The first exact row that names Token, or kLexiconRows.
  std::size_t FirstRowNaming(const std::string& token) const {
    for (const Entry& entry : byFirstChar_[static_cast<unsigned char>(token[0])])
      if (token == entry.text) return entry.row;
    return kLexiconRows;
  }

 private:
  struct Entry {
    std::string_view text;
    std::size_t row;
  };
  std::array<std::vector<Entry>, 256> byFirstChar_;
};

}  // namespace

// The first row that matches decides: the exact rows are looked up by the token's first character,
// and only the few rows of other kinds before the first exact row that names the token are tried.
void OperatorPriority(const std::string& token, OperatorPriorities& priorities) {
  if (token.empty()) return;
  static const ExactTexts exactTexts;
  const std::size_t exactRow = exactTexts.FirstRowNaming(token);
  std::size_t found = exactRow;
  for (std::size_t row = 0; row < exactRow; ++row) {
    if (kLexicon[row].match != Match::Exact && RowMatches(kLexicon[row], token)) {
      found = row;
      break;
    }
  }
  if (found == kLexiconRows) return;
  priorities.Incoming = kLexicon[found].incoming;
  priorities.Stack = kLexicon[found].stack;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first letter of a name: Latin, or Cyrillic in windows-1251.
bool IsLetter(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0xC0 || u == 0xA8 || u == 0xB8;
}

}  // namespace

bool SplitNumberAgainstName(const std::string& text, std::string& number, std::string& name) {
  std::size_t end = 0;
  while (end < text.size() && IsDigit(text[end])) ++end;
  if (end == 0) return false;
  if (end + 1 < text.size() && text[end] == '.' && IsDigit(text[end + 1])) {
    ++end;
    while (end < text.size() && IsDigit(text[end])) ++end;
  }
  double value = 0;
  if (end == text.size() || !IsLetter(text[end]) || ReadDecimal(text, value)) return false;
  number = text.substr(0, end);
  name = text.substr(end);
  return true;
}

bool IsWrappedDocument(const std::string& text) { return StartsWith(text, notation::kWrapperStart); }

}  // namespace orbalin
