#pragma once
// A numeric evaluator of PostfixStrings for checking the algebra against numbers.
#include <map>
#include <string>
#include <vector>

namespace orbalin {
namespace testing_support {

using Bindings = std::map<std::string, double>;

class PostfixEvaluator {
 public:
  explicit PostfixEvaluator(const std::string& postfix);
  // The value of the whole text; a token it does not know throws std::runtime_error.
  double Evaluate(const Bindings& bindings) const;

 private:
  struct Span {
    int first, last;  // token indexes, inclusive; last is the root
  };
  std::vector<Span> Operands(int root) const;
  double Eval(Span span, const Bindings& bindings) const;
  double EvalFunction(const std::string& name, double a) const;
  double EvalPrimed(Span function, double order, const Bindings& bindings) const;
  double EvalBigOperator(const std::string& op, const std::vector<Span>& operands, const Bindings& bindings) const;
  double Integrate(Span integrand, double lower, double upper, const Bindings& bindings) const;

  std::vector<std::string> tokens_;
};

}  // namespace testing_support
}  // namespace orbalin
