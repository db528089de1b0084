#include "engine/typeset/records.h"

namespace orbalin {

// Placeholder until the typesetter lands.
void TypesetFormula(const std::string&) {}

}  // namespace orbalin
