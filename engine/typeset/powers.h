#pragma once
// Handler of the power.

namespace orbalin {

void TypesetPower();  // "^": the exponent set small and raised

}  // namespace orbalin
