#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/algebra/algebra.h"
#include "engine/algebra/kernel.h"

namespace orbalin {

namespace {

// Every token a pass reads is charged, and every rewrite the length of the whole text (what the passes
// would copy and read if they worked on the text itself): tens of millions keep any request within a
// fraction of a second.
constexpr long long kSimplifyBudget = 40000000;
// The document's budget counts in these units.
constexpr long long kSimplifyWeight = 1;
constexpr int kMaxCycles = 100000;

// Which operators of an operand a template accepts: one of Ops, or (Negate) none of them.
struct OperatorGuard {
  const char* ops;  // operator tokens with their ",", separated by blanks; "" for none
  bool negate;
  bool Holds(const std::string& op) const { return ListsOperator(ops, op) != negate; }
};

constexpr OperatorGuard Is(const char* ops) { return {ops, false}; }
constexpr OperatorGuard NoneOf(const char* ops) { return {ops, true}; }

struct RewriteTemplate {
  OperatorGuard a, b;
  const char* block;
};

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

// Token rewrites that leave only "*.", "/" and "+" as arithmetic; applied in this order.
const TextRewrite kNormalisations[] = {
    {"*,", "*.,"},   {"/.,", "/,"},          {":,", "/,"},
    {"(),", ""},     {"+.,", ""},            {"-,", "-1,*.,+,"},
    {"sqrt(),", "1,2,/,^,"}, {"sqrt(1;2),", "-1,^,^,"},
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

template <std::size_t N>
const RewriteTemplate* MatchingTemplate(const RewriteTemplate (&table)[N], const std::string& aOp, const std::string& bOp) {
  for (const RewriteTemplate& t : table) {
    if (t.a.Holds(aOp) && t.b.Holds(bOp)) return &t;
  }
  return nullptr;
}

// The passes of a cycle, in their order: each rewrites at the tokens of its operator.
struct Pass {
  const char* token;
  const RewriteTemplate* (*choose)(const std::string& aOp, const std::string& bOp);
};
const Pass kPasses[] = {
    {"*.", [](const std::string& a, const std::string& b) { return MatchingTemplate(kProductTemplates, a, b); }},
    {"/", [](const std::string& a, const std::string& b) { return MatchingTemplate(kQuotientTemplates, a, b); }},
    {"+", [](const std::string& a, const std::string& b) { return MatchingTemplate(kSumTemplates, a, b); }},
};
constexpr int kPassCount = 3;

// What the templates tell operands apart by: the operator at their root.
enum OperandKind { kSumOperand, kQuotientOperand, kProductOperand, kOtherOperand, kOperandKinds };
const char* const kKindOperators[kOperandKinds] = {"+,", "/,", "*.,", ""};

// The parts of a template's block that stand for operands: A, B and their operands.
enum TemplatePart { kPartA, kPartB, kPartA1, kPartA2, kPartB1, kPartB2, kToken };
const std::pair<const char*, TemplatePart> kTemplateParts[] = {
    {"A", kPartA}, {"B", kPartB}, {"a1", kPartA1}, {"a2", kPartA2}, {"b1", kPartB1}, {"b2", kPartB2},
};

// The text being simplified as a forest of expression trees, so that a pass finds the operators it
// rewrites without reading the text again: every node knows whether a pass rewrites it or something
// below it, and a pass steps over the rest whole. Nodes never change; a rewrite makes new ones, and an
// operand copied into several places is one node in all of them. The passes rewrite exactly what the
// same passes over the text would, and charge the budget as those do: one unit for every token read
// and the length of the whole text for every rewrite.
class RewriteForest {
 public:
  RewriteForest(const std::string& w, RequestBudget& budget) : budget_(budget) {
    for (int p = 0; p < kPassCount; ++p)
      for (int a = 0; a < kOperandKinds; ++a)
        for (int b = 0; b < kOperandKinds; ++b) {
          const RewriteTemplate* rewrite = kPasses[p].choose(kKindOperators[a], kKindOperators[b]);
          chosen_[p][a][b] = rewrite == nullptr ? -1 : Compile(rewrite->block);
        }
    nodes_.reserve(static_cast<std::size_t>(Length(w)));
    children_.reserve(static_cast<std::size_t>(Length(w)));
    Read(w);
  }

  // One pass over the whole text; true when it rewrote something.
  bool RunPass(int pass) {
    pass_ = pass;
    changed_ = false;
    for (int& root : roots_) Walk(root);
    SpendTokensRead();
    return changed_;
  }

  std::string Text() const {
    std::string text;
    text.reserve(static_cast<std::size_t>(length_));
    for (int root : roots_) AppendText(root, text);
    return text;
  }

 private:
  struct TokenInfo {
    std::string text;
    int length;  // with its ","
    int arity;
    OperandKind kind;  // as the root of an operand
    int pass;          // the pass that rewrites at this token, or -1
  };
  struct Node {
    int token;
    int firstChild, childCount;  // in children_
    int length, tokens;          // of the node's text, with every operand
    bool orphan;                 // an operator whose operands are missing from the text: it stands alone
    bool holdsOrphan;            // an orphan is the node's first token (the only place one can be)
    uint8_t rewrites;            // bit p: pass p rewrites this node
    uint8_t below;               // bit p: pass p rewrites this node or one of its operands
  };
  struct Frame {
    int node, next, results;
    bool alone;  // the node and every node above it are held in one place only
  };
  // A template's block as steps: an operand part (kPartA ... kPartB2), or a token (kToken + its id).
  using Block = std::vector<int>;

  Block CompileBlock(const std::string& block) {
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
      steps.push_back(kToken + Intern(block.substr(at, comma - at)));
      at = comma + 1;
    }
    return steps;
  }

  int Compile(const char* block) {
    for (std::size_t k = 0; k < blockTexts_.size(); ++k)
      if (blockTexts_[k] == block) return static_cast<int>(k);
    blockTexts_.push_back(block);
    blocks_.push_back(CompileBlock(block));
    return static_cast<int>(blocks_.size()) - 1;
  }

  int Intern(const std::string& token) {
    const auto [entry, added] = tokenIds_.emplace(token, static_cast<int>(tokens_.size()));
    if (added) {
      const int arity = TokenArity(token);
      OperandKind kind = kOtherOperand;
      for (int k = 0; k < kOtherOperand && arity > 0; ++k)
        if (token + "," == kKindOperators[k]) kind = static_cast<OperandKind>(k);
      int pass = -1;
      for (int p = 0; p < kPassCount; ++p)
        if (token == kPasses[p].token) pass = p;
      tokens_.push_back({token, Length(token) + 1, arity, kind, pass});
    }
    return entry->second;
  }

  const TokenInfo& InfoOf(int node) const { return tokens_[static_cast<std::size_t>(nodes_[static_cast<std::size_t>(node)].token)]; }
  const Node& At(int node) const { return nodes_[static_cast<std::size_t>(node)]; }
  int Child(int node, int k) const { return children_[static_cast<std::size_t>(At(node).firstChild + k)]; }

  // What the splitter finds complete: a name or number, or an operator over operands without an orphan.
  bool Complete(int node) const { return InfoOf(node).arity == 0 || !At(node).holdsOrphan; }

  // A new node of Token over the last Count entries of Operands (which it takes off).
  int MakeNode(int token, std::vector<int>& operands, int count, bool orphan) {
    const std::size_t first = operands.size() - static_cast<std::size_t>(count);
    const int node = static_cast<int>(nodes_.size());
    nodes_.push_back({token, static_cast<int>(children_.size()), count, 0, 0, orphan, orphan, 0, 0});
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
  void Recount(int id) {
    Node& node = nodes_[static_cast<std::size_t>(id)];
    const TokenInfo& info = tokens_[static_cast<std::size_t>(node.token)];
    node.length = info.length;
    node.tokens = 1;
    node.holdsOrphan = node.orphan;
    node.rewrites = 0;
    node.below = 0;
    for (int k = 0; k < node.childCount; ++k) {
      const Node& child = At(Child(id, k));
      node.length += child.length;
      node.tokens += child.tokens;
      node.below |= child.below;
    }
    if (node.childCount > 0) node.holdsOrphan = node.holdsOrphan || At(Child(id, 0)).holdsOrphan;
    if (!node.orphan && node.childCount == 2 && info.pass >= 0) {
      const int a = Child(id, 0), b = Child(id, 1);
      if (chosen_[info.pass][InfoOf(a).kind][InfoOf(b).kind] >= 0 && Complete(a) && Complete(b))
        node.rewrites = static_cast<uint8_t>(1u << info.pass);
    }
    node.below |= node.rewrites;
  }

  // A place in the text that held Old holds Now.
  void Replace(int& place, int now) {
    ++references_[static_cast<std::size_t>(now)];
    Unreference(place);
    place = now;
  }
  // A node that no place holds any more no longer holds its operands (counted one level down: a count
  // that stays too high only makes a later rewrite copy what it could have changed in place).
  void Unreference(int node) {
    if (--references_[static_cast<std::size_t>(node)] == 0) ReleaseOperands(node);
  }
  void ReleaseOperands(int node) {
    for (int k = 0; k < At(node).childCount; ++k) --references_[static_cast<std::size_t>(Child(node, k))];
  }

  // Reads the text as the passes over the text read it: operands are taken from a stack, and an
  // operator that finds too few starts afresh, standing alone.
  void Read(const std::string& w) {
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

  void AddRoots(const std::vector<int>& trees) {
    for (int tree : trees) {
      roots_.push_back(tree);
      ++references_[static_cast<std::size_t>(tree)];
    }
  }

  // Steps into the operands of a node only where the pass rewrites something; a rewritten node gives
  // way to its template's block, which the pass does not enter. A node held in one place only, within
  // nodes held in one place only, takes its new operands in place; any other is made anew.
  void Walk(int& root) {
    const uint8_t bit = static_cast<uint8_t>(1u << pass_);
    std::vector<Frame>& frames = frames_;
    std::vector<int>& results = results_;
    std::vector<char>& recounted = recounted_;  // the result is the same node, changed in place
    frames.clear();
    results.clear();
    recounted.clear();
    auto enter = [&](int node, bool aloneAbove) {
      if ((At(node).below & bit) == 0) {
        tokensRead_ += At(node).tokens;
        results.push_back(node);
        recounted.push_back(0);
      } else {
        const bool alone = aloneAbove && references_[static_cast<std::size_t>(node)] == 1;
        frames.push_back({node, 0, static_cast<int>(results.size()), alone});
      }
    };
    enter(root, true);
    while (!frames.empty()) {
      Frame& frame = frames.back();
      if (frame.next < At(frame.node).childCount) {
        const bool alone = frame.alone;
        enter(Child(frame.node, frame.next++), alone);
        continue;
      }
      const int node = frame.node;
      const bool alone = frame.alone;
      const std::size_t first = static_cast<std::size_t>(frame.results);
      frames.pop_back();
      ++tokensRead_;
      bool moved = false, changed = false;
      for (std::size_t k = first; k < results.size(); ++k) {
        moved = moved || results[k] != Child(node, static_cast<int>(k - first));
        changed = changed || recounted[k] != 0;
      }
      int now = node;
      bool inPlace = false;
      if (moved || changed) {
        if (alone) {
          for (std::size_t k = first; k < results.size(); ++k) {
            int& place = children_[static_cast<std::size_t>(At(node).firstChild) + (k - first)];
            if (place != results[k]) Replace(place, results[k]);
          }
          Recount(node);
          inPlace = true;
          results.resize(first);
        } else {
          now = MakeNode(At(node).token, results, At(node).childCount, At(node).orphan);
        }
      } else {
        results.resize(first);
      }
      recounted.resize(first);
      if (At(now).rewrites & bit) {
        const int block = Rewrite(now);
        if (references_[static_cast<std::size_t>(now)] == 0) ReleaseOperands(now);  // a copy made just now
        now = block;
        inPlace = false;
      }
      results.push_back(now);
      recounted.push_back(inPlace ? 1 : 0);
    }
    if (results.back() != root) Replace(root, results.back());
  }

  // The block of the template that the pass applies at Node.
  int Rewrite(int node) {
    const int a = Child(node, 0), b = Child(node, 1);
    const Block& block = blocks_[static_cast<std::size_t>(chosen_[pass_][InfoOf(a).kind][InfoOf(b).kind])];
    auto operandOf = [&](int operand, int k) { return At(operand).childCount > k ? Child(operand, k) : -1; };
    const int parts[kToken] = {a, b, operandOf(a, 0), operandOf(a, 1), operandOf(b, 0), operandOf(b, 1)};
    std::vector<int>& stack = blockStack_;
    stack.clear();
    for (int step : block) {
      if (step < kToken) {
        Require(parts[step] >= 0, reason::kUnknownTemplatePart);
        stack.push_back(parts[step]);
        continue;
      }
      const int token = step - kToken;
      const int arity = tokens_[static_cast<std::size_t>(token)].arity;
      Require(static_cast<std::size_t>(arity) <= stack.size(), reason::kUnknownTemplatePart);
      stack.push_back(MakeNode(token, stack, arity, false));
    }
    Require(stack.size() == 1, reason::kUnknownTemplatePart);
    length_ += At(stack.back()).length - At(node).length;
    if (length_ > MaxAlgebraText) throw RequestOverBudget(reason::kAlgebraTextTooLong);
    SpendTokensRead();
    budget_.Spend(length_);
    changed_ = true;
    return stack.back();
  }

  // The tokens read are charged together before each rewrite and at the end of a pass: the same total.
  void SpendTokensRead() {
    if (tokensRead_ > 0) budget_.Spend(tokensRead_);
    tokensRead_ = 0;
  }

  void AppendText(int root, std::string& text) const {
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

  RequestBudget& budget_;
  int chosen_[kPassCount][kOperandKinds][kOperandKinds];  // the block each pass applies, or -1
  std::vector<const char*> blockTexts_;
  std::vector<Block> blocks_;
  std::vector<int> blockStack_;
  std::vector<Frame> frames_;
  std::vector<int> results_;
  std::vector<char> recounted_;
  std::vector<int> references_;  // places that hold each node: operand places of nodes, and roots
  std::unordered_map<std::string, int> tokenIds_;
  std::vector<TokenInfo> tokens_;
  std::vector<Node> nodes_;
  std::vector<int> children_;
  std::vector<int> roots_;
  int length_ = 0;  // of the whole text
  long long tokensRead_ = 0;  // not yet charged
  int pass_ = 0;
  bool changed_ = false;
};

}  // namespace

void SimplifyExpression(std::string& w, WorkBudget& document) {
  RequestBudget budget(kSimplifyBudget, kSimplifyWeight, document);
  Normalise(w);
  RewriteForest forest(w, budget);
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
  ReadCoefficientProducts(w);
  SimplifyExpression(w, document);
  Delete(s, slot, 3);
  Insert(w, s, slot);
  RequireAlgebraLength(s);
}

void Simplify(std::string& s) {
  WorkBudget document(kDocumentAlgebraWork);
  Simplify(s, document);
}

void Simplify(std::string& s, WorkBudget& document) {
  RequireFormulaLength(s);
  try {
    RequireDocumentWork(document);
    std::string answered = s;
    SimplifyRequest(answered, document);
    s = answered;
  } catch (const RequestOverBudget&) {
    // Left as written: the answer slot shows the expression that stands before it.
    const int slot = FindTokens(s, "s?,");
    if (slot == 0) return;
    const std::string expression = Copy(s, 1, slot - 1);
    Delete(s, slot, 3);
    Insert(expression, s, slot);
    RequireFormulaLength(s);
  }
}

}  // namespace orbalin
