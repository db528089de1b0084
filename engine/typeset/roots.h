#pragma once
#include "engine/state/engine_state.h"
// Handlers of the roots.

namespace orbalin {

void TypesetSquareRoot(Engine& engine);  // "root()" and "sqrt()"
void TypesetRoot(Engine& engine);        // "root(1;2)" and "sqrt(1;2)": a root with its degree

}  // namespace orbalin
