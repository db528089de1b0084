#pragma once
#include <string>

namespace orbalin {

// Expands the derivative requests of a postfix formula ("d?," answer slot or "rund(),") in place.
void Differentiate(std::string& s);
// Simplifies a postfix formula in place ("s?," slot, or the whole formula).
void Simplify(std::string& s);

}  // namespace orbalin
