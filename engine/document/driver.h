#pragma once
// The steps of a render (RenderDocument, declared with the other entries in engine/engine.h), for
// tests.
#include <cstdint>
#include <string>

#include "engine/algebra/algebra.h"
#include "engine/state/engine_state.h"
#include "engine/state/render_request.h"
#include "engine/state/work_budget.h"

namespace orbalin {

// Sets up a render of Request: the document's settings and units, the colours, the work strip and the
// drawing filled with the background (the bitmaps of the render before restarted, where the engine
// kept them), fresh typesetting tables and plot samples. ReleaseRender frees them.
void PrepareRender(Engine& engine, const RenderRequest& request);

// The whole-document forms: a text opening with "$$" gets a blank in front; the "<ff" wrapper is
// unwrapped (and its body made one formula when it holds no "$$").
void ApplyPrefixForms(std::string& text);
// Deletes every "<br />" and makes every run of backslashes a single backslash.
void ApplyCleanUps(std::string& text);

// Replaces the text of every formula between "$$" marks by its postfix form.
void RunFormulaPass(Engine& engine, std::string& document);
// One formula's text prepared, parsed and answered: its postfix form (also left in PostfixFormula).
std::string ProcessFormula(Engine& engine, const std::string& formula);

// Steps of the preparation of one formula, in the order ProcessFormula applies them.
// Blank removal that keeps one blank where removing the blanks would join two "$" into a mark.
std::string StripFormulaBlanks(const std::string& formula);
// In the variables (the second argument) of every partial derivative call "dp(" or its Cyrillic
// spelling, every "*" becomes "*" partial-sign "*".
void MarkPartialProducts(std::string& formula);
// "@d", "@f", "@p" and "@" + Cyrillic ie become the derivative command names.
void ExpandDerivativeShorthands(std::string& formula);
// A number-set letter followed by "S." becomes its set character, up to the first "S." that follows
// no such letter.
void ReplaceSetLetters(std::string& formula);
// Derivative requests of a parsed formula: handed to Differentiate when the formula holds a
// derivative to take; otherwise the answer slot "d?" after "=" gets a copy of the left side and
// "rund()" is cut off with everything after it.
// A derivative answer that Fits refuses leaves the request as written.
void AnswerDerivativeRequests(std::string& postfix, WorkBudget& algebraWork, const AnswerFits& fits = {});

}  // namespace orbalin
