#pragma once
// Handlers of the operators set inline on one main line: logic and set operators, arrows and the
// condition clause, the otherwise clause, set relations, relations and the congruence.

namespace orbalin {

void TypesetLogicOperator();  // "|l", "&l", "|S", "xor", "|-", "-|-", ...
void TypesetArrow();          // "->", "<-", "<->" and the condition clause "<if"
void TypesetOtherwise();      // "<other", set after its operand
void TypesetSetRelation();    // "<:", "IN", ":>", "NI", ...
void TypesetRelation();       // "=", "<", "<=", "~.", ...
void TypesetCongruence();     // "resmod(1;3)": a == b (mod c)

}  // namespace orbalin
