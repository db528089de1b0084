#pragma once
// The function words of the notation, each declared once with everything the stages know of it: how
// it is drawn, the argument list the completion gives it when it is typed bare, its derivative and what
// it computes in a plot. The completion, the typesetter, the painter, the algebra and the plot
// evaluator read these entries; none of them keeps a list of names of its own.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace orbalin {

// How the typesetter draws a word and its argument.
enum class WordDrawing : uint8_t {
  RomanWord,          // the name in roman type before its bracketed argument
  Delimiters,         // the argument between two delimiters (absolute value, floor, ceiling, braces)
  DimensionMark,      // a unit after its number, in its own marks
  Radical,            // a root sign over the argument, with an index when it has two operands
  LogarithmWithBase,  // the base lowered after the word
  Extremum,           // the word with its range below it
  Limit,              // the approach below the word
  UpperLimit,         // the upper limit, with its bar above the word
  LowerLimit,         // the lower limit, with its bar below the word
  Norm,               // the argument between double bars
  BigOperator,        // a large sign with its limits (integral, sum, product, logic over a range)
  Derivative,         // a derivative written with its variable
  Factorial,          // the exclamation mark after its operand
};

// The argument list that the completion writes after a word typed without its bracket; P stands for
// the placeholder character.
enum class DefaultArgument : uint8_t {
  None,       // the word gets none (it is completed by a shorter word it ends with, or not at all)
  One,        // (P)
  Two,        // (P,P)
  Approach,   // (P->P,P)
};

// The sign a big operator is drawn with.
enum class BigSign : uint8_t { None, Integral, Sum, Product, Or, And, Union, Intersection };

// When the completion leaves a word typed bare as it stands.
enum class CompletionGuard : uint8_t {
  None,
  NotAfterO,   // not after an "o", so that the clause "<other" keeps its form
  Factorial,   // not doubled (not before another of its mark) and not after the backslash of a command
};

// What a word computes in a plot: nothing (a curve that holds it is not drawn), a function of its one
// argument, a function of its two operands, or a formula of its argument written in postfix text with
// the words the plots compute, where "{A}" stands for the argument's value. A formula makes the word
// compute exactly what its written-out form computes.
struct PlotMeaning {
  double (*OfOne)(double) = nullptr;
  double (*OfTwo)(double, double) = nullptr;
  const char* Formula = nullptr;
};

// The derivative of a word of one argument A: the template when A is not the variable (with the
// pending derivative of A, "{DA}") and when A is the variable itself; null for a word whose derivative
// the algebra writes with the prime notation.
struct DerivativeTemplates {
  const char* OfArgument = nullptr;
  const char* OfVariable = nullptr;
  // The template is written for every argument that is not the variable, holding it or not (the
  // pending derivative of a constant later becomes "0,").
  bool ForConstants = false;
};

// What a stage asks a word for by its place in the notation, where the drawing class does not tell it
// apart from the other words drawn alike.
enum class WordRole : uint8_t {
  None,
  NaturalLogarithm,           // the algebra writes it in derivatives
  SquareRoot,                 // the simplifier writes it as a power
  Floor,                      // delimiters drawn as corners below
  Ceiling,                    // delimiters drawn as corners above
  FirstDerivative,            // the derivative in one variable that the algebra works out
  LeibnizDerivative,          // a derivative whose variable may carry the order as a power
  PartialDerivative,          // the same for partial derivatives, with two or three operands
  CyrillicPartialDerivative,  // the partial derivative spelt in Cyrillic letters
  PrimeDerivative,            // a function's derivative of some order, written with primes
  DoubleFactorial,            // a factorial mark two units wide
  InvertedFactorial,          // a factorial mark drawn as an inverted exclamation mark
};

struct FunctionWord {
  const char* Name;
  WordDrawing Drawing;
  DefaultArgument Completion = DefaultArgument::None;
  CompletionGuard Guard = CompletionGuard::None;
  // The painter's item codes of the two delimiters (Delimiters, DimensionMark, Norm), and how many
  // pixels they reach below the operand.
  const char* Left = "";
  const char* Right = "";
  int8_t ReachBelow = 0;
  // A big operator's sign.
  BigSign Sign = BigSign::None;
  DerivativeTemplates Derivative = {};
  PlotMeaning Plot = {};
  // Written without its brackets, the word is classed as an operator between two operands, which no
  // construct takes: it is drawn as it is typed.
  bool BareIsOperator = false;
  WordRole Role = WordRole::None;
  // The word may be typed so, its first letter written as "@".
  const char* Shorthand = nullptr;
};

// Every function word, each once.
const std::vector<FunctionWord>& FunctionWords();
// The word named Name, or null.
const FunctionWord* FindFunctionWord(std::string_view name);
// The words drawn as Drawing, in the vocabulary's order.
std::vector<const FunctionWord*> WordsDrawnAs(WordDrawing drawing);
// The names of the words drawn as one of Drawings, each followed by Suffix ("()", "(1;2)", ...).
std::vector<std::string> WordTokens(std::initializer_list<WordDrawing> drawings, std::string_view suffix = "");

// The word with Role (each role but None has one).
const FunctionWord& WordWithRole(WordRole role);
// The token of a word: its name followed by Shape ("()", "(1;2)", "(1;2)," ...).
std::string WordToken(const FunctionWord& word, std::string_view shape);
std::string WordToken(WordRole role, std::string_view shape);
// The first word drawn as Drawing, for the drawing classes that hold one word (the logarithm with a
// base, the limit, the norm).
const FunctionWord& WordDrawnAs(WordDrawing drawing);
// True when Text names a word drawn as Drawing.
bool IsWordDrawnAs(std::string_view text, WordDrawing drawing);

// The derivative notations that ask the algebra for a derivative, with their operand shapes.
const std::vector<std::string>& DerivativeTokens();
// True when the postfix text holds a derivative token (after a comma).
bool HasDerivativeToken(const std::string& postfix);

// The words classed as operators when written without their brackets.
std::vector<std::string> BareOperatorWords();

// The sign of the big operator named Name (a sign's item code), or None.
BigSign SignOf(std::string_view name);
// The name of the big operator drawn with Sign, which is also the sign's item code.
const char* SignName(BigSign sign);
// The token of that big operator with Shape.
std::string SignToken(BigSign sign, std::string_view shape);
// The signs of logic over a range: or, and, union, intersection.
bool IsLogicSign(BigSign sign);

// The word a token is made of: the name before its first bracket, "sin" for "sin()" or "log" for
// "log(1;2)"; null when that name is no function word.
const FunctionWord* WordOfToken(std::string_view token);

// A box whose operator is a function word applied to its argument takes brackets before "mod" and
// "div": its argument would otherwise seem to run on into the word.
bool IsBracketedBeforeMod(const FunctionWord& word);

// The argument list of a default argument, with Placeholder for P; empty for None.
std::string DefaultArgumentText(DefaultArgument argument, char placeholder);

}  // namespace orbalin
