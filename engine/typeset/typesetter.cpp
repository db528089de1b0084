#include "engine/typeset/typesetter.h"

#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/document_state.h"
#include "engine/state/lexicon.h"
#include "engine/state/typeset_state.h"
#include "engine/state/vocabulary.h"
#include "engine/typeset/arithmetic.h"
#include "engine/typeset/dispatch.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

namespace {

struct ClassRule {
  NodeKind Kind;
  TextTest Test;
};

// Applied in order to the whole token; every rule that holds sets the Kind, so a later one wins: a
// token with a bracket pair is a function, and so is a word that the typesetter sets with its
// argument even when its brackets are missing; an operator is of its own class.
const std::vector<ClassRule>& ClassRules() {
  static const std::vector<ClassRule> rules = {
      {NodeKind::Function, ContainsBothOf({{"(", ")"}, {"[", "]"}, {"{", "}"}, {"[", ")"}, {"(", "]"}})},
      {NodeKind::Function, BeginsWithOneOf(WordTokens({WordDrawing::Radical, WordDrawing::LogarithmWithBase, WordDrawing::Extremum,
                                        WordDrawing::Limit, WordDrawing::UpperLimit, WordDrawing::LowerLimit,
                                        WordDrawing::Norm}))},
      {NodeKind::Function, IsOneOf(WordTokens({WordDrawing::Delimiters, WordDrawing::DimensionMark}))},
      {NodeKind::Infix, IsOneOf(BareOperatorWords())},
      {NodeKind::Function, IsOneOf(OperatorTokens(TypesetClass::Function))},
      {NodeKind::Infix, IsOneOf(OperatorTokens(TypesetClass::Infix))},
      {NodeKind::Prefix, IsOneOf(OperatorTokens(TypesetClass::Prefix))},
  };
  return rules;
}

// A tag emptied; one that is empty already, as most are, is left alone rather than copied over.
template <std::size_t N>
void ClearTag(FixedString<N>& tag) {
  if (!tag.empty()) tag = FixedString<N>();
}

// Every field of a token's node and item is set: the row may hold records of an earlier text line. The
// texts are written only where they differ, as a token writes many records and most of their texts are
// empty.
void SetTokenNode(FormulaNode& node, NodeKind kind, uint16_t height, uint16_t width) {
  node.Kind = kind;
  node.Height = height;
  node.Width = width;
  node.LineTop = 0;
  ClearTag(node.OperatorTag);
  node.MetricTag = Metrics();
}

void SetTokenItem(LayoutItem& item, const std::string& token, uint16_t height, uint16_t width, uint16_t owner) {
  item.Reduced = false;
  item.Text = token;
  item.X = 0;
  item.Y = 0;
  item.Height = height;
  item.Width = width;
  item.Owner = owner;
  item.FontTag = ItemFont::Text;
  item.StyleTag = ItemStyle::None;
  item.Breakable = true;
}

void StartNode(Engine& engine, const std::string& token) {
  Require(engine.Typesetting.TokenIndex < kRunCapacity, reason::kTooManyFormulaParts);
  engine.Typesetting.TokenIndex = static_cast<uint16_t>(engine.Typesetting.TokenIndex + 1);
  const uint16_t width =
      CheckedU16(static_cast<long long>(Length(token)) * engine.Document.CharUnit, reason::kFormulaTokenTooLong);

  // The index was forgotten as the formula began and is rebuilt from these records: nothing to tell it.
  TypesetState& ts = engine.Typesetting;
  const uint16_t height = engine.Document.LineUnit;
  SetTokenNode(ts.FormulaNodes.At(ts.FormulaSlot, ts.TokenIndex), ClassifyToken(token), height, width);
  SetTokenItem(ts.LayoutItems.At(ts.FormulaSlot, ts.TokenIndex), token, height, width, ts.TokenIndex);
}

// A one-token formula is drawn as its text in one item, whatever the token is.
bool ApplySingleTokenRule(Engine& engine) {
  if (engine.Typesetting.TokenCount != 1 || ReadNode(engine, 1).Kind == NodeKind::Consumed) return false;
  engine.Typesetting.OperandA = 1;
  LayoutItem& item = Item(engine, 1);
  item.Owner = 1;
  item.X = 0;
  item.Y = 0;
  item.Height = engine.Document.LineUnit;
  item.Width = ReadNode(engine, 1).Width;
  engine.Typesetting.ItemCount = 1;
  Node(engine, 1).Kind = NodeKind::Consumed;
  return true;
}

bool IsBox(NodeKind kind) { return kind == NodeKind::Box || kind == NodeKind::Consumed; }

// A handler that leaves its operator node unreduced is dispatched again at once (the fraction does
// this once when it turns into an inline division); more rounds than this mean it never will reduce.
constexpr int kMaxRedispatch = 8;

}  // namespace

void ReduceFormula(Engine& engine) {
  TypesetState& ts = engine.Typesetting;
  if (ts.TokenCount == 0) return;
  ts.TokenIndex = 1;
  int rounds = 0;
  for (;;) {
    while (ts.TokenIndex <= ts.TokenCount && IsBox(ReadNode(engine, ts.TokenIndex).Kind)) {
      ts.TokenIndex = static_cast<uint16_t>(ts.TokenIndex + 1);
      rounds = 0;
    }
    if (ts.TokenIndex > ts.TokenCount) {
      ApplySingleTokenRule(engine);
      return;
    }
    if (ApplySingleTokenRule(engine)) continue;
    const DispatchRow* row = FindHandlerRow(ReadNode(engine, ts.TokenIndex).Kind, ReadItem(engine, ts.TokenIndex).Text);
    if (row == nullptr || row->Run == nullptr) {
      ts.TokenIndex = static_cast<uint16_t>(ts.TokenIndex + 1);
      rounds = 0;
      continue;
    }
    Require(++rounds <= kMaxRedispatch, reason::kConstructDoesNotReduce);
    ts.Index.Settle(ts);  // between two handlers no reference into the tables is held
    row->Run(engine);
  }
}

namespace {

NodeKind ApplyClassRules(const std::vector<const ClassRule*>& rules, const std::string& token) {
  NodeKind kind = NodeKind::Box;
  for (const ClassRule* rule : rules) {
    if (rule->Test.Holds(token)) kind = rule->Kind;
  }
  return kind;
}

const TextTest& TestOf(const ClassRule& rule) { return rule.Test; }

std::vector<const ClassRule*> AllClassRules() {
  std::vector<const ClassRule*> rules;
  for (const ClassRule& rule : ClassRules()) rules.push_back(&rule);
  return rules;
}

}  // namespace

NodeKind ClassifyToken(const std::string& token) {
  static const RuleShortcut<ClassRule, NodeKind> shortcut(AllClassRules(), TestOf, ApplyClassRules);
  return shortcut(token);
}

void TokenizeFormula(Engine& engine, const std::string& data) {
  engine.Typesetting.Index.Forget();
  engine.Typesetting.TokenIndex = 0;
  // Tokens are the texts between commas, blanks left out; the text may lack its final comma (a "__"
  // run passes raw text): the rest is the last token. One pass over the text, each token gathered in
  // one buffer.
  std::string token;
  for (const char c : data) {
    if (c == ',') {
      if (!token.empty()) StartNode(engine, token);
      token.clear();
    } else if (c != ' ') {
      token += c;
    }
  }
  if (!token.empty()) StartNode(engine, token);
  engine.Typesetting.TokenCount = engine.Typesetting.TokenIndex;
  engine.Typesetting.ItemCount = engine.Typesetting.TokenIndex;
}

void TypesetFormula(Engine& engine, const std::string& data) {
  engine.Typesetting.ResultNodeChosen = false;
  TokenizeFormula(engine, data);
  ReduceFormula(engine);
  // When nothing was reduced the root is still the previous formula's; the first node stands instead.
  if (engine.Typesetting.TokenCount > 1 && !engine.Typesetting.ResultNodeChosen) engine.Typesetting.OperandA = 1;
  JoinJuxtaposedBoxes(engine);
}

}  // namespace orbalin
