#pragma once
// Handlers of the built-up fraction, the power and the roots.

namespace orbalin {

void TypesetFraction();    // "/": numerator over a bar over denominator (inline "/." when too wide)
void TypesetPower();       // "^": the exponent set small and raised
void TypesetSquareRoot();  // "root()" and "sqrt()"
void TypesetRoot();        // "root(1;2)" and "sqrt(1;2)": a root with its degree

}  // namespace orbalin
