#include "engine/typeset/relations.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/document_state.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

namespace {

// A length of Units character units (truncated) plus Pixels.
struct Span {
  long double Units;
  long long Pixels;
  long long Value(uint16_t charUnit) const { return Trunc(Units * charUnit) + Pixels; }
};

// One row per group of operators that sit alike: the operator item at A.Width + Gap, Width wide;
// B from A.Width + ShiftB on; the result A.Width + B.Width + Extra wide. An empty Code draws the
// token's own text.
struct InlineMember {
  std::vector<std::string> Tokens;
  const char* Code;
  long long Gap;
  Span Width, ShiftB, Extra;
  bool ClearMetric;
};

const std::vector<InlineMember>& InlineMembers() {
  static const std::vector<InlineMember> members = {
      // The words "or", "and", "ors", "ands" and "cond" are set as the signs they name.
      {{"|l", "|", "or"}, "|", 0, {1, 0}, {1, 1}, {1, 1}, true},
      {{"&l", "&", "and"}, "&", 0, {1, 0}, {1, 1}, {1, 1}, true},
      {{"|S", "ors"}, "|S", 0, {1, 0}, {1, 1}, {1, 1}, true},
      {{"&S", "ands"}, "&S", 0, {1, 0}, {1, 1}, {1, 1}, true},
      {{"|c", "cond"}, "|c", 0, {1, 0}, {1, 1}, {1, 1}, true},
      {{"|>", "|Sh"}, "", 0, {1, 0}, {1, 1}, {1, 1}, true},
      {{"\\", "-S"}, "", 2, {1, 0}, {1, 1}, {1, 1}, true},
      {{"+Mod", "*Mod", "*Dec", "-Sym"}, "", 0, {1, 0}, {1, 3}, {1, 3}, true},
      {{"xor"}, "", 0, {4, 0}, {4, 1}, {4, 1}, true},
      {{"|-", "-|"}, "", 2, {2, 2}, {2, 3}, {2, 1}, true},
      {{"-|-"}, "", 4, {2, 4}, {2, 9}, {2, 7}, true},
      {{"->", "<-", "<->"}, "", 2, {1.5L, 0}, {1.5L, 4}, {1.5L, 4}, false},
      {{"<if"}, "", 2, {6, 0}, {6, 4}, {6, 4}, false},
      {{"<:", "IN", "<::", "<:/", "IN/", "<::/", "IIN", "IIN/", "<:=", "<:=/", ":>", "NI", ":>/", "NI/", "NII"},
       "", 0, {1, 0}, {1, 0}, {1, 0}, false},
      {{"=", "==", "==/", "~=", "=~", "<", ">", "<=", ">=", "<>"}, "", 1, {1, 1}, {1, 2}, {1, 6}, false},
      {{"~."}, "~", 1, {1, 1}, {1, 2}, {1, 6}, false},
  };
  return members;
}

// A longer text that begins with "|-" or "-|" (not made by the parser) sits by the turnstiles' rule.
InlineOperator LongTurnstile(Engine& engine, const std::string& text) {
  const long long cu = engine.Document.CharUnit;
  const bool wide = StartsWith(text, "-|-");
  InlineOperator join;
  join.Code = text;
  join.Gap = wide ? 4 : 2;
  join.Width = 2 * cu + 2;
  join.ShiftB = cu + 1;
  join.Extra = cu + 1 + (wide ? cu + 6 : cu);
  join.ClearMetric = true;
  return join;
}

InlineOperator InlineOperatorOf(Engine& engine, const std::string& text) {
  for (const InlineMember& member : InlineMembers()) {
    if (!TagIsOneOf(text, member.Tokens)) continue;
    InlineOperator join;
    join.Code = *member.Code ? member.Code : text;
    join.Gap = member.Gap;
    join.Width = member.Width.Value(engine.Document.CharUnit);
    join.ShiftB = member.ShiftB.Value(engine.Document.CharUnit);
    join.Extra = member.Extra.Value(engine.Document.CharUnit);
    join.ClearMetric = member.ClearMetric;
    return join;
  }
  return LongTurnstile(engine, text);
}

// The otherwise clause: a word set this many character units wide, this many pixels from its
// operand, with as much room after it.
constexpr long long kOtherwiseClauseUnits = 20;
constexpr long long kOtherwiseGap = 2;

}  // namespace

std::vector<std::string> InlineOperatorTokens() {
  std::vector<std::string> tokens;
  for (const InlineMember& member : InlineMembers())
    tokens.insert(tokens.end(), member.Tokens.begin(), member.Tokens.end());
  return tokens;
}

void JoinInline(Engine& engine, const InlineOperator& join) {
  const auto operands = TwoOperandSearch(engine);
  const FormulaNode a = operands[0].Box;
  const FormulaNode b = operands[1].Box;
  const int mainLine = std::max(a.LineTop, b.LineTop);

  TakeOperatorItem(engine, join.Code, a.Width + join.Gap, mainLine, join.Width, engine.Document.LineUnit);
  PlaceOperand(engine, operands[0], 0, mainLine - a.LineTop);
  PlaceOperand(engine, operands[1], ItemPosition(a.Width + join.ShiftB), mainLine - b.LineTop);

  ResultBox result{static_cast<long long>(a.Width) + b.Width + join.Extra,
                   std::max(a.Height - a.LineTop, b.Height - b.LineTop) + mainLine, mainLine, join.Code, {}};
  if (join.ClearMetric) result.MetricTag = "";
  FinishConstruct(engine, result, OperatorItem::Drawn, {operands[1].Node});
}

void TypesetInlineOperator(Engine& engine) { JoinInline(engine, InlineOperatorOf(engine, OperatorText(engine))); }

void TypesetOtherwise(Engine& engine) {
  const Operand a = OneOperandSearch(engine);
  const FormulaNode box = a.Box;
  const long long clause = kOtherwiseClauseUnits * engine.Document.CharUnit;
  TakeOperatorItem(engine, box.Width + kOtherwiseGap, box.LineTop, clause, box.Height);
  ResultBox result;
  result.Width = box.Width + clause + 2 * kOtherwiseGap;
  result.OperatorTag = "<other";
  FinishConstruct(engine, result, OperatorItem::Drawn);
}

void TypesetCongruence(Engine& engine) {
  const auto operands = ThreeOperandSearch(engine);
  const FormulaNode a = operands[0].Box;
  const FormulaNode b = operands[1].Box;
  const FormulaNode c = operands[2].Box;
  const int mainLine = std::max({a.LineTop, b.LineTop, c.LineTop});
  const long long word = MeasureText(engine, "mod");
  const long long cu = engine.Document.CharUnit;
  const long long modX = a.Width + 4 * cu + b.Width;

  TakeOperatorItem(engine, "==", a.Width + cu, mainLine, cu, engine.Document.LineUnit);

  const struct {
    const char* Text;
    long long X;
    long long Width;
  } added[] = {{"mod", modX, word}, {"(", modX + word, cu}, {")", modX + word + cu + c.Width, cu}};
  int k = 0;
  for (const auto& entry : added)
    PendingItemAt(engine, ++k, entry.Text, entry.X, mainLine, entry.Width, engine.Document.LineUnit);

  PlaceOperand(engine, operands[0], 0, mainLine - a.LineTop);
  PlaceOperand(engine, operands[1], ItemPosition(a.Width + 3 * cu), mainLine - b.LineTop);
  PlaceOperand(engine, operands[2], ItemPosition(modX + word + cu), mainLine - c.LineTop);

  ResultBox result;
  result.Width = static_cast<long long>(a.Width) + b.Width + c.Width + word + 6 * cu;
  result.Height = std::max({a.Height - a.LineTop, b.Height - b.LineTop, c.Height - c.LineTop}) + mainLine;
  result.LineTop = mainLine;
  result.OperatorTag = "resmod";
  FinishConstruct(engine, result, OperatorItem::Drawn, {operands[1].Node, operands[2].Node}, 3);
}

}  // namespace orbalin
