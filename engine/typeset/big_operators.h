#pragma once
// Handlers of the big operators (integral, sum, product, large logic signs), the logarithm with a
// base, the words min, max, sup and inf, and the limits lim, uplim and lowlim.
#include <cstdint>

#include "engine/state/engine_state.h"

namespace orbalin {

// Symbol size for a body of the given height: one line, 1.6 lines or two lines.
uint16_t BigOperatorSize(Engine& engine, uint16_t height);

// The room of the word of a logarithm with a base: the word's width and a margin.
uint16_t LogarithmWordWidth(Engine& engine);

void TypesetBigOperator(Engine& engine);           // "Int()", "Sum()", ...: no limits
void TypesetBigOperatorOneLimit(Engine& engine);   // "Int(1;2)", ...: a limit below the symbol
void TypesetBigOperatorTwoLimits(Engine& engine);  // "Int(1;3)", ...: limits below and above
void TypesetLogarithmWithBase(Engine& engine);     // "log(1;2)"
void TypesetExtremum(Engine& engine);              // "Min(1;2)", "Max(1;2)", "Sup(1;2)", "Inf(1;2)"
void TypesetLimit(Engine& engine);                 // "lim(1;2)"
void TypesetUpperLimit(Engine& engine);            // "uplim(1;2)": a bar over the word
void TypesetLowerLimit(Engine& engine);            // "lowlim(1;2)": a bar under the word

}  // namespace orbalin
