#pragma once
// The typesetter's entry: a formula run's postfix text laid out as a box of display items.
#include <string>

#include "engine/state/engine_state.h"

namespace orbalin {

// Lays one formula run's postfix text out into row Typesetting.FormulaSlot of the tables; sets
// TokenCount, ItemCount and OperandA, the formula's root.
void TypesetFormula(Engine& engine, const std::string& data);

// The steps of TypesetFormula.
// The formula run's text reduced to nodes and items (the scan does the rest).
void TokenizeFormula(Engine& engine, const std::string& data);
// The left-to-right scan that hands every operator node to its handler; node 1 ends as the formula.
void ReduceFormula(Engine& engine);
// Kind of a token by the classification rules.
NodeKind ClassifyToken(const std::string& token);

}  // namespace orbalin
