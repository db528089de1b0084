#include "engine/algebra/algebra.h"
#include "engine/algebra/kernel.h"
#include "engine/base/abandon.h"
#include "engine/base/numbers.h"
#include "engine/base/text.h"

namespace orbalin {

namespace {

constexpr long long kSimplifyBudget = 400000000;
constexpr int kMaxCycles = 100000;

// Which operators of an operand a template accepts: one of Ops, or (Negate) none of them.
struct OperatorGuard {
  const char* ops;  // operator tokens with their ",", separated by blanks; "" for none
  bool negate;
  bool Holds(const std::string& op) const {
    const std::string list = std::string(" ") + ops + " ";
    const bool listed = !op.empty() && Contains(list, " " + op + " ");
    return listed != negate;
  }
};

constexpr OperatorGuard Is(const char* ops) { return {ops, false}; }
constexpr OperatorGuard NoneOf(const char* ops) { return {ops, true}; }

struct RewriteTemplate {
  OperatorGuard a, b;
  const char* block;
};

// A·B: products multiply out over sums and nest to the right; quotients move to the top.
const RewriteTemplate kProductTemplates[] = {
    {Is("+,"), Is("+,"), "{a1}{b1}*.,{a2}{b1}*.,{a1}{b2}*.,{a2}{b2}*.,+,+,+,"},
    {Is("+,"), Is("/,"), "{a1}{b1}*.,{a2}{b1}*.,+,{b2}/,"},
    {Is("+,"), NoneOf("+, /,"), "{a1}{B}*.,{a2}{B}*.,+,"},
    {Is("/,"), Is("+,"), "{a1}{b1}*.,{a1}{b2}*.,+,{a2}/,"},
    {Is("*.,"), Is("+,"), "{a1}{a2}{b1}*.,*.,{a1}{a2}{b2}*.,*.,+,"},
    {NoneOf("+, *., /,"), Is("+,"), "{A}{b1}*.,{A}{b2}*.,+,"},
    {Is("*.,"), Is("*.,"), "{a1}{a2}{b1}{b2}*.,*.,*.,"},
    {Is("*.,"), NoneOf("*., /,"), "{a1}{a2}{B}*.,*.,"},
    {Is("*.,"), Is("/,"), "{a1}{a2}{b1}*.,*.,{b2}/,"},
    {NoneOf("*., /,"), Is("/,"), "{A}{b1}*.,{b2}/,"},
    {Is("/,"), Is("*.,"), "{a1}{b1}{b2}*.,*.,{a2}/,"},
    {Is("/,"), NoneOf("*., /,"), "{a1}{B}*.,{a2}/,"},
    {Is("/,"), Is("/,"), "{a1}{b1}*.,{a2}{b2}*.,/,"},
};

// A/B: nested quotients become one.
const RewriteTemplate kQuotientTemplates[] = {
    {Is("/,"), NoneOf("/,"), "{a1}{a2}{B}*.,/,"},
    {NoneOf("*., /,"), Is("/,"), "{A}{b2}*.,{b1}/,"},
    {Is("/,"), Is("/,"), "{a1}{b2}*.,{a2}{b1}*.,/,"},
    {Is("*.,"), Is("/,"), "{a1}{a2}{b2}*.,*.,{b1}/,"},
};

// A+B: sums of quotients go over a common denominator; sums nest to the right.
const RewriteTemplate kSumTemplates[] = {
    {Is("+,"), Is("+,"), "{a1}{a2}{b1}{b2}+,+,+,"},
    {Is("/,"), Is("+,"), "{a1}{a2}{b1}*.,{a2}{b2}*.,+,+,{a2}/,"},
    {Is("+,"), Is("/,"), "{a1}{b2}*.,{a2}{b2}*.,{b1}+,+,{b2}/,"},
    {Is("/,"), Is("/,"), "{a1}{b2}*.,{a2}{b1}*.,+,{a2}{b2}*.,/,"},
    {NoneOf("/,"), Is("/,"), "{A}{b2}*.,{b1}+,{b2}/,"},
    {Is("+,"), NoneOf("+, /,"), "{a1}{a2}{B}+,+,"},
    {Is("/,"), NoneOf("+, /,"), "{a1}{a2}{B}*.,+,{a2}/,"},
};

// Token rewrites that leave only "*.", "/" and "+" as arithmetic; applied in this order.
struct TokenRewrite {
  const char* from;
  const char* to;
};
const TokenRewrite kNormalisations[] = {
    {"*,", "*.,"},   {"/.,", "/,"},          {":,", "/,"},
    {"(),", ""},     {"+.,", ""},            {"-,", "-1,*.,+,"},
    {"sqrt(),", "1,2,/,^,"}, {"sqrt(1;2),", "-1,^,^,"},
};

// A unary minus negates a number in place and becomes a factor -1 elsewhere.
void NormaliseUnaryMinus(std::string& w) {
  for (int round = 0;; ++round) {
    const int p = FindTokens(w, "-.,");
    if (p == 0) return;
    Require(round < 1000000, "normalisation does not end");
    const std::string before = LastToken(Copy(w, 1, p - 1));
    int32_t n = 0;
    if (!before.empty() && ReadsAsInteger(before, n) && n != INT32_MIN) {
      const int at = p - Length(before);
      Delete(w, at, Length(before) + 3);
      Insert(IntToText(-static_cast<long long>(n)) + ",", w, at);
    } else {
      Delete(w, p, 3);
      Insert("-1,*.,", w, p);
    }
  }
}

void Normalise(std::string& w) {
  for (const TokenRewrite& rewrite : kNormalisations) ReplaceTokensUntilGone(w, rewrite.from, rewrite.to);
  NormaliseUnaryMinus(w);
  RequireAlgebraLength(w);
}

template <std::size_t N>
const RewriteTemplate* MatchingTemplate(const RewriteTemplate (&table)[N], const std::string& aOp, const std::string& bOp) {
  for (const RewriteTemplate& t : table) {
    if (t.a.Holds(aOp) && t.b.Holds(bOp)) return &t;
  }
  return nullptr;
}

// One pass over W at the tokens Op; returns true when it rewrote something.
template <std::size_t N>
bool RunPass(std::string& w, const std::string& op, const RewriteTemplate (&table)[N], WorkBudget& budget) {
  bool changed = false;
  int t = 1;
  while (t <= Length(w)) {
    t = FindTokens(w, op, t);
    if (t == 0) break;
    const int opEnd = t + Length(op) - 1;
    RootSplit whole, a, b;
    SplitAtRootOf(w, opEnd, whole);
    budget.Spend(opEnd - whole.PosFirst);
    if (!whole.Complete || whole.Operands != 2) {
      ++t;
      continue;
    }
    SplitAtRoot(whole.First, a);
    SplitAtRoot(whole.Second, b);
    const RewriteTemplate* rewrite = MatchingTemplate(table, a.Op, b.Op);
    if (rewrite == nullptr || !a.Complete || !b.Complete) {
      ++t;
      continue;
    }
    TemplateValues parts;
    parts.Set("A", whole.First).Set("B", whole.Second);
    parts.Set("a1", a.First).Set("a2", a.Second).Set("b1", b.First).Set("b2", b.Second);
    const std::string block = parts.Fill(rewrite->block);
    Delete(w, whole.PosFirst, opEnd - whole.PosFirst + 1);
    Insert(block, w, whole.PosFirst);
    RequireAlgebraLength(w);
    budget.Spend(Length(w));
    changed = true;
    t = whole.PosFirst + Length(block);
  }
  return changed;
}

}  // namespace

void SimplifyExpression(std::string& w) {
  WorkBudget budget(kSimplifyBudget);
  Normalise(w);
  for (int cycle = 0;; ++cycle) {
    Require(cycle < kMaxCycles, "simplification does not settle");
    bool changed = RunPass(w, "*.,", kProductTemplates, budget);
    changed = RunPass(w, "/,", kQuotientTemplates, budget) || changed;
    changed = RunPass(w, "+,", kSumTemplates, budget) || changed;
    if (!changed) break;
  }
  TidyResult(w);
}

void Simplify(std::string& s) {
  RequireAlgebraLength(s);
  const int slot = FindTokens(s, "s?,");
  if (slot == 0) {
    TidyResult(s);
    return;
  }
  std::string w = Copy(s, 1, slot - 1);
  SimplifyExpression(w);
  Delete(s, slot, 3);
  Insert(w, s, slot);
  RequireAlgebraLength(s);
}

}  // namespace orbalin
