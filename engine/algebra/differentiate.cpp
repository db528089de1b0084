#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/algebra/algebra.h"
#include "engine/algebra/kernel.h"
#include "engine/state/notation.h"
#include "engine/state/vocabulary.h"

namespace orbalin {

namespace {

// Each character charged stands for the splitting, rule matching and copying done on it, some tens of
// nanoseconds: two million keep the longest request within a few hundredths of a second. Answers that
// can still be typeset take well under a million.
constexpr long long kDifferentiateBudget = 2000000;
// Such a character is as much work as 250 characters of the tidying, in which the document's budget
// counts.
constexpr long long kDifferentiateWeight = 250;
// Nesting of pending derivatives inside one another (the depth of the expression).
constexpr int kMaxNesting = 400;
// Longest variable, order and chain of first derivatives that a request may ask for; a request
// beyond them stays as written.
constexpr int kMaxVariable = 253;
constexpr int kMaxOrderText = 20;
constexpr int kMaxChain = 250;

// The partial sign that the document driver puts between the variables of a mixed derivative.
const std::string kPartialFactor = notation::Text(notation::kCurlyD) + ",*,";
// The derivative notations that the expansion turns into chains of pending first derivatives, by the
// operands they take.
const std::string kLeibnizNotation = WordToken(WordRole::LeibnizDerivative, "(1;2),");
const std::string kPartialNotations[] = {WordToken(WordRole::PartialDerivative, "(1;2),"),
                                         WordToken(WordRole::CyrillicPartialDerivative, "(1;2),")};
const std::string kThreeOperandNotations[] = {WordToken(WordRole::PartialDerivative, "(1;3),"),
                                              WordToken(WordRole::CyrillicPartialDerivative, "(1;3),")};

// The clean-ups of a finished answer, in this order.
const TextRewrite kAnswerCleanUps[] = {
    {"1,*,", ""},            // a factor 1
    {"1,*.,", ""},           // a factor 1
    {"1,-.,*,", "-.,"},      // a factor -1
    {"-.,*,", "-.,(),*,"},   // a negated factor is bracketed
    {"-.,+,", "-,"},         // adding a negated term
    {"-.,-,", "+,"},         // subtracting a negated term
};

std::string TokenText(const std::string& operand) { return Copy(operand, 1, Length(operand) - 1); }

// A variable that a derivative can be taken in: one name token.
bool IsVariable(const std::string& v) {
  if (TokenCount(v) != 1 || !EndsWith(v, ",") || Length(v) > kMaxVariable) return false;
  const std::string name = TokenText(v);
  double number = 0;
  return !name.empty() && TokenArity(name) == 0 && !ReadDecimal(name, number) && name != notation::Text(notation::kPlaceholder) &&
         name != "d?" && name != "s?";
}

// First derivatives for one factor of the variables: x gives "x,dd(1;2),", x^n n of them.
bool AppendFactorChain(const std::string& factor, std::string& chain) {
  RootSplit split;
  SplitAtRoot(factor, split);
  std::string variable = factor;
  int32_t order = 1;
  if (split.Op == "^,") {
    if (!split.Complete || Length(split.Second) - 1 > kMaxOrderText) return false;
    if (!ReadsAsInteger(split.Second, order) || order < 0) return false;
    variable = split.First;
  }
  if (!IsVariable(variable)) return false;
  const std::string step = variable + PendingDerivative();
  if (static_cast<long long>(Length(step)) * order + Length(chain) > kMaxChain) return false;
  std::string steps;
  for (int32_t i = 0; i < order; ++i) steps += step;
  chain = steps + chain;
  return true;
}

// The chain for the variables of a mixed derivative: a product of factors, each x or x^n.
bool VariablesChain(const std::string& variables, std::string& chain) {
  std::string rest = variables;
  for (int factors = 0; factors <= kMaxChain; ++factors) {
    RootSplit split;
    SplitAtRoot(rest, split);
    if (split.Op != "*," && split.Op != "*.,") return AppendFactorChain(rest, chain);
    if (!split.Complete || !AppendFactorChain(split.Second, chain)) return false;
    rest = split.First;
  }
  return false;
}

template <std::size_t N>
bool IsOneOf(const std::string& token, const std::string (&notations)[N]) {
  return std::find(std::begin(notations), std::end(notations), token) != std::end(notations);
}
bool IsThreeOperandNotation(const std::string& token) { return IsOneOf(token, kThreeOperandNotations); }
bool IsPartialNotation(const std::string& token) {
  return IsOneOf(token, kPartialNotations) || IsThreeOperandNotation(token);
}
bool IsTwoOperandNotation(const std::string& token) {
  return token == kLeibnizNotation || IsOneOf(token, kPartialNotations);
}

// Walks the tokens of W from the left; after each token, Visit may rewrite the text so far.
template <typename Visit>
std::string WalkTokens(const std::string& w, Visit visit) {
  std::string out;
  int from = 1;
  while (from <= Length(w)) {
    int comma = PosFrom(",", w, from);
    if (comma == 0) comma = Length(w);
    const std::string token = Copy(w, from, comma - from + 1);
    out += token;
    from = comma + 1;
    visit(token, out);
    RequireAlgebraLength(out);
  }
  return out;
}

std::string Derive(const std::string& e, const RootSplit& split, const std::string& x, RequestBudget& budget,
                   int depth);

std::string Expand(const std::string& w, RequestBudget& budget, int depth) {
  Require(depth < kMaxNesting, reason::kDerivativeTooDeep);
  const int tokenLength = Length(PendingDerivative());
  std::string out;
  int from = 1;
  for (int p = FindTokens(w, PendingDerivative(), from); p > 0; p = FindTokens(w, PendingDerivative(), from)) {
    out += Copy(w, from, p + tokenLength - from);
    from = p + tokenLength;
    RootSplit split, expression;
    SplitAtRootWithFirst(out, split, expression);
    if (!split.Complete || split.First.empty() || !IsVariable(split.Second)) continue;
    const std::string derivative = Derive(split.First, expression, split.Second, budget, depth + 1);
    Delete(out, split.PosFirst, Length(out));
    out += derivative;
    RequireAlgebraLength(out);
  }
  return out + CopyFrom(w, from);
}

// The derivative of E (whose root and operands are Split) in X.
std::string Derive(const std::string& e, const RootSplit& split, const std::string& x, RequestBudget& budget,
                   int depth) {
  budget.Spend(Length(e));
  const std::optional<std::string> rule = DerivativeRule(e, split, x);
  if (!rule) return DependsOn(e, x) ? e + x + PendingDerivative() : std::string("0,");
  return Expand(*rule, budget, depth);
}

// The text of the request: what stands before the answer slot, or the whole formula.
bool ReadRequest(const std::string& s0, std::string& w, bool& answerSlot) {
  const int slot = FindTokens(s0, "d?,");
  if (slot > 0) {
    answerSlot = true;
    w = Copy(s0, 1, slot - 1);
    if (w.empty()) return false;
    // An equation before the slot (a = dd(f,x) = d): the answer is for its right side.
    if (CharAt(w, Length(w) - 1) == '=') {
      RootSplit split;
      SplitAtRoot(w, split);
      if (split.Complete && split.Operands == 2 && !split.Second.empty()) w = split.Second;
    }
    return true;
  }
  const int run = FindTokens(s0, "rund(),");
  if (run == 0) return false;
  answerSlot = false;
  w = s0;
  Delete(w, run, 7);
  return true;
}

}  // namespace

void NormaliseDerivativeNotations(std::string& w) {
  w = WalkTokens(w, [](const std::string& token, std::string& out) {
    const bool two = IsTwoOperandNotation(token);
    if (!two && !IsThreeOperandNotation(token)) return;
    RootSplit split;
    SplitAtRoot(out, split);
    if (!split.Complete || split.First.empty()) return;
    std::string chain;
    if (!(two ? AppendFactorChain(split.Second, chain) : VariablesChain(split.Second, chain))) return;
    out = Copy(out, 1, split.PosSecond - 1) + chain;
  });
}

std::string ExpandDerivatives(const std::string& w, RequestBudget& budget) { return Expand(w, budget, 0); }

namespace {

// The factors of a product (with or without a dot), leftmost first; a text that is no product is its
// own single factor.
std::vector<std::string> ProductFactors(const std::string& w) {
  std::vector<std::string> factors;
  std::string rest = w;
  for (int found = 0; found <= kMaxChain; ++found) {
    RootSplit split;
    SplitAtRoot(rest, split);
    if ((split.Op != "*," && split.Op != "*.,") || !split.Complete) break;
    factors.insert(factors.begin(), split.Second);
    rest = split.First;
  }
  factors.insert(factors.begin(), rest);
  return factors;
}

// The partial derivatives that an answer leaves as written show each of their variables after its own
// partial sign, as the document driver marks them where they are typed.
std::string MarkPartialVariables(const std::string& w) {
  return WalkTokens(w, [](const std::string& token, std::string& out) {
    if (!IsPartialNotation(token)) return;
    RootSplit split;
    SplitAtRoot(out, split);
    if (!split.Complete || split.Second.empty()) return;
    const std::vector<std::string> factors = ProductFactors(split.Second);
    if (factors.size() < 2) return;
    std::string marked = factors.front();
    for (std::size_t i = 1; i < factors.size(); ++i) marked += kPartialFactor + factors[i] + "*,";
    out = Copy(out, 1, split.PosSecond - 1) + marked + CopyFrom(out, split.PosSecond + Length(split.Second));
  });
}

// The answer takes the place of the answer slot, or of the whole formula.
void PutAnswer(std::string& s, const std::string& answer, bool answerSlot) {
  if (!answerSlot) {
    s = answer;
    return;
  }
  const int slot = FindTokens(s, "d?,");
  Delete(s, slot, 3);
  Insert(answer, s, slot);
}

// The request answered: its derivative expanded, tidied and with its products drawn with a dot.
std::string Answer(const std::string& request, WorkBudget& document) {
  std::string w = request;
  NormaliseDerivativeNotations(w);
  RequestBudget budget(kDifferentiateBudget, kDifferentiateWeight, document);
  w = ExpandDerivatives(w, budget);
  SimplifyRequest(w, document);
  return MarkPartialVariables(ReplaceTokens(w, "*,", "*.,"));
}

}  // namespace

void Differentiate(std::string& s) {
  WorkBudget document(kDocumentAlgebraWork);
  Differentiate(s, document);
}

void Differentiate(std::string& s, WorkBudget& document, const AnswerFits& fits) {
  RequireFormulaLength(s);
  std::string s0 = s;
  ReplaceTokensUntilGone(s0, kPartialFactor, "");
  std::string request;
  bool answerSlot = false;
  if (!ReadRequest(s0, request, answerSlot)) return;

  try {
    RequireDocumentWork(document);
    std::string answered = s;
    PutAnswer(answered, Answer(request, document), answerSlot);
    ApplyTokenRewrites(answered, kAnswerCleanUps);
    RequireAlgebraLength(answered);
    if (!fits || fits(answered)) {
      s = answered;
      return;
    }
  } catch (const RenderAbandoned& stopped) {
    if (stopped.Kind() != AbandonKind::EngineLimit) throw;  // running out of memory or a fault ends the render
  }
  PutAnswer(s, MarkPartialVariables(request), answerSlot);  // left as written, as a request whose order does not read
  RequireFormulaLength(s);
}

}  // namespace orbalin
