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

void SplitAtRootOf(const std::string& s, int length, RootSplit& split) {
  RequireAlgebraLength(s);
  split.First.clear();
  split.Second.clear();
  split.Third.clear();
  split.Op.clear();
  split.PosOp = 0;
  split.Operands = 0;
  split.Complete = true;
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
  int end = rootPos - 1;  // the "," that ends the operand being read
  for (int k = arity; k >= 1; --k) {
    if (end < 1) {
      split.Complete = false;
      break;
    }
    int start = OperandStart(s, end);
    if (start == 0) {
      split.Complete = false;
      start = 1;
    }
    if (k <= 3) {
      *texts[k - 1] = Copy(s, start, end - start + 1);
      *positions[k - 1] = start;
    }
    end = start - 1;
  }
  if (arity > 3) {
    split.First.clear();
    split.Second.clear();
    split.Third.clear();
  }

  // An unpainted product of a number is drawn with a dot.
  if (split.Op == "*," && (ReadsAsNumber(FirstTokenText(split.First)) || ReadsAsNumber(FirstTokenText(split.Second)))) {
    split.Op = "*.,";
  }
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
