#include "engine/document/parser.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/document/formula_tokenizer.h"
#include "engine/state/lexicon.h"
#include "engine/state/document_state.h"
#include "engine/state/vocabulary.h"
#include "engine/state/notation.h"

namespace orbalin {

namespace {

constexpr int kMaxWorkingLength = 65535;  // positions in the working text are 16-bit
constexpr std::size_t kPopSlotCapacity = 15;
constexpr std::size_t kUsualBracketDepth = 8;  // room made at once for the open brackets
constexpr char kMissingOperand = notation::kPlaceholder;
constexpr char kCommandSeparator = '?';
constexpr char kMarkerChar = notation::kListMarker;

void CheckPositions(const std::string& workingText) {
  Require(Length(workingText) <= kMaxWorkingLength, reason::kPreparedFormulaTooLong);
}

using notation::IsCloser;
using notation::kFormulaEndMark;
using notation::IsOpener;
bool IsSeparator(char c) { return c == ',' || c == ';'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char CloserOf(char opener) {
  switch (opener) {
    case '(': return ')';
    case '[': return ']';
    default: return '}';
  }
}

// --- Typed "@" -----------------------------------------------------------------------------------------
// The parser's list markers are written with "@". An "@" the user typed is swapped for a character that
// the formula does not hold and that plays no part in parsing, and swapped back at the end, so that only
// the parser's own markers are ever converted and the typed one stays a visible name character.

// Printable ASCII has roles in the notation, and so have the codes below.
bool PlaysNoPartInParsing(int code) {
  const char c = static_cast<char>(code);
  return c != notation::kPlaceholder && c != notation::kCurlyDProductMark && (code < 32 || code > 126) &&
         c != notation::kBracketOperator && c != notation::kFormulaEndMark;
}

char HideTypedMarkerChars(std::string& text) {
  if (text.find(kMarkerChar) == std::string::npos) return 0;
  bool present[256] = {};
  for (const char c : text) present[static_cast<unsigned char>(c)] = true;
  for (int code = 2; code <= 255; ++code) {
    if (present[code] || !PlaysNoPartInParsing(code)) continue;
    const char standIn = static_cast<char>(code);
    text = ReplaceEvery(text, std::string(1, kMarkerChar), std::string(1, standIn));
    return standIn;
  }
  Abandon(reason::kNoStandInForMarker);
}

void RestoreTypedMarkerChars(std::string& text, char standIn) {
  if (standIn != 0) text = ReplaceEvery(text, std::string(1, standIn), std::string(1, kMarkerChar));
}

// --- Decimals written without their leading zero -------------------------------------------------------
// A decimal point followed by a digit where no operand stands before it begins a number: ".5x" reads
// 0.5x, at the start and after an operator, an opening bracket or a separator. The tokens of the notation
// that end in a point keep it: the dot product "*." and the slash "/.", the relation "~.", the accent "\.",
// the closers of a drawn pair, and its openers "(." "[." "{." (a pair whose closer carries the point too).

// For each opener, the position of its closer, or 0: brackets of every kind count alike, as the bracket
// repair has paired them.
// Per character: 1 for an opener, -1 for a closer, 0 for anything else.
constexpr std::array<signed char, 256> kBracketSides = [] {
  std::array<signed char, 256> sides{};
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    sides[static_cast<std::size_t>(code)] = IsOpener(c) ? 1 : IsCloser(c) ? -1 : 0;
  }
  return sides;
}();

std::vector<int> ClosersOfOpeners(const std::string& text) {
  std::vector<int> closers(text.size() + 1, 0);
  std::vector<int> open;
  open.reserve(kUsualBracketDepth);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const signed char side = kBracketSides[static_cast<unsigned char>(text[i])];
    if (side > 0) open.push_back(static_cast<int>(i) + 1);
    if (side < 0 && !open.empty()) {
      closers[static_cast<std::size_t>(open.back())] = static_cast<int>(i) + 1;
      open.pop_back();
    }
  }
  return closers;
}

// Whether the point at Dot, which a digit follows, begins a number; Closers are found when first needed.
bool PointBeginsNumber(const std::string& text, int dot, std::vector<int>& closers) {
  if (dot == 1) return true;
  const char before = CharAt(text, dot - 1);
  if (IsOpener(before)) {
    if (closers.empty()) closers = ClosersOfOpeners(text);
    const int closer = closers[static_cast<std::size_t>(dot - 1)];
    return closer == 0 || CharAt(text, closer + 1) != '.';
  }
  return IsSeparator(before) || (before != '\0' && std::strchr("=+-^:<>|&", before) != nullptr);
}

void WriteLeadingZeros(std::string& text) {
  std::string written;
  std::vector<int> closers;
  std::size_t copied = 0;  // characters of Text already copied to Written
  for (std::size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', dot + 1)) {
    const int at = static_cast<int>(dot) + 1;
    if (!IsDigit(CharAt(text, at + 1)) || !PointBeginsNumber(text, at, closers)) continue;
    written.append(text, copied, dot - copied);
    written += '0';
    copied = dot;
  }
  if (written.empty()) return;
  written.append(text, copied, std::string::npos);
  text = std::move(written);
}

// --- Sign marking --------------------------------------------------------------------------------------

// Inserts "." after every Sign that follows Context, except where the character after the sign is one
// of Excluded. The occurrences are those present when the rule starts.
void MarkSignAfter(std::string& text, std::string_view context, std::string_view sign, const char* excluded) {
  char pattern[8];
  const std::size_t patternLength = context.size() + sign.size();
  context.copy(pattern, context.size());
  sign.copy(pattern + context.size(), sign.size());
  std::string marked;
  std::size_t copied = 0;  // characters of Text already copied to Marked
  for (std::size_t at = text.find(pattern, 0, patternLength); at != std::string::npos;
       at = text.find(pattern, at + 1, patternLength)) {
    const std::size_t signEnd = at + patternLength;
    const char follower = signEnd < text.size() ? text[signEnd] : '\0';
    if (follower != '\0' && std::strchr(excluded, follower) != nullptr) continue;
    marked.append(text, copied, signEnd - copied);
    marked += '.';
    copied = signEnd;
  }
  if (copied == 0) return;
  marked.append(text, copied, std::string::npos);
  text.swap(marked);
}

struct SignContext {
  std::string_view context;
  bool singleSign;  // whether a single sign is marked as well as the two-character one
};

// A minus right after an opener, a separator or a relation signs the operand after it, and so does one
// right after an arithmetic operator: x^-1 is x^(-1), x*-x is x*(-x). (A plus after an arithmetic
// operator marks a missing operand, as after "(" or "=": the completion gave it one.)
std::vector<SignContext> MinusContexts() {
  std::vector<SignContext> contexts = {{"=", true}, {"(.", true}, {"(", true}, {"[.", true}, {"[", true}, {"{.", true},
                                       {"{", true}, {",", true},  {";", true}, {">", true},  {"<", true}};
  // The arithmetic operators are the lexicon's signs of products, quotients and powers.
  for (const OperatorName& name : OperatorNames()) {
    const bool arithmetic = name.Builds == Construct::Product || name.Builds == Construct::SignedProduct ||
                            name.Builds == Construct::Fraction || name.Builds == Construct::Power;
    if (arithmetic && name.Spelt == Spelling::Signs) contexts.push_back({name.Token, true});
  }
  return contexts;
}
const SignContext kPlusContexts[] = {{",", true}, {";", true},  {"=", true},  {"(", true},
                                     {"(.", true}, {"[", true}, {"[.", true}, {"{", false},
                                     {"{.", false}, {">", true}, {"<", true}};

void InsertUnaryMarkAfterFront(std::string& text, int signLength) { Insert(".", text, signLength + 1); }

// The characters that stand right before Sign somewhere in Text.
std::array<bool, 256> CharsBefore(const std::string& text, char sign) {
  std::array<bool, 256> before{};
  for (std::size_t at = 1; at < text.size(); ++at)
    if (text[at] == sign) before[static_cast<unsigned char>(text[at - 1])] = true;
  return before;
}

bool EndsInOneOf(std::string_view context, const std::array<bool, 256>& chars) {
  return chars[static_cast<unsigned char>(context.back())];
}

void MarkUnarySigns(std::string& text) {
  // Marking only inserts "." right after a sign, and no context ends in a sign, so a context stands
  // before a sign only where it stood before the marking began: the rules of the other contexts find
  // nothing.
  const std::array<bool, 256> beforeMinus = CharsBefore(text, '-');
  const std::array<bool, 256> beforePlus = CharsBefore(text, '+');
  if (StartsWith(text, "-+") || StartsWith(text, "-|"))
    InsertUnaryMarkAfterFront(text, 2);
  else if (StartsWith(text, "-"))
    InsertUnaryMarkAfterFront(text, 1);
  static const std::vector<SignContext> kMinusContexts = MinusContexts();
  for (const SignContext& rule : kMinusContexts) {
    if (!EndsInOneOf(rule.context, beforeMinus)) continue;
    MarkSignAfter(text, rule.context, "-+", "");
    // After "<" the arrows "<-'" and "<->" keep their form.
    MarkSignAfter(text, rule.context, "-", rule.context == "<" ? "+'>" : "+");
  }
  if (StartsWith(text, "+-") || StartsWith(text, "|-")) InsertUnaryMarkAfterFront(text, 2);
  for (const SignContext& rule : kPlusContexts) {
    if (!EndsInOneOf(rule.context, beforePlus)) continue;
    MarkSignAfter(text, rule.context, "+-", "");
    if (rule.singleSign) MarkSignAfter(text, rule.context, "+", "-");
  }
}

// --- Command separator ----------------------------------------------------------------------------------

// Turns the first separator that no bracket encloses by count into the command separator; returns its
// position, or 0 when there is none.
int MarkCommandSeparator(std::string& text) {
  int depth = 0;
  for (int at = 1; at <= Length(text); ++at) {
    const char c = CharAt(text, at);
    if (IsOpener(c)) ++depth;
    if (IsCloser(c)) --depth;
    if (!IsSeparator(c) || depth > 0) continue;
    SetCharAt(text, at, kCommandSeparator);
    if (CharAt(text, at + 1) == kMissingOperand) Delete(text, at + 1, 1);
    if (IsCloser(CharAt(text, at - 1))) {
      Insert("<-'", text, at);
      at += 3;
    }
    return at;
  }
  return 0;
}

// --- Separators outside every bracket -------------------------------------------------------------------
// After the command separator, the items that further separators outside every bracket divide are
// gathered into a list of their own, as if the user had put them in parentheses: "a,b,c" reads
// "a?(b,c)". Such a separator with an empty item on either side is dropped ("y=d,," reads "y=d?").
// Afterwards every separator has an enclosing opener, which the list marking needs.

std::string GatherLooseItems(const std::string& text, int commandPos) {
  if (commandPos == 0) return text;
  std::string out;
  out.reserve(text.size() + 8);
  std::vector<bool> openers;  // the brackets open at this point; true for the gathering parenthesis
  int itemStart = 0;          // where the current outermost item begins in Out; 0 while inside brackets
  auto nextPosition = [&out] { return Length(out) + 1; };
  for (int at = 1; at <= Length(text); ++at) {
    const char c = CharAt(text, at);
    const bool afterCommand = at > commandPos;
    if (at == commandPos) {
      out += c;
      if (openers.empty()) itemStart = nextPosition();
    } else if (IsOpener(c)) {
      openers.push_back(false);
      out += c;
    } else if (IsCloser(c)) {
      if (!openers.empty() && openers.back()) {  // a closer of an outer level ends the gathered list
        out += ')';
        openers.pop_back();
      }
      const bool matched = !openers.empty();
      if (matched) openers.pop_back();
      out += c;
      if (afterCommand && openers.empty() && (!matched || itemStart == 0)) itemStart = nextPosition();
    } else if (IsSeparator(c) && afterCommand && (openers.empty() || (openers.size() == 1 && openers.back()))) {
      const char next = CharAt(text, at + 1);
      const bool emptyBefore = itemStart == 0 || itemStart == nextPosition();
      const bool emptyAfter = next == '\0' || next == kFormulaEndMark || IsSeparator(next) || IsCloser(next);
      if (emptyBefore || emptyAfter) continue;
      if (openers.empty()) {
        Insert("(", out, itemStart);
        openers.push_back(true);
      }
      out += c;
      itemStart = nextPosition();
    } else {
      out += c;
    }
  }
  if (!openers.empty() && openers.back()) {
    if (EndsWith(out, std::string(1, kFormulaEndMark)))
      Insert(")", out, Length(out));
    else
      out += ')';
  }
  return out;
}

// --- List markers ---------------------------------------------------------------------------------------
// Every separator becomes a closing bracket and adds an opening one in front of its list, so that each
// item of the list stands in brackets of its own; a marker "@G@N@" in front of the list counts its groups
// and items: f(a,b,c) becomes f@1@3@(((a)b)c), (a,b;c,d) becomes @2@4@((((a)b)c)d). The enclosing opener
// of a separator is the nearest opener before it that no closer answers, whatever the bracket kinds.

struct OpenBracket {
  int at;             // position of the opener in the marked text
  char opener;
  bool halfOpen;      // the opener is followed by "'": the new openers go after those two characters
  int separators = 0;
  int groups = 1;
  std::string reversedNewOpeners;  // one per separator, written backwards
};

// The text with its list markers, and the positions, in order, of the closers that separators became:
// such a closer ends an item of its list, and what follows it is the next item, not a factor.
struct MarkedLists {
  std::string text;
  std::vector<int> itemClosers;

  void Append(char c, bool closesItem = false) {
    text += c;
    if (closesItem) itemClosers.push_back(Length(text));
  }
  void InsertAt(const std::string& inserted, int at) {
    Insert(inserted, text, at);
    for (auto closer = itemClosers.rbegin(); closer != itemClosers.rend() && *closer >= at; ++closer)
      *closer += Length(inserted);
  }
};

// Writes the marker and the new openers of a bracket whose list is complete.
void WriteListMarker(const OpenBracket& list, MarkedLists& marked) {
  if (list.separators == 0) return;
  const std::string marker = "@" + IntToText(list.groups) + "@" + IntToText(list.separators + 1) + "@";
  const std::string newOpeners(list.reversedNewOpeners.rbegin(), list.reversedNewOpeners.rend());  // latest first
  if (list.halfOpen) {
    marked.InsertAt(newOpeners, list.at + 2);
    marked.InsertAt(marker, list.at);
  } else {
    marked.InsertAt(marker + newOpeners, list.at);
  }
}

// Returns the positions, in order, of the closers that separators became in the marked text.
std::vector<int> MarkBracketedLists(std::string& text) {
  // Every separator lengthens the text by at least one character.
  const long separators = static_cast<long>(std::count(text.begin(), text.end(), ',')) +
                          static_cast<long>(std::count(text.begin(), text.end(), ';'));
  Require(Length(text) + separators <= kMaxWorkingLength, reason::kPreparedFormulaTooLong);
  if (separators == 0) {  // no list: the text stays as it is
    CheckPositions(text);
    return {};
  }
  MarkedLists marked;
  marked.text.reserve(text.size() + static_cast<std::size_t>(separators) + 16);
  marked.itemClosers.reserve(static_cast<std::size_t>(separators));
  std::vector<OpenBracket> open;
  open.reserve(kUsualBracketDepth);
  for (int at = 1; at <= Length(text); ++at) {
    const char c = CharAt(text, at);
    if (IsOpener(c)) {
      OpenBracket bracket;
      bracket.at = Length(marked.text) + 1;
      bracket.opener = c;
      bracket.halfOpen = CharAt(text, at + 1) == '\'';
      open.push_back(bracket);
    } else if (IsCloser(c) && !open.empty()) {
      WriteListMarker(open.back(), marked);
      open.pop_back();
    } else if (IsSeparator(c)) {
      Require(!open.empty(), reason::kListSeparatorWithoutOpener);
      OpenBracket& list = open.back();
      const char mark = CharAt(text, at + 1);
      if (mark == '_' || mark == '^') {
        list.reversedNewOpeners += mark;
        ++at;
      }
      list.reversedNewOpeners += list.opener;
      ++list.separators;
      if (c == ';') ++list.groups;
      marked.Append(CloserOf(list.opener), true);
      // "]" before an item that begins with d or u would read as the marked closer "]d" or "]u"; an
      // empty plain pair, which leaves no token, keeps them apart.
      const char nextItem = CharAt(text, at + 1);
      if (CloserOf(list.opener) == ']' && (nextItem == 'd' || nextItem == 'u')) {
        marked.Append('(');
        marked.Append(')', true);
      }
      continue;
    }
    marked.Append(c);
  }
  for (auto bracket = open.rbegin(); bracket != open.rend(); ++bracket) WriteListMarker(*bracket, marked);
  CheckPositions(marked.text);
  text.swap(marked.text);
  return std::move(marked.itemClosers);
}

// --- Token loop -----------------------------------------------------------------------------------------

// What OperatorPriority does for a token, looked up once: a token that no lexicon row names leaves
// both priorities as they were.
class TokenPriorities {
 public:
  explicit TokenPriorities(const std::string& token) { OperatorPriority(token, found_); }
  explicit TokenPriorities(const OperatorPriorities& fixed) : found_(fixed) {}

  // Sets Priorities as a lookup of the token would.
  void Apply(OperatorPriorities& priorities) const {
    if (found_.Incoming == kUnnamed) return;
    priorities = found_;
  }

 private:
  static constexpr int32_t kUnnamed = -1;  // no lexicon priority is negative
  OperatorPriorities found_{kUnnamed, kUnnamed};
};

// The operator stack. Entries are held without their commas, the top last, each with its priorities;
// the counts answer the parser's questions about the stack's text without reading it.
class OperatorStack {
 public:
  OperatorStack() { entries_.reserve(kUsualDepth); }

  bool Empty() const { return entries_.empty(); }
  const TokenPriorities& TopPriorities() const { return entries_.back().priorities; }

  void Push(const std::string& token, const TokenPriorities& priorities) {
    entries_.push_back({token, priorities});
    Count(token, +1);
  }

  // The top entry with its comma, cut to the pop slot's capacity; what does not fit stays on the stack
  // as the new top entry.
  std::string TakeTop() {
    Entry& top = entries_.back();
    std::string slot = top.text + ",";
    Count(top.text, -1);
    if (slot.size() <= kPopSlotCapacity) {
      entries_.pop_back();
      return slot;
    }
    top.text = CopyFrom(top.text, static_cast<int>(kPopSlotCapacity) + 1);
    top.priorities = TokenPriorities(top.text);
    Count(top.text, +1);
    return Cut(slot, kPopSlotCapacity);
  }

  // The whole stack as text, top entry first, each with its comma.
  std::string Text() const {
    std::string text;
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
      text += entry->text;
      text += ',';
    }
    return text;
  }

  // A closer with no opener reached the stack, or a token that begins with ")" reached the output; an
  // entry holding "[)" keeps the parse going.
  bool StopsParse(bool outputHoldsStrayCloser) const {
    return (openings_ == 0 || closings_ == 0) && (closings_ > 0 || outputHoldsStrayCloser) && halfOpenEntries_ == 0;
  }

 private:
  struct Entry {
    std::string text;
    TokenPriorities priorities;
  };

  void Count(const std::string& entry, int sign) {
    bool halfOpen = false;  // the entry holds "[)"
    char before = '\0';
    for (const char c : entry) {
      if (c == '(') openings_ += sign;
      if (c == ')') {
        closings_ += sign;
        halfOpen = halfOpen || before == '[';
      }
      before = c;
    }
    if (halfOpen) halfOpenEntries_ += sign;
  }

  static constexpr std::size_t kUsualDepth = 16;  // room made at once, so that a formula seldom grows the stack
  std::vector<Entry> entries_;
  int openings_ = 0;
  int closings_ = 0;
  int halfOpenEntries_ = 0;
};

// The bracket token a closer writes when it meets the opener now in the pop slot.
std::string BracketToken(const std::string& closer, const std::string& popSlot) {
  std::string written;
  const char opener = CharAt(popSlot, 1);
  const char openerMark = CharAt(popSlot, 2);
  const char closerMark = CharAt(closer, 2);
  if (closerMark == '.' || openerMark == '.') written += std::string{opener, CharAt(closer, 1), ','};
  if (openerMark == '_' || openerMark == '^') written += std::string{opener, openerMark, CharAt(closer, 1), ','};
  if (opener == '[' && (closerMark == 'd' || closerMark == 'u')) written += std::string("[]") + closerMark + ",";
  return written;
}

// --- Products written without a sign ---------------------------------------------------------------------
// Two operands written side by side multiply when the left one ends in a number, a name or a closing
// bracket (a function call ends in one) and the right one begins with a number, a name, an opening
// bracket or a function's name: "2x", "3(x+1)", "(x+1)(x-1)", "sin(x)cos(x)", "2sin(x)". A name written
// against "(" is a function call, "f(x)", unless it is one of the formula's variables, which multiply:
// "x(x+1)". A closer that a list's separator became ends an item, and the next item is no factor.
//
// The product binds tighter than a product or a quotient written with a sign ("3(x+1)/2" is 3(x+1)
// halved, "x/2(x+4)" is x over 2(x+4)) and looser than a power, which it multiplies ("2x^2", "3(x+1)^2").
const FormulaToken kImpliedProduct{"*", 0, true};
const OperatorPriorities kImpliedProductPriorities{110, 112};

bool IsLetterOrDigit(char c) { return IsDigit(c) || IsNameLetter(c); }

// The token ends an operand that a factor may follow.
bool EndsFactor(const FormulaToken& token) {
  if (token.isName) return !token.isOperator;
  const char first = CharAt(token.text, 1);
  return IsCloser(first) && CharAt(token.text, 2) != '_';
}

// The token begins a factor: a number, a name or a function's name, a list ("@1@2@()"), or an opening
// bracket other than the marked ones "(_" and "(^", which attach to what stands before them.
bool BeginsFactor(const FormulaToken& token) {
  const char first = CharAt(token.text, 1);
  if (token.isName) return IsLetterOrDigit(first) || first == kMarkerChar;
  const char second = CharAt(token.text, 2);
  return IsOpener(first) && second != '_' && second != '^';
}

class TokenLoop {
 public:
  // Writes the postfix form of Text into Postfix; ItemClosers tells the closers that separators became,
  // Variables the names that multiply a bracket written against them.
  TokenLoop(std::string text, std::vector<int> itemClosers, const std::vector<std::string>& variables,
            std::string& postfix)
      : postfix_(postfix), working_(std::move(text)), itemClosers_(std::move(itemClosers)), variables_(variables) {}

  // Whether the output holds ",)".
  bool WroteStrayCloser() const { return strayCloser_; }

  // Writes PostfixFormula; false when the parse stopped on a stray closer.
  bool Run() {
    postfix_.clear();
    priorities_ = OperatorPriorities();
    // Every step reads a token or pops an entry, and every entry came from a token of the text or is a
    // product written without a sign, at most one a token.
    const std::string& text = working_.Text();
    const long stepLimit = 64L * (Length(text) + 16);
    bool factorEnded = false;  // the last token ended an operand that a factor may follow
    for (long steps = 0;; ++steps) {
      Require(steps < stepLimit, reason::kParseDoesNotEnd);
      if (stack_.StopsParse(strayCloser_)) return false;
      if (at_ > Length(text) || CharAt(text, at_) == kFormulaEndMark) {
        Emit(stack_.Text());
        return true;
      }
      FormulaToken token = ReadFormulaToken(working_, at_);
      ReadVariableAsFactor(token);
      if (factorEnded && BeginsFactor(token))
        steps += PlaceOperator(kImpliedProduct, TokenPriorities(kImpliedProductPriorities));
      factorEnded = EndsFactor(token) && !ClosesListItem();
      if (token.isOperator)
        steps += PlaceOperator(token);
      else
        Emit(token.text, kWithComma);
      at_ += token.count;
    }
  }

 private:
  // A variable written against "(" is a name, which the bracket multiplies, not a function's name.
  void ReadVariableAsFactor(FormulaToken& token) const {
    if (variables_.empty() || !token.isName || !token.isOperator || !EndsWith(token.text, "()")) return;
    const std::string name = Copy(token.text, 1, Length(token.text) - 2);
    if (std::find(variables_.begin(), variables_.end(), name) == variables_.end()) return;
    token.text = name;
    token.isOperator = false;
  }

  // Whether the token at the reading position is a closer that a separator became. Reading goes from
  // left to right, so the closers before it are passed once.
  bool ClosesListItem() {
    if (nextItemCloser_ == itemClosers_.size()) return false;
    const int at = working_.OriginalPosition(at_);
    while (nextItemCloser_ < itemClosers_.size() && itemClosers_[nextItemCloser_] < at) ++nextItemCloser_;
    return nextItemCloser_ < itemClosers_.size() && itemClosers_[nextItemCloser_] == at;
  }

  // Pops what outranks the token, then pushes it or closes the bracket it meets; returns the pops.
  long PlaceOperator(const FormulaToken& token) { return PlaceOperator(token, TokenPriorities(token.text)); }

  long PlaceOperator(const FormulaToken& token, const TokenPriorities& priorities) {
    for (long pops = 0;; ++pops) {
      if (stack_.Empty() || IsOpener(CharAt(token.text, 1))) {
        stack_.Push(token.text, priorities);
        return pops;
      }
      priorities.Apply(priorities_);
      const int32_t incoming = priorities_.Incoming;
      stack_.TopPriorities().Apply(priorities_);
      const int32_t onStack = priorities_.Stack;
      if (onStack < incoming) {
        stack_.Push(token.text, priorities);
        return pops;
      }
      if (onStack > incoming) {
        Emit(stack_.TakeTop());
        continue;
      }
      const std::string popSlot = stack_.TakeTop();
      Emit(BracketToken(token.text, popSlot));
      return pops;
    }
  }

  // Appends Piece to the output, with a comma after it when asked, and notes whether a ",)" appeared.
  static constexpr bool kWithComma = true;
  void Emit(std::string_view piece, bool withComma = false) {
    const std::size_t before = postfix_.size();
    postfix_ += piece;
    if (withComma) postfix_ += ',';
    for (std::size_t at = before > 0 ? before : 1; at < postfix_.size() && !strayCloser_; ++at)
      strayCloser_ = postfix_[at] == ')' && postfix_[at - 1] == ',';
  }

  std::string& postfix_;  // the document's PostfixFormula
  WorkingText working_;
  std::vector<int> itemClosers_;  // positions in the text as the list marking left it, in order
  std::size_t nextItemCloser_ = 0;
  const std::vector<std::string>& variables_;
  int at_ = 1;
  OperatorStack stack_;
  bool strayCloser_ = false;
  OperatorPriorities priorities_;
};

// --- Post-pass ------------------------------------------------------------------------------------------

int DigitsEnd(const std::string& text, int from) {
  int at = from;
  while (IsDigit(CharAt(text, at))) ++at;
  return at;
}

// Every marker "@G@N@" becomes "G;N" between the two bracket characters that follow it, with N counting
// the items of one group: f@1@3@() becomes f(1;3), @2@4@() becomes (2;2).
std::string ConvertShapeMarkers(const std::string& text) {
  std::string converted;
  converted.reserve(text.size());
  int at = 1;
  while (at <= Length(text)) {
    const char c = CharAt(text, at);
    if (c == kMarkerChar) {
      const int gEnd = DigitsEnd(text, at + 1);
      const int nEnd = CharAt(text, gEnd) == kMarkerChar ? DigitsEnd(text, gEnd + 1) : 0;
      int32_t groups = 0;
      int32_t items = 0;
      if (nEnd > 0 && CharAt(text, nEnd) == kMarkerChar && ReadInteger(Copy(text, at + 1, gEnd - at - 1), groups) &&
          ReadInteger(Copy(text, gEnd + 1, nEnd - gEnd - 1), items) && groups > 0) {
        converted += Copy(text, nEnd + 1, 1);
        converted += IntToText(groups) + ";" + IntToText(items / groups);
        at = nEnd + 2;
        continue;
      }
    }
    converted += c;
    ++at;
  }
  return converted;
}

}  // namespace

void ParseFormula(Engine& engine, std::string formulaSource, const std::vector<std::string>& variables) {
  std::string text = std::move(formulaSource);
  text += kFormulaEndMark;
  CheckPositions(text);
  const char standIn = HideTypedMarkerChars(text);
  WriteLeadingZeros(text);
  CheckPositions(text);
  // Neither replacement can recreate what it replaces, so one pass each leaves none.
  ReplaceEveryIn(text, WordToken(WordRole::PartialDerivative, "*"),
                 notation::Text(notation::kCurlyDProductMark) + "*");
  ReplaceEveryIn(text, "\\!", "\\spcno1");
  CheckPositions(text);
  MarkUnarySigns(text);
  CheckPositions(text);
  const int commandPos = MarkCommandSeparator(text);
  if (commandPos != 0) text = GatherLooseItems(text, commandPos);
  CheckPositions(text);
  std::vector<int> itemClosers = MarkBracketedLists(text);

  TokenLoop loop(std::move(text), std::move(itemClosers), variables, engine.Document.PostfixFormula);
  const bool finished = loop.Run();
  if (finished && !loop.WroteStrayCloser() && !Contains(engine.Document.PostfixFormula, "(,")) {
    if (engine.Document.PostfixFormula.find(kMarkerChar) != std::string::npos)
      engine.Document.PostfixFormula = ConvertShapeMarkers(engine.Document.PostfixFormula);
    ReplaceEveryIn(engine.Document.PostfixFormula, "\\,", "\\(),");
  }
  RestoreTypedMarkerChars(engine.Document.PostfixFormula, standIn);
}

}  // namespace orbalin
