/*
 * Builds the table that maps a node kind and a token text to the handler that typesets it, and
 * finds the handler row for a token. Each row pairs a NodeKind with a TextTest guard, and rows of
 * one kind are tried in table order, so a row that matches broadly must follow the narrower rows
 * whose tokens it would also take. The table and the per-kind shortcuts are each built once, on
 * first use, and the shortcuts keep pointers into the table. TestStarts collects the first bytes
 * of a test's prefixes and pieces, giving a quick filter that rejects texts no such test can
 * accept.
 */
#include "engine/typeset/dispatch.h"

#include <map>

#include "base/text.h"
#include "engine/state/lexicon.h"
#include "engine/state/vocabulary.h"
#include "engine/typeset/arithmetic.h"
#include "engine/typeset/big_operators.h"
#include "engine/typeset/derivatives.h"
#include "engine/typeset/fractions.h"
#include "engine/typeset/powers.h"
#include "engine/typeset/roots.h"
#include "engine/typeset/lists_systems.h"
#include "engine/typeset/marks.h"
#include "engine/typeset/brackets.h"
#include "engine/typeset/matrices.h"
#include "engine/typeset/relations.h"

namespace orbalin {

namespace {

// Each of these helpers is false for an empty list except AllPieces, which is true, so a test with
// no AlsoContains pieces never fails on that list.
bool AnyEqual(const std::string& text, const std::vector<std::string>& list) {
  for (const std::string& entry : list) {
    if (text == entry) return true;
  }
  return false;
}

bool AnyPrefix(const std::string& text, const std::vector<std::string>& list) {
  for (const std::string& entry : list) {
    if (StartsWith(text, entry)) return true;
  }
  return false;
}

bool AnyPiece(const std::string& text, const std::vector<std::string>& list) {
  for (const std::string& entry : list) {
    if (Contains(text, entry)) return true;
  }
  return false;
}

// A pair counts when both pieces occur anywhere in the text, in either order, so ")x(" holds for
// ("(", ")") just as "(x)" does.
bool AnyPair(const std::string& text, const std::vector<std::pair<std::string, std::string>>& pairs) {
  for (const auto& pair : pairs) {
    if (Contains(text, pair.first) && Contains(text, pair.second)) return true;
  }
  return false;
}

bool AllPieces(const std::string& text, const std::vector<std::string>& list) {
  for (const std::string& entry : list) {
    if (!Contains(text, entry)) return false;
  }
  return true;
}

}  // namespace

// Holds when at least one positive list accepts the text and no exclusion does; AlsoContains is a
// further requirement on top. A test whose positive lists are all empty holds for no text.
// Example: ContainsOneOf({"()"}).ContainingNone({"x"}) holds for "f()" but not for "x()".
bool TextTest::Holds(const std::string& text) const {
  const bool positive = AnyEqual(text, Is) || AnyPrefix(text, BeginsWith) || AnyPiece(text, Contains) ||
                        AnyPair(text, ContainsBoth);
  return positive && !AnyEqual(text, IsNot) && !AnyPiece(text, ContainsNone) && AllPieces(text, AlsoContains);
}

// True when Is is the only non-empty positive list, so the test can hold only for a text equal to
// one of its entries; the exclusion lists are not looked at.
bool TextTest::HoldsForIsTextsOnly() const { return BeginsWith.empty() && Contains.empty() && ContainsBoth.empty(); }

namespace {
std::size_t Byte(char c) { return static_cast<unsigned char>(c); }
}  // namespace

// Only the first byte is kept. An empty prefix or piece could be satisfied by any text, so it
// switches the filter off instead.
void TestStarts::AddStart(std::bitset<256>& starts, const std::string& text) {
  if (text.empty()) {
    empty_ = true;
    return;
  }
  starts.set(Byte(text[0]));
}

// Is texts are not recorded here. For a pair only the first piece is recorded: a text that holds
// both pieces must hold the first, so a byte that starts it must occur somewhere in the text.
void TestStarts::Add(const TextTest& test) {
  for (const std::string& prefix : test.BeginsWith) AddStart(prefixStarts_, prefix);
  for (const std::string& piece : test.Contains) AddStart(pieceStarts_, piece);
  for (const auto& pair : test.ContainsBoth) AddStart(pieceStarts_, pair.first);
}

// A text passes when its first byte starts some prefix or any of its bytes starts some piece.
// Passing is necessary but not sufficient, so Holds must still be checked. An empty text passes
// only when the filter is off.
bool TestStarts::MayPass(const std::string& text) const {
  if (empty_ || (!text.empty() && prefixStarts_[Byte(text[0])])) return true;
  for (char c : text) {
    if (pieceStarts_[Byte(c)]) return true;
  }
  return false;
}

// Each builder copies the test and replaces one list rather than extending it, so calling
// OrBeginsWith twice keeps only the second list of prefixes.
TextTest TextTest::OrBeginsWith(std::vector<std::string> prefixes) const {
  TextTest test = *this;
  test.BeginsWith = std::move(prefixes);
  return test;
}

TextTest TextTest::ButNot(std::vector<std::string> texts) const {
  TextTest test = *this;
  test.IsNot = std::move(texts);
  return test;
}

TextTest TextTest::ContainingNone(std::vector<std::string> pieces) const {
  TextTest test = *this;
  test.ContainsNone = std::move(pieces);
  return test;
}

TextTest TextTest::AndContaining(std::vector<std::string> pieces) const {
  TextTest test = *this;
  test.AlsoContains = std::move(pieces);
  return test;
}

TextTest IsOneOf(std::vector<std::string> texts) {
  TextTest test;
  test.Is = std::move(texts);
  return test;
}

TextTest BeginsWithOneOf(std::vector<std::string> prefixes) {
  TextTest test;
  test.BeginsWith = std::move(prefixes);
  return test;
}

TextTest ContainsOneOf(std::vector<std::string> pieces) {
  TextTest test;
  test.Contains = std::move(pieces);
  return test;
}

TextTest ContainsBothOf(std::vector<std::pair<std::string, std::string>> pairs) {
  TextTest test;
  test.ContainsBoth = std::move(pairs);
  return test;
}

// TypesetClass::None, and any value the switch does not list, map to Box.
NodeKind KindOfClass(TypesetClass typesetClass) {
  switch (typesetClass) {
    case TypesetClass::Function: return NodeKind::Function;
    case TypesetClass::Infix: return NodeKind::Infix;
    case TypesetClass::Prefix: return NodeKind::Prefix;
    case TypesetClass::None: break;
  }
  return NodeKind::Box;
}

namespace {

// The handler of each construct the lexicon names for its operators.
struct ConstructHandler {
  Construct Builds;
  Handler Run;
  const char* Describes;
};
// The order of this array sets the order of the operator rows. Since those rows test exact tokens,
// the order matters only where two constructs list the same token under the same kind; the earlier
// one then wins.
const ConstructHandler kConstructHandlers[] = {
    {Construct::InlineJoin, TypesetInlineOperator, "operators set inline: logic, sets, relations, arrows"},
    {Construct::List, TypesetListJoin, "lists"},
    {Construct::StackedBreak, TypesetStackedBreak, "line break with stacked operands"},
    {Construct::Sum, TypesetSum, "sum"},
    {Construct::Signs, TypesetSigns, "plus-minus and minus-plus"},
    {Construct::Difference, TypesetDifference, "difference"},
    {Construct::Product, TypesetProduct, "product without a sign"},
    {Construct::SignedProduct, TypesetSignedProduct, "product with a dot, division with a slash, ratio"},
    {Construct::ModDiv, TypesetModDiv, "mod and div"},
    {Construct::Fraction, TypesetFraction, "built-up fraction"},
    {Construct::Power, TypesetPower, "power"},
    {Construct::Otherwise, TypesetOtherwise, "otherwise clause"},
    {Construct::LeftEquationNumber, TypesetLeftEquationNumber, "equation number at the left"},
    {Construct::RightEquationNumber, TypesetRightEquationNumber, "equation number at the right margin"},
    {Construct::Accent, TypesetAccent, "accents"},
    {Construct::Underline, TypesetUnderline, "underline"},
    {Construct::Prime, TypesetPrime, "primes"},
    {Construct::FontMark, TypesetFontMark, "font marks"},
    {Construct::Spacing, TypesetSpacing, "spacing"},
    {Construct::System, TypesetSystem, "systems"},
    {Construct::Negation, TypesetNegation, "negation"},
    {Construct::TildeMark, TypesetTildeMark, "mark ~S"},
    {Construct::UnarySign, TypesetUnarySign, "signs with one operand"},
    {Construct::TurnstileMark, TypesetTurnstileMark, "marks |- and -|"},
};

// A row per construct and class of its operators, which the rows name outright.
std::vector<DispatchRow> OperatorRows() {
  std::vector<DispatchRow> rows;
  for (const ConstructHandler& construct : kConstructHandlers) {
    // Each construct is asked for its tokens of every class except None. A class with tokens gets
    // its own row of the matching NodeKind; a class without tokens gets no row.
    for (TypesetClass typesetClass : {TypesetClass::Function, TypesetClass::Infix, TypesetClass::Prefix}) {
      std::vector<std::string> tokens = OperatorTokens(construct.Builds, typesetClass);
      if (tokens.empty()) continue;
      rows.push_back({KindOfClass(typesetClass), IsOneOf(std::move(tokens)), construct.Run, construct.Describes});
    }
  }
  return rows;
}

// The operators' rows, then the functions' and brackets' in the order they are tried. A function
// token is never an operator's token, so the operators' rows may come first.
std::vector<DispatchRow> MakeDispatchTable() {
  // Used without a bracket suffix to keep tokens that contain a big operator's word out of the
  // function application row.
  const std::vector<std::string> bigOperatorWords = WordTokens({WordDrawing::BigOperator});
  const std::string first = WordToken(WordRole::FirstDerivative, "(1;2)");
  const std::string prime = WordToken(WordRole::PrimeDerivative, "(1;2)");
  const std::string leibniz = WordToken(WordRole::LeibnizDerivative, "(1;2)");
  const std::vector<std::string> partial = {WordToken(WordRole::CyrillicPartialDerivative, "(1;2)"),
                                            WordToken(WordRole::PartialDerivative, "(1;2)")};
  const std::vector<std::string> partialOfOrder = {WordToken(WordRole::CyrillicPartialDerivative, "(1;3)"),
                                                   WordToken(WordRole::PartialDerivative, "(1;3)")};
  const std::vector<std::string> factorials = WordTokens({WordDrawing::Factorial}, "()");
  constexpr NodeKind kF = NodeKind::Function;
  std::vector<DispatchRow> rows = OperatorRows();
  // Rows that test with ContainsOneOf or ContainsBothOf accept any token holding their pieces, so
  // every exact-token row they would also accept must come before them, e.g. "[]d" and "[]u"
  // before the "[]" row. Tokens of DerivativeTokens are excepted from the matrix and table rows,
  // which otherwise take any token holding both "(" and ")"; the quotient rows after them are
  // reached only by tokens that no earlier row holds.
  const std::vector<DispatchRow> functionRows = {
      {kF, IsOneOf(WordTokens({WordDrawing::Radical}, "()")), TypesetSquareRoot, "radical"},
      {kF, IsOneOf({first}), TypesetSubscriptDerivative, "derivative"},
      {kF, IsOneOf({prime}), TypesetOrderMarks, "derivative of higher order"},
      {kF, IsOneOf(WordTokens({WordDrawing::BigOperator}, "()")), TypesetBigOperator, "big operators without limits"},
      {kF, IsOneOf(WordTokens({WordDrawing::BigOperator}, "(1;2)")), TypesetBigOperatorOneLimit, "big operators with one limit"},
      {kF, IsOneOf(WordTokens({WordDrawing::BigOperator}, "(1;3)")), TypesetBigOperatorTwoLimits, "big operators with two limits"},
      {kF, IsOneOf(WordTokens({WordDrawing::LogarithmWithBase}, "(1;2)")), TypesetLogarithmWithBase,
       "logarithm with a base"},
      {kF, IsOneOf(WordTokens({WordDrawing::Radical}, "(1;2)")), TypesetRoot, "radical with an index"},
      {kF, IsOneOf(WordTokens({WordDrawing::Extremum}, "(1;2)")), TypesetExtremum, "minimum, maximum, bounds"},
      {kF, IsOneOf(WordTokens({WordDrawing::Limit}, "(1;2)")), TypesetLimit, "limit"},
      {kF, IsOneOf(WordTokens({WordDrawing::UpperLimit}, "(1;2)")), TypesetUpperLimit, "upper limit"},
      {kF, IsOneOf(WordTokens({WordDrawing::LowerLimit}, "(1;2)")), TypesetLowerLimit, "lower limit"},
      {kF, ContainsOneOf(WordTokens({WordDrawing::Delimiters})), TypesetDelimiters,
       "absolute value, floor, ceiling, braces"},
      {kF, ContainsOneOf(WordTokens({WordDrawing::DimensionMark})), TypesetDimensionMarks, "units"},
      {kF, IsOneOf(WordTokens({WordDrawing::Norm}, "()")), TypesetNorm, "norm"},
      {kF, IsOneOf(WordTokens({WordDrawing::Norm}, "(1;2)")), TypesetIndexedNorm, "norm with an index"},
      {kF, IsOneOf({"(_)", "(^)"}), TypesetScriptMark, "drawn brackets (_) and (^)"},
      {kF, IsOneOf(factorials), TypesetFactorial, "factorials"},
      {kF, ContainsOneOf({"cE()", "cA()", "cE!()"}), TypesetQuantifier, "quantifiers"},
      // Any other name before a bracket pair; the factorials' rows come first.
      {kF, ContainsOneOf({"()"}).ContainingNone(bigOperatorWords), TypesetFunctionApplication,
       "function application"},
      {kF, IsOneOf({"[]d", "[]u"}), TypesetMarkedBrackets, "brackets []d and []u"},
      {kF, ContainsOneOf({"[]", "{}"}), TypesetBrackets, "drawn brackets and braces"},
      {kF, IsOneOf({"resmod(1;3)"}), TypesetCongruence, "congruence"},
      {kF, ContainsBothOf({{"(", ")"}}).ButNot(DerivativeTokens()).ContainingNone({"Tab"}), TypesetMatrix,
       "matrices, determinants and argument tuples"},
      {kF, ContainsBothOf({{"(", ")"}}).ButNot(DerivativeTokens()).AndContaining({"Tab"}), TypesetTable, "tables"},
      {kF, IsOneOf({leibniz}), TypesetLeibnizQuotient, "derivative as a quotient"},
      {kF, IsOneOf(partial), TypesetPartialQuotient, "partial derivatives"},
      {kF, IsOneOf(partialOfOrder), TypesetPartialOrderQuotient,
       "partial derivatives of higher order"},
      {kF, ContainsBothOf({{"[", ")"}, {"(", "]"}}), TypesetInterval, "intervals with mixed brackets"},
      {kF, ContainsBothOf({{"{", "}"}, {"[", "]"}}), TypesetList, "braces and brackets around rows"},
  };
  // Function and bracket rows follow the operator rows, and within each kind this combined order
  // is the order in which rows are tried.
  rows.insert(rows.end(), functionRows.begin(), functionRows.end());
  return rows;
}

}  // namespace

// Built on the first call and never changed afterwards, so the row addresses that the shortcuts
// keep stay valid.
const std::vector<DispatchRow>& DispatchTable() {
  static const std::vector<DispatchRow> table = MakeDispatchTable();
  return table;
}

namespace {

// A linear scan in the given order; nullptr when no guard holds.
const DispatchRow* FirstRowThatHolds(const std::vector<const DispatchRow*>& rows, const std::string& text) {
  for (const DispatchRow* row : rows) {
    if (row->Guard.Holds(text)) return row;
  }
  return nullptr;
}

const TextTest& GuardOf(const DispatchRow& row) { return row.Guard; }

using DispatchShortcut = RuleShortcut<DispatchRow, const DispatchRow*>;

// One shortcut per Kind, over the rows of that Kind in the table's order.
std::map<NodeKind, DispatchShortcut> MakeDispatchShortcuts() {
  // Rows are grouped by Kind in table order, so each kind's rows keep the table's order of trial.
  std::map<NodeKind, std::vector<const DispatchRow*>> rowsOfKind;
  for (const DispatchRow& row : DispatchTable()) rowsOfKind[row.Kind].push_back(&row);
  std::map<NodeKind, DispatchShortcut> shortcuts;
  for (const auto& [kind, rows] : rowsOfKind) shortcuts.emplace(kind, DispatchShortcut(rows, GuardOf, FirstRowThatHolds));
  return shortcuts;
}

}  // namespace

// Returns nullptr for a kind that no row of the table has; otherwise that kind's shortcut decides.
const DispatchRow* FindHandlerRow(NodeKind kind, const std::string& text) {
  static const std::map<NodeKind, DispatchShortcut> shortcuts = MakeDispatchShortcuts();
  const auto found = shortcuts.find(kind);
  return found == shortcuts.end() ? nullptr : found->second(text);
}

}  // namespace orbalin
