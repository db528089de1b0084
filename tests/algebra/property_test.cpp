// Random formulas from every operator and function the rules know: the derivative must agree with
// a central difference, and simplifying must keep the value.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/abandon.h"
#include "engine/algebra/algebra.h"
#include "postfix_evaluator.h"

namespace orbalin {
namespace {

using testing_support::Bindings;
using testing_support::PostfixEvaluator;

// The generator wraps these one-operand tokens around subformulas; each must also be known to
// PostfixEvaluator::EvalFunction, or evaluating a generated formula throws.
const char* const kFunctions[] = {"-.", "()", "sin()", "cos()", "tg()", "ctg()", "cosec()", "sec()",
                                  "arcsin()", "arccos()", "arctg()", "arcctg()", "sqrt()", "ln()",
                                  "lg()", "sh()", "ch()", "th()", "cth()", "exp()"};
const char* const kOperators[] = {"+", "-", "*", "*.", "/", "/.", ":", "^", "log(1;2)", "sqrt(1;2)", "root(1;2)"};
// Repeated entries weight the draw, so x is three of the nine leaves. Every name in both lists is
// bound by At.
const std::vector<std::string> kLeaves = {"x", "x", "x", "2", "3", "a", "b", "e", "0.5"};
const std::vector<std::string> kLeavesInTwoVariables = {"x", "x", "y", "y", "2", "3", "a", "e", "0.5"};

// Draws random postfix formulas from a seeded Mersenne Twister, so each test sees the same
// formulas on every run.
class FormulaGenerator {
 public:
  explicit FormulaGenerator(unsigned seed, std::vector<std::string> leaves = kLeaves)
      : random_(seed), leaves_(std::move(leaves)) {}

  // A postfix formula in x (and in the index or integration variable Bound when it is given).
  std::string Formula(int depth, bool bigOperatorAllowed = true, const char* bound = nullptr) {
    // Depth bounds the nesting. At depth 0, or with probability 0.2, a leaf ends the branch;
    // inside a sum, product or integral, that leaf is the bound variable 30% of the time.
    if (depth == 0 || Chance(0.2)) {
      if (bound != nullptr && Chance(0.3)) return std::string(bound) + ",";
      return leaves_[static_cast<std::size_t>(Number(0, static_cast<int>(leaves_.size()) - 1))] + ",";
    }
    // Big operators never nest, because BigOperator builds bodies and limits with
    // bigOperatorAllowed false.
    if (bigOperatorAllowed && Chance(0.08)) return BigOperator(depth);
    if (Chance(0.05)) {
      // An n-th derivative written with the prime notation.
      const char* const primed[] = {"sin()", "cos()", "exp()"};
      // Emits argument, function, order, d'(1;2), which the evaluator reads as the order-th
      // derivative of that function at the argument. Only sin, cos and exp appear, the functions
      // EvalPrimed has closed forms for.
      return Formula(depth - 1, bigOperatorAllowed, bound) + Pick(primed) + "," + std::to_string(Number(0, 3)) + ",d'(1;2),";
    }
    if (Chance(0.45)) return Formula(depth - 1, bigOperatorAllowed, bound) + Pick(kFunctions) + ",";
    const std::string op = Pick(kOperators);
    // Exponents run from -2 to 4.
    if (op == "^" && Chance(0.6)) {
      // Integer exponents, as most formulas write them.
      return Formula(depth - 1, bigOperatorAllowed, bound) + std::to_string(Number(-2, 4)) + ",^,";
    }
    return Formula(depth - 1, bigOperatorAllowed, bound) + Formula(depth - 1, bigOperatorAllowed, bound) + op + ",";
  }

 private:
  std::string BigOperator(int depth) {
    switch (Number(0, 2)) {
      // Sums run k from 1 up to a bound of 1 to 4, and products up to 1 to 3.
      case 0: return Formula(depth - 1, false, "k") + "k,1,=," + std::to_string(Number(1, 4)) + ",Sum(1;3),";
      case 1: return Formula(depth - 1, false, "k") + "k,1,=," + std::to_string(Number(1, 3)) + ",Pro(1;3),";
      default: {
        const std::string lower = Chance(0.5) ? "0," : Formula(1, false);
        const std::string upper = Chance(0.5) ? "x," : Formula(1, false);
        // The integrand carries "dt" as a factor, which is how PostfixEvaluator::Integrate finds
        // t. Each limit is 0, x or a depth-1 formula, evaluated with the outer bindings.
        return Formula(depth - 1, false, "t") + "dt,*," + lower + upper + "Int(1;3),";
      }
    }
  }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  int Number(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  template <std::size_t N>
  const char* Pick(const char* const (&list)[N]) { return list[Number(0, static_cast<int>(N) - 1)]; }

  std::mt19937 random_;
  std::vector<std::string> leaves_;
};

// Fixed values for a and b keep every generated name bound; y defaults to 0.4 for one-variable
// formulas.
Bindings At(double x, double y = 0.4) { return {{"x", x}, {"y", y}, {"a", 1.3}, {"b", 0.7}}; }

// The tolerance is relative, but it becomes absolute near zero: with tolerance 1e-4, an expected
// 100 allows a gap of 0.0101 and an expected 0 allows 1e-4.
bool Close(double expected, double actual, double tolerance) {
  return std::fabs(expected - actual) <= tolerance * (1 + std::fabs(expected));
}

// Central difference of F at X, or NaN where F is not finite, too large for the difference (and
// for the numeric integrals) to be accurate, or not smooth enough to tell.
double CentralDifference(const PostfixEvaluator& f, double x) {
  auto difference = [&](double h) {
    return (f.Evaluate(At(x + h)) - f.Evaluate(At(x - h))) / (2 * h);
  };
  // The step scales with |x| so that x ± h stays distinguishable from x. Requiring the h and h/2
  // estimates to agree to 1e-5 rejects points near poles, kinks or jumps.
  const double h = 1e-4 * std::max(1.0, std::fabs(x));
  const double coarse = difference(h), fine = difference(h / 2), value = f.Evaluate(At(x));
  if (!std::isfinite(coarse) || !std::isfinite(fine) || !std::isfinite(value) || std::fabs(value) > 1e6) return NAN;
  if (!Close(fine, coarse, 1e-5)) return NAN;
  return fine;
}

TEST(AlgebraProperties, DerivativeAgreesWithCentralDifference) {
  FormulaGenerator generator(20261214);
  std::mt19937 points(7);
  std::uniform_real_distribution<double> anywhere(-2.0, 3.0);
  int compared = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const std::string formula = generator.Formula(4);
    // The request appends a derivative in x. A render the kernel abandons only skips the trial.
    // Afterwards the whole text is evaluated as the derivative, so no dd(1;2) may remain.
    std::string answer = formula + "x,dd(1;2),rund(),";
    try {
      Differentiate(answer);
    } catch (const RenderAbandoned&) {
      continue;
    }
    ASSERT_EQ(answer.find("dd(1;2)"), std::string::npos) << formula << " -> " << answer;
    const PostfixEvaluator f(formula), derivative(answer);
    for (int i = 0; i < 4; ++i) {
      const double x = anywhere(points);
      const double numeric = CentralDifference(f, x);
      const double symbolic = derivative.Evaluate(At(x));
      // Points where either side is undefined or unreliable are skipped, not failed. The lower
      // bound of 900 of the 1600 possible comparisons keeps the skips from hollowing out the test.
      if (!std::isfinite(numeric) || !std::isfinite(symbolic)) continue;
      ++compared;
      EXPECT_TRUE(Close(numeric, symbolic, 1e-4)) << formula << " -> " << answer << " at x = " << x
                                                  << ": " << numeric << " vs " << symbolic;
    }
  }
  EXPECT_GT(compared, 900);
}

TEST(AlgebraProperties, SecondDerivativeAgreesWithCentralDifference) {
  FormulaGenerator generator(99);
  std::mt19937 points(3);
  std::uniform_real_distribution<double> anywhere(-2.0, 3.0);
  int compared = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const std::string formula = generator.Formula(3, false);
    std::string first = formula + "x,dd(1;2),rund(),";
    // The second derivative is compared with a central difference of the symbolic first
    // derivative, so both requests must succeed for a trial to count.
    std::string second = formula + "x,2,^,df(1;2),rund(),";
    try {
      Differentiate(first);
      Differentiate(second);
    } catch (const RenderAbandoned&) {
      continue;
    }
    const PostfixEvaluator derivative(first), secondDerivative(second);
    for (int i = 0; i < 3; ++i) {
      const double x = anywhere(points);
      const double numeric = CentralDifference(derivative, x);
      const double symbolic = secondDerivative.Evaluate(At(x));
      if (!std::isfinite(numeric) || !std::isfinite(symbolic)) continue;
      ++compared;
      EXPECT_TRUE(Close(numeric, symbolic, 1e-4)) << formula << " -> " << second << " at x = " << x;
    }
  }
  EXPECT_GT(compared, 200);
}

// Mixed central difference in x and y, or NaN where it cannot be trusted.
double MixedDifference(const PostfixEvaluator& f, double x, double y) {
  // The four-point formula for the mixed partial ∂²f/∂x∂y steps x and y together by ±h. The
  // estimates at 2e-3 and 1e-3 must agree to 1e-5, and the value must stay within 1e4.
  auto difference = [&](double h) {
    return (f.Evaluate(At(x + h, y + h)) - f.Evaluate(At(x + h, y - h)) - f.Evaluate(At(x - h, y + h)) +
            f.Evaluate(At(x - h, y - h))) / (4 * h * h);
  };
  const double coarse = difference(2e-3), fine = difference(1e-3), value = f.Evaluate(At(x, y));
  if (!std::isfinite(coarse) || !std::isfinite(fine) || !std::isfinite(value) || std::fabs(value) > 1e4) return NAN;
  if (!Close(fine, coarse, 1e-5)) return NAN;
  return fine;
}

TEST(AlgebraProperties, MixedDerivativeAgreesWithCentralDifference) {
  FormulaGenerator generator(31, kLeavesInTwoVariables);
  std::mt19937 points(17);
  std::uniform_real_distribution<double> anywhere(-2.0, 3.0);
  int compared = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const std::string formula = generator.Formula(3, false);
    // The result of this request is compared with the mixed central difference at random points in
    // both x and y.
    std::string answer = formula + "x,y,*,z,dp(1;3),rund(),";
    try {
      Differentiate(answer);
    } catch (const RenderAbandoned&) {
      continue;
    }
    ASSERT_EQ(answer.find("dd(1;2)"), std::string::npos) << formula << " -> " << answer;
    const PostfixEvaluator f(formula), derivative(answer);
    for (int i = 0; i < 3; ++i) {
      const double x = anywhere(points), y = anywhere(points);
      const double numeric = MixedDifference(f, x, y);
      const double symbolic = derivative.Evaluate(At(x, y));
      if (!std::isfinite(numeric) || !std::isfinite(symbolic)) continue;
      ++compared;
      EXPECT_TRUE(Close(numeric, symbolic, 1e-4)) << formula << " -> " << answer << " at " << x << ", " << y
                                                  << ": " << numeric << " vs " << symbolic;
    }
  }
  EXPECT_GT(compared, 150);
}

TEST(AlgebraProperties, SimplifyKeepsTheValue) {
  FormulaGenerator generator(4242);
  std::mt19937 points(11);
  std::uniform_real_distribution<double> anywhere(-2.0, 3.0);
  int compared = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const std::string formula = generator.Formula(4);
    // After simplification, the text must start with the formula unchanged and end in "=,"; the
    // answer is what lies between.
    std::string s = formula + "s?,=,";
    // Without an answer slot only the tidying acts, on the whole text.
    std::string tidied = formula;
    try {
      Simplify(s);
      Simplify(tidied);
    } catch (const RenderAbandoned&) {
      continue;
    }
    ASSERT_EQ(s.compare(0, formula.size(), formula), 0) << s;
    ASSERT_EQ(s.substr(s.size() - 2), "=,");
    const std::string answer = s.substr(formula.size(), s.size() - formula.size() - 2);
    const PostfixEvaluator before(formula), after(answer), afterTidying(tidied);
    for (int i = 0; i < 4; ++i) {
      const double x = anywhere(points);
      const double expected = before.Evaluate(At(x));
      // Both the answered and the tidied form are checked at each point, up to 3200 comparisons,
      // of which more than 1500 must be finite.
      for (const PostfixEvaluator* rewritten : {&after, &afterTidying}) {
        const double actual = rewritten->Evaluate(At(x));
        if (!std::isfinite(expected) || !std::isfinite(actual)) continue;
        ++compared;
        EXPECT_TRUE(Close(expected, actual, 1e-7)) << formula << " -> " << answer << " / " << tidied << " at x = " << x
                                                   << ": " << expected << " vs " << actual;
      }
    }
  }
  EXPECT_GT(compared, 1500);
}

}  // namespace
}  // namespace orbalin
