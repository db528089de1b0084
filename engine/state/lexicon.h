#pragma once
// The notation's lexicon: the operators by the names the parser writes them with, and what the parts
// of the engine know of them (operands, the typesetter's class, spelling in letters, the parser's
// priorities, the construct the typesetter builds, how it is drawn, the plots' meaning). The function
// words are declared in the vocabulary.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orbalin {

// The two priorities the parser compares: the incoming token's and the one on its stack.
struct OperatorPriorities {
  int32_t Incoming = 0;
  int32_t Stack = 0;
};
// The priorities of an operator the parser does not rank.
constexpr OperatorPriorities kNoPriorities{-1, -1};

// Looks Token (without its comma) up in the lexicon and sets both Priorities: a grouping bracket ranks
// below every operator, an operator as its row says, a token with a bracket pair as a mark; a token
// that the lexicon does not rank leaves them as the previous lookup set them.
void OperatorPriority(const std::string& token, OperatorPriorities& priorities);

// --- Operator names ----------------------------------------------------------------------------------

// Operands an operator takes in a postfix text, as the algebra counts them (None: the algebra treats
// the token by its shape or as a name).
enum class Operands : uint8_t { None = 0, One = 1, Two = 2 };

// The class the typesetter gives the token by its whole text (None: by its shape only).
enum class TypesetClass : char { None = 'm', Function = 'f', Infix = 's', Prefix = 'S' };

// How the tokenizer treats an operator spelt in letters: a name stops where such a word begins, and a
// token that is the word (Word) or begins with it (WordPrefix) is an operator.
enum class Spelling : uint8_t { Signs, Word, WordPrefix };

// The construct the typesetter builds at the operator: which of its handlers takes the token.
enum class Construct : uint8_t {
  None,                 // no handler: the scan passes over the token
  InlineJoin,           // set on the main line between its operands, spaced as its InlineSpacing says
  List,                 // the entries of a list
  StackedBreak,         // a line break with its operands stacked
  Sum,
  Signs,                // plus-minus and minus-plus
  Difference,
  Product,              // a product written without a sign
  SignedProduct,        // a product with a dot, a division with a slash, a ratio
  ModDiv,               // the words mod and div between their operands
  Fraction,             // a built-up fraction
  Power,
  Otherwise,            // the otherwise clause after its operand
  LeftEquationNumber,
  RightEquationNumber,
  Accent,
  Underline,
  Prime,
  FontMark,
  Spacing,
  System,               // the lines of a system with its brace
  Negation,
  TildeMark,
  UnarySign,            // a sign before its one operand
  TurnstileMark,        // a turnstile before its one operand
};

// How an operator set inline sits between its operands: the gaps and widths of its group.
enum class InlineSpacing : uint8_t {
  None,
  LogicSign,        // a sign one unit wide
  SetDifference,    // a sign one unit wide, two pixels into its cell
  CircledSign,      // a circled or crossed sign, with room on both sides
  Word,             // a word four units wide
  Turnstile,
  DoubleTurnstile,
  Arrow,
  Condition,        // the condition clause
  SetRelation,
  Relation,
};

// How the plots treat an operator: as a sign before its operand, as an operator between (or after)
// its operands, or as neither; and what it computes of its nearest operand or of its two operands
// (nothing: the operand passes it unchanged).
enum class PlotRole : uint8_t { None, Sign, Operator };
struct OperatorPlot {
  PlotRole Role = PlotRole::None;
  double (*OfOne)(double) = nullptr;
  double (*OfTwo)(double, double) = nullptr;
};

struct OperatorName {
  const char* Token;  // as the parser writes it, without its ","
  Operands Takes;
  TypesetClass Class;
  Spelling Spelt;
  OperatorPriorities Rank;  // the parser's priorities, kNoPriorities for an operator it does not rank
  Construct Builds;
  InlineSpacing Spacing = InlineSpacing::None;
  const char* Code = nullptr;  // the item code it is drawn with, when that is not the token itself
  bool Breaks = false;         // an over-wide formula line may break at its item
  OperatorPlot Plot = {};
};

// Every operator name, each once.
const std::vector<OperatorName>& OperatorNames();
// The row of Token, or null.
const OperatorName* FindOperator(std::string_view token);
// The operators of the given spelling, in the lexicon's order.
std::vector<const char*> OperatorWords(Spelling spelling);
// The operators of the given typesetter class, and those the typesetter builds Builds at, each in the
// lexicon's order.
std::vector<std::string> OperatorTokens(TypesetClass typesetClass);
std::vector<std::string> OperatorTokens(Construct builds, TypesetClass typesetClass);
// The item code an operator is drawn with.
const char* ItemCodeOf(const OperatorName& name);
// True for the item code of an operator at which an over-wide formula line may break.
bool IsBreakCode(std::string_view itemText);

// The 19 characters that always start an operator token and end a name.
constexpr bool IsOperatorChar(char c) {
  switch (c) {
    case '+': case '-': case '*': case ':': case '/': case '^': case '\\': case '(': case ')': case '[':
    case ']': case '{': case '}': case '<': case '>': case '=': case '~': case '&': case '|':
      return true;
    default:
      return false;
  }
}

// True for a text in the "<ff" wrapper, whose body loses its CR LF pairs and becomes one line.
bool IsWrappedDocument(const std::string& text);

}  // namespace orbalin
