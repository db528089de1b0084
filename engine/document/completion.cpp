#include "engine/document/completion.h"

#include <vector>

#include "base/text.h"
#include "engine/document/preparation.h"
#include "engine/state/lexicon.h"
#include "engine/state/notation.h"

namespace orbalin {

namespace {

using Texts = std::vector<std::string>;

const std::string P(1, notation::kPlaceholder);

// End marks after the formula, so that looking a few characters ahead never leaves the text.
constexpr int kSentinelCount = 5;
const char kSentinel = notation::kFormulaEndMark;

// An operator followed by "\p": the request is replaced by a line break with blank operands.
const TextRewrite kLineBreakRewrites[] = {
    {"*.", "`&v`*."}, {">=", "`&v`>="}, {"<=", "`&v`<="}, {"<>", "`&v`<>"}, {"=", "`&v`="},
    {"+", "`&v`+"},   {"-", "`&v`-"},   {">", "`&v`>"},   {"<", "`&v`<"},   {"*", ".`&v`*."},
};

// How a missing-operand rule treats the start of the formula.
enum class AtStart {
  Fires,
  FiresUnlessPlusMinus,  // fires at the start unless the formula begins with "+-"
  Never,
  Only,                  // fires only at the start
  Anywhere,              // fires whatever the context
};

// Operators that lack their left operand.
struct MissingOperandRule {
  Texts heads;  // compared at the scan position
  AtStart atStart;
  Texts c1, c2, c3;  // the one, two and three characters before the scan position
  std::string insertAfterHead;  // inserted after the head's first character
  std::string insertAtHead;     // inserted in front of the head
  int next;                     // next scan position, counted from the head
};

const Texts kOpenContext2 = {"(.", "[.", "{.", "['", "*.", "/.", "<>", "~."};
// Without "['", which counts only for the square closer (see ContextAsks).
const Texts kCloserContext2 = {"(.", "[.", "{.", "+-", "-+", "*.", "/.", "~.", "|e", "&e", "&h", "&H", "&v"};

const std::vector<MissingOperandRule> kMissingOperandRules = {
    {{"+-+"}, AtStart::Fires, {"(", "[", "{", ",", ";", "+", "*", ":", "-", "/", "^", "=", ">", "<"},
     kOpenContext2, {}, P, P, 5},
    {{"-+-"}, AtStart::Anywhere, {}, {}, {}, P, "", 4},
    {{"+"}, AtStart::FiresUnlessPlusMinus, {"(", "[", "{", ",", ";", "+", "*", ":", "/", "^", "=", ">", "<"},
     kOpenContext2, {}, "", P, 2},
    {{"-"}, AtStart::Never, {"-"}, {}, {}, "", P, 2},
    {{"-S"}, AtStart::Fires, {"(", "[", "{", "=", "\\", "&", "|"}, {"&S", "|S", "-S", "(.", "[.", "{."}, {},
     "", P, 2},
    {{"-|"}, AtStart::Fires, {"(", "[", "{", "=", "~", "\\", "&", "|"}, {"&S", "|S", "-S", "(.", "[.", "{."},
     {}, "", P, 2},
    {{"|-"}, AtStart::Fires, {"(", "[", "{", "=", "~", "\\", "&", "|"}, {"&S", "|S", "-S", "(.", "[.", "{."},
     {}, "", P, 2},
    {{"*"}, AtStart::Fires, {"(", "[", "{", ",", ";", "+", "-", "*", ":", "/", "^", "=", ">", "<"},
     kOpenContext2, {}, "", P, 2},
    {{"^"}, AtStart::Fires, {"[", "{", ";", "+", "-", "*", ":", "/", "^", "=", ">", "<", "~"},
     {"(.", "[.", "{.", "['", "*.", "/.", "+-", "-+", "~.", "<>"}, {}, "", P, 2},
    {{"/"}, AtStart::Fires, {"(", "[", "{", ",", ";", "+", "-", "*", "/", "^", "<", "~"},
     {"(.", "[.", "{.", "['", "*.", "/.", "<>", "~.", "+-", "-+"}, {}, "", P, 2},
    {{":"}, AtStart::Fires, {"(", "[", "{", ",", ";", "+", "-", "*", "/", "^", "=", ">", "~"},
     {"(.", "[.", "{.", "['", "*.", "/.", "<>", "~.", "+-", "-+"}, {}, "", P, 2},
    {{"="}, AtStart::Fires, {"(", "[", "{", ";", "+", "-", "*", "/"}, {"==", "-+", "*.", "/.", "~."}, {}, "", P,
     2},
    {{"<"}, AtStart::Fires, {"(", "[", "{", ",", ";", "+", "-", "*", ":", "=", "/", "<", "~"},
     {"(.", "[.", "{.", "['", "+-", "-+", "*.", "/.", "~."}, {}, "", P, 2},
    {{"|", "&"}, AtStart::Fires, {"(", "[", "{", ",", ";", "~"}, {"(.", "[.", "{.", "['"}, {}, "", P, 2},
    {{">"}, AtStart::Fires, {"(", "[", "{", ",", ";", "+", "*", "=", "/", ">", "~"},
     {"(.", "[.", "{.", "['", "+-", "-+", "*.", "/.", "~."}, {}, "", P, 2},
    {{"~."}, AtStart::Fires, {"(", "[", "{", ",", ";", "+", "-", "*", ":", "/", "<", ">", "~"},
     {"(.", "[.", "{.", "['", "+-", "-+", "*.", "/.", "~."}, {}, "", P, 2},
    // Closers also after "-" (unless an accent) and after "['" (square closer only): see ContextAsks.
    {{")", "]", "}"}, AtStart::Fires, {"(", "[", "{", ",", ";", "+", "*", ":", "/", "=", "<", ">", "&", "|"},
     kCloserContext2, {"&h.", "&hi"}, "", P, 2},
    {{",", ";"}, AtStart::Only, {}, {}, {}, "", "(" + P, 3},
    {{","}, AtStart::Never, {"(", "[", "{", ",", ";", "+", "-", "*", ":", "/", "^", "=", "<", ">", "&", "|"},
     {"(.", "[.", "{.", "['", "+-", "-+", "*.", "/.", "~.", "|e", "&e", "&h", "&H", "&v"}, {"&h.", "&hi"}, "",
     P, 2},
    {{";"}, AtStart::Never, {"(", "[", "{", ",", ";", "+", "-", "*", ":", "/", "^", "=", "<", ">", "&", "|"},
     {"(.", "[.", "{.", "['", "+-", "-+", "*.", "/.", "~.", "|e", "&e", "&h", "&H", "&v"}, {"&h.", "&hi"}, "",
     P, 2},
};

// Operators that may end a formula and then lack their right operand.
const Texts kTrailingOperators1 = {"=", "<", ">", "+", "*", ":", "/", "^", "|", "&", "\\"};
const Texts kTrailingSignsUnlessAccent = {"~", "-"};
const Texts kTrailingOperators2 = {"*.", "/.", "&e", "|e", "&h", "&H", "&v", "&S", "|S", "-S"};
const Texts kTrailingOperators3 = {"&h.", "&hi", "mod", "div", "|Sh", "<-'"};
const Texts kTrailingOperators4 = {"+Mod", "*Mod", "*Dec", "-Sym"};

// Function names typed without their bracket get a default argument list.
enum class NameGuard {
  None,
  NotAfterO,        // "th", so that "<other" keeps its form
  Factorial,        // "!": not before "!" and not after the backslash of a command
};

// The big operators' words of Length letters, in the lexicon's order, and More after them.
Texts BigOperatorWords(int length, Texts more = {}) {
  Texts words;
  for (const BigOperatorName& big : BigOperatorNames())
    if (Length(big.Word) == length) words.push_back(big.Word);
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

struct DefaultArguments {
  Texts names;
  NameGuard guard;
  std::string list;
  int next;  // next scan position, counted from the name
};

const std::vector<DefaultArguments> kDefaultArguments = {
    {{"dd", "df", "d'"}, NameGuard::None, "(" + P + "," + P + ")", 3},
    {{"!"}, NameGuard::Factorial, "(" + P + ")", 3},
    {{"tg", "lg", "ln", "ch", "sh"}, NameGuard::None, "(" + P + ")", 4},
    {{"th"}, NameGuard::NotAfterO, "(" + P + ")", 4},
    {{"sin", "cdi", "dim", "Dim", "abs", "flo", "cei", "ant", "exp", "sec"}, NameGuard::None, "(" + P + ")", 5},
    {{"log"}, NameGuard::None, "(" + P + "," + P + ")", 4},
    {{"Min", "Max", "Inf", "Sup"}, NameGuard::None, "(" + P + "," + P + ")", 4},
    {{"lim"}, NameGuard::None, "(" + P + "->" + P + "," + P + ")", 4},
    {{"root", "sqrt"}, NameGuard::None, "(" + P + ")", 5},
    {BigOperatorWords(3, {"nrm"}), NameGuard::None, "(" + P + ")", 4},
    {BigOperatorWords(2), NameGuard::None, "(" + P + ")", 3},
};

bool StandsAt(const std::string& s, int f, const std::string& text) {
  return f >= 1 && static_cast<std::size_t>(f - 1) + text.size() <= s.size() &&
         s.compare(static_cast<std::size_t>(f - 1), text.size(), text) == 0;
}

// True when Text ends right before position F (and the formula reaches back that far).
bool StandsBefore(const std::string& s, int f, const std::string& text) {
  return !text.empty() && f - Length(text) >= 1 && StandsAt(s, f - Length(text), text);
}

bool StandsBefore(const std::string& s, int f, const Texts& texts) {
  for (const std::string& text : texts)
    if (StandsBefore(s, f, text)) return true;
  return false;
}

void ApplyLineBreakRewrite(std::string& s, int f) {
  for (const TextRewrite& rewrite : kLineBreakRewrites) {
    const int after = f + Length(rewrite.from);
    if (StandsAt(s, f, rewrite.from) && StandsAt(s, after, "\\p")) {
      Delete(s, after, 2);
      Insert(rewrite.to, s, after);
      return;
    }
  }
}

bool IsCloserRule(const MissingOperandRule& rule) { return rule.heads.front() == ")"; }

bool ContextAsks(const MissingOperandRule& rule, const std::string& s, int f) {
  if (rule.atStart == AtStart::Anywhere) return true;
  if (f == 1) {
    switch (rule.atStart) {
      case AtStart::Fires:
      case AtStart::Only: return true;
      case AtStart::FiresUnlessPlusMinus: return !StandsAt(s, 1, "+-");
      default: return false;
    }
  }
  if (rule.atStart == AtStart::Only) return false;
  // Before a closer, a "-" counts unless it ends the accent command "\-", and "['" counts only for
  // the square closer.
  if (IsCloserRule(rule)) {
    if (StandsBefore(s, f, "-") && !(f >= 4 && CharAt(s, f - 2) == '\\')) return true;
    if (StandsBefore(s, f, "['") && CharAt(s, f) == ']') return true;
  }
  return StandsBefore(s, f, rule.c1) || StandsBefore(s, f, rule.c2) || StandsBefore(s, f, rule.c3);
}

int ApplyMissingOperandRule(std::string& s, int f) {
  for (const MissingOperandRule& rule : kMissingOperandRules) {
    bool headHere = false;
    for (const std::string& head : rule.heads) headHere = headHere || StandsAt(s, f, head);
    if (!headHere || !ContextAsks(rule, s, f)) continue;
    Insert(rule.insertAfterHead, s, f + 1);
    Insert(rule.insertAtHead, s, f);
    return f + rule.next;
  }
  return 0;
}

int ApplyTrailingOperandRule(std::string& s, int f) {
  if (f < 2 || f != Length(s) - (kSentinelCount - 1)) return 0;
  const bool endsInOperator =
      StandsBefore(s, f, kTrailingOperators1) ||
      (StandsBefore(s, f, kTrailingSignsUnlessAccent) && CharAt(s, f - 2 >= 1 ? f - 2 : 1) != '\\') ||
      StandsBefore(s, f, kTrailingOperators2) || StandsBefore(s, f, kTrailingOperators3) ||
      StandsBefore(s, f, kTrailingOperators4);
  if (!endsInOperator) return 0;
  Insert(P, s, f);
  return f + 2;
}

bool GuardAllows(NameGuard guard, const std::string& s, int f) {
  switch (guard) {
    case NameGuard::NotAfterO: return f == 1 || CharAt(s, f - 1) != 'o';
    case NameGuard::Factorial: return CharAt(s, f + 1) != '!' && (f == 1 || CharAt(s, f - 1) != '\\');
    default: return true;
  }
}

int ApplyDefaultArguments(std::string& s, int f) {
  for (const DefaultArguments& row : kDefaultArguments) {
    for (const std::string& name : row.names) {
      const int after = f + Length(name);
      if (!StandsAt(s, f, name) || CharAt(s, after) == '(' || !GuardAllows(row.guard, s, f)) continue;
      Insert(row.list, s, after);
      return f + row.next;
    }
  }
  return 0;
}

}  // namespace

std::string CompleteFormula(const std::string& source) {
  std::string s = source + std::string(kSentinelCount, kSentinel);
  // The scan position grows in every round and the text cannot outgrow the 16-bit limit, so it ends.
  for (int f = 1; f <= Length(s) - (kSentinelCount - 1);) {
    RequireFormulaLength(Length(s) - kSentinelCount);
    ApplyLineBreakRewrite(s, f);
    int next = ApplyMissingOperandRule(s, f);
    if (next == 0) next = ApplyTrailingOperandRule(s, f);
    if (next == 0) next = ApplyDefaultArguments(s, f);
    f = next != 0 ? next : f + 1;
  }
  RequireFormulaLength(Length(s) - kSentinelCount);
  return Copy(s, 1, Length(s) - kSentinelCount);
}

}  // namespace orbalin
