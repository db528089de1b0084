#include "engine/algebra/algebra.h"

namespace orbalin {

// Until the algebra kernel lands, requests leave the formula as it is.
void Differentiate(std::string&) {}
void Simplify(std::string&) {}

}  // namespace orbalin
