#pragma once
// Handlers of the big operators (integral, sum, product, large logic signs), the logarithm with a
// base, the words min, max, sup and inf, and the limits lim, uplim and lowlim.
#include <cstdint>

namespace orbalin {

// Symbol size for a body of the given height: one line, 1.6 lines or two lines.
uint16_t BigOperatorSize(uint16_t height);

void TypesetBigOperator();            // "Int()", "Sum()", ...: no limits
void TypesetBigOperatorOneLimit();    // "Int(1;2)", ...: a limit below the symbol
void TypesetBigOperatorTwoLimits();   // "Int(1;3)", ...: limits below and above
void TypesetLogarithmWithBase();      // "log(1;2)"
void TypesetExtremum();               // "Min(1;2)", "Max(1;2)", "Sup(1;2)", "Inf(1;2)"
void TypesetLimit();                  // "lim(1;2)"
void TypesetUpperLimit();             // "uplim(1;2)": a bar over the word
void TypesetLowerLimit();             // "lowlim(1;2)": a bar under the word

}  // namespace orbalin
