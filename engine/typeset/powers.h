#pragma once
#include "engine/state/engine_state.h"
// Handler of the power.

namespace orbalin {

void TypesetPower(Engine& engine);  // "^": the exponent set small and raised

}  // namespace orbalin
