#pragma once
// Reads one token of a formula's working text for the parser's token loop.
#include <string>

namespace orbalin {

struct FormulaToken {
  std::string text;  // the token, a name with the bracket pair of its function when a bracket follows
  int count = 0;     // characters the token takes from the working text (may differ from the text's length)
  bool isOperator = false;
};

// Reads the token that starts at the 1-based position From of the working text (which must not begin
// there with the end mark). A name followed by a half-open square bracket loses the apostrophe of that
// bracket from the working text; nothing else of the text changes, and removing the characters the token
// takes is the caller's business. Always returns a token of at least one character.
FormulaToken ReadFormulaToken(std::string& workingText, int from = 1);

}  // namespace orbalin
