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
// together, in units of about the same cost whatever the work: a character the tidying scans (a
// character the differentiation works on and a node the simplifier visits or makes take 250 each).
// A request that meets its own limits spends a small part of it, and leaves the requests after it
// theirs; it runs out only where the document's requests together would keep a render busy for about
// two seconds (bench_algebra's worst documents).
constexpr long long kDocumentAlgebraWork = 16000000000;

}  // namespace orbalin
