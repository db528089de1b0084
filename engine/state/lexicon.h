#pragma once
// The notation's lexicon: the operators by the names the parser writes them with, and what the parts
// of the engine know of them (operands, the typesetter's class, spelling in letters, the parser's
// priorities); the derivative tokens. The function words are declared in the vocabulary.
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

struct OperatorName {
  const char* Token;  // as the parser writes it, without its ","
  Operands Takes;
  TypesetClass Class;
  Spelling Spelt;
  OperatorPriorities Rank;  // the parser's priorities, kNoPriorities for an operator it does not rank
};

// Every operator name, each once.
const std::vector<OperatorName>& OperatorNames();
// The row of Token, or null.
const OperatorName* FindOperator(std::string_view token);
// The operators of the given spelling, in the lexicon's order.
std::vector<const char*> OperatorWords(Spelling spelling);

// --- Derivatives ----------------------------------------------------------------------------------------

// The derivative tokens of a postfix text (each as it stands after the comma before it).
const std::vector<std::string>& DerivativeTokens();
// True when the postfix text holds a derivative token.
bool HasDerivativeToken(const std::string& postfix);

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
