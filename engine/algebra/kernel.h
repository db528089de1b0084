#pragma once
// The algebra kernel's own routines: postfix splitting, tidying, the derivative rules.
// Everything works on PostfixStrings (tokens each followed by ","), by text splicing.
// The algebra keeps no state between requests (so it needs no Reset): what a routine hands the next
// is a returned value, and the one thing a request carries through its work is its budget, passed by
// reference, which draws on the budget of the document it belongs to.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/abandon.h"
#include "base/text.h"
#include "engine/state/work_budget.h"

namespace orbalin {

// Longest text the kernel works on; positions are 16-bit.
constexpr int MaxAlgebraText = 65535;
// Terms of one sum run that the tidying can regroup.
constexpr int MaxChainOperands = 50;

// Thrown when a request has spent its work budget (its time, or the length its working text may grow
// to). Differentiate and Simplify leave a request that passes this or any other of the engine's limits
// (a whole number past 32 bits, a derivative nested too deeply) as written, so that the rest of the
// document renders. Anywhere else it abandons the render like any other limit.
class RequestOverBudget : public RenderAbandoned {
 public:
  explicit RequestOverBudget(const AbandonReason& reason) : RenderAbandoned(reason) {}
};

// A working text of a request that grows past MaxAlgebraText characters spends the request's budget.
void RequireAlgebraLength(const std::string& s);
// A formula the algebra is handed or hands back longer than that abandons the render.
void RequireFormulaLength(const std::string& s);

// The work of one request: its own units, counted as its kind of work defines them (the characters the
// kernel copies and scans, or charges for a step), and the document's share, the work done counted in
// units of about the same cost for every kind (a unit of a kind that costs more takes Weight of them).
// Past its own limit, or once the document's budget is spent, the request stops (RequestOverBudget),
// so that no formula and no document can keep the editor busy.
class RequestBudget {
 public:
  RequestBudget(long long limit, long long weight, WorkBudget& document);
  // Own units of the request's limit, and Work units done, which the document is charged Weight each.
  void Spend(long long own, long long work);
  // Work whose own units are the units done.
  void Spend(long long amount) { Spend(amount, amount); }

 private:
  WorkBudget own_;
  long long weight_;
  WorkBudget& document_;
};

// Stops a request (RequestOverBudget) that finds the document's budget spent before it does any work,
// so that it stays as written.
void RequireDocumentWork(const WorkBudget& document);

// ---- tokens -----------------------------------------------------------------------------------

// Number of operands a token takes (0 for names, numbers and every other operand token).
int TokenArity(std::string_view token);
// True for a token written as a function of one argument: a name followed by "()", "[]", ... .
bool IsOneArgumentFunction(const std::string& token);
// Position of the first match of Pattern (one or more whole tokens, each with its ",") at or
// after From: a match starts the text or follows a ",". 0 when there is none.
int FindTokens(const std::string& s, const std::string& pattern, int from = 1);
// True when Pattern (whole tokens) occurs at position P.
bool TokensAt(const std::string& s, const std::string& pattern, int p);
// Replaces every whole-token match of Pattern in one left-to-right pass.
std::string ReplaceTokens(const std::string& s, const std::string& pattern, const std::string& replacement);
// Replaces the leftmost whole-token match of Pattern until none is left (capped).
void ReplaceTokensUntilGone(std::string& s, const std::string& pattern, const std::string& replacement);
// Whole-token rewrites, each applied until its pattern is gone.
template <std::size_t N>
void ApplyTokenRewrites(std::string& s, const TextRewrite (&rewrites)[N]) {
  for (const TextRewrite& rewrite : rewrites) ReplaceTokensUntilGone(s, rewrite.from, rewrite.to);
}
// True when Op is one of the operator tokens of List (each with its ",", separated by blanks).
bool ListsOperator(const char* list, const std::string& op);
// The last token of S with its ",", or "" for an empty text.
std::string LastToken(const std::string& s);
// Start of the token whose "," stands at End.
int TokenStart(const std::string& s, int end);
// Number of tokens in S.
int TokenCount(const std::string& s);
// Start of the complete operand whose last token ends with the "," at End; 0 when the text before
// End runs out before the operand is complete.
// With Parts, also the starts of the operands of the operand's root token, the first operand's first
// (those the text runs out before are 0).
int OperandStart(const std::string& s, int end, std::vector<int>* parts = nullptr);
// The operand holds the variable (one or more whole tokens, with its ",").
bool DependsOn(const std::string& operand, const std::string& variable);
// The token's text (without its ",") reads as a signed 32-bit integer.
bool ReadsAsInteger(const std::string& operand, int32_t& value);

// The first derivative of its first operand in its second, still to be worked out: the token of the
// vocabulary's first derivative with its two operands and its ",".
const std::string& PendingDerivative();

// A rewrite template: literal postfix text with "{Name}" standing for a named part.
class TemplateValues {
 public:
  // Text is not copied: it must stay as it is while the values are used.
  TemplateValues& Set(std::string_view name, std::string_view text);
  // Text is kept by the values.
  TemplateValues& Keep(std::string_view name, std::string text);
  // The pending derivative of Part in X (Part, X, the pending derivative's token), written only where a
  // template uses it;
  // Part and X are not copied.
  TemplateValues& SetPending(std::string_view name, std::string_view part, std::string_view x);
  // The template with every "{Name}" replaced by its text; an unknown name abandons the render.
  std::string Fill(std::string_view tmpl) const;

 private:
  struct Value {
    std::string_view name, text;
    std::string_view pendingIn;  // for a pending derivative: its variable
    bool pending;
  };
  // The value of Name, or a new one.
  Value& Slot(std::string_view name);
  static constexpr int kCapacity = 20;     // more names than any template set uses
  static constexpr int kKeptCapacity = 8;  // more texts than any rule keeps
  std::array<Value, kCapacity> values_;
  std::array<std::string, kKeptCapacity> kept_;
  int count_ = 0, keptCount_ = 0;
};

// ---- splitting ---------------------------------------------------------------------------------

// The root operator of a PostfixString and its operands. Texts end with ","; positions are 1-based.
struct RootSplit {
  std::string First, Second, Third, Op;
  int32_t PosFirst = 0, PosSecond = 0, PosThird = 0, PosOp = 0;
  int Operands = 0;       // operands the root token takes (operand texts are given for 1 to 3)
  bool Complete = true;   // false when the text before the root lacks some of its operands
};

// Splits S at its root. Operand texts the shape does not have come back empty; their positions
// keep the values they had on entry.
void SplitAtRoot(const std::string& s, RootSplit& split);
// The same for the text S[1..Length], which ends with ",", without copying it.
void SplitAtRootOf(const std::string& s, int length, RootSplit& split);
// With FirstSplit, also what SplitAtRoot gives for the first operand, when the text holds all of it
// (read in the same scan).
void SplitAtRootOf(const std::string& s, int length, RootSplit& split, RootSplit* firstSplit);
// SplitAtRoot of S (which ends with ","), and SplitAtRoot of its first operand.
void SplitAtRootWithFirst(const std::string& s, RootSplit& split, RootSplit& firstSplit);
void ReduceFraction(int32_t& num, int32_t& den);

// ---- tidying -----------------------------------------------------------------------------------

// Small clean-ups and the integer arithmetic of a finished answer, drawing on the document's budget.
void TidyResult(std::string& s, WorkBudget& document);
// The same for a text on its own, with a whole document's budget.
void TidyResult(std::string& s);
// The operands of a sum run cut apart: the text before them and the operands, leftmost first.
struct ChainSplit {
  std::string Prefix;
  std::vector<std::string> Terms;  // an operand the text runs out before comes back empty
};
// Cuts the last Count operands before the final operator of S (Count at most MaxChainOperands).
ChainSplit SplitChainOperands(const std::string& s, int count);

// ---- simplifying -------------------------------------------------------------------------------

// Normalises, rewrites and tidies one expression (the work Simplify does on the text before "s?").
void SimplifyExpression(std::string& w, WorkBudget& document);
// Simplify without its answer to a request over budget: RequestOverBudget leaves it.
void SimplifyRequest(std::string& s, WorkBudget& document);

// ---- differentiation ---------------------------------------------------------------------------

// Rewrites the derivative notations of W (df, dp, de with two or three operands) into chains of
// pending first derivatives; a notation whose order or variables do not read stays as written.
void NormaliseDerivativeNotations(std::string& w);
// One rule step: the text that replaces E (whose root is Split) by its derivative in X, with the
// derivatives of E's parts written as pending "Part,X,dd(1;2),". Empty when no rule applies.
std::optional<std::string> DerivativeRule(const std::string& e, const RootSplit& split, const std::string& x);
// Expands every pending derivative of W. One that no rule can expand stays as written.
std::string ExpandDerivatives(const std::string& w, RequestBudget& budget);

}  // namespace orbalin
