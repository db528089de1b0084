#include <cstdint>
#include <iterator>
#include <string>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/algebra/algebra.h"
#include "engine/algebra/kernel.h"
#include "engine/algebra/rewrite_forest.h"
#include "engine/state/vocabulary.h"

namespace orbalin {

namespace {

// Every token a pass reads is charged, and every rewrite the length of the whole text (what the passes
// would copy and read if they worked on the text itself): tens of millions keep any request within a
// fraction of a second.
constexpr long long kSimplifyBudget = 40000000;
// The document is charged the forest's steps, a node visited or made, each as much work as 250
// characters of the tidying.
constexpr long long kSimplifyStepWeight = 250;
constexpr int kMaxCycles = 100000;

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

// The square root, and the root whose index is its second operand, both written as powers.
const std::string kSquareRoot = WordToken(WordRole::SquareRoot, "(),");
const std::string kRootWithIndex = WordToken(WordRole::SquareRoot, "(1;2),");

// Token rewrites that leave only "*.", "/" and "+" as arithmetic; applied in this order.
const TextRewrite kNormalisations[] = {
    {"*,", "*.,"},   {"/.,", "/,"},          {":,", "/,"},
    {"(),", ""},     {"+.,", ""},            {"-,", "-1,*.,+,"},
    {kSquareRoot.c_str(), "1,2,/,^,"}, {kRootWithIndex.c_str(), "-1,^,^,"},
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

// The passes of a cycle, in their order.
const RewritePass kPasses[] = {
    {"*.", kProductTemplates, std::size(kProductTemplates)},
    {"/", kQuotientTemplates, std::size(kQuotientTemplates)},
    {"+", kSumTemplates, std::size(kSumTemplates)},
};
constexpr int kPassCount = static_cast<int>(std::size(kPasses));

}  // namespace

void SimplifyExpression(std::string& w, WorkBudget& document) {
  RequestBudget budget(kSimplifyBudget, kSimplifyStepWeight, document);
  Normalise(w);
  RewriteForest forest(w, kPasses, kPassCount, budget);
  for (int cycle = 0;; ++cycle) {
    if (cycle >= kMaxCycles) throw RequestOverBudget(reason::kSimplificationDoesNotSettle);
    bool changed = false;
    for (int pass = 0; pass < kPassCount; ++pass) changed = forest.RunPass(pass) || changed;
    if (!changed) break;
  }
  w = forest.Text();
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
  SimplifyExpression(w, document);
  Delete(s, slot, 3);
  Insert(w, s, slot);
  RequireAlgebraLength(s);
}

void Simplify(std::string& s) {
  WorkBudget document(kDocumentAlgebraWork);
  Simplify(s, document);
}

void Simplify(std::string& s, WorkBudget& document, const AnswerFits& fits) {
  RequireFormulaLength(s);
  try {
    RequireDocumentWork(document);
    std::string answered = s;
    SimplifyRequest(answered, document);
    if (!fits || fits(answered)) {
      s = answered;
      return;
    }
  } catch (const RenderAbandoned& stopped) {
    if (stopped.Kind() != AbandonKind::EngineLimit) throw;  // running out of memory or a fault ends the render
  }
  // Left as written: the answer slot shows the expression that stands before it.
  const int slot = FindTokens(s, "s?,");
  if (slot == 0) return;
  const std::string expression = Copy(s, 1, slot - 1);
  Delete(s, slot, 3);
  Insert(expression, s, slot);
  RequireFormulaLength(s);
}

}  // namespace orbalin
