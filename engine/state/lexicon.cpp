/*
 * Holds the table of every operator token the engine knows, and answers lookups over it. Each row
 * gives the token's operand count, typesetting class, spelling, parser priorities, construct,
 * inline spacing, item code, line-break flag and plot arithmetic. FindOperator, IsBreakCode and
 * OperatorPriority each build a static index on their first call and only read it afterwards.
 * OperatorTokens and OperatorWords filter the table again on every call. Priorities come from a
 * separate index keyed by first character that also holds the grouping brackets; a token found in
 * neither that holds a bracket pair falls back to the mark rank.
 */
#include "engine/state/lexicon.h"

#include <array>
#include <initializer_list>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/notation.h"

namespace orbalin {

namespace {

// Short names that the table rows use for operand counts, typeset classes, spellings, constructs
// and spacing; kBreaks fills the line-break field of the rows a layout may break at.
constexpr Operands kOne = Operands::One;
constexpr Operands kTwo = Operands::Two;
constexpr Operands kNone = Operands::None;
constexpr TypesetClass kF = TypesetClass::Function;
constexpr TypesetClass kS = TypesetClass::Infix;
constexpr TypesetClass kP = TypesetClass::Prefix;
constexpr Spelling kSigns = Spelling::Signs;
constexpr Spelling kWord = Spelling::Word;
constexpr Spelling kWordStart = Spelling::WordPrefix;
using C = Construct;
using In = InlineSpacing;
constexpr bool kBreaks = true;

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
// The pairs rise with binding, as the list above states: kProduct's 90 and 92 both lie above
// kAdditive's 80 and 82, and kGrouping's 0 lies below every rank.
constexpr OperatorPriorities kProduct{90, 92};
constexpr OperatorPriorities kQuotient{100, 102};
constexpr OperatorPriorities kPower{120, 130};
constexpr OperatorPriorities kSign{250, 260};
constexpr OperatorPriorities kMark{300, 301};  // accents and marks, and every token with a bracket pair
constexpr OperatorPriorities kBracketOperator{342, 344};
// IsRanked tells ranks apart by the Incoming field only, so a row given kUnranked is never filed
// among the ranked texts.
constexpr OperatorPriorities kUnranked = kNoPriorities;  // the parser's lookup leaves its priorities as they were

// What the plots compute. A relation is passed over, "=" yields its right side (the nearest operand),
// and "+." leaves its operand as it is.
constexpr OperatorPlot kPlotSign{PlotRole::Sign, nullptr, nullptr};
// A sign has one operand b. A sign whose functions are both null leaves b as it is, so "+." yields
// b and "-." yields -b.
constexpr OperatorPlot kPlotNegative{PlotRole::Sign, [](double b) { return -b; }, nullptr};
constexpr OperatorPlot kPlotRelation{PlotRole::Operator, nullptr, nullptr};
// The one-operand function on a two-operand operator: "=" is handed only its right operand b and
// returns it.
constexpr OperatorPlot kPlotEquation{PlotRole::Operator, [](double b) { return b; }, nullptr};
constexpr OperatorPlot kPlotSum{PlotRole::Operator, nullptr, [](double a, double b) { return a + b; }};
constexpr OperatorPlot kPlotDifference{PlotRole::Operator, nullptr, [](double a, double b) { return a - b; }};
constexpr OperatorPlot kPlotProduct{PlotRole::Operator, nullptr, [](double a, double b) { return a * b; }};
// A zero b gives an IEEE infinity or NaN, not an error; ":" and "/." share this row.
constexpr OperatorPlot kPlotQuotient{PlotRole::Operator, nullptr, [](double a, double b) { return a / b; }};
constexpr OperatorPlot kPlotPower{PlotRole::Operator, nullptr, PlotPower};

// Rows that stop early leave their remaining fields at the member defaults, as aggregate
// initialisation does. Row order matters: FindOperator keeps the first row of a token, and
// OperatorTokens and OperatorWords return tokens in this order.
constexpr OperatorName kOperatorNames[] = {
    // Signs and marks that take the operand after them.
    {"-.", kOne, kP, kSigns, kSign, C::UnarySign, In::None, nullptr, false, kPlotNegative},
    {"+.", kOne, kP, kSigns, kSign, C::UnarySign, In::None, nullptr, false, kPlotSign},
    {"+-.", kOne, kP, kSigns, kSign, C::UnarySign},
    {"-+.", kOne, kP, kSigns, kSign, C::UnarySign},
    {"|-.", kOne, kP, kSigns, kSign, C::TurnstileMark},
    {"-|.", kOne, kP, kSigns, kSign, C::TurnstileMark},
    {"~", kOne, kP, kSigns, kSign, C::Negation},
    {"~S", kOne, kP, kSigns, kMark, C::TildeMark},
    {"<other", kOne, kP, kSigns, kArrow, C::Otherwise},
    // Accents, fonts and spacing, set as functions of their operand.
    {"\\v", kOne, kF, kSigns, kMark, C::Accent},
    {"\\-", kOne, kF, kSigns, kMark, C::Accent},
    {"\\_", kOne, kF, kSigns, kMark, C::Underline},
    {"\\~", kOne, kF, kSigns, kMark, C::Accent},
    {"\\.", kOne, kF, kSigns, kMark, C::Accent},
    {"\\..", kOne, kF, kSigns, kMark, C::Accent},
    {"\\...", kOne, kF, kSigns, kMark, C::Accent},
    {"\\'", kOne, kF, kSigns, kMark, C::Prime},
    {"\\''", kOne, kF, kSigns, kMark, C::Prime},
    {"\\'''", kOne, kF, kSigns, kMark, C::Prime},
    {"\\g", kOne, kF, kSigns, kMark, C::FontMark},
    {"\\gt", kOne, kF, kSigns, kMark, C::FontMark},
    {"\\spacL", kOne, kF, kSigns, kMark, C::Spacing},
    {"\\spacR", kOne, kF, kSigns, kMark, C::Spacing},
    {"\\spcno1", kOne, kF, kSigns, kMark, C::Spacing},
    {"\\spcno2", kOne, kF, kSigns, kMark, C::Spacing},
    {"\\spcno3", kOne, kF, kSigns, kMark, C::Spacing},
    // Arithmetic.
    {"+", kTwo, kS, kSigns, kAdditive, C::Sum, In::None, nullptr, kBreaks, kPlotSum},
    {"-", kTwo, kS, kSigns, kAdditive, C::Difference, In::None, nullptr, kBreaks, kPlotDifference},
    {"+-", kTwo, kS, kSigns, kAdditive, C::Signs},
    {"-+", kTwo, kS, kSigns, kAdditive, C::Signs},
    {"*", kTwo, kS, kSigns, kProduct, C::Product, In::None, nullptr, false, kPlotProduct},
    {"*.", kTwo, kS, kSigns, kProduct, C::SignedProduct, In::None, nullptr, kBreaks, kPlotProduct},
    {":", kTwo, kS, kSigns, kQuotient, C::SignedProduct, In::None, nullptr, false, kPlotQuotient},
    {"/", kTwo, kS, kSigns, kQuotient, C::Fraction, In::None, nullptr, false, kPlotQuotient},
    {"/.", kTwo, kS, kSigns, kQuotient, C::SignedProduct, In::None, nullptr, false, kPlotQuotient},
    {"^", kTwo, kS, kSigns, kPower, C::Power, In::None, nullptr, false, kPlotPower},
    {"mod", kTwo, kS, kWord, kQuotient, C::ModDiv},
    {"div", kTwo, kS, kWord, kQuotient, C::ModDiv},
    {"+Mod", kTwo, kS, kSigns, kDisjunction, C::InlineJoin, In::CircledSign, nullptr, kBreaks},
    {"*Mod", kTwo, kS, kSigns, kDisjunction, C::InlineJoin, In::CircledSign, nullptr, kBreaks},
    {"*Dec", kTwo, kS, kSigns, kDisjunction, C::InlineJoin, In::CircledSign},
    {"-Sym", kTwo, kS, kSigns, kDisjunction, C::InlineJoin, In::CircledSign},
    // Relations and arrows.
    {"=", kTwo, kS, kSigns, kRelation, C::InlineJoin, In::Relation, nullptr, kBreaks, kPlotEquation},
    {"==", kTwo, kS, kSigns, kRelation, C::InlineJoin, In::Relation},
    {"==/", kTwo, kS, kSigns, kRelation, C::InlineJoin, In::Relation},
    {"<", kTwo, kS, kSigns, kRelation, C::InlineJoin, In::Relation, nullptr, false, kPlotRelation},
    {">", kTwo, kS, kSigns, kRelation, C::InlineJoin, In::Relation, nullptr, false, kPlotRelation},
    {"<=", kTwo, kS, kSigns, kRelation, C::InlineJoin, In::Relation, nullptr, false, kPlotRelation},
    {">=", kTwo, kS, kSigns, kRelation, C::InlineJoin, In::Relation, nullptr, false, kPlotRelation},
    {"<>", kTwo, kS, kSigns, kRelation, C::InlineJoin, In::Relation, nullptr, false, kPlotRelation},
    {"~.", kTwo, kS, kSigns, kRelation, C::InlineJoin, In::Relation, "~"},
    {"~=", kTwo, kS, kSigns, kRelation, C::InlineJoin, In::Relation},
    {"=~", kTwo, kS, kSigns, kRelation, C::InlineJoin, In::Relation},
    {"->", kTwo, kS, kSigns, kArrow, C::InlineJoin, In::Arrow},
    {"<-", kTwo, kS, kSigns, kArrow, C::InlineJoin, In::Arrow},
    {"<->", kTwo, kS, kSigns, kArrow, C::InlineJoin, In::Arrow},
    {"<if", kTwo, kS, kSigns, kArrow, C::InlineJoin, In::Condition},
    // Set relations.
    {"<:", kTwo, kS, kSigns, kSetRelation, C::InlineJoin, In::SetRelation},
    {"<::", kTwo, kS, kSigns, kSetRelation, C::InlineJoin, In::SetRelation},
    {"<:=", kTwo, kS, kSigns, kSetRelation, C::InlineJoin, In::SetRelation},
    {"<:/", kTwo, kS, kSigns, kSetRelation, C::InlineJoin, In::SetRelation},
    {"<::/", kTwo, kS, kSigns, kSetRelation, C::InlineJoin, In::SetRelation},
    {"<:=/", kTwo, kS, kSigns, kSetRelation, C::InlineJoin, In::SetRelation},
    {":>", kTwo, kS, kSigns, kSetRelation, C::InlineJoin, In::SetRelation},
    {":>/", kTwo, kS, kSigns, kSetRelation, C::InlineJoin, In::SetRelation},
    {"IN", kTwo, kS, kWordStart, kSetRelation, C::InlineJoin, In::SetRelation},
    {"IN/", kTwo, kS, kSigns, kSetRelation, C::InlineJoin, In::SetRelation},
    {"IIN", kTwo, kS, kWordStart, kSetRelation, C::InlineJoin, In::SetRelation},
    {"IIN/", kTwo, kS, kSigns, kSetRelation, C::InlineJoin, In::SetRelation},
    {"NI", kTwo, kS, kWordStart, kSetRelation, C::InlineJoin, In::SetRelation},
    {"NI/", kTwo, kS, kSigns, kSetRelation, C::InlineJoin, In::SetRelation},
    {"NII", kTwo, kS, kWordStart, kSetRelation, C::InlineJoin, In::SetRelation},
    // Logic and sets. The words or, and, ors, ands and cond are drawn as the signs they name.
    {"|S", kTwo, kS, kSigns, kDisjunction, C::InlineJoin, In::LogicSign, nullptr, kBreaks},
    {"&S", kTwo, kS, kSigns, kConjunction, C::InlineJoin, In::LogicSign, nullptr, kBreaks},
    {"-S", kTwo, kS, kSigns, kDisjunction, C::InlineJoin, In::SetDifference},
    {"\\", kTwo, kS, kSigns, kDisjunction, C::InlineJoin, In::SetDifference},
    {"ors", kTwo, kS, kWord, kDisjunction, C::InlineJoin, In::LogicSign, "|S", kBreaks},
    {"ands", kTwo, kS, kWord, kConjunction, C::InlineJoin, In::LogicSign, "&S", kBreaks},
    {"|", kTwo, kS, kSigns, kDisjunction, C::InlineJoin, In::LogicSign, nullptr, kBreaks},
    {"&", kTwo, kS, kSigns, kConjunction, C::InlineJoin, In::LogicSign, nullptr, kBreaks},
    {"|l", kTwo, kS, kSigns, kDisjunction, C::InlineJoin, In::LogicSign, "|", kBreaks},
    {"&l", kTwo, kS, kSigns, kConjunction, C::InlineJoin, In::LogicSign, "&", kBreaks},
    {"|e", kTwo, kS, kSigns, kDisjunction, C::System},
    {"&e", kTwo, kS, kSigns, kConjunction, C::System},
    {"|-", kTwo, kS, kSigns, kDisjunction, C::InlineJoin, In::Turnstile},
    {"-|", kTwo, kS, kSigns, kDisjunction, C::InlineJoin, In::Turnstile},
    {"-|-", kTwo, kS, kSigns, kDisjunction, C::InlineJoin, In::DoubleTurnstile},
    {"|>", kTwo, kS, kSigns, kDisjunction, C::InlineJoin, In::LogicSign},
    {"|Sh", kTwo, kS, kSigns, kDisjunction, C::InlineJoin, In::LogicSign},
    {"or", kTwo, kS, kWord, kDisjunction, C::InlineJoin, In::LogicSign, "|", kBreaks},
    {"and", kTwo, kS, kWord, kConjunction, C::InlineJoin, In::LogicSign, "&", kBreaks},
    {"xor", kTwo, kS, kWord, kDisjunction, C::InlineJoin, In::Word},
    {"ore", kTwo, kS, kWord, kDisjunction, C::System},
    {"ande", kTwo, kS, kWord, kConjunction, C::System},
    {"|c", kTwo, kS, kSigns, kCondition, C::InlineJoin, In::LogicSign},
    {"cond", kTwo, kS, kWord, kCondition, C::InlineJoin, In::LogicSign, "|c"},
    // Stacked lines and line breaks.
    {"&h", kTwo, kS, kSigns, kDisjunction, C::List},
    {"&h.", kTwo, kS, kSigns, kDisjunction, C::List},
    {"&hi", kTwo, kS, kSigns, kDisjunction, C::List},
    {"&H", kTwo, kS, kSigns, kDisjunction, C::List},
    {"&v", kTwo, kS, kSigns, kDisjunction, C::StackedBreak},
    {"\\Nfr", kTwo, kS, kSigns, kEquationNumber, C::RightEquationNumber},
    {"\\Nfl", kTwo, kS, kSigns, kEquationNumber, C::LeftEquationNumber},
    // The backslash operator as the parser writes it; the typesetter classes it by its brackets.
    {"\\()", kTwo, TypesetClass::None, kSigns, kUnranked, C::None},
    // Operators whose operands the algebra does not count, and which no construct takes.
    {notation::kBracketOperatorText, kNone, kS, kSigns, kBracketOperator, C::None},
    {"-?", kNone, kS, kSigns, kUnranked, C::None},
};

}  // namespace

// A copy of the table, built once and never changed, so the addresses of its entries stay fixed;
// FindOperator and IsBreakCode keep pointers and views into it.
const std::vector<OperatorName>& OperatorNames() {
  static const std::vector<OperatorName> names(std::begin(kOperatorNames), std::end(kOperatorNames));
  return names;
}

const OperatorName* FindOperator(std::string_view token) {
  // The keys are views of the tokens' string literals, which live for the whole program. When two
  // rows share a token, emplace keeps the first.
  static const std::unordered_map<std::string_view, const OperatorName*> byToken = [] {
    std::unordered_map<std::string_view, const OperatorName*> names;
    for (const OperatorName& name : OperatorNames()) names.emplace(name.Token, &name);
    return names;
  }();
  const auto found = byToken.find(token);
  return found == byToken.end() ? nullptr : found->second;
}

// Every operator of the class, in table order; TypesetClass::None, for example, gives only "\\()".
std::vector<std::string> OperatorTokens(TypesetClass typesetClass) {
  std::vector<std::string> tokens;
  for (const OperatorName& name : OperatorNames())
    if (name.Class == typesetClass) tokens.push_back(name.Token);
  return tokens;
}

// Both fields must match: Construct::System with TypesetClass::Infix gives "|e", "&e", "ore" and
// "ande".
std::vector<std::string> OperatorTokens(Construct builds, TypesetClass typesetClass) {
  std::vector<std::string> tokens;
  for (const OperatorName& name : OperatorNames())
    if (name.Builds == builds && name.Class == typesetClass) tokens.push_back(name.Token);
  return tokens;
}

// The text an operator's display item carries: its Code where one is given, otherwise its token.
// So "or" and "|l" both carry "|", and "cond" carries "|c".
const char* ItemCodeOf(const OperatorName& name) { return name.Code != nullptr ? name.Code : name.Token; }

// Matches by item code, not by token. From the breaking rows the set holds "+", "-", "*.", "+Mod",
// "*Mod", "=", "|S", "&S", "|" and "&". An item reading "|" breaks, but the texts "|l" and "or"
// are not in the set.
bool IsBreakCode(std::string_view itemText) {
  static const std::unordered_set<std::string_view> codes = [] {
    std::unordered_set<std::string_view> breaking;
    for (const OperatorName& name : OperatorNames())
      if (name.Breaks) breaking.insert(ItemCodeOf(name));
    return breaking;
  }();
  return codes.count(itemText) > 0;
}

// Walks the array itself rather than OperatorNames; the tokens are the same literals either way,
// in table order. Spelling::Word gives "mod", "div", "ors", "ands", "or", "and", "xor", "ore",
// "ande" and "cond"; WordPrefix gives "IN", "IIN", "NI" and "NII".
std::vector<const char*> OperatorWords(Spelling spelling) {
  std::vector<const char*> words;
  for (const OperatorName& name : kOperatorNames)
    if (name.Spelt == spelling) words.push_back(name.Token);
  return words;
}

namespace {

// The brackets that only group: every operator binds tighter.
const char* const kGroupingBrackets[] = {"(",  ")",  "[",  "]",  "{",  "}",  "(.", ").", "[.", "].",
                                         "{.", "}.", "(_", "[_", "{_", "(^", "[^", "{^", "]d", "]u"};
// Both priorities are 0, below every rank in the table.
constexpr OperatorPriorities kGrouping{0, 0};
// A token that holds both brackets of one of these pairs, anywhere and in any order, is a function
// token (with or without a name) and ranks as a mark.
const char* const kBracketPairs[] = {"()", "[]", "[)", "(]", "{}"};

// Compares Incoming only: any rank whose Incoming equals that of kNoPriorities counts as unranked,
// whatever its other field holds.
bool IsRanked(const OperatorPriorities& rank) { return rank.Incoming != kUnranked.Incoming; }

// Each bracket may stand anywhere, in any order: "f()", "x)(" and "a(b)" all hold "()", and "[x)"
// holds "[)".
bool HoldsPair(const std::string& token, const char* pair) {
  return token.find(pair[0]) != std::string::npos && token.find(pair[1]) != std::string::npos;
}

// The grouping brackets and every ranked operator with its priorities, filed under the first
// character, so that a token is compared only with the texts that begin as it does.
class RankedTexts {
 public:
  // The grouping brackets are filed first, so Find returns the grouping rank for any text that a
  // ranked row also spells.
  RankedTexts() {
    for (const char* bracket : kGroupingBrackets) Add(bracket, kGrouping);
    for (const OperatorName& name : kOperatorNames)
      if (IsRanked(name.Rank)) Add(name.Token, name.Rank);
  }

  // Reads token[0], so the token must not be empty; OperatorPriority checks that before calling.
  // The unsigned cast keeps characters above 127 from indexing below zero.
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
  // Files each text under its unsigned first character, the same key that Find looks up, so the
  // text must not be empty.
  void Add(std::string_view text, const OperatorPriorities& rank) {
    byFirstChar_[static_cast<unsigned char>(text[0])].push_back({text, rank});
  }
  // One list for each byte value; most of them stay empty.
  std::array<std::vector<Entry>, 256> byFirstChar_;
};

}  // namespace

// Leaves Priorities as the caller set them when the token is empty or unknown. A token in neither
// list that holds a bracket pair ranks as kMark. For example, "\\()" is unranked in the table but
// holds "()", so it gets kMark; "-?" holds no pair and keeps the caller's values.
void OperatorPriority(const std::string& token, OperatorPriorities& priorities) {
  if (token.empty()) return;
  // Built once, at the first call with a non-empty token; C++ makes that first build thread-safe.
  static const RankedTexts rankedTexts;
  const OperatorPriorities* rank = rankedTexts.Find(token);
  if (rank == nullptr) {
    // Every matching pair sets the same kMark, so the loop needs no early exit.
    for (const char* pair : kBracketPairs)
      if (HoldsPair(token, pair)) rank = &kMark;
  }
  if (rank == nullptr) return;
  priorities.Incoming = rank->Incoming;
  priorities.Stack = rank->Stack;
}

// Tests the prefix only; nothing after the wrapper start is checked.
bool IsWrappedDocument(const std::string& text) { return StartsWith(text, notation::kWrapperStart); }

}  // namespace orbalin
