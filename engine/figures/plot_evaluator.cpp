#include "engine/figures/plot_evaluator.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/state/lexicon.h"

namespace orbalin {
namespace {

constexpr double kPlotPi = 3.1415926535;
constexpr double kPlotE = 2.71828;
constexpr const char* kPiLetter = "\xEF";

// Besides the big operators' words, tokens that begin with this name a function.
const char kNormWord[] = "nrm";
const char* const kKnownFunctions[] = {
    "sqrt()",   "root(1;2)", "sqrt(1;2)", "sin()", "cos()", "tg()",  "ctg()",    "arcsin()", "arccos()",
    "arctg()",  "arcctg()",  "sec()",     "cosec()", "lg()", "ln()", "log(1;2)", "abs()",    "flo()",
    "cei()",    "ant()"};
const char* const kSigns[] = {"-.", "+."};
const char* const kOperators[] = {"+", "-", "*", "*.", "^", ":", "/", "/.", "=", "<", ">", "<=", ">=", "<>"};

template <std::size_t N>
bool IsOneOf(const std::string& token, const char* const (&list)[N]) {
  for (const char* entry : list)
    if (token == entry) return true;
  return false;
}

using Binary = double (*)(double, double);
using Unary = double (*)(double);

struct BinaryOperator {
  const char* token;
  Binary compute;
};
struct UnaryOperator {
  const char* token;
  Unary compute;
};

const BinaryOperator kBinaryOperators[] = {
    {"+", [](double a, double b) { return a + b; }},
    {"-", [](double a, double b) { return a - b; }},
    {"*", [](double a, double b) { return a * b; }},
    {"*.", [](double a, double b) { return a * b; }},
    {"^", PlotPower},
    {"/", [](double a, double b) { return a / b; }},
    {":", [](double a, double b) { return a / b; }},
    {"/.", [](double a, double b) { return a / b; }},
    {"log(1;2)", [](double a, double b) { return std::log(b) / std::log(a); }},
    {"root(1;2)", [](double a, double b) { return PlotPower(a, 1 / b); }},
    {"sqrt(1;2)", [](double a, double b) { return PlotPower(a, 1 / b); }},
};

const UnaryOperator kUnaryOperators[] = {
    {"=", [](double b) { return b; }},
    {"-.", [](double b) { return -b; }},
    {"abs()", [](double b) { return std::fabs(b); }},
    {"sqrt()", [](double b) { return std::sqrt(b); }},
    {"sin()", [](double b) { return std::sin(b); }},
    {"cos()", [](double b) { return std::cos(b); }},
    {"tg()", [](double b) { return std::tan(b); }},
    {"ctg()", [](double b) { return 1 / std::tan(b); }},
    {"arcsin()", [](double b) { return std::atan2(b, std::sqrt(1 - b * b)); }},
    {"arccos()", [](double b) { return std::atan2(std::sqrt(1 - b * b), b); }},
    {"arctg()", [](double b) { return std::atan(b); }},
    {"arcctg()", [](double b) { return std::atan(1 / b); }},
    {"sec()", [](double b) { return 1 / std::cos(b); }},
    {"cosec()", [](double b) { return 1 / std::sin(b); }},
    {"lg()", [](double b) { return std::log10(b); }},
    {"ln()", [](double b) { return std::log(b); }},
};

const BinaryOperator* FindBinary(const std::string& token) {
  for (const BinaryOperator& op : kBinaryOperators)
    if (token == op.token) return &op;
  return nullptr;
}

const UnaryOperator* FindUnary(const std::string& token) {
  for (const UnaryOperator& op : kUnaryOperators)
    if (token == op.token) return &op;
  return nullptr;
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
  for (const BigOperatorName& big : BigOperatorNames())
    if (StartsWith(token, big.Word)) return kKindFunction;
  if (StartsWith(token, kNormWord)) return kKindFunction;
  if (IsOneOf(token, kKnownFunctions)) return kKindFunction;
  if (IsOneOf(token, kSigns)) return kKindSign;
  if (IsOneOf(token, kOperators)) return kKindOperator;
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

double PlotPower(double a, double b) {
  if (b == 0) return 1;
  if (a == 0 && b > 0) return 0;
  if (std::trunc(b) == b && std::fabs(b) <= 2147483647.0) {
    int64_t n = Trunc(std::fabs(b));
    double power = 1, base = a;
    while (n > 0) {
      if (n & 1) power *= base;
      base *= base;
      n >>= 1;
    }
    return b < 0 ? 1 / power : power;
  }
  return std::exp(b * std::log(a));
}

PlotProgram CompilePlotFormula(const EvalRecord& table, int count) {
  Require(count >= 0 && count <= kPlotTokenCapacity, reason::kTooManyPlotTerms);
  PlotProgram program;
  program.reserve(count);
  for (int i = 1; i <= count; ++i) {
    const std::string& token = table.Tokens[i];
    PlotProgramStep step;
    if (table.Kinds[i] == kKindOperand) {
      step.action = token == "x" ? PlotProgramStep::kPushX : token == "y" ? PlotProgramStep::kPushY : PlotProgramStep::kPush;
      step.value = PlotOperandValue(token, 0, 0);
    } else if (table.Kinds[i] == kKindConsumed) {
      continue;
    } else if (const BinaryOperator* binary = FindBinary(Cut(token, 15))) {
      step.action = PlotProgramStep::kBinary;
      step.binary = binary->compute;
    } else if (const UnaryOperator* unary = FindUnary(Cut(token, 15))) {
      step.action = PlotProgramStep::kUnary;
      step.unary = unary->compute;
    } else {
      continue;  // "+." and every other token leave their operand as it is
    }
    program.push_back(step);
  }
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

// The operands are kept in a stack in token order: an operator's nearest operand is the top, the next
// nearest the entry below. A two-operand operator consumes its left operand and writes its value over
// the right one; the written value is what its 15-digit text reads back as.
bool RunPlotProgram(const PlotProgram& program, double& result, double x, double y) {
  bool everyValueFinite = true;
  std::vector<double> operands;
  operands.reserve(program.size());
  for (const PlotProgramStep& step : program) {
    switch (step.action) {
      case PlotProgramStep::kPush: operands.push_back(step.value); break;
      case PlotProgramStep::kPushX: operands.push_back(x); break;
      case PlotProgramStep::kPushY: operands.push_back(y); break;
      case PlotProgramStep::kBinary: {
        if (operands.size() < 2) break;  // a malformed formula: the operator is passed over
        const double value = step.binary(operands[operands.size() - 2], operands.back());
        operands.pop_back();
        operands.back() = ReadBackAsText(value);
        result = value;
        everyValueFinite = everyValueFinite && std::isfinite(value);
        break;
      }
      case PlotProgramStep::kUnary:
        if (operands.empty()) break;
        result = step.unary(operands.back());
        operands.back() = ReadBackAsText(result);
        everyValueFinite = everyValueFinite && std::isfinite(result);
        break;
    }
  }
  return everyValueFinite;
}

void EvalPostfix(Engine& engine, uint16_t slot, const EvalRecord& table, double& result, double x, double y) {
  Require(slot >= 1 && slot <= kPlotSlotCount, reason::kPlotSlotOutOfRange);
  RunPlotProgram(CompilePlotFormula(table, engine.Plots.SlotTokenCount[slot]), result, x, y);
}

}  // namespace orbalin
