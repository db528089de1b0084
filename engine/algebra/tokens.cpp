/*
 * Works on algebra text as comma-ended tokens in postfix order, where each operator follows its
 * operands and every position is counted from 1. Searches match only at token starts, and rewrites
 * work in place. TokenArity reads an operand count from the operator table, a "(G;N)" shape suffix
 * or a closing bracket pair; OperandStart walks back over tokens by those counts to find where an
 * operand begins. Length checks and RequestBudget end over-long or over-costly work, and
 * TemplateValues fills "{name}" templates with operand texts.
 */
#include <algorithm>
#include <string_view>
#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/algebra/kernel.h"
#include "engine/state/lexicon.h"
#include "engine/state/notation.h"

namespace orbalin {

namespace {

// Operand counts beyond this are treated as this many (no text holds that many operands).
constexpr int kArityCap = 1000;

using notation::IsCloser;
using notation::IsOpener;
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the digits of T that end just before End (exclusive, 0-based), capped; Begin gets their start.
int DigitsBefore(std::string_view t, std::size_t end, std::size_t& begin) {
  // Returns -1 when no digit precedes End. The value is capped after each digit, so a long run of
  // digits cannot overflow.
  begin = end;
  while (begin > 0 && IsDigit(t[begin - 1])) --begin;
  if (begin == end) return -1;
  long long value = 0;
  for (std::size_t i = begin; i < end; ++i) value = std::min<long long>(value * 10 + (t[i] - '0'), kArityCap);
  return static_cast<int>(value);
}

// Operand count of a token ending in a shape suffix "(G;N)", or -1.
int ShapeArity(std::string_view t) {
  // For "x(2;3)", N=3 is read before the closer and G=2 before the ';', which gives 2*3 = 6
  // operands. At least five characters are needed for an opener, two digits, a ';' and a closer.
  if (t.size() < 5 || !IsCloser(t.back())) return -1;
  std::size_t nBegin = 0, gBegin = 0;
  const int n = DigitsBefore(t, t.size() - 1, nBegin);
  if (n < 0 || nBegin < 3 || t[nBegin - 1] != ';') return -1;
  const int g = DigitsBefore(t, nBegin - 1, gBegin);
  if (g < 0 || gBegin < 1 || !IsOpener(t[gBegin - 1])) return -1;
  return static_cast<int>(std::min<long long>(static_cast<long long>(g) * n, kArityCap));
}

// A token ending in a bracket pair ("()", "[]", "(]", "(_)", "[^]", "[]d", ...): one operand.
bool EndsInBracketPair(std::string_view t) {
  std::size_t end = t.size();
  // A 'd' or 'u' after a ']' is skipped first, and below a '_' or '^' just inside the opener, so
  // "[]d" and "(_)" count as bracket pairs.
  if (end >= 3 && (t[end - 1] == 'd' || t[end - 1] == 'u') && t[end - 2] == ']') --end;
  if (end < 2 || !IsCloser(t[end - 1])) return false;
  std::size_t open = end - 2;
  if ((t[open] == '_' || t[open] == '^') && open >= 1) --open;
  return IsOpener(t[open]);
}

}  // namespace

void RequireAlgebraLength(const std::string& s) {
  // Both checks use the same limit but abandon differently: this one throws RequestOverBudget,
  // while RequireFormulaLength goes through Require with its own reason.
  if (Length(s) > MaxAlgebraText) throw RequestOverBudget(reason::kAlgebraTextTooLong);
}

void RequireFormulaLength(const std::string& s) {
  Require(Length(s) <= MaxAlgebraText, reason::kAlgebraFormulaTooLong);
}

RequestBudget::RequestBudget(long long limit, long long weight, WorkBudget& document)
    : own_(limit), weight_(weight), document_(document) {}

// Both budgets are debited before either is checked. The document is charged at least one unit
// times the weight, so with weight 250 even zero work costs it 250.
void RequestBudget::Spend(long long own, long long work) {
  const bool ownLeft = own_.Spend(own);
  const bool documentLeft = document_.Spend(std::max(work, 1LL) * weight_);
  if (!ownLeft || !documentLeft) throw RequestOverBudget(reason::kAlgebraTakesTooLong);
}

void RequireDocumentWork(const WorkBudget& document) {
  // Fails before any work starts once the document budget is used up.
  if (document.Spent()) throw RequestOverBudget(reason::kAlgebraTakesTooLong);
}

int TokenArity(std::string_view token) {
  if (token.empty()) return 0;
  // The operators that take operands, by their first character (most tokens, names and numbers, meet
  // none or a few), and the operand count of every one-character token.
  struct OperatorTable {
    std::vector<std::vector<std::pair<std::string_view, int>>> byFirst = decltype(byFirst)(256);
    int ofCharacter[256] = {};
  };
  // Built once, on the first call. Operators that take no operands are left out, so a zero in
  // ofCharacter means no operator; for a one-character token the first listed name wins.
  static const OperatorTable kOperators = [] {
    OperatorTable table;
    for (const OperatorName& name : OperatorNames()) {
      const std::string_view token = name.Token;
      if (name.Takes == Operands::None || token.empty()) continue;
      const unsigned char first = static_cast<unsigned char>(token.front());
      table.byFirst[first].emplace_back(token, static_cast<int>(name.Takes));
      if (token.size() == 1 && table.ofCharacter[first] == 0) table.ofCharacter[first] = static_cast<int>(name.Takes);
    }
    return table;
  }();
  const unsigned char first = static_cast<unsigned char>(token.front());
  // One character is too short for a shape suffix or a bracket pair, so the table gives the whole
  // answer.
  if (token.size() == 1) return kOperators.ofCharacter[first];  // too short for a shape or brackets
  for (const auto& [name, arity] : kOperators.byFirst[first])
    if (name == token) return arity;
  const int shape = ShapeArity(token);
  if (shape >= 0) return shape;
  return EndsInBracketPair(token) ? 1 : 0;
}

bool IsOneArgumentFunction(const std::string& token) {
  // Shape tokens and tokens of two characters or fewer are excluded even when their count is 1.
  return token.size() > 2 && TokenArity(token) == 1 && EndsInBracketPair(token) && ShapeArity(token) < 0;
}

bool TokensAt(const std::string& s, const std::string& pattern, int p) {
  // A match must start at a token start, just after a comma or at position 1. Patterns are
  // expected to end in a comma so that the match also ends at a token boundary.
  if (p < 1 || pattern.empty() || p - 1 + Length(pattern) > Length(s)) return false;
  if (p > 1 && CharAt(s, p - 1) != ',') return false;
  return s.compare(static_cast<std::size_t>(p - 1), pattern.size(), pattern) == 0;
}

int FindTokens(const std::string& s, const std::string& pattern, int from) {
  // Raw substring hits are checked one by one: in "a+," the "+," found at 2 follows 'a' and is
  // skipped. Returns 0 when no hit starts a token.
  for (int p = PosFrom(pattern, s, from); p > 0; p = PosFrom(pattern, s, p + 1)) {
    if (TokensAt(s, pattern, p)) return p;
  }
  return 0;
}

std::string ReplaceTokens(const std::string& s, const std::string& pattern, const std::string& replacement) {
  std::string out;
  int from = 1;
  // Matches are replaced left to right without overlap, and replacement text is never searched
  // again.
  for (int p = FindTokens(s, pattern, from); p > 0; p = FindTokens(s, pattern, from)) {
    out += Copy(s, from, p - from) + replacement;
    from = p + Length(pattern);
  }
  return out + CopyFrom(s, from);
}

void ReplaceTokensUntilGone(std::string& s, const std::string& pattern, const std::string& replacement) {
  // A replacement can only make a new match that overlaps it, so the search for the next leftmost
  // match resumes just before the last one.
  int from = 1;
  for (int round = 0;; ++round) {
    const int p = FindTokens(s, pattern, from);
    if (p == 0) return;
    // A million replacements abandon the rewrite, which stops a replacement that keeps rebuilding
    // its own pattern.
    Require(round < 1000000, reason::kReplacementDoesNotEnd);
    Delete(s, p, Length(pattern));
    Insert(replacement, s, p);
    RequireAlgebraLength(s);
    from = std::max(1, p - Length(pattern) + 1);
  }
}

std::string LastToken(const std::string& s) {
  if (s.empty()) return std::string();
  // The trailing comma is kept: "a,b," gives "b," and "ab" gives "ab".
  const int body = EndsWith(s, ",") ? Length(s) - 1 : Length(s);
  const std::size_t comma = body > 0 ? s.rfind(',', static_cast<std::size_t>(body - 1)) : std::string::npos;
  const int start = comma == std::string::npos ? 1 : static_cast<int>(comma) + 2;
  return CopyFrom(s, start);
}

int TokenCount(const std::string& s) {
  // An unterminated last token counts as well: "a,b" has 2 tokens.
  int count = static_cast<int>(std::count(s.begin(), s.end(), ','));
  if (!s.empty() && s.back() != ',') ++count;
  return count;
}

int TokenStart(const std::string& s, int end) {
  // Walks back from End to the character after the nearest earlier comma. In "ab,cd," End 6 gives
  // 4, the start of "cd,". An End past the text is clamped to Length+1.
  if (end < 2) return 1;
  int start = std::min(end, Length(s) + 1);
  while (start > 1 && s[static_cast<std::size_t>(start - 2)] != ',') --start;
  return start;
}

int OperandStart(const std::string& s, int end, std::vector<int>* parts) {
  // Each token read adds its arity minus one to the need, and the operand is complete when the
  // need reaches 0. In "a,b,+," from End 6 the need goes 2, 1, 0, which gives start 1. Returns 0
  // when the text runs out first.
  int need = 1;
  int level = -1;  // the next operand of the root whose start Parts takes, counted from 0
  int cursor = std::min(end, Length(s));  // the end of the token being read
  while (cursor >= 1) {
    const int start = TokenStart(s, cursor);
    const std::string_view token =
        std::string_view(s).substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(cursor - start));
    const int arity = TokenArity(token);
    // The first token read is the operand's root, and its arity sizes Parts. In "a,b,+," Parts
    // becomes {1, 3}: "b," gives 3 when the need falls to 1, and "a," gives 1 at 0.
    if (parts != nullptr && level < 0 && need == 1) {
      parts->assign(static_cast<std::size_t>(arity), 0);
      level = arity;
    }
    need += arity - 1;
    // The need falls by one token at most: an operand of the root begins where it first reaches its level.
    if (parts != nullptr && level > 0 && need <= level - 1) (*parts)[static_cast<std::size_t>(--level)] = start;
    if (need <= 0) return start;
    cursor = start - 1;
  }
  return 0;
}

bool ListsOperator(const char* list, const std::string& op) {
  // The list is blank-separated and only whole entries match; an empty operator never matches.
  if (op.empty()) return false;
  const std::string_view all(list);
  for (std::size_t from = 0; from < all.size();) {
    std::size_t blank = all.find(' ', from);
    if (blank == std::string_view::npos) blank = all.size();
    if (all.substr(from, blank - from) == op) return true;
    from = blank + 1;
  }
  return false;
}

bool DependsOn(const std::string& operand, const std::string& variable) {
  // True when the operand begins with the variable's text or has it just after a comma.
  return !variable.empty() && (StartsWith(operand, variable) || Contains(operand, "," + variable));
}

bool ReadsAsInteger(const std::string& operand, int32_t& value) {
  // One trailing comma is dropped; any other comma means more than one token, so the operand is
  // not an integer.
  const std::string text = EndsWith(operand, ",") ? Copy(operand, 1, Length(operand) - 1) : operand;
  if (Contains(text, ",")) return false;
  return ReadInteger(text, value);
}

TemplateValues::Value& TemplateValues::Slot(std::string_view name) {
  // Names are found by linear search, and a new name takes the next free slot until the capacity
  // is reached.
  for (int k = 0; k < count_; ++k) {
    Value& value = values_[static_cast<std::size_t>(k)];
    if (value.name == name) return value;
  }
  Require(count_ < kCapacity, reason::kUnknownTemplatePart);
  return values_[static_cast<std::size_t>(count_++)];
}

TemplateValues& TemplateValues::Set(std::string_view name, std::string_view text) {
  Slot(name) = {name, text, {}, false};
  return *this;
}

TemplateValues& TemplateValues::SetPending(std::string_view name, std::string_view part, std::string_view x) {
  Slot(name) = {name, part, x, true};
  return *this;
}

// The text moves into the object's own kept store, and Set is given that stored copy.
TemplateValues& TemplateValues::Keep(std::string_view name, std::string text) {
  Require(keptCount_ < kKeptCapacity, reason::kUnknownTemplatePart);
  std::string& kept = kept_[static_cast<std::size_t>(keptCount_++)];
  kept = std::move(text);
  return Set(name, kept);
}

// Each "{name}" is replaced by its value, and a pending value is followed by its pendingIn text
// and PendingDerivative(). With a1 = "x," and b1 = "y,", "{a1}{b1}*.," fills to "x,y,*.,". An
// unclosed brace or an unknown name abandons the fill.
std::string TemplateValues::Fill(std::string_view tmpl) const {
  std::string out;
  std::size_t from = 0;
  for (std::size_t open = tmpl.find('{'); open != std::string_view::npos; open = tmpl.find('{', from)) {
    const std::size_t close = tmpl.find('}', open);
    Require(close != std::string_view::npos, reason::kUnclosedTemplatePart);
    out.append(tmpl.substr(from, open - from));
    const std::string_view name = tmpl.substr(open + 1, close - open - 1);
    bool found = false;
    for (int k = 0; k < count_ && !found; ++k) {
      const Value& value = values_[static_cast<std::size_t>(k)];
      if (value.name == name) {
        out.append(value.text);
        if (value.pending) out.append(value.pendingIn).append(PendingDerivative());
        found = true;
      }
    }
    Require(found, reason::kUnknownTemplatePart);
    from = close + 1;
  }
  out.append(tmpl.substr(from));
  RequireAlgebraLength(out);
  return out;
}

}  // namespace orbalin
