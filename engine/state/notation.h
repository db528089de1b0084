#pragma once
// The notation's byte codes and marks: the characters and texts that have a fixed role in a document,
// or in a formula as the engine rewrites it on its way to the typesetter, declared once.
#include <string>

namespace orbalin::notation {

// --- Byte codes inside a formula ----------------------------------------------------------------------

constexpr char kPlaceholder = '\x01';        // an operand not typed yet, drawn as the placeholder sign
constexpr char kCurlyDProductMark = '\x09';  // a product inside a partial derivative, as the parser marks it
constexpr char kCurlyD = '\xB6';             // the partial-derivative sign
constexpr char kBracketOperator = '\x80';    // an operator when a bracket follows it
constexpr char kFormulaEndMark = '\x81';     // appended to a formula: reading stops where it stands
constexpr char kListMarker = '@';            // the parser's list markers "@G@N@" are written with it
constexpr char kBracketOperatorText[] = {kBracketOperator, '\0'};
constexpr char kCurlyDText[] = {kCurlyD, '\0'};
// The item code of the blank that stands between a list's entries (drawn as a space).
constexpr char kListBlank = '`';
// The symbol-font code that the painter draws as the placeholder box (the font has no glyph there).
constexpr unsigned char kPlaceholderSymbolCode = 0x7F;

// Number sets: a letter followed by "S." becomes the set's code.
constexpr char kComplexNumbers = '\x02';
constexpr char kEmptySet = '\x03';
constexpr char kNaturalNumbers = '\x04';
constexpr char kPositiveNumbers = '\x05';
constexpr char kRationalNumbers = '\x06';
constexpr char kRealNumbers = '\x07';
constexpr char kIntegers = '\x08';

struct SetLetterCode {
  char Letter;
  char Code;
};
constexpr SetLetterCode kSetLetterCodes[] = {
    {'C', kComplexNumbers}, {'E', kEmptySet},        {'O', kEmptySet},     {'N', kNaturalNumbers},
    {'P', kPositiveNumbers}, {'Q', kRationalNumbers}, {'R', kRealNumbers}, {'Z', kIntegers},
};

// A code as a one-character text.
inline std::string Text(char code) { return std::string(1, code); }

// --- Brackets ----------------------------------------------------------------------------------------

constexpr bool IsOpener(char c) { return c == '(' || c == '[' || c == '{'; }
constexpr bool IsCloser(char c) { return c == ')' || c == ']' || c == '}'; }

// --- Document marks ----------------------------------------------------------------------------------

constexpr char kFormulaMark[] = "$$";           // opens and closes a formula in a document line
constexpr char kProcessedFormulaMark[] = "$%";  // encloses a formula the formula pass has done, until it ends
constexpr char kContinuationMark[] = "&&";      // a line that continues the figure or plot line before it
constexpr char kPlotMark[] = "FK:";             // a plot line
constexpr char kEmptyFormula[] = "#";           // stands in for an empty formula; drawn as the placeholder sign
// In a text line a pair of underscores also opens or closes a formula run; a typeset run is written back
// between them, so that the line renders the same again.
constexpr char kRunMark[] = "__";

// A whole document may come wrapped: its text stands after the first ">" of the start tag and before
// the end tag. Line-break tags are deleted from every document.
constexpr char kWrapperStart[] = "<ff";
constexpr char kWrapperEnd[] = "</ff>";
constexpr char kLineBreakTag[] = "<br />";

// A line holding a figure header opens a figure block; the header followed by "." starts its caption.
constexpr const char* kFigureHeaders[] = {"$Fig", "$\xD0\xE8\xF1"};
constexpr const char* kFigureCaptionMarks[] = {"$Fig.", "$\xD0\xE8\xF1."};

// --- Greek letters -----------------------------------------------------------------------------------

// A Greek letter is drawn in the symbol font as its Latin letter. Formulas and figure labels write it
// with a Cyrillic letter (capitals: the small letter's code less 0x20), and formulas under the Greek
// font tag with the Latin letter itself. Not every letter is known to both.
struct GreekKey {
  char Cyrillic;        // small Cyrillic letter, '\0' for a letter only written in Latin
  char Latin;           // the symbol font's letter (small, or capital for a Latin-only letter)
  bool FormulaSmall;    // formulas draw the small letter Greek (from Cyrillic and from Latin)
  bool FormulaCapital;  // formulas draw the capital letter Greek (from Cyrillic and from Latin)
};
constexpr GreekKey kGreekLetters[] = {
    {'\xEF', 'p', true, true},   {'\xE0', 'a', true, false},  {'\xE1', 'b', true, true},
    {'\xE3', 'g', true, true},   {'\xE4', 'd', true, true},   {'\xE5', 'e', true, false},
    {'\xE7', 'z', true, true},   {'\xF0', 'r', true, false},  {'\xF1', 's', true, true},
    {'\xEB', 'l', true, true},   {'\xEC', 'm', true, false},  {'\xED', 'n', true, true},
    {'\xF4', 'f', true, true},   {'\xE6', 'j', true, false},  {'\xF2', 't', true, false},
    {'\xE8', 'i', true, false},  {'\xEA', 'k', true, false},  {'\xF5', 'c', true, true},
    {'\xE2', 'w', true, true},   {'\xF3', 'u', true, true},   {'\xF8', 'h', true, true},
    {'\xF6', 'q', true, true},   {'\xF7', 'x', true, true},   {'\xF9', 'y', true, true},
    {'\xEE', 'o', false, true},  {'\0', 'J', true, false},
};

constexpr char CapitalCyrillic(char small) { return static_cast<char>(static_cast<unsigned char>(small) - 0x20); }
constexpr char CapitalLatin(char small) { return static_cast<char>(small - 'a' + 'A'); }

}  // namespace orbalin::notation
