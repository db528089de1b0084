#pragma once
// Handlers of delimiters around one operand, function application and intervals.

namespace orbalin {

void TypesetDelimiters();          // tokens holding "abs", "flo", "cei" or "ant"
void TypesetDimensionMarks();      // tokens holding "dim", "Dim" or "cdi"
void TypesetNorm();                // "nrm()"
void TypesetIndexedNorm();         // "nrm(1;2)": the norm with a lowered index
void TypesetScriptMark();          // "(_)" and "(^)": marks an operand to be lowered or raised
void TypesetFunctionApplication(); // a name followed by "()", and the drawn parentheses "()"
void TypesetMarkedBrackets();      // "[]d" and "[]u"
void TypesetBrackets();            // "[]" and "{}", with or without a name in front
void TypesetInterval();            // mixed brackets "[...)" and "(...]" around a shaped list

}  // namespace orbalin
