#pragma once
// A budget of work counted in units that the work itself defines (characters scanned or copied, steps
// taken), never in time, so that where it runs out is the same on every machine and in every build.
#include <algorithm>

namespace orbalin {

class WorkBudget {
 public:
  WorkBudget() = default;
  explicit WorkBudget(long long units) : left_(units) {}

  // Takes Amount units (at least one); false once more has been taken than the budget held.
  bool Spend(long long amount) {
    left_ -= std::max(amount, 1LL);
    return left_ >= 0;
  }
  bool Spent() const { return left_ < 0; }
  long long Left() const { return left_; }

 private:
  long long left_ = 0;
};

// The algebra work that all the derivative and simplification requests of one document may spend
// together, in the algebra's work units (the simplifier's: about a character scanned or copied). It is
// the most that one request may spend by its own limits (a derivative, a simplification and the tidying
// of the answer), so that a request alone meets its own limits first; an ordinary document spends a
// small part of it, and none can keep a render busy for long.
constexpr long long kDocumentAlgebraWork = 280000000;

}  // namespace orbalin
