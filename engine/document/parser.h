#pragma once
#include <string>
#include <vector>

#include "engine/state/engine_state.h"

namespace orbalin {

// Parses one prepared formula (blanks removed, completed, brackets repaired) into its postfix form,
// written to PostfixFormula: every token followed by ",", operands in source order. A stray closer stops
// the parse with what was written so far; an opener or closer left in the output keeps the list markers
// unconverted. A backslash operator comes out as "\()"; the caller turns "\()," back into "\,".
// Variables are the names that a bracket written against them multiplies ("x(x+1)") instead of taking
// them as a function's name: the variable of a derivative request or of a plot.
// Abandons the render (RenderAbandoned) when a position of the working text would pass 16 bits.
void ParseFormula(Engine& engine, std::string formulaSource, const std::vector<std::string>& variables = {});

}  // namespace orbalin
