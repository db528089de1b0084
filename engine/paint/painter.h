#pragma once
#include <cstdint>

#include "engine/state/engine_state.h"

namespace orbalin {

// Draws items 1..Count of row FormulaSlot whose Owner equals OperandA at (X + item X, Y + item Y).
void PaintFormula(Engine& engine, uint16_t count, int32_t x, int32_t y);

}  // namespace orbalin
