#pragma once
// Handlers of the roots.

namespace orbalin {

void TypesetSquareRoot();  // "root()" and "sqrt()"
void TypesetRoot();        // "root(1;2)" and "sqrt(1;2)": a root with its degree

}  // namespace orbalin
