#pragma once
#include <functional>
#include <string>

#include "engine/state/work_budget.h"

namespace orbalin {

// Tells whether a formula with its request answered can take the request's place: whether the
// document can lay it out. An empty one takes every answer.
using AnswerFits = std::function<bool(const std::string& answered)>;

// Expands the derivative requests of a postfix formula ("d?," answer slot or "rund(),") in place.
// The requests of one document share its budget (Document): a request that would spend more than is
// left stays as written, as one over its own limit does, and so does one whose answer Fits refuses.
void Differentiate(std::string& s, WorkBudget& document, const AnswerFits& fits = {});
// Simplifies a postfix formula in place ("s?," slot, or the whole formula), on the document's budget
// and with an answer Fits takes, as Differentiate.
void Simplify(std::string& s, WorkBudget& document, const AnswerFits& fits = {});
// The same for a formula on its own, with a whole document's budget to itself.
void Differentiate(std::string& s);
void Simplify(std::string& s);

}  // namespace orbalin
