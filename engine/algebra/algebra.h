#pragma once
#include <string>

#include "engine/state/work_budget.h"

namespace orbalin {

// Expands the derivative requests of a postfix formula ("d?," answer slot or "rund(),") in place.
// The requests of one document share its budget (Document): a request that would spend more than is
// left stays as written, as one over its own limit does.
void Differentiate(std::string& s, WorkBudget& document);
// Simplifies a postfix formula in place ("s?," slot, or the whole formula), on the document's budget.
void Simplify(std::string& s, WorkBudget& document);
// The same for a formula on its own, with a whole document's budget to itself.
void Differentiate(std::string& s);
void Simplify(std::string& s);

}  // namespace orbalin
