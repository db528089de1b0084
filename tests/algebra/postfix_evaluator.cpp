/*
 * Evaluates a comma-separated postfix text numerically, so tests can check algebra results against
 * numbers. The constructor splits the text into tokens once. Evaluate checks that the tokens form
 * exactly one expression and hands the whole span to Eval. Eval recurses on spans: Operands carves
 * out each operator's arguments by counting arities backwards from the root token, and dispatch
 * goes to EvalFunction, EvalPrimed or EvalBigOperator, which calls Integrate for integrals. Names
 * resolve through the caller's Bindings, and bodies of sums, products and integrals get a copy
 * extended with their own variable.
 */
#include "postfix_evaluator.h"

#include <cmath>
#include <stdexcept>

#include "base/numbers.h"
#include "engine/algebra/kernel.h"

namespace orbalin {
namespace testing_support {

// Every comma closes a token, so "x,2,^," gives x, 2 and ^, and ",," gives an empty token.
PostfixEvaluator::PostfixEvaluator(const std::string& postfix) {
  std::string token;
  for (char c : postfix) {
    if (c == ',') {
      tokens_.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  // Leftover characters mean the last token had no closing comma. An empty text leaves no tokens;
  // Evaluate rejects it later.
  if (!token.empty()) throw std::runtime_error("text does not end with a comma");
}

double PostfixEvaluator::Evaluate(const Bindings& bindings) const {
  if (tokens_.empty()) throw std::runtime_error("empty formula");
  const std::vector<Span> whole = [&] {
    // The text must be one complete expression.
    int need = 1, i = static_cast<int>(tokens_.size()) - 1;
    // Walking back from the last token, each token adds its arity minus one to the count of
    // operands still needed. The count reaches zero at the first token of the root's expression:
    // for "x,2,^," it goes 2, 1, 0 and stops at index 0.
    for (; i >= 0; --i) {
      need += TokenArity(tokens_[i]) - 1;
      if (need == 0) break;
    }
    // Stopping above 0 leaves tokens in front of the expression, and running past 0 (i = -1) means
    // operands are missing; both throw.
    if (i != 0) throw std::runtime_error("text is not one expression");
    return std::vector<Span>{{0, static_cast<int>(tokens_.size()) - 1}};
  }();
  return Eval(whole[0], bindings);
}

// Finds the last operand first: the same backward count from Root-1 marks where it begins, and the
// operand before it ends just in front of that. For "a,b,+," with root 2 this gives {0,0} and
// {1,1}.
std::vector<PostfixEvaluator::Span> PostfixEvaluator::Operands(int root) const {
  const int arity = TokenArity(tokens_[root]);
  std::vector<Span> operands(arity);
  int last = root - 1;
  for (int k = arity - 1; k >= 0; --k) {
    int need = 1, i = last;
    for (; i >= 0; --i) {
      need += TokenArity(tokens_[i]) - 1;
      if (need == 0) break;
    }
    if (i < 0) throw std::runtime_error("missing operand");
    operands[k] = {i, last};
    last = i - 1;
  }
  return operands;
}

// Reciprocals give ctg, cosec, sec and cth, and "()" and "+." pass the value through.
// Out-of-domain arguments come back from the math library as NaN or infinity rather than throwing.
double PostfixEvaluator::EvalFunction(const std::string& f, double a) const {
  if (f == "sin()") return std::sin(a);
  if (f == "cos()") return std::cos(a);
  if (f == "tg()") return std::tan(a);
  if (f == "ctg()") return 1 / std::tan(a);
  if (f == "cosec()") return 1 / std::sin(a);
  if (f == "sec()") return 1 / std::cos(a);
  if (f == "arcsin()") return std::asin(a);
  if (f == "arccos()") return std::acos(a);
  if (f == "arctg()") return std::atan(a);
  if (f == "arcctg()") return M_PI / 2 - std::atan(a);
  if (f == "sqrt()") return std::sqrt(a);
  if (f == "ln()") return std::log(a);
  if (f == "lg()") return std::log10(a);
  if (f == "sh()") return std::sinh(a);
  if (f == "ch()") return std::cosh(a);
  if (f == "th()") return std::tanh(a);
  if (f == "cth()") return 1 / std::tanh(a);
  if (f == "exp()") return std::exp(a);
  if (f == "()" || f == "+.") return a;
  if (f == "-.") return -a;
  throw std::runtime_error("unknown function " + f);
}

// The n-th derivative of the function at the root of Function, at its argument.
double PostfixEvaluator::EvalPrimed(Span function, double order, const Bindings& bindings) const {
  const std::string& f = tokens_[function.last];
  const std::vector<Span> argument = Operands(function.last);
  // The order must be a whole number from 0 up. Shifting by order·π/2 gives sin and cos
  // derivatives in closed form: order 1 turns sin(u) into sin(u+π/2) = cos(u). exp is its own
  // derivative.
  if (argument.size() != 1 || order < 0 || order != std::floor(order)) throw std::runtime_error("bad order");
  const double u = Eval(argument[0], bindings);
  if (f == "exp()") return std::exp(u);
  if (f == "sin()") return std::sin(u + order * M_PI / 2);
  if (f == "cos()") return std::cos(u + order * M_PI / 2);
  throw std::runtime_error("no derivative known for " + f);
}

// The integrand holds its differential "dt" as a factor: t runs over the range, dt counts as 1.
double PostfixEvaluator::Integrate(Span integrand, double lower, double upper, const Bindings& bindings) const {
  std::string differential;
  for (int i = integrand.first; i <= integrand.last; ++i) {
    const std::string& t = tokens_[i];
    // A differential is an unbound name token of at least two characters starting with d; when
    // several appear, the last one scanned wins.
    if (t.size() >= 2 && t[0] == 'd' && TokenArity(t) == 0 && bindings.count(t) == 0) differential = t;
  }
  if (differential.empty()) throw std::runtime_error("integrand without a differential");
  // The differential counts as 1, and the name left after dropping its d ("t" from "dt") takes
  // each sample point.
  Bindings inner = bindings;
  inner[differential] = 1;
  // Composite Simpson's rule with weights 1, 4, 2, …, 4, 1, which needs an even interval count, as
  // 64 and 128 are.
  auto simpson = [&](int intervals) {
    const double h = (upper - lower) / intervals;
    double sum = 0;
    for (int i = 0; i <= intervals; ++i) {
      inner[differential.substr(1)] = lower + i * h;
      const double weight = (i == 0 || i == intervals) ? 1 : (i % 2 == 1 ? 4 : 2);
      sum += weight * Eval(integrand, inner);
    }
    return sum * h / 3;
  };
  // An integral that the rule has not settled to near machine precision is not a number to test by.
  const double coarse = simpson(64), fine = simpson(128);
  return std::fabs(coarse - fine) <= 1e-10 * (1 + std::fabs(fine)) ? fine : NAN;
}

double PostfixEvaluator::EvalBigOperator(const std::string& op, const std::vector<Span>& o, const Bindings& bindings) const {
  if (op == "Int(1;3)") return Integrate(o[0], Eval(o[1], bindings), Eval(o[2], bindings), bindings);
  // Sum and Pro from index = start to the upper bound, optionally skipping index = other.
  Span start = o[1];
  std::string skipIndex;
  Span skipOther{-1, -1};
  // An "&v" start pairs the index condition with an inequality whose first operand names the index
  // and whose second gives the value to skip.
  if (tokens_[start.last] == "&v") {
    const std::vector<Span> conditions = Operands(start.last);
    const std::vector<Span> unequal = Operands(conditions[1].last);
    skipIndex = tokens_[unequal[0].last];
    skipOther = unequal[1];
    start = conditions[0];
  }
  if (tokens_[start.last] != "=") throw std::runtime_error("bad index condition");
  const std::vector<Span> index = Operands(start.last);
  const std::string name = tokens_[index[0].last];
  // k steps by 1 from From while it does not exceed To, so To below From leaves the empty sum 0 or
  // the empty product 1. For example, "k,1,=,3,Sum(1;3)" adds the body at k = 1, 2, 3.
  const double from = Eval(index[1], bindings), to = Eval(o[2], bindings);
  const double skip = skipOther.first >= 0 ? Eval(skipOther, bindings) : NAN;
  if (to - from > 100) throw std::runtime_error("range too long");
  double result = op == "Pro(1;3)" ? 1 : 0;
  Bindings inner = bindings;
  for (double k = from; k <= to; ++k) {
    if (!skipIndex.empty() && k == skip) continue;
    inner[name] = k;
    const double term = Eval(o[0], inner);
    result = op == "Pro(1;3)" ? result * term : result + term;
  }
  return result;
}

// A leaf is tried as a decimal number, then the constant e, then a bound name. Big operators and
// d'(1;2) evaluate their own bodies; every other node evaluates its operands first.
double PostfixEvaluator::Eval(Span span, const Bindings& bindings) const {
  const std::string& t = tokens_[span.last];
  const int arity = TokenArity(t);
  if (arity == 0) {
    double number = 0;
    if (ReadDecimal(t, number)) return number;
    if (t == "e") return M_E;
    const auto bound = bindings.find(t);
    if (bound == bindings.end()) throw std::runtime_error("unbound name " + t);
    return bound->second;
  }
  const std::vector<Span> o = Operands(span.last);
  if (t == "Int(1;3)" || t == "Sum(1;3)" || t == "Pro(1;3)") return EvalBigOperator(t, o, bindings);
  if (t == "d'(1;2)") return EvalPrimed(o[0], Eval(o[1], bindings), bindings);
  if (arity == 1) return EvalFunction(t, Eval(o[0], bindings));
  const double a = Eval(o[0], bindings), b = Eval(o[1], bindings);
  if (t == "+") return a + b;
  if (t == "-") return a - b;
  if (t == "*" || t == "*.") return a * b;
  if (t == "/" || t == "/." || t == ":") return a / b;
  if (t == "^") return std::pow(a, b);
  // The first operand of log(1;2) is the base, so 2 and 8 give ln 8 / ln 2 = 3. sqrt(1;2) and
  // root(1;2) take the second operand as the degree, so 8 and 3 give 2.
  if (t == "log(1;2)") return std::log(b) / std::log(a);
  if (t == "sqrt(1;2)" || t == "root(1;2)") return std::pow(a, 1 / b);
  throw std::runtime_error("unknown operator " + t);
}

}  // namespace testing_support
}  // namespace orbalin
