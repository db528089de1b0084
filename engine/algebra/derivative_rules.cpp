// The calculus of the kernel: for each root operator, the text that replaces an expression E by its
// derivative. "{DA}" is the pending derivative of operand A (A followed by the variable and
// "dd(1;2),"), which the expansion works out afterwards.
#include <climits>
#include <cstring>

#include "base/abandon.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/algebra/kernel.h"
#include "engine/state/vocabulary.h"

namespace orbalin {

namespace {

// Which operands hold the variable.
enum class Deps { Any, Both, AOnly, BOnly, Neither, ADepends };
// Three-valued test on a yes/no fact about the operands: Any matches either value, Yes needs the
// fact to be true and No needs it to be false.
enum class Is { Any, Yes, No };
// Extra conditions on the operands of a power.
enum class Extra { None, ExponentTwo, ExponentOtherInteger, ExponentNotInteger, BaseIsE, BaseNotE };
// Cut: the template replaces E. Keep: the template follows E (it multiplies E).
enum class Place { Cut, Keep };

// One row of the rule table. A row applies when its operator list holds E's root operator and
// every test matches: which operands hold the variable, the three identity tests and the extra
// power condition. Its text is then filled with E's values and either replaces E or is appended to
// it.
struct OperatorRule {
  const char* ops;  // operator tokens with their ",", separated by blanks
  Deps deps;
  Is aIsX, bIsX, aEqualsB;
  Extra extra;
  Place place;
  const char* text;
};

// Short names that keep the table rows narrow; Z stands for Is::Any, "don't care".
constexpr Is Y = Is::Yes;
constexpr Is N = Is::No;
constexpr Is Z = Is::Any;
constexpr Place Cut = Place::Cut;
constexpr Place Keep = Place::Keep;

// The words drawn as Drawing with their two operands, as a rule lists its operators.
std::string TwoOperandWords(WordDrawing drawing) {
  // Joins the tokens with single blanks and no leading blank, in the same form as the literal
  // operator lists of the table, so ListsOperator reads both alike.
  std::string list;
  for (const std::string& token : WordTokens({drawing}, "(1;2),")) list += (list.empty() ? "" : " ") + token;
  return list;
}
// The table below keeps c_str() pointers into these strings. They are defined above it in the same
// file, so they are initialised first and must stay that way.
const std::string kRootsWithIndex = TwoOperandWords(WordDrawing::Radical);
const std::string kLogarithmWithBase = TwoOperandWords(WordDrawing::LogarithmWithBase);
// The tokens the rules write ("{Ln}" and "{Prime}" in a template) or compare, with their ",".
const std::string kNaturalLogarithm = WordToken(WordRole::NaturalLogarithm, "(),");
// The prime notation takes two operands: the function expression and the order of its derivative.
const std::string kPrimeDerivative = WordToken(WordRole::PrimeDerivative, "(1;2),");
const std::string kIntegral = SignToken(BigSign::Integral, "(),");
const std::string kIntegralWithBounds = SignToken(BigSign::Integral, "(1;3),");
const std::string kSum = SignToken(BigSign::Sum, "(),");
const std::string kSumOverSet = SignToken(BigSign::Sum, "(1;2),");
const std::string kSumWithBounds = SignToken(BigSign::Sum, "(1;3),");
const std::string kProductOverSet = SignToken(BigSign::Product, "(1;2),");
const std::string kProductWithBounds = SignToken(BigSign::Product, "(1;3),");

// Tried from the top; the first row whose operator and conditions hold is applied.
const OperatorRule kOperatorRules[] = {
    {"+,", Deps::AOnly, Y, Z, Z, Extra::None, Cut, "1,"},
    {"+,", Deps::AOnly, Z, Z, Z, Extra::None, Cut, "{DA}"},
    {"+,", Deps::BOnly, Z, Y, Z, Extra::None, Cut, "1,"},
    {"+,", Deps::BOnly, Z, Z, Z, Extra::None, Cut, "{DB}"},
    {"+,", Deps::Both, N, N, Z, Extra::None, Cut, "{DA}{DB}{Op}"},
    {"+,", Deps::Both, Y, N, Z, Extra::None, Cut, "1,{DB}{Op}"},
    {"+,", Deps::Both, N, Y, Z, Extra::None, Cut, "{DA}1,{Op}"},
    {"+,", Deps::Both, Y, Y, Z, Extra::None, Cut, "2,"},
    {"+,", Deps::Neither, Z, Z, Z, Extra::None, Cut, "0,"},

    {"-,", Deps::AOnly, Y, Z, Z, Extra::None, Cut, "1,"},
    {"-,", Deps::AOnly, Z, Z, Z, Extra::None, Cut, "{DA}"},
    {"-,", Deps::BOnly, Z, Y, Z, Extra::None, Cut, "1,-.,"},
    {"-,", Deps::BOnly, Z, Z, Z, Extra::None, Cut, "{DB}-.,"},
    {"-,", Deps::Both, N, N, Z, Extra::None, Cut, "{DA}{DB}{Op}"},
    {"-,", Deps::Both, Y, N, Z, Extra::None, Cut, "1,{DB}{Op}"},
    {"-,", Deps::Both, N, Y, Z, Extra::None, Cut, "{DA}1,{Op}"},
    {"-,", Deps::Both, Y, Y, Z, Extra::None, Cut, "0,"},
    {"-,", Deps::Neither, Z, Z, Z, Extra::None, Cut, "0,"},

    {"-.,", Deps::ADepends, Y, Z, Z, Extra::None, Cut, "1,-.,"},
    {"-.,", Deps::ADepends, Z, Z, Z, Extra::None, Cut, "{DA}-.,"},
    {"-.,", Deps::Any, Z, Z, Z, Extra::None, Cut, "0,"},

    {"*, *.,", Deps::Both, N, N, N, Extra::None, Cut, "{DA}{B}{Op}{A}{DB}{Op}+,"},
    {"*, *.,", Deps::Both, N, N, Y, Extra::None, Cut, "2,{A}{Op}{DA}{Op}"},
    {"*, *.,", Deps::Both, N, Y, Z, Extra::None, Cut, "{DA}{B}{Op}{A}+,"},
    {"*, *.,", Deps::Both, Y, N, Z, Extra::None, Cut, "{B}{A}{DB}{Op}+,"},
    {"*, *.,", Deps::Both, Y, Y, Z, Extra::None, Cut, "2,{x}*,"},
    {"*, *.,", Deps::AOnly, Y, Z, Z, Extra::None, Cut, "{B}"},
    {"*, *.,", Deps::AOnly, Z, Z, Z, Extra::None, Cut, "{DA}{B}{Op}"},
    {"*, *.,", Deps::BOnly, Z, Y, Z, Extra::None, Cut, "{A}"},
    {"*, *.,", Deps::BOnly, Z, Z, Z, Extra::None, Cut, "{A}{DB}{Op}"},
    {"*, *.,", Deps::Neither, Z, Z, Z, Extra::None, Cut, "0,"},

    {"/,", Deps::Both, Z, Z, Y, Extra::None, Cut, "0,"},
    {"/,", Deps::Both, N, N, Z, Extra::None, Cut, "{DA}{B}*,{A}{DB}*,-,{B}2,^,{Op}"},
    {"/,", Deps::Both, N, Y, Z, Extra::None, Cut, "{DA}{B}*,{A}-,{B}2,^,{Op}"},
    {"/,", Deps::Both, Y, N, Z, Extra::None, Cut, "{B}{A}{DB}*,-,{B}2,^,{Op}"},
    {"/,", Deps::AOnly, Y, Z, Z, Extra::None, Cut, "1,{B}{Op}"},
    {"/,", Deps::AOnly, Z, Z, Z, Extra::None, Cut, "{DA}{B}{Op}"},
    {"/,", Deps::BOnly, Z, Y, Z, Extra::None, Cut, "{A}{B}2,^,{Op}-.,"},
    {"/,", Deps::BOnly, Z, Z, Z, Extra::None, Cut, "{A}{B}2,^,{Op}{DB}*,-.,"},
    {"/,", Deps::Neither, Z, Z, Z, Extra::None, Cut, "0,"},

    {"/., :,", Deps::Both, Z, Z, Y, Extra::None, Cut, "0,"},
    {"/., :,", Deps::Both, N, N, Z, Extra::None, Cut, "{DA}{B}*,{A}{DB}*.,-,(),{B}2,^,{Op}"},
    {"/., :,", Deps::Both, N, Y, Z, Extra::None, Cut, "{DA}{B}*,{A}-,(),{B}2,^,{Op}"},
    {"/., :,", Deps::Both, Y, N, Z, Extra::None, Cut, "{B}{A}{DB}*.,-,(),{B}2,^,{Op}"},
    {"/., :,", Deps::AOnly, Y, Z, Z, Extra::None, Cut, "1,{B}{Op}"},
    {"/., :,", Deps::AOnly, Z, Z, Z, Extra::None, Cut, "{DA}{B}{Op}"},
    {"/., :,", Deps::BOnly, Z, Y, Z, Extra::None, Cut, "{A}-.,{B}2,^,{Op}"},
    {"/., :,", Deps::BOnly, Z, Z, Z, Extra::None, Cut, "{A}{DB}*,-.,{B}2,^,{Op}"},
    {"/., :,", Deps::Neither, Z, Z, Z, Extra::None, Cut, "0,"},

    {"(),", Deps::ADepends, Y, Z, Z, Extra::None, Cut, "1,"},
    {"(),", Deps::ADepends, Z, Z, Z, Extra::None, Cut, "{DA}(),"},
    {"(),", Deps::Any, Z, Z, Z, Extra::None, Cut, "0,"},

    // A the base, B the exponent.
    {"^,", Deps::Both, N, Z, Y, Extra::None, Keep, "{A}{Ln}1,+,*,{DB}*.,"},
    {"^,", Deps::Both, N, N, Z, Extra::None, Keep, "{DB}{A}{Ln}*,{B}{A}/,{DA}*,+,*,"},
    {"^,", Deps::Both, Y, N, Z, Extra::None, Keep, "{A}{Ln}{DB}*,{B}{A}/,+,*,"},
    {"^,", Deps::Both, N, Y, Z, Extra::None, Keep, "{A}{Ln}*,{B}{A}/,{A}{B}{Op}*,{DA}*,+,"},
    {"^,", Deps::Both, Y, Y, Z, Extra::None, Keep, "{A}{Ln}*,{A}{B}^,+,"},
    {"^,", Deps::AOnly, Y, Z, Z, Extra::ExponentTwo, Cut, "{B}{A}*,"},
    {"^,", Deps::AOnly, N, Z, Z, Extra::ExponentTwo, Cut, "{B}{A}*,{DA}*.,"},
    {"^,", Deps::AOnly, Y, Z, Z, Extra::ExponentOtherInteger, Cut, "{B}{A}{n-1},^,*,"},
    {"^,", Deps::AOnly, N, Z, Z, Extra::ExponentOtherInteger, Cut, "{B}{A}{n-1},^,*,{DA}*.,"},
    {"^,", Deps::AOnly, Y, Z, Z, Extra::ExponentNotInteger, Cut, "{B}{A}{B}1,-,^,*,"},
    {"^,", Deps::AOnly, N, Z, Z, Extra::ExponentNotInteger, Cut, "{B}{A}{B}1,-,^,*,{DA}*,"},
    {"^,", Deps::BOnly, Z, Y, Z, Extra::BaseIsE, Keep, ""},
    {"^,", Deps::BOnly, Z, N, Z, Extra::BaseIsE, Keep, "{DB}*,"},
    {"^,", Deps::BOnly, Z, Y, Z, Extra::BaseNotE, Keep, "{A}{Ln}*,"},
    {"^,", Deps::BOnly, Z, N, Z, Extra::BaseNotE, Keep, "{A}{Ln}*,{DB}*.,"},
    {"^,", Deps::Neither, Z, Z, Z, Extra::None, Cut, "0,"},

    // A the radicand, B the index: E is A to the power 1/B.
    {kRootsWithIndex.c_str(), Deps::AOnly, Y, Z, Z, Extra::None, Keep, "{B}{A}*,/,"},
    {kRootsWithIndex.c_str(), Deps::AOnly, N, Z, Z, Extra::None, Keep, "{B}{A}*,/,{DA}*,"},
    {kRootsWithIndex.c_str(), Deps::BOnly, Z, Y, Z, Extra::None, Keep, "{A}{Ln}{B}2,^,/,*,-.,"},
    {kRootsWithIndex.c_str(), Deps::BOnly, Z, N, Z, Extra::None, Keep, "{A}{Ln}{B}2,^,/,*,-.,{DB}*,"},
    {kRootsWithIndex.c_str(), Deps::Both, Y, Z, Y, Extra::None, Keep, "{B}2,^,/,{A}{Ln}-.,1,+,*,"},
    {kRootsWithIndex.c_str(), Deps::Both, N, Z, Y, Extra::None, Keep, "{B}2,^,/,{A}{Ln}-.,1,+,*,{DA}*,"},
    {kRootsWithIndex.c_str(), Deps::Both, N, N, Z, Extra::None, Keep,
     "{A}{Ln}{B}2,^,/,-.,{DB}*,1,{A}{B}*,/,{DA}*,+,*,"},
    {kRootsWithIndex.c_str(), Deps::Both, Y, N, Z, Extra::None, Keep, "{A}{Ln}{B}2,^,/,-.,{DB}*,1,{A}{B}*,/,+,*,"},
    {kRootsWithIndex.c_str(), Deps::Both, N, Y, Z, Extra::None, Keep, "{A}{Ln}{B}2,^,/,-.,1,{A}{B}*,/,{DA}*,+,*,"},
    {kRootsWithIndex.c_str(), Deps::Neither, Z, Z, Z, Extra::None, Cut, "0,"},

    // A the base, B the argument.
    {kLogarithmWithBase.c_str(), Deps::BOnly, Z, Y, Z, Extra::None, Cut, "1,{B}{A}{Ln}*,/,"},
    {kLogarithmWithBase.c_str(), Deps::BOnly, Z, N, Z, Extra::None, Cut, "1,{B}{A}{Ln}*,/,{DB}*.,"},
    {kLogarithmWithBase.c_str(), Deps::AOnly, Z, Z, Z, Extra::None, Cut, "{DA}{A}/,{B}{Ln}*,-.,{A}{Ln}2,^,/,"},
    {kLogarithmWithBase.c_str(), Deps::Both, N, N, Z, Extra::None, Cut,
     "1,{B}/,{A}{Ln}*,{DB}*,1,{A}/,{B}{Ln}*,{DA}*,-.,+,{A}{Ln}2,^,/,"},
    {kLogarithmWithBase.c_str(), Deps::Both, Y, N, Z, Extra::None, Cut, "1,{B}/,{A}{Ln}*,{DB}*,1,{A}/,{B}{Ln}*,-.,+,{A}{Ln}2,^,/,"},
    {kLogarithmWithBase.c_str(), Deps::Both, N, Y, Z, Extra::None, Cut, "1,{B}/,{A}{Ln}*,1,{A}/,{B}{Ln}*,{DA}*,-.,+,{A}{Ln}2,^,/,"},
    {kLogarithmWithBase.c_str(), Deps::Both, Y, Y, Z, Extra::None, Cut, "0,"},
    {kLogarithmWithBase.c_str(), Deps::Neither, Z, Z, Z, Extra::None, Cut, "0,"},
};

// What one step knows about E.
struct StepFacts {
  // References to the caller's arguments of DerivativeRule, valid only for one call. The flags are
  // worked out once per step: aDep, bDep and cDep come from DependsOn, and the identity flags are
  // exact text comparisons.
  const std::string& e;
  const RootSplit& split;
  const std::string& x;
  bool aDep, bDep, cDep;
  bool aIsX, bIsX, aEqualsB;
  // Filled by DerivativeRule before any rule is tried; HoldsExtra may add "n-1" to it.
  TemplateValues values;
};

// Builds the same form as "{DA}": for part "u," and variable "x," it gives "u,x," followed by the
// pending token.
std::string Pending(const std::string& part, const std::string& x) { return part + x + PendingDerivative(); }

// For example, Holds(No, true) compares false with true and fails, and Holds(Any, anything) always
// passes.
bool Holds(Is test, bool fact) { return test == Is::Any || (test == Is::Yes) == fact; }

// ADepends ignores the second operand, so rows of one-operand operators such as "-.," and "(),"
// can use it.
bool HoldsDeps(Deps deps, bool a, bool b) {
  switch (deps) {
    case Deps::Any: return true;
    case Deps::Both: return a && b;
    case Deps::AOnly: return a && !b;
    case Deps::BOnly: return !a && b;
    case Deps::Neither: return !a && !b;
    case Deps::ADepends: return a;
  }
  // Reached only for a value outside the enumeration.
  return false;
}

// The exponent or second operand counts as an integer only if it reads as one other than
// INT32_MIN; anything else takes the ExponentNotInteger rows.
bool HoldsExtra(Extra extra, const RootSplit& split, TemplateValues& values) {
  int32_t n = 0;
  const bool integer = ReadsAsInteger(split.Second, n) && n != INT32_MIN;
  switch (extra) {
    case Extra::None: return true;
    case Extra::ExponentTwo: return integer && n == 2;
    case Extra::ExponentOtherInteger:
      if (!integer || n == 2) return false;
      // Worked case: exponent "3," gives n = 3 and keeps "2" for "{n-1}", so "{B}{A}{n-1},^,*,"
      // with A = "x," fills to "3,x,2,^,*,". The subtraction is done in long long.
      values.Keep("n-1", IntToText(static_cast<long long>(n) - 1));
      return true;
    case Extra::ExponentNotInteger: return !integer;
    // An exact text match: a base written any other way than "e," counts as not e.
    case Extra::BaseIsE: return split.First == "e,";
    case Extra::BaseNotE: return split.First != "e,";
  }
  return false;
}

// The list test is cached by the pointer of each row's ops. Rows whose pointers differ simply read
// the list again, and the answer is the same either way.
std::optional<std::string> ApplyOperatorRules(StepFacts& f) {
  const RootSplit& s = f.split;
  // The rules of one operator stand together: the list is read once for each of them.
  const char* listRead = nullptr;
  bool listed = false;
  for (const OperatorRule& rule : kOperatorRules) {
    if (rule.ops != listRead) {
      listRead = rule.ops;
      listed = ListsOperator(rule.ops, s.Op);
    }
    // Rows of other operators are skipped. So the operand check below runs only once E's operator
    // has been found in the table.
    if (!listed) continue;
    // A rule of the table needs every operand its operator takes.
    if (s.First.empty() || (s.Operands >= 2 && s.Second.empty())) return std::nullopt;
    if (!HoldsDeps(rule.deps, f.aDep, f.bDep) || !Holds(rule.aIsX, f.aIsX) || !Holds(rule.bIsX, f.bIsX) ||
        !Holds(rule.aEqualsB, f.aEqualsB) || !HoldsExtra(rule.extra, s, f.values)) {
      continue;
    }
    const std::string text = f.values.Fill(rule.text);
    // With Keep, E itself stays in front as a factor. For e^B with B the variable the text is
    // empty and the answer is E. With any other B it is E followed by "{DB}*,".
    return rule.place == Place::Keep ? f.e + text : text;
  }
  // Either no row lists the operator or none of its rows matched; the later rule sets get their
  // turn.
  return std::nullopt;
}

// A function word of one argument A with a rule of its own: its template when A is not the variable
// (times the pending derivative of A) and when A is the variable itself; "0," when A does not hold the
// variable.
std::optional<std::string> ApplyFunctionRules(StepFacts& f) {
  const std::string& op = f.split.Op;
  const FunctionWord* word = WordOfToken(op);
  // The token must be exactly the word's name plus three characters ending in "(),". A longer
  // token that starts with the same word gets no rule here.
  if (word == nullptr || word->Derivative.OfArgument == nullptr || !EndsWith(op, "(),") ||
      op.size() != std::strlen(word->Name) + 3) {
    return std::nullopt;
  }
  const DerivativeTemplates& rule = word->Derivative;
  if (f.split.First == f.x) return f.values.Fill(rule.OfVariable);
  // ForConstants makes the argument template apply even to an argument without the variable.
  // Otherwise the derivative is "0,".
  if (f.aDep || rule.ForConstants) return f.values.Fill(rule.OfArgument);
  return std::string("0,");
}

// The n-th derivative of a function applied to an argument: one order more, times the argument's
// derivative.
std::optional<std::string> ApplyFunctionDerivativeRule(StepFacts& f) {
  // The first operand is the function applied to its argument and the second is the order. An
  // order that holds the variable gets no rule.
  if (!f.aDep) return std::string("0,");
  if (f.bDep) return std::nullopt;
  RootSplit function;
  SplitAtRoot(f.split.First, function);
  // The function token without its trailing comma must name a one-argument function.
  if (!function.Complete || !IsOneArgumentFunction(Copy(function.Op, 1, Length(function.Op) - 1))) return std::nullopt;
  const std::string& u = function.First;
  int32_t n = 0;
  std::string order;
  // A readable order n in [0, INT32_MAX) becomes the number n+1: "2," is written "3,". Any other
  // order gets "1,+," appended, so one is added in the formula.
  if (ReadsAsInteger(f.split.Second, n) && n >= 0 && n < INT32_MAX) {
    order = IntToText(static_cast<long long>(n) + 1) + "," + kPrimeDerivative;
  } else {
    order = f.split.Second + "1,+," + kPrimeDerivative;
  }
  std::string text = f.split.First + order;
  // Chain rule: the inner argument's pending derivative multiplies the result unless the argument
  // is the variable itself.
  if (u != f.x) text += Pending(u, f.x) + "*.,";
  return text;
}

// Any other function of one argument: its derivative written with the prime notation.
bool IsOtherFunction(const std::string& op) {
  // Excludes primed names (an apostrophe before "(),"), the one-operand sum and the one-operand
  // integral. Those last two belong to ApplyBigOperatorRules.
  const std::string token = Copy(op, 1, Length(op) - 1);
  return IsOneArgumentFunction(token) && EndsWith(op, "(),") && Length(op) > 3 &&
         CharAt(op, Length(op) - 3) != '\'' && op != kSum && op != kIntegral;
}

// The integrand f and the integration variable t of "f,dt,*," (or of a bare "dt,").
bool ReadIntegrand(const std::string& a, std::string& f, std::string& t) {
  // "f,dt,*," gives f = "f," and t = "t,". A bare "dt," gives f = "1,". The differential must be a
  // single token of at least three characters starting with 'd', and t must name something that
  // takes no operands.
  RootSplit split;
  SplitAtRoot(a, split);
  if (!split.Complete) return false;
  std::string differential;
  if (split.Op.empty()) {
    differential = split.First;
    f = "1,";
  } else if (split.Op == "*," || split.Op == "*.,") {
    differential = split.Second;
    f = split.First;
  } else {
    return false;
  }
  if (TokenCount(differential) != 1 || Length(differential) < 3 || CharAt(differential, 1) != 'd') return false;
  t = CopyFrom(differential, 2);
  return TokenArity(Copy(t, 1, Length(t) - 1)) == 0;
}

// Appends the "()," bracket when the text holds a "+," or "-," token. A sum substituted into a
// product then keeps its grouping.
std::string Bracketed(const std::string& text) {
  return FindTokens(text, "+,") > 0 || FindTokens(text, "-,") > 0 ? text + "()," : text;
}

// Integrals, sums and products: the operator's body is differentiated where the variable is
// free in it; the bounds must not hold the variable, except an integral's, which give the
// boundary terms.
std::optional<std::string> ApplyBigOperatorRules(StepFacts& f) {
  const RootSplit& s = f.split;
  TemplateValues& v = f.values;
  const bool aIsX = s.First == f.x;
  if (s.Op == kSum) {
    if (!f.aDep) return std::string("0,");
    return v.Fill(aIsX ? "1,{Op}" : "{DA}{Op}");
  }
  // Without bounds: if the integration variable is the request's variable, the derivative is the
  // integrand itself. Otherwise the integral of the body's derivative is taken.
  if (s.Op == kIntegral) {
    std::string integrand, t;
    if (!ReadIntegrand(s.First, integrand, t)) return std::nullopt;
    if (t == f.x) return integrand;
    return f.aDep ? v.Fill("{DA}{Op}") : std::string("0,");
  }
  // The set being summed over must not hold the variable; if it does, no rule applies and the
  // derivative stays pending.
  if (s.Op == kSumOverSet) {
    if (f.bDep) return std::nullopt;
    if (!f.aDep) return std::string("0,");
    return v.Fill(aIsX ? "1,{B}{Op}" : "{DA}{B}{Op}");
  }
  if (s.Op == kSumWithBounds) {
    if (f.bDep || f.cDep) return std::nullopt;
    if (!f.aDep) return std::string("0,");
    return v.Fill(aIsX ? "1,{B}{C}{Op}" : "{DA}(),{B}{C}{Op}");
  }
  // Product rule over an index: a sum over k of A'(k) times the product of A(k') over a second
  // index k' whose range leaves out k. The index operand must be "k,S,=," for the bounded form, or
  // "k,S,<:," for the set form, with k a single token.
  if (s.Op == kProductOverSet || s.Op == kProductWithBounds) {
    const bool fromStart = s.Op == kProductWithBounds;
    RootSplit index;
    SplitAtRoot(s.Second, index);
    if (!index.Complete || index.Op != (fromStart ? "=," : "<:,") || TokenCount(index.First) != 1) return std::nullopt;
    if (f.bDep || f.cDep) return std::nullopt;
    if (!f.aDep) return std::string("0,");
    const std::string k = index.First;
    // The second index is k's name with an apostrophe: "k," gives "k',". A(k') is the body with
    // every k token replaced.
    const std::string other = Copy(k, 1, Length(k) - 1) + "',";
    v.Keep("k", k).Keep("k'", other).Keep("S", index.Second).Keep("A(k')", ReplaceTokens(s.First, k, other));
    const char* rest = fromStart ? "{A(k')}{k'}{S}=,{k'}{k}<>,&v,{C}{Op}" : "{A(k')}{k'}{S}{k}-S,<:,{Op}";
    const std::string sum = fromStart ? "{B}{C}" + kSumWithBounds : "{B}" + kSumOverSet;
    // When A is the variable its derivative is 1, so the leading "{DA}" and its "*," are dropped.
    return v.Fill(aIsX ? rest + sum : std::string("{DA}") + rest + "*," + sum);
  }
  if (s.Op == kIntegralWithBounds) {
    std::string integrand, t;
    if (!ReadIntegrand(s.First, integrand, t)) return std::nullopt;
    // The integration variable is bound: only the bounds can carry the request's variable.
    const bool bodyDepends = f.aDep && t != f.x;
    // The integrand is evaluated at each bound by replacing every token of t with the bound's
    // text.
    const std::string atLower = ReplaceTokens(integrand, t, s.Second);
    const std::string atUpper = ReplaceTokens(integrand, t, s.Third);
    v.Keep("fB", atLower).Keep("fBb", Bracketed(atLower)).Keep("fCb", Bracketed(atUpper));
    std::string text;
    if (!f.bDep && !f.cDep) {
      // Constant bounds and a body that holds the variable only as t give "0,". t is bound inside
      // the integral.
      if (!bodyDepends) return std::string("0,");
      return v.Fill(aIsX ? "1,{B}{C}{Op}" : "{DA}{B}{C}{Op}");
    }
    if (bodyDepends) text = "{DA}{B}{C}{Op}";
    // Upper bound term f(C)·C', added to the body term if there is one.
    if (f.cDep) text += bodyDepends ? "{fCb}{DC}*.,+," : "{fCb}{DC}*.,";
    if (f.bDep) {
      if (bodyDepends || f.cDep) {
        // Lower bound term f(B)·B', subtracted from what came before.
        text += "{fBb}{DB}*.,-,";
      } else {
        // With only the lower bound moving, the term is negated. When f(B) is a sum, the negated
        // term is bracketed before it is multiplied by B'.
        text += Bracketed(atLower) == atLower ? "{fB}-.,{DB}*.," : "{fB}-.,(),{DB}*.,";
      }
    }
    return v.Fill(text);
  }
  return std::nullopt;
}

}  // namespace

// Built on first use, so it does not depend on the order in which files initialise their statics.
const std::string& PendingDerivative() {
  static const std::string token = WordToken(WordRole::FirstDerivative, "(1;2),");
  return token;
}

std::optional<std::string> DerivativeRule(const std::string& e, const RootSplit& split, const std::string& x) {
  // Returns the replacement text for E, or nullopt when no rule applies. An unfinished split or
  // more than three operands gets no rule.
  if (!split.Complete || split.Operands > 3) return std::nullopt;
  // A lone operand: "1," when its text is the variable, else "0,".
  if (split.Op.empty()) return std::string(split.First == x ? "1," : "0,");
  StepFacts f{e,
              split,
              x,
              DependsOn(split.First, x),
              DependsOn(split.Second, x),
              DependsOn(split.Third, x),
              split.First == x,
              split.Second == x,
              split.First == split.Second,
              {}};
  f.values.Set("x", x).Set("Op", split.Op).Set("Ln", kNaturalLogarithm).Set("Prime", kPrimeDerivative);
  f.values.Set("A", split.First).Set("B", split.Second).Set("C", split.Third);
  f.values.SetPending("DA", split.First, x).SetPending("DB", split.Second, x).SetPending("DC", split.Third, x);

  // The order matters. Operators of the table never reach the later sets. The prime notation is
  // settled only by its own rule, and a nullopt from that rule is final.
  if (auto text = ApplyOperatorRules(f)) return text;
  if (auto text = ApplyFunctionRules(f)) return text;
  if (split.Op == kPrimeDerivative) return ApplyFunctionDerivativeRule(f);
  if (auto text = ApplyBigOperatorRules(f)) return text;
  if (IsOtherFunction(split.Op)) {
    if (!f.aDep) return std::string("0,");
    // Other functions use the prime notation with order "1,": f(A) becomes f(A),1,prime. When A is
    // not the variable, A's pending derivative multiplies the result.
    return f.values.Fill(split.First == x ? "{A}{Op}1,{Prime}" : "{A}{Op}1,{Prime}{DA}*.,");
  }
  return std::nullopt;
}

}  // namespace orbalin
