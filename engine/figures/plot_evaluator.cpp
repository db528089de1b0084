#include "engine/figures/plot_evaluator.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/base/abandon.h"
#include "engine/base/numbers.h"

namespace orbalin {
namespace {

constexpr double kPlotPi = 3.1415926535;
constexpr double kPlotE = 2.71828;
constexpr const char* kPiLetter = "\xEF";

const char* const kBigOperatorPrefixes[] = {"Int", "Sum", "Pro", "And", "AND", "nrm"};
const char* const kLogicPrefixes[] = {"Or", "OR"};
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
  for (const char* prefix : kBigOperatorPrefixes)
    if (StartsWith(token, prefix)) return kKindFunction;
  for (const char* prefix : kLogicPrefixes)
    if (StartsWith(token, prefix)) return kKindFunction;
  if (IsOneOf(token, kKnownFunctions)) return kKindFunction;
  if (IsOneOf(token, kSigns)) return kKindSign;
  if (IsOneOf(token, kOperators)) return kKindOperator;
  return kKindOperand;
}

void ClassifyPlotTokens() {
  for (int s = 1; s <= kPlotSlotCount; ++s) {
    if (SlotStatus[s] != 'y') continue;
    Require(SlotTokenCount[s] <= kPlotTokenCapacity, "plot formula has too many tokens");
    for (int i = 1; i <= SlotTokenCount[s]; ++i) PlotSlots[s].Kinds[i] = ClassifyPlotToken(PlotSlots[s].Tokens[i]);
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
    long long n = static_cast<long long>(std::fabs(b));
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

void EvalPostfix(uint16_t slot, const EvalRecord& table, double& result, double x, double y) {
  Require(slot >= 1 && slot <= kPlotSlotCount, "plot slot out of range");
  const int n = SlotTokenCount[slot];
  Require(n <= kPlotTokenCapacity, "plot formula has too many tokens");
  // The evaluation works on its own copy of the tokens in use. Operand tokens are kept in a stack in
  // token order: an operator's nearest operand is its top, the next nearest the entry below, and a
  // consumed left operand leaves the stack, so every operand search is a look at the top.
  std::vector<std::string> tokens(n + 1);
  std::vector<int> operands;
  operands.reserve(n);
  for (int i = 1; i <= n; ++i) {
    tokens[i] = table.Tokens[i];
    const char kind = table.Kinds[i];
    if (kind == kKindOperand) {
      operands.push_back(i);
      continue;
    }
    if (kind == kKindConsumed) continue;
    const std::string op = Cut(tokens[i], 15);
    if (const BinaryOperator* binary = FindBinary(op)) {
      if (operands.size() < 2) continue;  // a malformed formula: the operator is passed over
      const int right = operands.back();
      const int left = operands[operands.size() - 2];
      const double value = binary->compute(PlotOperandValue(tokens[left], x, y), PlotOperandValue(tokens[right], x, y));
      tokens[right] = Cut(FloatToDotText(value), 25);
      operands.erase(operands.end() - 2);
      result = value;
    } else if (const UnaryOperator* unary = FindUnary(op)) {
      if (operands.empty()) continue;
      const int operand = operands.back();
      const double value = unary->compute(PlotOperandValue(tokens[operand], x, y));
      tokens[operand] = Cut(FloatToDotText(value), 25);
      result = value;
    }
    // "+." and every other token leave their operand as it is.
  }
}

}  // namespace orbalin
