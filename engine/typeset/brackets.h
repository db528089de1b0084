#pragma once
#include "engine/state/engine_state.h"
// Handlers of delimiters around one operand, function application and intervals.

namespace orbalin {

void TypesetDelimiters(Engine& engine);           // tokens holding "abs", "flo", "cei" or "ant"
void TypesetDimensionMarks(Engine& engine);       // tokens holding "dim", "Dim" or "cdi"
void TypesetNorm(Engine& engine);                 // "nrm()"
void TypesetIndexedNorm(Engine& engine);          // "nrm(1;2)": the norm with a lowered index
void TypesetScriptMark(Engine& engine);           // "(_)" and "(^)": marks an operand to be lowered or raised
void TypesetFunctionApplication(Engine& engine);  // a name followed by "()", and the drawn parentheses "()"
void TypesetMarkedBrackets(Engine& engine);       // "[]d" and "[]u"
void TypesetBrackets(Engine& engine);             // "[]" and "{}", with or without a name in front
void TypesetInterval(Engine& engine);             // mixed brackets "[...)" and "(...]" around a shaped list

}  // namespace orbalin
