#pragma once
// Text filters that make a half-typed formula parseable: blank removal and the repair of brackets
// that lack their partner. Each returns a new text and leaves its argument unchanged.
#include <string>

#include "base/abandon.h"
#include "base/abandon_reasons.h"

namespace orbalin {

// The formula without its blanks (code 32); tabs and line ends stay.
std::string StripBlanks(const std::string& source);

// Every opener "(", "[", "{" that lacks its closer gets one: at the end of the formula, or in front
// of the first closer of another kind that follows it.
std::string CloseOpenBrackets(const std::string& source);

// Every closer ")", "]", "}" that lacks its opener gets one: in front of the nearest opener of another
// kind to its left, or at the very start of the formula.
std::string OpenClosedBrackets(const std::string& source);

// Formulas are addressed with 16-bit positions: a longer text abandons the render.
constexpr int kMaxFormulaLength = 65535;
inline void RequireFormulaLength(int length) { Require(length <= kMaxFormulaLength, reason::kFormulaTooLong); }

}  // namespace orbalin
