#pragma once
// The engine's entry: one call renders one whole document. The steps it is made of are declared here
// too, for the command-line host (which prints what the formula pass made of a document) and tests.
#include <cstdint>
#include <string>

namespace orbalin {

// Renders Text (windows-1251) Width pixels wide with the colours given as 0xRRGGBB. On success
// OutputBitmap holds the drawing and Text the processed document; on failure OutputBitmap is null,
// Text holds the text after its prefix forms and clean-ups, and LastAbandonReason and LastAbandonKind
// say why.
void RenderDocument(std::string& text, const int32_t& width, int32_t backgroundColor, int32_t textColor);

// A colour given as 0xRRGGBB in the platform's order (red in the low byte).
int32_t ToPlatformColor(int32_t rrggbb);

// The whole-document forms: a text opening with "$$" gets a blank in front; the "<ff" wrapper is
// unwrapped (and its body made one formula when it holds no "$$").
void ApplyPrefixForms(std::string& text);
// True for a text in the "<ff" wrapper, whose body loses its CR LF pairs and becomes one line.
bool IsWrappedDocument(const std::string& text);
// Deletes every "<br />" and makes every run of backslashes a single backslash.
void ApplyCleanUps(std::string& text);

// Replaces the text of every formula between "$$" marks by its postfix form.
void RunFormulaPass(std::string& document);
// One formula's text prepared, parsed and answered: its postfix form (also left in PostfixFormula).
std::string ProcessFormula(const std::string& formula);

// Steps of the preparation of one formula, in the order ProcessFormula applies them.
// Blank removal that keeps one blank where removing the blanks would join two "$" into a mark.
std::string StripFormulaBlanks(const std::string& formula);
// In a formula holding "dp(", every "*" from the end back to the second comma from the end becomes
// "*" partial-sign "*".
void MarkPartialProducts(std::string& formula);
// "@d", "@f", "@p" and "@" + Cyrillic ie become the derivative command names.
void ExpandDerivativeShorthands(std::string& formula);
// A number-set letter followed by "S." becomes its set character, up to the first "S." that follows
// no such letter.
void ReplaceSetLetters(std::string& formula);
// Derivative requests of a parsed formula: handed to Differentiate when the formula holds a
// derivative to take; otherwise the answer slot "d?" after "=" gets a copy of the left side and
// "rund()" is cut off with everything after it.
void AnswerDerivativeRequests(std::string& postfix);

// The formula pass alone on a whole text (prefix forms, clean-ups, formulas), with the failure
// handling of a render. False when it was abandoned (LastAbandonReason and LastAbandonKind say why).
bool ProcessDocumentFormulas(std::string& text);

// The formula being prepared, the input of the parser.
extern std::string FormulaSource;

}  // namespace orbalin
