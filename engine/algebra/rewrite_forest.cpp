#include "engine/algebra/rewrite_forest.h"

#include <utility>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/text.h"

namespace orbalin {

namespace {

// The parts of a template's block that stand for operands: A, B and their operands.
enum TemplatePart { kPartA, kPartB, kPartA1, kPartA2, kPartB1, kPartB2, kTokenStep };
const std::pair<const char*, TemplatePart> kTemplateParts[] = {
    {"A", kPartA}, {"B", kPartB}, {"a1", kPartA1}, {"a2", kPartA2}, {"b1", kPartB1}, {"b2", kPartB2},
};

// The root operators that the operand kinds stand for, in their order ("" for every other).
const char* const kKindOperators[] = {"+,", "/,", "*.,", ""};

const RewriteTemplate* MatchingTemplate(const RewritePass& pass, const std::string& aOp, const std::string& bOp) {
  for (std::size_t k = 0; k < pass.templateCount; ++k) {
    const RewriteTemplate& t = pass.templates[k];
    if (t.a.Holds(aOp) && t.b.Holds(bOp)) return &t;
  }
  return nullptr;
}

}  // namespace

RewriteForest::RewriteForest(const std::string& w, const RewritePass* passes, int passCount, RequestBudget& budget)
    : budget_(budget), passes_(passes), passCount_(passCount) {
  Require(passCount <= kMaxPasses, reason::kUnknownFailure);
  for (auto& pass : chosen_)
    for (auto& a : pass)
      for (int& b : a) b = kNotChosenYet;
  nodes_.reserve(static_cast<std::size_t>(Length(w)));
  children_.reserve(static_cast<std::size_t>(Length(w)));
  references_.reserve(static_cast<std::size_t>(Length(w)));
  Read(w);
}

bool RewriteForest::RunPass(int pass) {
  pass_ = pass;
  changed_ = false;
  for (int& root : roots_) Walk(root);
  Charge(0);
  return changed_;
}

std::string RewriteForest::Text() const {
  std::string text;
  text.reserve(static_cast<std::size_t>(length_));
  for (int root : roots_) AppendText(root, text);
  return text;
}

RewriteForest::Block RewriteForest::CompileBlock(const std::string& block) {
  Block steps;
  std::size_t at = 0;
  while (at < block.size()) {
    if (block[at] == '{') {
      const std::size_t close = block.find('}', at);
      Require(close != std::string::npos, reason::kUnclosedTemplatePart);
      const std::string name = block.substr(at + 1, close - at - 1);
      int part = -1;
      for (const auto& [partName, partStep] : kTemplateParts)
        if (name == partName) part = partStep;
      Require(part >= 0, reason::kUnknownTemplatePart);
      steps.push_back(part);
      at = close + 1;
      continue;
    }
    const std::size_t comma = block.find(',', at);
    Require(comma != std::string::npos, reason::kUnknownTemplatePart);
    steps.push_back(kTokenStep + Intern(block.substr(at, comma - at)));
    at = comma + 1;
  }
  return steps;
}

int RewriteForest::Choose(int pass, OperandKind a, OperandKind b) {
  const RewriteTemplate* rewrite = MatchingTemplate(passes_[pass], kKindOperators[a], kKindOperators[b]);
  chosen_[pass][a][b] = rewrite == nullptr ? -1 : Compile(rewrite->block);
  return chosen_[pass][a][b];
}

int RewriteForest::Compile(const char* block) {
  for (std::size_t k = 0; k < blockTexts_.size(); ++k)
    if (blockTexts_[k] == block) return static_cast<int>(k);
  blockTexts_.push_back(block);
  blocks_.push_back(CompileBlock(block));
  return static_cast<int>(blocks_.size()) - 1;
}

int RewriteForest::Intern(const std::string& token) {
  const auto [entry, added] = tokenIds_.emplace(token, static_cast<int>(tokens_.size()));
  if (added) {
    const int arity = TokenArity(token);
    OperandKind kind = kOtherOperand;
    for (int k = 0; k < kOtherOperand && arity > 0; ++k)
      if (token + "," == kKindOperators[k]) kind = static_cast<OperandKind>(k);
    int pass = -1;
    for (int p = 0; p < passCount_; ++p)
      if (token == passes_[p].token) pass = p;
    tokens_.push_back({token, Length(token) + 1, arity, kind, pass});
  }
  return entry->second;
}

// A new node of Token over the last Count entries of Operands (which it takes off).
int RewriteForest::MakeNode(int token, std::vector<int>& operands, int count, bool orphan) {
  const std::size_t first = operands.size() - static_cast<std::size_t>(count);
  const int node = static_cast<int>(nodes_.size());
  nodes_.push_back({token, static_cast<int>(children_.size()), count, 0, 0, orphan, orphan, 0, 0});
  ++steps_;
  references_.push_back(0);
  for (std::size_t k = first; k < operands.size(); ++k) {
    children_.push_back(operands[k]);
    ++references_[static_cast<std::size_t>(operands[k])];
  }
  operands.resize(first);
  Recount(node);
  return node;
}

// The node's length, tokens and rewrites, from its token and its operands.
void RewriteForest::Recount(int id) {
  Node& node = nodes_[static_cast<std::size_t>(id)];
  const int pass = tokens_[static_cast<std::size_t>(node.token)].pass;
  node.holdsOrphan = node.orphan || (node.childCount > 0 && At(Child(id, 0)).holdsOrphan);
  node.rewrites = 0;
  if (!node.orphan && node.childCount == 2 && pass >= 0) {
    const int a = Child(id, 0), b = Child(id, 1);
    // Choosing a block may add tokens, which moves the token records but not the nodes.
    if (Complete(a) && Complete(b) && Chosen(pass, InfoOf(a).kind, InfoOf(b).kind) >= 0)
      node.rewrites = static_cast<uint8_t>(1u << pass);
  }
  RecountSizes(id);
}

// The node's length and tokens, and what passes rewrite below it, when only its operands' own
// operands changed (what the node's rewrites depend on, the roots of its operands, is as it was).
void RewriteForest::RecountSizes(int id) {
  Node& node = nodes_[static_cast<std::size_t>(id)];
  node.length = tokens_[static_cast<std::size_t>(node.token)].length;
  node.tokens = 1;
  node.below = node.rewrites;
  for (int k = 0; k < node.childCount; ++k) {
    const Node& child = At(Child(id, k));
    node.length += child.length;
    node.tokens += child.tokens;
    node.below |= child.below;
  }
}

// A place in the text that held one node holds Now.
void RewriteForest::Replace(int& place, int now) {
  ++references_[static_cast<std::size_t>(now)];
  Unreference(place);
  place = now;
}

// A node that no place holds any more no longer holds its operands (counted one level down: a count
// that stays too high only makes a later rewrite copy what it could have changed in place).
void RewriteForest::Unreference(int node) {
  if (--references_[static_cast<std::size_t>(node)] == 0) ReleaseOperands(node);
}

void RewriteForest::ReleaseOperands(int node) {
  for (int k = 0; k < At(node).childCount; ++k) --references_[static_cast<std::size_t>(Child(node, k))];
}

// Reads the text as the passes over the text read it: operands are taken from a stack, and an operator
// that finds too few starts afresh, standing alone (what stood before it is never its operand).
void RewriteForest::Read(const std::string& w) {
  Require(w.empty() || w.back() == ',', reason::kUnknownFailure);
  std::vector<int> stack;
  std::size_t from = 0;
  while (from < w.size()) {
    const std::size_t comma = w.find(',', from);
    const int token = Intern(w.substr(from, comma - from));
    from = comma + 1;
    const int arity = tokens_[static_cast<std::size_t>(token)].arity;
    if (static_cast<std::size_t>(arity) > stack.size()) {
      AddRoots(stack);
      stack.clear();
      stack.push_back(MakeNode(token, stack, 0, true));
      continue;
    }
    stack.push_back(MakeNode(token, stack, arity, false));
  }
  AddRoots(stack);
  length_ = Length(w);
}

void RewriteForest::AddRoots(const std::vector<int>& trees) {
  for (int tree : trees) {
    roots_.push_back(tree);
    ++references_[static_cast<std::size_t>(tree)];
  }
}

// Steps into the operands of a node only where the pass rewrites something; a rewritten node gives way
// to its template's block, which the pass does not enter. A node held in one place only, within nodes
// held in one place only, takes its new operands in place; any other is made anew.
void RewriteForest::Walk(int& root) {
  const uint8_t bit = static_cast<uint8_t>(1u << pass_);
  // A result is a node twice over, plus 1 when it is the node that was there, changed in place.
  auto resultOf = [](int node, bool inPlace) { return 2 * node + (inPlace ? 1 : 0); };
  frames_.clear();
  results_.clear();
  auto enter = [&](int node, bool aloneAbove) {
    ++steps_;
    if ((At(node).below & bit) == 0) {
      tokensRead_ += At(node).tokens;
      results_.push_back(resultOf(node, false));
    } else {
      const bool alone = aloneAbove && references_[static_cast<std::size_t>(node)] == 1;
      frames_.push_back({node, 0, static_cast<int>(results_.size()), alone});
    }
  };
  enter(root, true);
  while (!frames_.empty()) {
    Frame& frame = frames_.back();
    if (frame.next < At(frame.node).childCount) {
      const bool alone = frame.alone;
      enter(Child(frame.node, frame.next++), alone);
      continue;
    }
    const int node = frame.node;
    const bool alone = frame.alone;
    const std::size_t first = static_cast<std::size_t>(frame.results);
    frames_.pop_back();
    ++tokensRead_;
    bool moved = false, changed = false;
    for (std::size_t k = first; k < results_.size(); ++k) {
      changed = changed || (results_[k] & 1) != 0;
      results_[k] >>= 1;  // from here on the node alone
      moved = moved || results_[k] != Child(node, static_cast<int>(k - first));
    }
    int now = node;
    bool inPlace = false;
    if (moved && alone) {
      for (std::size_t k = first; k < results_.size(); ++k) {
        int& place = children_[static_cast<std::size_t>(At(node).firstChild) + (k - first)];
        if (place != results_[k]) Replace(place, results_[k]);
      }
      Recount(node);
      inPlace = true;
    } else if (changed && alone) {
      RecountSizes(node);
      inPlace = true;
    } else if (moved || changed) {
      now = MakeNode(At(node).token, results_, At(node).childCount, At(node).orphan);
    }
    results_.resize(first);
    if (At(now).rewrites & bit) {
      const int block = Rewrite(now);
      if (references_[static_cast<std::size_t>(now)] == 0) ReleaseOperands(now);  // a copy made just now
      now = block;
      inPlace = false;
    }
    results_.push_back(resultOf(now, inPlace));
  }
  const int now = results_.back() >> 1;
  if (now != root) Replace(root, now);
}

// The block of the template that the pass applies at Node.
int RewriteForest::Rewrite(int node) {
  const int a = Child(node, 0), b = Child(node, 1);
  const Block& block = blocks_[static_cast<std::size_t>(Chosen(pass_, InfoOf(a).kind, InfoOf(b).kind))];
  auto operandOf = [&](int operand, int k) { return At(operand).childCount > k ? Child(operand, k) : -1; };
  const int parts[kTokenStep] = {a, b, operandOf(a, 0), operandOf(a, 1), operandOf(b, 0), operandOf(b, 1)};
  blockStack_.clear();
  for (int step : block) {
    if (step < kTokenStep) {
      Require(parts[step] >= 0, reason::kUnknownTemplatePart);
      blockStack_.push_back(parts[step]);
      continue;
    }
    const int token = step - kTokenStep;
    const int arity = tokens_[static_cast<std::size_t>(token)].arity;
    Require(static_cast<std::size_t>(arity) <= blockStack_.size(), reason::kUnknownTemplatePart);
    blockStack_.push_back(MakeNode(token, blockStack_, arity, false));
  }
  Require(blockStack_.size() == 1, reason::kUnknownTemplatePart);
  length_ += At(blockStack_.back()).length - At(node).length;
  if (length_ > MaxAlgebraText) throw RequestOverBudget(reason::kAlgebraTextTooLong);
  Charge(length_);
  changed_ = true;
  return blockStack_.back();
}

// The tokens read are charged together before each rewrite and at the end of a pass: the same total.
void RewriteForest::Charge(long long copied) {
  if (tokensRead_ + copied + steps_ == 0) return;
  budget_.Spend(tokensRead_ + copied, steps_);
  tokensRead_ = 0;
  steps_ = 0;
}

void RewriteForest::AppendText(int root, std::string& text) const {
  std::vector<std::pair<int, int>> stack = {{root, 0}};  // node, next operand
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next < At(node).childCount) {
      const int child = Child(node, next++);
      stack.push_back({child, 0});
      continue;
    }
    text += InfoOf(node).text;
    text += ',';
    stack.pop_back();
  }
}

}  // namespace orbalin
