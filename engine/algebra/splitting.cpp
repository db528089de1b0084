#include <algorithm>
#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/algebra/kernel.h"

namespace orbalin {

namespace {

std::string FirstTokenText(const std::string& operand) {
  const int comma = Pos(",", operand);
  return comma > 0 ? Copy(operand, 1, comma - 1) : operand;
}

bool ReadsAsNumber(const std::string& token) {
  double value = 0;
  return ReadDecimal(token, value);
}

}  // namespace

void SplitAtRoot(const std::string& input, RootSplit& split) {
  if (!input.empty() && !EndsWith(input, ",")) {
    SplitAtRootOf(input + ",", Length(input) + 1, split);
    return;
  }
  SplitAtRootOf(input, Length(input), split);
}

void SplitAtRootOf(const std::string& s, int length, RootSplit& split) { SplitAtRootOf(s, length, split, nullptr); }

namespace {

void ClearSplit(RootSplit& split) {
  split.First.clear();
  split.Second.clear();
  split.Third.clear();
  split.Op.clear();
  split.PosOp = 0;
  split.Operands = 0;
  split.Complete = true;
}

// What every split ends with: no texts for a root of more than three operands, and an unpainted
// product of a number drawn with a dot.
void FinishSplit(RootSplit& split, int arity) {
  if (arity > 3) {
    split.First.clear();
    split.Second.clear();
    split.Third.clear();
  }
  if (split.Op == "*," && (ReadsAsNumber(FirstTokenText(split.First)) || ReadsAsNumber(FirstTokenText(split.Second)))) {
    split.Op = "*.,";
  }
}

// The split of the complete operand E, whose root token starts at RootStart and whose operands start
// at Parts (positions in E), as SplitAtRoot gives it.
void SplitOperand(const std::string& e, int rootStart, const std::vector<int>& parts, RootSplit& split) {
  ClearSplit(split);
  if (Length(e) <= 1) return;
  const int arity = static_cast<int>(parts.size());
  if (arity == 0) {
    split.First = e;
    split.PosFirst = rootStart;
    return;
  }
  split.Op = CopyFrom(e, rootStart);
  split.PosOp = rootStart;
  split.Operands = arity;
  std::string* texts[] = {&split.First, &split.Second, &split.Third};
  int32_t* positions[] = {&split.PosFirst, &split.PosSecond, &split.PosThird};
  for (int k = 1; k <= std::min(arity, 3); ++k) {
    const int start = parts[static_cast<std::size_t>(k - 1)];
    const int next = k < arity ? parts[static_cast<std::size_t>(k)] : rootStart;
    *texts[k - 1] = Copy(e, start, next - start);
    *positions[k - 1] = start;
  }
  FinishSplit(split, arity);
}

}  // namespace

void SplitAtRootOf(const std::string& s, int length, RootSplit& split, RootSplit* firstSplit) {
  RequireAlgebraLength(s);
  ClearSplit(split);
  if (length <= 1) return;

  const int rootStart = TokenStart(s, length);
  const std::string root = Copy(s, rootStart, length - rootStart + 1);
  const int rootPos = rootStart;
  const int arity = TokenArity(Copy(root, 1, Length(root) - 1));
  if (arity == 0) {
    split.First = root;
    split.PosFirst = rootPos;
    return;
  }
  split.Op = root;
  split.PosOp = rootPos;
  split.Operands = arity;

  // Operands are taken from the nearest backwards; the first of them stands furthest left.
  std::string* texts[] = {&split.First, &split.Second, &split.Third};
  int32_t* positions[] = {&split.PosFirst, &split.PosSecond, &split.PosThird};
  std::vector<int> firstParts;
  int end = rootPos - 1;  // the "," that ends the operand being read
  for (int k = arity; k >= 1; --k) {
    if (end < 1) {
      split.Complete = false;
      break;
    }
    int start = OperandStart(s, end, k == 1 && firstSplit != nullptr ? &firstParts : nullptr);
    if (start == 0) {
      split.Complete = false;
      start = 1;
    }
    if (k <= 3) {
      *texts[k - 1] = Copy(s, start, end - start + 1);
      *positions[k - 1] = start;
    }
    if (k == 1 && firstSplit != nullptr && split.Complete) {
      // The scan of the first operand has also found the operands of its root.
      for (int& part : firstParts) part -= start - 1;
      SplitOperand(split.First, TokenStart(s, end) - (start - 1), firstParts, *firstSplit);
    }
    end = start - 1;
  }
  FinishSplit(split, arity);
}

void SplitAtRootWithFirst(const std::string& s, RootSplit& split, RootSplit& firstSplit) {
  SplitAtRootOf(s, Length(s), split, &firstSplit);
  if (!split.Complete || split.Operands == 0) SplitAtRoot(split.First, firstSplit);
}

void ReduceFraction(int32_t& num, int32_t& den) {
  int64_t d = num > den ? num : den;
  int64_t e = num > den ? den : num;
  for (int round = 0;; ++round) {
    Require(e != 0, reason::kZeroDivisor);
    Require(round < 100, reason::kFractionDoesNotReduce);
    const int64_t r = d % e;
    if (r == 0) break;
    d = e;
    e = r;
  }
  const int64_t n = num / e, m = den / e;
  num = CheckedI32(n, reason::kFractionBeyond32Bits);
  den = CheckedI32(m, reason::kFractionBeyond32Bits);
}

}  // namespace orbalin
