#pragma once
#include "engine/state/engine_state.h"
// Handlers of the two-operand arithmetic operators.

namespace orbalin {

void TypesetSum(Engine& engine);            // "+"
void TypesetSigns(Engine& engine);          // "+-" and "-+"
void TypesetDifference(Engine& engine);     // "-"
void TypesetProduct(Engine& engine);        // "*", the factors side by side
void TypesetSignedProduct(Engine& engine);  // "*.", "/." and ":", with their sign between the factors
void TypesetModDiv(Engine& engine);         // "mod" and "div"

// Boxes that the scan left standing apart (operands written side by side with no operator between
// them, as in (a+b)(a-b)) are joined left to right as a product without a sign, so that the whole
// formula is drawn. OperandA is then the one box that remains.
void JoinJuxtaposedBoxes(Engine& engine);

}  // namespace orbalin
