#pragma once
// The simplifier's passes over an expression held as a forest of expression trees, so that a pass
// finds the operators it rewrites without reading the whole text again.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/algebra/kernel.h"

namespace orbalin {

// Which operators of an operand a template accepts: one of Ops, or (Negate) none of them.
struct OperatorGuard {
  const char* ops;  // operator tokens with their ",", separated by blanks; "" for none
  bool negate;
  bool Holds(const std::string& op) const { return ListsOperator(ops, op) != negate; }
};

constexpr OperatorGuard Is(const char* ops) { return {ops, false}; }
constexpr OperatorGuard NoneOf(const char* ops) { return {ops, true}; }

// At an operator A,B,Op whose operands' root operators the guards accept, Block replaces the whole
// text: "{A}" and "{B}" stand for the operands, "{a1}", "{a2}", "{b1}", "{b2}" for their operands.
struct RewriteTemplate {
  OperatorGuard a, b;
  const char* block;
};

// A pass rewrites at every token Token (two operands) by the first of its templates that fits.
struct RewritePass {
  const char* token;
  const RewriteTemplate* templates;
  std::size_t templateCount;
};

// The text W as a forest of expression trees: every node knows whether a pass rewrites it or something
// below it, and a pass steps over the rest whole. A rewrite makes new nodes; an operand copied into
// several places is one node in all of them, and a node changes in place only where it is held in one
// place alone. The passes rewrite exactly what the same passes over the text would, and charge the
// request's own limit as those do: one unit for every token read and the length of the whole text for
// every rewrite; the document is charged the steps the forest takes, a node visited or made.
class RewriteForest {
 public:
  static constexpr int kMaxPasses = 8;

  RewriteForest(const std::string& w, const RewritePass* passes, int passCount, RequestBudget& budget);
  // One pass over the whole text; true when it rewrote something.
  bool RunPass(int pass);
  std::string Text() const;

 private:
  // What the templates tell operands apart by: the operator at their root.
  enum OperandKind { kSumOperand, kQuotientOperand, kProductOperand, kOtherOperand, kOperandKinds };
  struct TokenInfo {
    std::string text;
    int length;        // with its ","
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
  // A template's block as steps: an operand part (TemplatePart), or a token (kTokenStep + its id).
  using Block = std::vector<int>;

  static constexpr int kNotChosenYet = -2;
  // The block that a pass applies to operands of the two kinds, or -1; chosen when first asked for.
  int Chosen(int pass, OperandKind a, OperandKind b) {
    const int chosen = chosen_[pass][a][b];
    return chosen != kNotChosenYet ? chosen : Choose(pass, a, b);
  }
  int Choose(int pass, OperandKind a, OperandKind b);
  Block CompileBlock(const std::string& block);
  int Compile(const char* block);
  int Intern(const std::string& token);

  const Node& At(int node) const { return nodes_[static_cast<std::size_t>(node)]; }
  const TokenInfo& InfoOf(int node) const { return tokens_[static_cast<std::size_t>(At(node).token)]; }
  int Child(int node, int k) const { return children_[static_cast<std::size_t>(At(node).firstChild + k)]; }
  // What the splitter finds complete: a name or number, or an operator over operands without an orphan.
  bool Complete(int node) const { return InfoOf(node).arity == 0 || !At(node).holdsOrphan; }

  int MakeNode(int token, std::vector<int>& operands, int count, bool orphan);
  void Recount(int node);
  void RecountSizes(int node);
  void Replace(int& place, int now);
  void Unreference(int node);
  void ReleaseOperands(int node);

  void Read(const std::string& w);
  void AddRoots(const std::vector<int>& trees);
  void Walk(int& root);
  int Rewrite(int node);
  // Charges what was read and done since the last charge, and Copied own units.
  void Charge(long long copied);
  void AppendText(int root, std::string& text) const;

  RequestBudget& budget_;
  const RewritePass* passes_;
  int passCount_;
  // The block each pass applies to operands of two kinds, -1 for none, or kNotChosenYet.
  int chosen_[kMaxPasses][kOperandKinds][kOperandKinds];
  std::vector<const char*> blockTexts_;
  std::deque<Block> blocks_;  // a block stays where it is while blocks are added
  std::unordered_map<std::string, int> tokenIds_;
  std::vector<TokenInfo> tokens_;
  std::vector<Node> nodes_;
  std::vector<int> children_;
  std::vector<int> references_;  // places that hold each node: operand places of nodes, and roots
  std::vector<int> roots_;
  // Working stacks of Walk and Rewrite, kept from one call to the next.
  std::vector<Frame> frames_;
  std::vector<int> results_;
  std::vector<int> blockStack_;
  int length_ = 0;            // of the whole text
  long long tokensRead_ = 0;  // not yet charged
  long long steps_ = 0;       // nodes visited or made, not yet charged
  int pass_ = 0;
  bool changed_ = false;
};

}  // namespace orbalin
