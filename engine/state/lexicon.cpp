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

// The parser's priorities of each rank of operators, from the loosest to the tightest binding. Every
// operator yields to its equal: its stack priority is above its incoming one.
constexpr OperatorPriorities kCondition{5, 6};
constexpr OperatorPriorities kDisjunction{15, 16};  // or, the set union and difference, lists, line breaks
constexpr OperatorPriorities kConjunction{25, 26};
constexpr OperatorPriorities kSetRelation{30, 32};
constexpr OperatorPriorities kEquationNumber{42, 43};
constexpr OperatorPriorities kRelation{50, 60};
constexpr OperatorPriorities kArrow{69, 70};
constexpr OperatorPriorities kAdditive{80, 82};
constexpr OperatorPriorities kProduct{90, 92};
constexpr OperatorPriorities kQuotient{100, 102};
constexpr OperatorPriorities kPower{120, 130};
constexpr OperatorPriorities kSign{250, 260};
constexpr OperatorPriorities kMark{300, 301};  // accents and marks, and every token with a bracket pair
constexpr OperatorPriorities kBracketOperator{342, 344};
constexpr OperatorPriorities kUnranked = kNoPriorities;  // the parser's lookup leaves its priorities as they were

constexpr OperatorName kOperatorNames[] = {
    // Signs and marks that take the operand after them.
    {"-.", kOne, kP, kSigns, kSign}, {"+.", kOne, kP, kSigns, kSign}, {"+-.", kOne, kP, kSigns, kSign},
    {"-+.", kOne, kP, kSigns, kSign}, {"|-.", kOne, kP, kSigns, kSign}, {"-|.", kOne, kP, kSigns, kSign},
    {"~", kOne, kP, kSigns, kSign}, {"~S", kOne, kP, kSigns, kMark}, {"<other", kOne, kP, kSigns, kArrow},
    // Accents, fonts and spacing, set as functions of their operand.
    {"\\v", kOne, kF, kSigns, kMark}, {"\\-", kOne, kF, kSigns, kMark}, {"\\_", kOne, kF, kSigns, kMark},
    {"\\~", kOne, kF, kSigns, kMark}, {"\\.", kOne, kF, kSigns, kMark}, {"\\..", kOne, kF, kSigns, kMark},
    {"\\...", kOne, kF, kSigns, kMark}, {"\\'", kOne, kF, kSigns, kMark}, {"\\''", kOne, kF, kSigns, kMark},
    {"\\'''", kOne, kF, kSigns, kMark}, {"\\g", kOne, kF, kSigns, kMark}, {"\\gt", kOne, kF, kSigns, kMark},
    {"\\spacL", kOne, kF, kSigns, kMark}, {"\\spacR", kOne, kF, kSigns, kMark}, {"\\spcno1", kOne, kF, kSigns, kMark},
    {"\\spcno2", kOne, kF, kSigns, kMark}, {"\\spcno3", kOne, kF, kSigns, kMark},
    // Arithmetic.
    {"+", kTwo, kS, kSigns, kAdditive}, {"-", kTwo, kS, kSigns, kAdditive}, {"+-", kTwo, kS, kSigns, kAdditive},
    {"-+", kTwo, kS, kSigns, kAdditive},
    {"*", kTwo, kS, kSigns, kProduct}, {"*.", kTwo, kS, kSigns, kProduct}, {":", kTwo, kS, kSigns, kQuotient},
    {"/", kTwo, kS, kSigns, kQuotient},
    {"/.", kTwo, kS, kSigns, kQuotient}, {"^", kTwo, kS, kSigns, kPower}, {"mod", kTwo, kS, kWord, kQuotient},
    {"div", kTwo, kS, kWord, kQuotient}, {"+Mod", kTwo, kS, kSigns, kDisjunction},
    {"*Mod", kTwo, kS, kSigns, kDisjunction},
    {"*Dec", kTwo, kS, kSigns, kDisjunction}, {"-Sym", kTwo, kS, kSigns, kDisjunction},
    // Relations and arrows.
    {"=", kTwo, kS, kSigns, kRelation}, {"==", kTwo, kS, kSigns, kRelation}, {"==/", kTwo, kS, kSigns, kRelation},
    {"<", kTwo, kS, kSigns, kRelation},
    {">", kTwo, kS, kSigns, kRelation}, {"<=", kTwo, kS, kSigns, kRelation}, {">=", kTwo, kS, kSigns, kRelation},
    {"<>", kTwo, kS, kSigns, kRelation},
    {"~.", kTwo, kS, kSigns, kRelation}, {"~=", kTwo, kS, kSigns, kRelation}, {"=~", kTwo, kS, kSigns, kRelation},
    {"->", kTwo, kS, kSigns, kArrow},
    {"<-", kTwo, kS, kSigns, kArrow}, {"<->", kTwo, kS, kSigns, kArrow}, {"<if", kTwo, kS, kSigns, kArrow},
    // Set relations.
    {"<:", kTwo, kS, kSigns, kSetRelation}, {"<::", kTwo, kS, kSigns, kSetRelation},
    {"<:=", kTwo, kS, kSigns, kSetRelation},
    {"<:/", kTwo, kS, kSigns, kSetRelation}, {"<::/", kTwo, kS, kSigns, kSetRelation},
    {"<:=/", kTwo, kS, kSigns, kSetRelation},
    {":>", kTwo, kS, kSigns, kSetRelation}, {":>/", kTwo, kS, kSigns, kSetRelation},
    {"IN", kTwo, kS, kWordStart, kSetRelation},
    {"IN/", kTwo, kS, kSigns, kSetRelation}, {"IIN", kTwo, kS, kWordStart, kSetRelation},
    {"IIN/", kTwo, kS, kSigns, kSetRelation},
    {"NI", kTwo, kS, kWordStart, kSetRelation}, {"NI/", kTwo, kS, kSigns, kSetRelation},
    {"NII", kTwo, kS, kWordStart, kSetRelation},
    // Logic and sets.
    {"|S", kTwo, kS, kSigns, kDisjunction}, {"&S", kTwo, kS, kSigns, kConjunction},
    {"-S", kTwo, kS, kSigns, kDisjunction}, {"\\", kTwo, kS, kSigns, kDisjunction},
    {"ors", kTwo, kS, kWord, kDisjunction}, {"ands", kTwo, kS, kWord, kConjunction},
    {"|", kTwo, kS, kSigns, kDisjunction},
    {"&", kTwo, kS, kSigns, kConjunction}, {"|l", kTwo, kS, kSigns, kDisjunction},
    {"&l", kTwo, kS, kSigns, kConjunction}, {"|e", kTwo, kS, kSigns, kDisjunction},
    {"&e", kTwo, kS, kSigns, kConjunction}, {"|-", kTwo, kS, kSigns, kDisjunction},
    {"-|", kTwo, kS, kSigns, kDisjunction}, {"-|-", kTwo, kS, kSigns, kDisjunction},
    {"|>", kTwo, kS, kSigns, kDisjunction}, {"|Sh", kTwo, kS, kSigns, kDisjunction},
    {"or", kTwo, kS, kWord, kDisjunction},
    {"and", kTwo, kS, kWord, kConjunction}, {"xor", kTwo, kS, kWord, kDisjunction},
    {"ore", kTwo, kS, kWord, kDisjunction},
    {"ande", kTwo, kS, kWord, kConjunction}, {"|c", kTwo, kS, kSigns, kCondition},
    {"cond", kTwo, kS, kWord, kCondition},
    // Stacked lines and line breaks.
    {"&h", kTwo, kS, kSigns, kDisjunction}, {"&h.", kTwo, kS, kSigns, kDisjunction},
    {"&hi", kTwo, kS, kSigns, kDisjunction}, {"&H", kTwo, kS, kSigns, kDisjunction},
    {"&v", kTwo, kS, kSigns, kDisjunction}, {"\\Nfr", kTwo, kS, kSigns, kEquationNumber},
    {"\\Nfl", kTwo, kS, kSigns, kEquationNumber},
    // The backslash operator as the parser writes it; the typesetter classes it by its brackets.
    {"\\()", kTwo, TypesetClass::None, kSigns, kUnranked},
    // Operators whose operands the algebra does not count.
    {notation::kBracketOperatorText, kNone, kS, kSigns, kBracketOperator}, {"-?", kNone, kS, kSigns, kUnranked},
    {"OR", kNone, kS, kSigns, kUnranked}, {"AND", kNone, kS, kSigns, kUnranked},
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

// The brackets that only group: every operator binds tighter.
const char* const kGroupingBrackets[] = {"(",  ")",  "[",  "]",  "{",  "}",  "(.", ").", "[.", "].",
                                         "{.", "}.", "(_", "[_", "{_", "(^", "[^", "{^", "]d", "]u"};
constexpr OperatorPriorities kGrouping{0, 0};
// A token that holds both brackets of one of these pairs, anywhere and in any order, is a function
// token (with or without a name) and ranks as a mark.
const char* const kBracketPairs[] = {"()", "[]", "[)", "(]", "{}"};

bool IsRanked(const OperatorPriorities& rank) { return rank.Incoming != kUnranked.Incoming; }

bool HoldsPair(const std::string& token, const char* pair) {
  return token.find(pair[0]) != std::string::npos && token.find(pair[1]) != std::string::npos;
}

// The grouping brackets and every ranked operator with its priorities, filed under the first
// character, so that a token is compared only with the texts that begin as it does.
class RankedTexts {
 public:
  RankedTexts() {
    for (const char* bracket : kGroupingBrackets) Add(bracket, kGrouping);
    for (const OperatorName& name : kOperatorNames)
      if (IsRanked(name.Rank)) Add(name.Token, name.Rank);
  }

  const OperatorPriorities* Find(const std::string& token) const {
    for (const Entry& entry : byFirstChar_[static_cast<unsigned char>(token[0])])
      if (token == entry.text) return &entry.rank;
    return nullptr;
  }

 private:
  struct Entry {
    std::string_view text;
    OperatorPriorities rank;
  };
  void Add(std::string_view text, const OperatorPriorities& rank) {
    byFirstChar_[static_cast<unsigned char>(text[0])].push_back({text, rank});
  }
  std::array<std::vector<Entry>, 256> byFirstChar_;
};

}  // namespace

void OperatorPriority(const std::string& token, OperatorPriorities& priorities) {
  if (token.empty()) return;
  static const RankedTexts rankedTexts;
  const OperatorPriorities* rank = rankedTexts.Find(token);
  if (rank == nullptr) {
    for (const char* pair : kBracketPairs)
      if (HoldsPair(token, pair)) rank = &kMark;
  }
  if (rank == nullptr) return;
  priorities.Incoming = rank->Incoming;
  priorities.Stack = rank->Stack;
}

bool IsWrappedDocument(const std::string& text) { return StartsWith(text, notation::kWrapperStart); }

}  // namespace orbalin
