#pragma once
// Handlers of the derivative notations: subscript, order marks, and the Leibniz and partial quotients.

namespace orbalin {

void TypesetSubscriptDerivative();  // "dd(1;2)": f with the variable as a subscript
void TypesetOrderMarks();           // "d'(1;2)": f', f'', f''', fIV, fV or f(n)
void TypesetLeibnizQuotient();      // "df(1;2)": d f over d x
void TypesetPartialQuotient();      // partial sign forms of (1;2): the same with the partial sign
void TypesetPartialOrderQuotient(); // partial sign forms of (1;3): the order on the upper sign

}  // namespace orbalin
