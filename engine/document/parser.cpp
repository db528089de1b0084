#include "engine/document/parser.h"

#include "engine/document/render_state.h"

namespace orbalin {

// Placeholder until the parser lands.
void ParseFormula(const std::string& formulaSource) { PostfixFormula = formulaSource; }

}  // namespace orbalin
