#pragma once
#include <string>

namespace orbalin {

// Parses one prepared formula into its postfix form, written to PostfixFormula.
void ParseFormula(const std::string& formulaSource);

}  // namespace orbalin
