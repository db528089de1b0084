#include <algorithm>
#include <string>
#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/algebra/kernel.h"

namespace orbalin {

namespace {

// A round of the tidying is charged the length of the text, which it scans a few times. The document's
// budget counts in these characters.
constexpr long long kTidyBudget = 200000000;
constexpr long long kTidyWeight = 1;

struct Fraction {
  int32_t num = 0, den = 1;
};

bool ReadsAsQuotientOfIntegers(const std::string& operand, Fraction& f) {
  RootSplit split;
  SplitAtRoot(operand, split);
  return split.Op == "/," && ReadsAsInteger(split.First, f.num) && ReadsAsInteger(split.Second, f.den);
}

bool ReadsAsFraction(const std::string& operand, Fraction& f) {
  f.den = 1;
  return ReadsAsInteger(operand, f.num) || ReadsAsQuotientOfIntegers(operand, f);
}

// The text of the folded fraction num/den, or nothing when its denominator is 0.
bool FractionText(long long num, long long den, std::string& text) {
  if (den == 0) return false;
  if (num == 0) {
    text = "0,";
    return true;
  }
  if (num == den) {
    text = "1,";
    return true;
  }
  int32_t n = CheckedI32(num, reason::kFractionBeyond32Bits);
  int32_t d = CheckedI32(den, reason::kFractionBeyond32Bits);
  ReduceFraction(n, d);
  text = d == 1 ? IntToText(n) + "," : IntToText(n) + "," + IntToText(d) + ",/,";
  return true;
}

// The last Count operands before the final operator of S[1..Length] (Count at most MaxChainOperands)
// into Terms, leftmost first (an operand the text runs out before comes back empty); returns where the
// leftmost starts.
int CutChainTerms(const std::string& s, int length, int count, std::vector<std::string>& terms) {
  Require(count <= MaxChainOperands, reason::kTooManySumTerms);
  terms.assign(static_cast<std::size_t>(std::max(count, 0)), std::string());
  int end = TokenStart(s, length) - 1;
  int start = end + 1;
  for (int slot = count - 1; slot >= 0 && end >= 1; --slot) {
    start = OperandStart(s, end);
    if (start == 0) start = 1;
    terms[static_cast<std::size_t>(slot)] = Copy(s, start, end - start + 1);
    end = start - 1;
  }
  return start;
}

// Rewrites the sum runs after the first unary minus into left-nested chains of "+" and "-". The text
// is rewritten in place: a long one is not copied for each run.
void RegroupNegatedTerms(std::string& s, RequestBudget& budget) {
  const int firstMinus = FindTokens(s, "-.,");
  if (firstMinus == 0) return;
  int i = firstMinus + 3;
  std::vector<std::string> chain;
  while (FindTokens(s, "-.,") > 0 && i <= Length(s)) {
    budget.Spend(Length(s));
    const int p = FindTokens(s, "+,", i);
    if (p == 0) return;
    int k = 1, after = p + 2;
    while (TokensAt(s, "+,", after)) {
      ++k;
      after += 2;
    }
    const int first = CutChainTerms(s, p + 1, k + 1, chain);
    std::string terms = chain[0];
    bool complete = !terms.empty();
    for (std::size_t slot = 1; slot < chain.size(); ++slot) {
      std::string term = chain[slot];
      complete = complete && !term.empty();
      if (LastToken(term) == "-.,") {
        Delete(term, Length(term) - 2, 3);
        term += "-,";
      } else {
        term += "+,";
      }
      terms += term;
    }
    if (!complete) {
      i = after;
      continue;
    }
    s.replace(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(after - first), terms);
    RequireAlgebraLength(s);
    i = first + Length(terms);
  }
}

}  // namespace

ChainSplit SplitChainOperands(const std::string& s, int count) {
  ChainSplit split;
  split.Prefix = Copy(s, 1, CutChainTerms(s, Length(s), count, split.Terms) - 1);
  return split;
}

void TidyResult(std::string& s) {
  WorkBudget document(kDocumentAlgebraWork);
  TidyResult(s, document);
}

void TidyResult(std::string& s, WorkBudget& document) {
  RequireAlgebraLength(s);
  RequestBudget budget(kTidyBudget, kTidyWeight, document);
  for (const char* division : {"1,/,", "1,/.,", "1,:,"}) ReplaceTokensUntilGone(s, division, "");
  if (Length(s) > 3 && EndsWith(s, ",(),")) Delete(s, Length(s) - 2, 3);

  for (;;) {
    budget.Spend(Length(s));
    ReplaceTokensUntilGone(s, "-.,-.,", "");
    ReplaceTokensUntilGone(s, "-.,+,", "-,");
    RegroupNegatedTerms(s, budget);

    const int plus = FindTokens(s, "+,");
    if (plus == 0) return;
    RootSplit split;
    SplitAtRootOf(s, plus + 1, split);
    if (!split.Complete) return;
    int32_t a = 0, b = 0;
    if (ReadsAsInteger(split.First, a) && ReadsAsInteger(split.Second, b)) {
      const std::string sum = IntToText(CheckedI32(static_cast<long long>(a) + b, reason::kSumBeyond32Bits)) + ",";
      Delete(s, split.PosFirst, plus + 2 - split.PosFirst);
      Insert(sum, s, split.PosFirst);
      continue;
    }

    Fraction x, y;
    if (!ReadsAsFraction(split.First, x) || !ReadsAsQuotientOfIntegers(split.Second, y)) return;
    const long long num = static_cast<long long>(x.num) * y.den + static_cast<long long>(y.num) * x.den;
    const long long den = static_cast<long long>(x.den) * y.den;
    std::string folded;
    if (!FractionText(CheckedI32(num, reason::kFractionBeyond32Bits), CheckedI32(den, reason::kFractionBeyond32Bits),
                      folded))
      return;
    Delete(s, split.PosFirst, plus + 2 - split.PosFirst);
    Insert(folded, s, split.PosFirst);
    return;
  }
}

}  // namespace orbalin
