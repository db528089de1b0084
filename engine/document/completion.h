#pragma once
// Completion of half-typed formulas: a line-break request after an operator becomes the stacked-lines
// operator, an operator that lacks an operand gets the placeholder, and a known function name typed
// without its bracket gets a default argument list of placeholders.
#include <string>

namespace orbalin {

std::string CompleteFormula(const std::string& source);

}  // namespace orbalin
