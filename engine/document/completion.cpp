#include "engine/document/completion.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"
#include "base/first_char_index.h"
#include "engine/document/preparation.h"
#include "engine/state/lexicon.h"
#include "engine/state/notation.h"
#include "engine/state/vocabulary.h"

namespace orbalin {

namespace {

using Texts = std::vector<std::string>;

// Texts one of which must stand right before the scan position, with the set of their last characters,
// so that most positions are turned down by one look-up.
class BeforeTexts {
 public:
  BeforeTexts() = default;
  BeforeTexts(std::initializer_list<std::string> texts) : BeforeTexts(Texts(texts)) {}
  BeforeTexts(Texts texts) : texts_(std::move(texts)) {
    for (const std::string& text : texts_)
      if (!text.empty()) lastChars_[static_cast<unsigned char>(text.back())] = true;
  }

  const Texts& Items() const { return texts_; }
  bool MayEndWith(char c) const { return lastChars_[static_cast<unsigned char>(c)]; }

 private:
  Texts texts_;
  std::array<bool, 256> lastChars_{};
};

const std::string P(1, notation::kPlaceholder);

// End marks after the formula, so that looking a few characters ahead never leaves the text.
constexpr int kSentinelCount = 5;
const char kSentinel = notation::kFormulaEndMark;
// Characters a completion may add before the text's buffers grow.
constexpr std::size_t kCompletionRoom = 16;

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
  BeforeTexts c1, c2, c3;  // the one, two and three characters before the scan position
  std::string insertAfterHead;  // inserted after the head's first character
  std::string insertAtHead;     // inserted in front of the head
  int next;                     // next scan position, counted from the head
};

const BeforeTexts kOpenContext2 = {"(.", "[.", "{.", "['", "*.", "/.", "<>", "~."};
// Without "['", which counts only for the square closer (see ContextAsks).
const BeforeTexts kCloserContext2 = {"(.", "[.", "{.", "+-", "-+", "*.", "/.", "~.", "|e", "&e", "&h", "&H", "&v"};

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
const BeforeTexts kTrailingOperators1 = {"=", "<", ">", "+", "*", ":", "/", "^", "|", "&", "\\"};
const BeforeTexts kTrailingSignsUnlessAccent = {"~", "-"};
const BeforeTexts kTrailingOperators2 = {"*.", "/.", "&e", "|e", "&h", "&H", "&v", "&S", "|S", "-S"};
const BeforeTexts kTrailingOperators3 = {"&h.", "&hi", "mod", "div", "|Sh", "<-'"};
const BeforeTexts kTrailingOperators4 = {"+Mod", "*Mod", "*Dec", "-Sym"};

// Function names typed without their bracket get their default argument list.
struct DefaultArguments {
  Texts names;
  CompletionGuard guard;
  std::string list;
  int next;  // next scan position, counted from the name: the first placeholder of the list
};

std::vector<DefaultArguments> MakeDefaultArguments() {
  std::vector<DefaultArguments> rows;
  for (const FunctionWord& word : FunctionWords()) {
    if (word.Completion == DefaultArgument::None) continue;
    const std::string name = word.Name;
    rows.push_back({{name}, word.Guard, DefaultArgumentText(word.Completion, notation::kPlaceholder),
                    Length(name) + 1});
  }
  return rows;
}

const std::vector<DefaultArguments> kDefaultArguments = MakeDefaultArguments();

// The formula being completed, with the gap of a gap buffer at the last place written. Every rewrite
// happens at or just after the scan position, which only grows, so the gap moves a few characters at a
// time and completing is linear in the formula's length. The characters before the gap and those after
// it stand in order in one buffer, so that a text is compared in place on either side of the gap.
class CompletionText {
 public:
  explicit CompletionText(const std::string& source) {
    buffer_.reserve(source.size() + kSentinelCount + kCompletionRoom);
    buffer_ = source;
    buffer_.append(kSentinelCount, kSentinel);
    length_ = static_cast<int>(buffer_.size());
  }

  int Length() const { return length_; }

  // The character at 1-based Position, or 0 outside the text.
  char At(int position) const {
    if (position < 1 || position > length_) return '\0';
    return buffer_[BufferIndex(static_cast<std::size_t>(position - 1))];
  }

  bool StandsAt(int f, std::string_view text) const {
    if (f < 1 || static_cast<std::size_t>(f - 1) + text.size() > static_cast<std::size_t>(Length())) return false;
    const std::size_t start = static_cast<std::size_t>(f - 1);
    if (start < gapAt_ && start + text.size() > gapAt_) {  // across the gap
      for (std::size_t i = 0; i < text.size(); ++i)
        if (At(f + static_cast<int>(i)) != text[i]) return false;
      return true;
    }
    const char* here = buffer_.data() + BufferIndex(start);
    for (std::size_t i = 0; i < text.size(); ++i)
      if (here[i] != text[i]) return false;
    return true;
  }

  // True when Text ends right before position F (and the formula reaches back that far).
  bool StandsBefore(int f, std::string_view text) const {
    const int start = f - static_cast<int>(text.size());
    return !text.empty() && start >= 1 && StandsAt(start, text);
  }

  bool StandsBefore(int f, const BeforeTexts& texts) const {
    const char before = At(f - 1);
    if (!texts.MayEndWith(before)) return false;
    for (const std::string& text : texts.Items())
      if (!text.empty() && text.back() == before && StandsBefore(f, text)) return true;
    return false;
  }

  // Inserts Text before position At (1 <= At <= Length() + 1).
  void Insert(const std::string& text, int at) {
    MoveGapTo(at);
    if (gapLength_ < text.size()) {
      // Room for at least as much again as the buffer holds, so that growing is amortised.
      const std::size_t room = text.size() + buffer_.size();
      buffer_.insert(gapAt_ + gapLength_, room, ' ');
      gapLength_ += room;
    }
    text.copy(&buffer_[gapAt_], text.size());
    gapAt_ += text.size();
    gapLength_ -= text.size();
    length_ += static_cast<int>(text.size());
  }

  // Removes Count characters from position At on.
  void Delete(int at, int count) {
    MoveGapTo(at);
    const std::size_t after = buffer_.size() - gapAt_ - gapLength_;
    const std::size_t removed = std::min(after, static_cast<std::size_t>(std::max(count, 0)));
    gapLength_ += removed;
    length_ -= static_cast<int>(removed);
  }

  // The text without its end marks; ends the completion.
  std::string Completed() {
    buffer_.erase(gapAt_, gapLength_);
    buffer_.resize(buffer_.size() - kSentinelCount);
    return std::move(buffer_);
  }

 private:
  std::size_t BufferIndex(std::size_t index) const { return index < gapAt_ ? index : index + gapLength_; }

  // Afterwards the gap stands before position At (at the end when At is past it).
  void MoveGapTo(int at) {
    const std::size_t target =
        std::min(static_cast<std::size_t>(std::max(at - 1, 0)), static_cast<std::size_t>(Length()));
    char* const data = buffer_.data();
    if (target < gapAt_)
      std::memmove(data + target + gapLength_, data + target, gapAt_ - target);
    else
      std::memmove(data + gapAt_, data + gapAt_ + gapLength_, target - gapAt_);
    gapAt_ = target;
  }

  std::string buffer_;         // the characters before the gap, the gap, the characters after it
  std::size_t gapAt_ = 0;      // where the gap begins: the number of characters before it
  std::size_t gapLength_ = 0;
  int length_ = 0;             // the characters outside the gap
};

// The texts each rule table compares at the scan position.
Texts RewrittenText(const TextRewrite& rewrite) { return Texts{rewrite.from}; }
Texts Heads(const MissingOperandRule& rule) { return rule.heads; }
Texts Names(const DefaultArguments& row) { return row.names; }

// The rows of each rule table by the first character of their texts.
const FirstCharIndex kLineBreakIndex(kLineBreakRewrites, RewrittenText);
const FirstCharIndex kMissingOperandIndex(kMissingOperandRules, Heads);
const FirstCharIndex kDefaultArgumentsIndex(kDefaultArguments, Names);

// The first two characters of every text the three tables compare at the scan position (a text of one
// character with any character after it): where the two characters at the scan position begin none of
// them, only the end of the formula may ask for a completion.
class RuleFronts {
 public:
  RuleFronts() {
    for (const TextRewrite& rewrite : kLineBreakRewrites) Add(rewrite.from);
    for (const MissingOperandRule& rule : kMissingOperandRules)
      for (const std::string& head : rule.heads) Add(head);
    for (const DefaultArguments& row : kDefaultArguments)
      for (const std::string& name : row.names) Add(name);
  }

  bool Begin(char first, char second) const { return fronts_[Index(first, second)]; }

 private:
  static std::size_t Index(char first, char second) {
    return static_cast<unsigned char>(first) * 256u + static_cast<unsigned char>(second);
  }

  void Add(std::string_view text) {
    if (text.size() >= 2) {
      fronts_[Index(text[0], text[1])] = true;
      return;
    }
    for (int second = 0; second < 256; ++second) fronts_[Index(text[0], static_cast<char>(second))] = true;
  }

  std::bitset<256 * 256> fronts_;
};
const RuleFronts kRuleFronts;

// A line-break request is the only text with "\\p" the completion meets: no rewrite puts one in or
// joins one, so a formula without it needs no line-break rewrite.
constexpr char kLineBreakRequest[] = "\\p";

void ApplyLineBreakRewrite(CompletionText& s, int f) {
  for (const std::size_t row : kLineBreakIndex.RowsFor(s.At(f))) {
    const TextRewrite& rewrite = kLineBreakRewrites[row];
    const int after = f + static_cast<int>(std::strlen(rewrite.from));
    if (s.StandsAt(f, rewrite.from) && s.StandsAt(after, kLineBreakRequest)) {
      s.Delete(after, 2);
      s.Insert(rewrite.to, after);
      return;
    }
  }
}

bool IsCloserRule(const MissingOperandRule& rule) {
  const std::string& head = rule.heads.front();
  return head.size() == 1 && head[0] == ')';
}

bool ContextAsks(const MissingOperandRule& rule, const CompletionText& s, int f) {
  if (rule.atStart == AtStart::Anywhere) return true;
  if (f == 1) {
    switch (rule.atStart) {
      case AtStart::Fires:
      case AtStart::Only: return true;
      case AtStart::FiresUnlessPlusMinus: return !s.StandsAt(1, "+-");
      default: return false;
    }
  }
  if (rule.atStart == AtStart::Only) return false;
  // Before a closer, a "-" counts unless it ends the accent command "\-", and "['" counts only for
  // the square closer.
  if (IsCloserRule(rule)) {
    if (s.StandsBefore(f, "-") && !(f >= 4 && s.At(f - 2) == '\\')) return true;
    if (s.StandsBefore(f, "['") && s.At(f) == ']') return true;
  }
  return s.StandsBefore(f, rule.c1) || s.StandsBefore(f, rule.c2) || s.StandsBefore(f, rule.c3);
}

int ApplyMissingOperandRule(CompletionText& s, int f) {
  for (const std::size_t row : kMissingOperandIndex.RowsFor(s.At(f))) {
    const MissingOperandRule& rule = kMissingOperandRules[row];
    bool headHere = false;
    for (const std::string& head : rule.heads) headHere = headHere || s.StandsAt(f, head);
    if (!headHere || !ContextAsks(rule, s, f)) continue;
    s.Insert(rule.insertAfterHead, f + 1);
    s.Insert(rule.insertAtHead, f);
    return f + rule.next;
  }
  return 0;
}

int ApplyTrailingOperandRule(CompletionText& s, int f) {
  if (f < 2 || f != s.Length() - (kSentinelCount - 1)) return 0;
  const bool endsInOperator =
      s.StandsBefore(f, kTrailingOperators1) ||
      (s.StandsBefore(f, kTrailingSignsUnlessAccent) && s.At(f - 2 >= 1 ? f - 2 : 1) != '\\') ||
      s.StandsBefore(f, kTrailingOperators2) || s.StandsBefore(f, kTrailingOperators3) ||
      s.StandsBefore(f, kTrailingOperators4);
  if (!endsInOperator) return 0;
  s.Insert(P, f);
  return f + 2;
}

bool GuardAllows(CompletionGuard guard, const CompletionText& s, int f) {
  switch (guard) {
    case CompletionGuard::NotAfterO: return f == 1 || s.At(f - 1) != 'o';
    // The mark is not doubled (the word of one character standing again right after it).
    case CompletionGuard::Factorial: return s.At(f + 1) != s.At(f) && (f == 1 || s.At(f - 1) != '\\');
    default: return true;
  }
}

int ApplyDefaultArguments(CompletionText& s, int f) {
  for (const std::size_t row : kDefaultArgumentsIndex.RowsFor(s.At(f))) {
    const DefaultArguments& arguments = kDefaultArguments[row];
    for (const std::string& name : arguments.names) {
      const int after = f + Length(name);
      if (!s.StandsAt(f, name) || s.At(after) == '(' || !GuardAllows(arguments.guard, s, f)) continue;
      s.Insert(arguments.list, after);
      return f + arguments.next;
    }
  }
  return 0;
}

}  // namespace

std::string CompleteFormula(const std::string& source) {
  CompletionText s(source);
  const bool asksForLineBreaks = source.find(kLineBreakRequest) != std::string::npos;
  // The scan position grows in every round and the text cannot outgrow the 16-bit limit, so it ends.
  for (int f = 1; f <= s.Length() - (kSentinelCount - 1);) {
    RequireFormulaLength(s.Length() - kSentinelCount);
    const bool atEnd = f == s.Length() - (kSentinelCount - 1);
    if (!atEnd && !kRuleFronts.Begin(s.At(f), s.At(f + 1))) {
      ++f;
      continue;
    }
    if (asksForLineBreaks) ApplyLineBreakRewrite(s, f);
    int next = ApplyMissingOperandRule(s, f);
    if (next == 0) next = ApplyTrailingOperandRule(s, f);
    if (next == 0) next = ApplyDefaultArguments(s, f);
    f = next != 0 ? next : f + 1;
  }
  RequireFormulaLength(s.Length() - kSentinelCount);
  return s.Completed();
}

}  // namespace orbalin
