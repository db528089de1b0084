#pragma once
// Reads one token of a formula's working text for the parser's token loop.
#include <string>
#include <vector>

namespace orbalin {

struct FormulaToken {
  std::string text;  // the token, a name with the bracket pair of its function when a bracket follows
  int count = 0;     // characters the token takes from the working text (may differ from the text's length)
  bool isOperator = false;
  bool isName = false;    // read by the name rule: a name, a function's name with its bracket pair, or a number
  bool isNumber = false;  // a number, which is never a function's name
};

// The working text of one parse. Square brackets are matched once for the whole text: the only change
// reading makes is deleting an apostrophe, which moves no bracket past another.
class WorkingText {
 public:
  explicit WorkingText(std::string text);
  const std::string& Text() const { return text_; }
  // The position in the text as it was made of the character now at At.
  int OriginalPosition(int at) const;
  // The position of the "]" that answers the "[" at Open (counting square brackets only), or 0.
  int MatchingSquare(int open) const;
  void DeleteChar(int at);

 private:
  std::string text_;
  // For each character, its position in the text as it was made; empty until the first deletion.
  std::vector<int> origin_;
  // By original position: the original position of the answering "]"; empty for a text without "[".
  std::vector<int> squareMatch_;
};

// Reads the token that starts at the 1-based position From of the working text (which must not begin
// there with the end mark). A name followed by a half-open square bracket loses the apostrophe of that
// bracket from the working text; nothing else of the text changes, and removing the characters the token
// takes is the caller's business. Always returns a token of at least one character.
FormulaToken ReadFormulaToken(WorkingText& workingText, int from);
FormulaToken ReadFormulaToken(std::string& workingText, int from = 1);

// The length of the name that starts at the 1-based position From, as a token reads it: from its first
// character up to an operator character, the end mark or the start of a word operator.
int NameLength(const std::string& text, int from);

// A letter of either alphabet, Latin or Cyrillic (windows-1251): what a name begins with.
bool IsNameLetter(char c);

// The length of the number at the front of the name of Length characters that starts at From, or 0: the
// whole name when it reads as a number ("1.5", "1e5"), else its digits with a decimal fraction and an
// exponent if any when a letter or a list marker follows them ("2" of "2x", "0.5" of "0.5sin", "1e5" of
// "1e5x", "3" of "3@1@2@").
int LeadingNumberLength(const std::string& text, int from, int length);

}  // namespace orbalin
