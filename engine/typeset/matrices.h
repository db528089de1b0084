#pragma once
#include "engine/state/engine_state.h"
// Handlers of shaped lists laid out as grids: matrices, determinants and argument lists in
// parentheses, ruled tables, and lists of rows in braces or square brackets.

namespace orbalin {

void TypesetMatrix(Engine& engine);  // a parenthesised shape, with a name, "Det" or none
void TypesetTable(Engine& engine);   // "Tab" with a parenthesised shape
void TypesetList(Engine& engine);    // a shape in braces or square brackets

}  // namespace orbalin
