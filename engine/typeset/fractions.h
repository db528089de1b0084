#pragma once
#include "engine/state/engine_state.h"
// Handler of the built-up fraction.

namespace orbalin {

void TypesetFraction(Engine& engine);  // "/": numerator over a bar over denominator (inline "/." when too wide)

}  // namespace orbalin
