#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/algebra/algebra.h"
#include "engine/algebra/kernel.h"

namespace orbalin {

namespace {

// A rewrite is charged the length of the whole text but also re-reads its operands token by token:
// the slowest passes cost a few nanoseconds per character charged, so tens of millions keep any request
// within a fraction of a second.
constexpr long long kSimplifyBudget = 40000000;
// The document's budget counts in these units.
constexpr long long kSimplifyWeight = 1;
constexpr int kMaxCycles = 100000;

// Which operators of an operand a template accepts: one of Ops, or (Negate) none of them.
struct OperatorGuard {
  const char* ops;  // operator tokens with their ",", separated by blanks; "" for none
  bool negate;
  bool Holds(const std::string& op) const { return ListsOperator(ops, op) != negate; }
};

constexpr OperatorGuard Is(const char* ops) { return {ops, false}; }
constexpr OperatorGuard NoneOf(const char* ops) { return {ops, true}; }

struct RewriteTemplate {
  OperatorGuard a, b;
  const char* block;
};

// A*B: products multiply out over sums and nest to the right; quotients move to the top.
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
const TextRewrite kNormalisations[] = {
    {"*,", "*.,"},   {"/.,", "/,"},          {":,", "/,"},
    {"(),", ""},     {"+.,", ""},            {"-,", "-1,*.,+,"},
    {"sqrt(),", "1,2,/,^,"}, {"sqrt(1;2),", "-1,^,^,"},
};

// A unary minus negates a number in place and becomes a factor -1 elsewhere.
void NormaliseUnaryMinus(std::string& w) {
  int from = 1;
  for (int round = 0;; ++round) {
    const int p = FindTokens(w, "-.,", from);
    if (p == 0) return;
    Require(round < 1000000, reason::kNormalisationDoesNotEnd);
    const int at = p > 1 ? TokenStart(w, p - 1) : p;
    int32_t n = 0;
    if (at < p && ReadsAsInteger(Copy(w, at, p - at), n) && n != INT32_MIN) {
      Delete(w, at, p - at + 3);
      Insert(IntToText(-static_cast<long long>(n)) + ",", w, at);
    } else {
      Delete(w, p, 3);
      Insert("-1,*.,", w, p);
    }
    from = at;
  }
}

void Normalise(std::string& w) {
  ApplyTokenRewrites(w, kNormalisations);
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

// The operator at the root of the operand that ends just before position End ("" for a single
// name or number).
std::string RootOperatorBefore(const std::string& w, int end) {
  const int start = TokenStart(w, end - 1);
  const std::string token = Copy(w, start, end - 1 - start);
  return TokenArity(token) > 0 ? token + "," : std::string();
}

// One pass over W at the tokens Op; returns true when it rewrote something. The pass reads the
// tokens from the left and keeps the starts of the complete operands before it on a stack, so that
// the operands of each operator are known without searching back.
template <std::size_t N>
bool RunPass(std::string& w, const std::string& op, const RewriteTemplate (&table)[N], RequestBudget& budget) {
  bool changed = false;
  std::vector<int> starts;
  int from = 1;
  while (from <= Length(w)) {
    budget.Spend(1);
    int comma = PosFrom(",", w, from);
    if (comma == 0) comma = Length(w) + 1;
    const std::string token = Copy(w, from, comma - from);
    const std::size_t arity = static_cast<std::size_t>(TokenArity(token));
    if (arity > starts.size()) {
      // Operands are missing: what stands here starts afresh.
      starts.assign(1, from);
      from = comma + 1;
      continue;
    }
    const int start = arity == 0 ? from : starts[starts.size() - arity];
    const int startB = arity == 2 ? starts.back() : 0;
    starts.resize(starts.size() - arity);
    starts.push_back(start);
    from = comma + 1;
    if (arity != 2 || token + "," != op) continue;

    const RewriteTemplate* rewrite =
        MatchingTemplate(table, RootOperatorBefore(w, startB), RootOperatorBefore(w, comma - Length(token)));
    if (rewrite == nullptr) continue;
    RootSplit a, b;
    const std::string operandA = Copy(w, start, startB - start);
    const std::string operandB = Copy(w, startB, comma - Length(token) - startB);
    SplitAtRoot(operandA, a);
    SplitAtRoot(operandB, b);
    if (!a.Complete || !b.Complete) continue;
    TemplateValues parts;
    parts.Set("A", operandA).Set("B", operandB);
    parts.Set("a1", a.First).Set("a2", a.Second).Set("b1", b.First).Set("b2", b.Second);
    const std::string block = parts.Fill(rewrite->block);
    Delete(w, start, comma - start + 1);
    Insert(block, w, start);
    RequireAlgebraLength(w);
    budget.Spend(Length(w));
    changed = true;
    // The block is one operand; the pass goes on after it.
    from = start + Length(block);
  }
  return changed;
}

}  // namespace

void SimplifyExpression(std::string& w, WorkBudget& document) {
  RequestBudget budget(kSimplifyBudget, kSimplifyWeight, document);
  Normalise(w);
  for (int cycle = 0;; ++cycle) {
    if (cycle >= kMaxCycles) throw RequestOverBudget(reason::kSimplificationDoesNotSettle);
    bool changed = RunPass(w, "*.,", kProductTemplates, budget);
    changed = RunPass(w, "/,", kQuotientTemplates, budget) || changed;
    changed = RunPass(w, "+,", kSumTemplates, budget) || changed;
    if (!changed) break;
  }
  TidyResult(w, document);
}

void SimplifyRequest(std::string& s, WorkBudget& document) {
  RequireAlgebraLength(s);
  const int slot = FindTokens(s, "s?,");
  if (slot == 0) {
    TidyResult(s, document);
    return;
  }
  std::string w = Copy(s, 1, slot - 1);
  ReadCoefficientProducts(w);
  SimplifyExpression(w, document);
  Delete(s, slot, 3);
  Insert(w, s, slot);
  RequireAlgebraLength(s);
}

void Simplify(std::string& s) {
  WorkBudget document(kDocumentAlgebraWork);
  Simplify(s, document);
}

void Simplify(std::string& s, WorkBudget& document) {
  RequireFormulaLength(s);
  try {
    RequireDocumentWork(document);
    std::string answered = s;
    SimplifyRequest(answered, document);
    s = answered;
  } catch (const RequestOverBudget&) {
    // Left as written: the answer slot shows the expression that stands before it.
    const int slot = FindTokens(s, "s?,");
    if (slot == 0) return;
    const std::string expression = Copy(s, 1, slot - 1);
    Delete(s, slot, 3);
    Insert(expression, s, slot);
    RequireFormulaLength(s);
  }
}

}  // namespace orbalin
