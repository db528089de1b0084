#pragma once
// The engine's entry: one call renders one whole document. The steps it is made of are declared here
// too, for the command-line host (which prints what the formula pass made of a document) and tests.
#include <cstdint>
#include <string>

namespace orbalin {

// Renders Text (windows-1251) Width pixels wide with the colours given as 0xRRGGBB. On success
// OutputBitmap holds the drawing and Text the processed document; on failure OutputBitmap is null,
// Text holds the text after its prefix forms and clean-ups, and LastAbandonReason says why.
void RenderDocument(std::string& text, const int32_t& width, int32_t backgroundColor, int32_t textColor);

// A colour given as 0xRRGGBB in the platform's order (red in the low byte).
int32_t ToPlatformColor(int32_t rrggbb);

// The whole-document forms: a text opening with "$$" gets a blank in front; the "<ff" wrapper is
// unwrapped (and its body made one formula when it holds no "$$").
void ApplyPrefixForms(std::string& text);
// Deletes every "<br />" and makes every run of backslashes a single backslash.
void ApplyCleanUps(std::string& text);

// Replaces the text of every formula between "$$" marks by its postfix form.
void RunFormulaPass(std::string& document);
// One formula's text prepared, parsed and answered: its postfix form (also left in PostfixFormula).
std::string ProcessFormula(const std::string& formula);

// The formula pass alone on a whole text (prefix forms, clean-ups, formulas), with the failure
// handling of a render. False when it was abandoned (LastAbandonReason says why).
bool ProcessDocumentFormulas(std::string& text);

// The formula being prepared, the input of the parser.
extern std::string FormulaSource;

}  // namespace orbalin
