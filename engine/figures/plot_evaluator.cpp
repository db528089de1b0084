#include "engine/figures/plot_evaluator.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/state/lexicon.h"
#include "engine/state/vocabulary.h"

namespace orbalin {
namespace {

constexpr double kPlotPi = 3.1415926535;
constexpr double kPlotE = 2.71828;
constexpr const char* kPiLetter = "\xEF";

// The suffix of a word that takes two operands, "log(1;2)".
constexpr std::string_view kTwoOperands = "(1;2)";
// In a word's plot formula, the argument.
constexpr std::string_view kArgument = "{A}";

// A function word with its two operands: "log(1;2)", "root(1;2)".
bool IsWordOfTwo(const std::string& token, const FunctionWord& word) {
  return word.Plot.OfTwo != nullptr && token.size() == std::strlen(word.Name) + kTwoOperands.size() &&
         EndsWith(token, std::string(kTwoOperands));
}

// A function word applied to one bracketed argument: "sin()".
bool IsWordOfOne(const std::string& token, const FunctionWord& word) {
  return token.size() == std::strlen(word.Name) + 2 && EndsWith(token, "()");
}

// A token that names a function before its brackets, "f()" or "Int(1;3)", or a big operator's or
// norm's word; a bracket pair alone only groups its content.
bool NamesAFunction(const std::string& token) {
  return !token.empty() && token.find_first_of("([{") != 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The integer formed by the digits of Text before the first character at which a number's reading
// stops (blanks, sign, digits, decimal point, exponent); sign, point and exponent are passed over.
double LeadingDigitsValue(const std::string& text) {
  std::size_t i = 0;
  double digits = 0;
  auto takeDigits = [&] {
    while (i < text.size() && IsDigit(text[i])) digits = digits * 10 + (text[i++] - '0');
  };
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  takeDigits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    takeDigits();
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    takeDigits();
  }
  return digits;
}

}  // namespace

char ClassifyPlotToken(const std::string& token) {
  if (Contains(token, "()")) return kKindFunction;
  for (const FunctionWord& word : FunctionWords()) {
    const bool named = (word.Drawing == WordDrawing::BigOperator || word.Drawing == WordDrawing::Norm) &&
                       StartsWith(token, word.Name);
    if (named || IsWordOfTwo(token, word)) return kKindFunction;
  }
  const OperatorName* name = FindOperator(token);
  if (name == nullptr) return kKindOperand;
  switch (name->Plot.Role) {
    case PlotRole::Sign: return kKindSign;
    case PlotRole::Operator: return kKindOperator;
    case PlotRole::None: break;
  }
  return kKindOperand;
}

void ClassifyPlotTokens(Engine& engine) {
  for (int s = 1; s <= kPlotSlotCount; ++s) {
    if (engine.Plots.SlotStatus[s] != 'y') continue;
    Require(engine.Plots.SlotTokenCount[s] <= kPlotTokenCapacity, reason::kTooManyPlotTerms);
    for (int i = 1; i <= engine.Plots.SlotTokenCount[s]; ++i)
      engine.Plots.PlotSlots[s].Kinds[i] = ClassifyPlotToken(engine.Plots.PlotSlots[s].Tokens[i]);
  }
}

void CopySlotToEvalRecord(Engine& engine, int slot, EvalRecord& table) {
  const PlotSlot& plot = engine.Plots.PlotSlots[slot];
  for (int i = 1; i <= engine.Plots.SlotTokenCount[slot]; ++i) {
    table.Tokens[i] = plot.Tokens[i].str();
    table.Kinds[i] = plot.Kinds[i];
  }
}

double PlotOperandValue(const std::string& token, double x, double y) {
  if (token == "x") return x;
  if (token == "y") return y;
  if (token == kPiLetter) return kPlotPi;
  if (token == "e") return kPlotE;
  double value = 0;
  if (ReadDecimal(token, value)) return value;
  return LeadingDigitsValue(token);
}

std::string FloatToDotText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, written.ptr);
}

namespace {

const PlotProgram* WordFormula(const FunctionWord& word);

// Appends the step of one token of the given class; a function the plots cannot compute makes the
// formula undefined, and every other token that is no operand or operator the plots compute leaves
// its operand as it is ("+.", the relations, bracket pairs).
void CompileToken(const std::string& text, char kind, PlotProgram& program) {
  const std::string token = Cut(text, 15);
  PlotProgramStep step;
  if (kind == kKindConsumed) return;
  if (kind == kKindOperand) {
    step.action = token == "x"       ? PlotProgramStep::kPushX
                  : token == "y"     ? PlotProgramStep::kPushY
                  : token == kArgument ? PlotProgramStep::kPushArgument
                                     : PlotProgramStep::kPush;
    step.value = PlotOperandValue(token, 0, 0);
  } else if (const OperatorName* name = FindOperator(token); name != nullptr && name->Plot.OfTwo != nullptr) {
    step.action = PlotProgramStep::kBinary;
    step.binary = name->Plot.OfTwo;
  } else if (name != nullptr && name->Plot.OfOne != nullptr) {
    step.action = PlotProgramStep::kUnary;
    step.unary = name->Plot.OfOne;
  } else if (const FunctionWord* word = WordOfToken(token); word != nullptr && IsWordOfTwo(token, *word)) {
    step.action = PlotProgramStep::kBinary;
    step.binary = word->Plot.OfTwo;
  } else if (word != nullptr && IsWordOfOne(token, *word) && word->Plot.OfOne != nullptr) {
    step.action = PlotProgramStep::kUnary;
    step.unary = word->Plot.OfOne;
  } else if (word != nullptr && IsWordOfOne(token, *word) && word->Plot.Formula != nullptr) {
    step.action = PlotProgramStep::kFormula;
    step.formula = WordFormula(*word);
  } else if (kind == kKindFunction && NamesAFunction(token)) {
    step.action = PlotProgramStep::kUndefined;
  } else {
    return;
  }
  program.push_back(step);
}

// A word's formula in postfix text, where "{A}" stands for the argument with its comma.
PlotProgram CompileWordFormula(const char* formula) {
  PlotProgram program;
  const std::string argument(kArgument);
  std::string rest = ReplaceEvery(formula, argument, argument + ",");
  for (int comma = Pos(",", rest); comma > 0; comma = Pos(",", rest)) {
    const std::string token = Copy(rest, 1, comma - 1);
    CompileToken(token, token == kArgument ? kKindOperand : ClassifyPlotToken(token), program);
    Delete(rest, 1, comma);
  }
  return program;
}

// The programs of the words that compute a formula, made once.
const PlotProgram* WordFormula(const FunctionWord& word) {
  static const std::map<const FunctionWord*, PlotProgram> programs = [] {
    std::map<const FunctionWord*, PlotProgram> made;
    for (const FunctionWord& w : FunctionWords())
      if (w.Plot.Formula != nullptr) made.emplace(&w, CompileWordFormula(w.Plot.Formula));
    return made;
  }();
  const auto found = programs.find(&word);
  return found == programs.end() ? nullptr : &found->second;
}

}  // namespace

PlotProgram CompilePlotFormula(const EvalRecord& table, int count) {
  Require(count >= 0 && count <= kPlotTokenCapacity, reason::kTooManyPlotTerms);
  PlotProgram program;
  program.reserve(count);
  for (int i = 1; i <= count; ++i) CompileToken(table.Tokens[i], table.Kinds[i], program);
  return program;
}

double ReadBackAsText(double value) {
  if (!std::isfinite(value)) return 0;
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  double back = 0;
  std::from_chars(buffer, written.ptr, back, std::chars_format::general);
  return back;
}

namespace {

// Runs Program on Operands; Argument is the value that "{A}" of a word's formula stands for. Clears
// Finite when an operator computed a value that is not finite or the formula holds a function that
// cannot be computed.
void RunSteps(const PlotProgram& program, std::vector<double>& operands, double argument, double& result, bool& finite,
              double x, double y) {
  for (const PlotProgramStep& step : program) {
    switch (step.action) {
      case PlotProgramStep::kPush: operands.push_back(step.value); break;
      case PlotProgramStep::kPushX: operands.push_back(x); break;
      case PlotProgramStep::kPushY: operands.push_back(y); break;
      case PlotProgramStep::kPushArgument: operands.push_back(argument); break;
      case PlotProgramStep::kBinary: {
        if (operands.size() < 2) break;  // a malformed formula: the operator is passed over
        const double value = step.binary(operands[operands.size() - 2], operands.back());
        operands.pop_back();
        operands.back() = ReadBackAsText(value);
        result = value;
        finite = finite && std::isfinite(value);
        break;
      }
      case PlotProgramStep::kUnary:
        if (operands.empty()) break;
        result = step.unary(operands.back());
        operands.back() = ReadBackAsText(result);
        finite = finite && std::isfinite(result);
        break;
      case PlotProgramStep::kFormula: {
        if (operands.empty()) break;
        const double value = operands.back();
        operands.pop_back();
        RunSteps(*step.formula, operands, value, result, finite, x, y);
        break;
      }
      case PlotProgramStep::kUndefined: finite = false; break;
    }
  }
}

}  // namespace

// The operands are kept in a stack in token order: an operator's nearest operand is the top, the next
// nearest the entry below. A two-operand operator consumes its left operand and writes its value over
// the right one; the written value is what its 15-digit text reads back as. A word that computes a
// formula of its argument takes the argument from the top and leaves the formula's value there.
bool RunPlotProgram(const PlotProgram& program, double& result, double x, double y) {
  bool everyValueFinite = true;
  std::vector<double> operands;
  operands.reserve(program.size());
  RunSteps(program, operands, 0, result, everyValueFinite, x, y);
  return everyValueFinite;
}

void EvalPostfix(Engine& engine, uint16_t slot, const EvalRecord& table, double& result, double x, double y) {
  Require(slot >= 1 && slot <= kPlotSlotCount, reason::kPlotSlotOutOfRange);
  RunPlotProgram(CompilePlotFormula(table, engine.Plots.SlotTokenCount[slot]), result, x, y);
}

}  // namespace orbalin
