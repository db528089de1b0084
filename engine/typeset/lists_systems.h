#pragma once
#include "engine/state/engine_state.h"
// Handlers of the constructs that arrange whole sub-formulas: lists, the stacked line break,
// equation numbers and systems with a brace or bracket on the left.

namespace orbalin {

void TypesetListJoin(Engine& engine);             // "&h", "&hi", "&h.", "&H": two parts with a separator between
void TypesetStackedBreak(Engine& engine);         // "&v": the second part under the first, the narrower centred
void TypesetLeftEquationNumber(Engine& engine);   // "\Nfl": the number in parentheses at the left, the formula after it
void TypesetRightEquationNumber(Engine& engine);  // "\Nfr": the number in parentheses at the right margin, in green
void TypesetSystem(Engine& engine);               // "ande", "&e" with a brace; "ore", "|e" with a bracket

}  // namespace orbalin
