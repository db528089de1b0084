#pragma once
#include <string>

#include "engine/state/engine_state.h"

namespace orbalin {

// Parses one prepared formula (blanks removed, completed, brackets repaired) into its postfix form,
// written to PostfixFormula: every token followed by ",", operands in source order. A stray closer stops
// the parse with what was written so far; an opener or closer left in the output keeps the list markers
// unconverted. A backslash operator comes out as "\()"; the caller turns "\()," back into "\,".
// Abandons the render (RenderAbandoned) when a position of the working text would pass 16 bits.
void ParseFormula(Engine& engine, std::string formulaSource);

}  // namespace orbalin
