#pragma once
// Handler of the built-up fraction.

namespace orbalin {

void TypesetFraction();  // "/": numerator over a bar over denominator (inline "/." when too wide)

}  // namespace orbalin
