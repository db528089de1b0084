#pragma once
// Handlers of the operators set inline on one main line: logic and set operators, arrows and the
// condition clause, the otherwise clause, set relations, relations and the congruence.

#include <string>
#include <vector>

#include "engine/state/engine_state.h"

namespace orbalin {

// How an operator sits between two operands on their common main line: the operator item, drawn as
// Code, at A.Width + Gap and Width wide; B from A.Width + ShiftB on; the result A.Width + B.Width +
// Extra wide and tagged Code.
struct InlineOperator {
  std::string Code;
  long long Gap = 0;
  long long Width = 0;
  long long ShiftB = 0;
  long long Extra = 0;
  bool ClearMetric = false;
};

// Two-operand search, then A, the operator item and B in a row merged into OperandA; consumes the
// operator node and B.
void JoinInline(Engine& engine, const InlineOperator& join);

// Logic and set operators ("|l", "&l", "|S", "xor", "|-", "-|-", ...), arrows and the condition
// clause ("->", "<-", "<->", "<if"), set relations ("<:", "IN", ":>", "NI", ...) and relations
// ("=", "<", "<=", "~.", ...).
void TypesetInlineOperator(Engine& engine);
void TypesetOtherwise(Engine& engine);   // "<other", set after its operand
void TypesetCongruence(Engine& engine);  // "resmod(1;3)": a == b (mod c)

}  // namespace orbalin
