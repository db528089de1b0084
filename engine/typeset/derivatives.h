#pragma once
#include "engine/state/engine_state.h"
// Handlers of the derivative notations: subscript, order marks, and the Leibniz and partial quotients.

namespace orbalin {

void TypesetSubscriptDerivative(Engine& engine);   // "dd(1;2)": f with the variable as a subscript
void TypesetOrderMarks(Engine& engine);            // "d'(1;2)": f', f'', f''', fIV, fV or f(n)
void TypesetLeibnizQuotient(Engine& engine);       // "df(1;2)": d f over d x
void TypesetPartialQuotient(Engine& engine);       // partial sign forms of (1;2): the same with the partial sign
void TypesetPartialOrderQuotient(Engine& engine);  // partial sign forms of (1;3): the order on the upper sign

}  // namespace orbalin
