#pragma once
// Token tests shared by the classification of tokens and the handler dispatch table.
#include <array>
#include <bitset>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/state/engine_state.h"
#include "engine/state/lexicon.h"
#include "engine/state/typeset_records.h"

namespace orbalin {

// A test on a token's text: it holds when any of the positive tests holds (whole-text equality,
// prefix, substring, both texts of a pair), and the text is none of IsNot, contains none of
// ContainsNone and contains every one of AlsoContains.
struct TextTest {
  std::vector<std::string> Is;
  std::vector<std::string> BeginsWith;
  std::vector<std::string> Contains;
  std::vector<std::pair<std::string, std::string>> ContainsBoth;
  std::vector<std::string> IsNot;
  std::vector<std::string> ContainsNone;
  std::vector<std::string> AlsoContains;

  bool Holds(const std::string& text) const;
  // True when whole-text equality is the test's only positive part: then it holds for none but the
  // texts of Is, and a text outside them needs no trying.
  bool HoldsForIsTextsOnly() const;

  TextTest OrBeginsWith(std::vector<std::string> prefixes) const;
  TextTest ButNot(std::vector<std::string> texts) const;
  TextTest ContainingNone(std::vector<std::string> pieces) const;
  TextTest AndContaining(std::vector<std::string> pieces) const;
};

// What the prefixes and pieces of a set of tests begin with. A text whose first character begins no
// prefix and none of whose characters begins a piece passes no positive test of the set other than
// whole-text equality: a quick way to rule out most tokens before trying the tests one by one.
class TestStarts {
 public:
  void Add(const TextTest& test);
  bool MayPass(const std::string& text) const;

 private:
  void AddStart(std::bitset<256>& starts, const std::string& text);

  std::bitset<256> prefixStarts_;
  std::bitset<256> pieceStarts_;
  bool empty_ = false;  // an empty prefix or piece, which every text passes
};

// A question about a token's text that a list of rules decides, answered as the rules answer it but
// without trying them all. A rule whose test has whole-text equality as its only positive part passes
// no text outside its Is list: a text some Is list names is put to all the rules once, when the shortcut
// is made, and its answer kept; any other text is put to the remaining rules alone, and to none when
// TestStarts rules them all out. The texts the tests look for (the pieces, and both texts of a pair
// joined, such as the bracket tokens "()" and "[]") are put to all the rules when the shortcut is made
// too, and so is every text of one character (most operands and operators), whose answers are read
// from a table of 256. Once made, a shortcut never changes, so one may serve every engine.
template <typename Rule, typename Answer>
class RuleShortcut {
 public:
  // Decide: the answer the given rules, in their order, give for a text. TestOf: a rule's test.
  using Decide = Answer (*)(const std::vector<const Rule*>& rules, const std::string& text);
  using TestOf = const TextTest& (*)(const Rule& rule);

  RuleShortcut(std::vector<const Rule*> rules, TestOf testOf, Decide decide)
      : decide_(decide), all_(std::move(rules)) {
    for (const Rule* rule : all_) {
      for (const std::string& text : testOf(*rule).Is) named_.emplace(text, Answer{});
      if (testOf(*rule).HoldsForIsTextsOnly()) continue;
      open_.push_back(rule);
      openStarts_.Add(testOf(*rule));
    }
    for (const Rule* rule : all_) {
      const TextTest& test = testOf(*rule);
      for (const std::string& piece : test.Contains) named_.emplace(piece, Answer{});
      for (const auto& [first, second] : test.ContainsBoth) named_.emplace(first + second, Answer{});
    }
    for (auto& [text, answer] : named_) answer = decide_(all_, text);
    for (std::size_t byte = 0; byte < oneByte_.size(); ++byte)
      oneByte_[byte] = Look(std::string(1, static_cast<char>(byte)));
  }

  Answer operator()(const std::string& text) const {
    return text.size() == 1 ? oneByte_[static_cast<unsigned char>(text[0])] : Look(text);
  }

 private:
  Answer Look(const std::string& text) const {
    const auto found = named_.find(text);
    if (found == named_.end()) return decide_(openStarts_.MayPass(text) ? open_ : none_, text);
    return found->second;
  }

  Decide decide_;
  std::vector<const Rule*> all_;
  std::unordered_map<std::string, Answer> named_;
  std::array<Answer, 256> oneByte_{};
  std::vector<const Rule*> open_;
  TestStarts openStarts_;
  std::vector<const Rule*> none_;
};

TextTest IsOneOf(std::vector<std::string> texts);
TextTest BeginsWithOneOf(std::vector<std::string> prefixes);
TextTest ContainsOneOf(std::vector<std::string> pieces);
TextTest ContainsBothOf(std::vector<std::pair<std::string, std::string>> pairs);

using Handler = void (*)(Engine& engine);

// One row of the dispatch table: a guard on the operator node's Kind and its item's Text, and the
// handler of the construct. A row whose handler is not built yet still takes its tokens (no later row
// sees them); they stay unreduced and the scan moves on.
struct DispatchRow {
  NodeKind Kind;
  TextTest Guard;
  Handler Run;
  const char* Describes;  // the construct, in words
};

// The handlers in the order they are tried.
const std::vector<DispatchRow>& DispatchTable();
// The first row whose guard holds for a node of this Kind with this item Text, or null.
const DispatchRow* FindHandlerRow(NodeKind kind, const std::string& text);

// The kind of node a token of the lexicon's class starts as.
NodeKind KindOfClass(TypesetClass typesetClass);

}  // namespace orbalin
