#pragma once
// Handlers of the derivative notations: subscript, order marks, and the Leibniz and partial quotients.
#include <cstdint>
#include <string>

#include "base/text.h"

namespace orbalin {

// Working values of the order-mark handler, kept for the life of the render like the other work words.
extern int32_t DerivativeOrder;             // the order read from the order operand
extern FixedString<15> PrimedFunctionName;  // the function name the marks follow, "" when there is none
extern int32_t ValCode;                     // nonzero when an item of the order did not read as an integer
extern int32_t DerivativeCopyCount;         // exponent items of a power variable copied by the upper sign

void TypesetSubscriptDerivative();  // "dd(1;2)": f with the variable as a subscript
void TypesetOrderMarks();           // "d'(1;2)": f', f'', f''', fIV, fV or f(n)
void TypesetLeibnizQuotient();      // "df(1;2)": d f over d x
void TypesetPartialQuotient();      // partial sign forms of (1;2): the same with the partial sign
void TypesetPartialOrderQuotient(); // partial sign forms of (1;3): the order on the upper sign

}  // namespace orbalin
