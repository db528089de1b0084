#pragma once
// Table cases for construct handlers: a formula, optional operand shapes that other constructs would
// have left, and the display list, reduced items, root box and MetricTag expected after the scan.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/typeset/typeset_fixture.h"

namespace orbalin {
namespace {

// Gives a node the metrics another construct would have left in it (a fraction, a power, ...).
inline std::function<void(orbalin::Engine&)> ShapeNode(int node, int width, int height, int lineTop,
                                                       const char* tag = "", Metrics metric = {}) {
  return [=](orbalin::Engine& engine) {
    Node(engine, node).Width = static_cast<uint16_t>(width);
    Node(engine, node).Height = static_cast<uint16_t>(height);
    Node(engine, node).LineTop = static_cast<uint16_t>(lineTop);
    Node(engine, node).OperatorTag = tag;
    Node(engine, node).MetricTag = metric;
  };
}

struct ConstructCase {
  std::string input;
  std::function<void(orbalin::Engine&)> shape;  // runs after tokenizing, before the scan; may be empty
  std::vector<DrawnItem> drawn;  // in item index order
  std::vector<std::string> reduced;  // texts of the drawn items set small, in index order
  RootBox root;
  Metrics metric;
  int itemCount;
};

void ExpectCase(orbalin::Engine& engine, const ConstructCase& c) {
  engine.Typesetting.ResultNodeChosen = false;
  TokenizeFormula(engine, c.input);
  if (c.shape) c.shape(engine);
  ReduceFormula(engine);

  EXPECT_EQ(engine.Typesetting.OperandA, 1) << c.input;
  EXPECT_EQ(TypesetFixture::Drawn(engine), c.drawn) << c.input;
  std::vector<std::string> reduced;
  for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
    if (Item(engine, k).Owner == engine.Typesetting.OperandA && Item(engine, k).Reduced)
      reduced.push_back(Item(engine, k).Text);
  }
  EXPECT_EQ(reduced, c.reduced) << c.input;
  EXPECT_EQ(TypesetFixture::Root(engine), c.root) << c.input;
  EXPECT_EQ(Node(engine, engine.Typesetting.OperandA).MetricTag, c.metric) << c.input;
  EXPECT_EQ(engine.Typesetting.ItemCount, c.itemCount) << c.input;
  for (int node = 2; node <= engine.Typesetting.TokenCount; ++node) {
    EXPECT_EQ(Node(engine, node).Kind, NodeKind::Consumed) << c.input << " node " << node;
  }
}

// The parentheses of a construct among the items drawn: the last "(" and ")" that Marked accepts, and how
// many "(" it accepts; 0 where there is none.
struct DrawnParentheses {
  int open = 0;
  int close = 0;
  int opened = 0;
};

inline DrawnParentheses FindParentheses(orbalin::Engine& engine, const std::function<bool(const LayoutItem&)>& marked) {
  DrawnParentheses found;
  for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
    const LayoutItem& item = Item(engine, k);
    if (item.Owner != engine.Typesetting.OperandA || !marked(item)) continue;
    if (item.Text == "(") {
      found.open = k;
      ++found.opened;
    }
    if (item.Text == ")") found.close = k;
  }
  return found;
}

// Every drawn item of tokens From..To stands inside the parentheses: a character unit or more right of
// the opening one, and beginning left of the closing one.
inline void ExpectEnclosed(orbalin::Engine& engine, const DrawnParentheses& parentheses, int from, int to,
                           const std::string& input) {
  for (int k = from; k <= to; ++k) {
    const LayoutItem& item = Item(engine, k);
    if (item.Owner != engine.Typesetting.OperandA) continue;
    EXPECT_GE(item.X, Item(engine, parentheses.open).X + engine.Document.CharUnit) << input << " item " << k;
    EXPECT_LT(item.X, Item(engine, parentheses.close).X) << input << " item " << k;
  }
}

// Typesets text that is not a well-formed postfix string: it still ends in one box, the root.
inline void ExpectOneBox(orbalin::Engine& engine, const std::string& input) {
  TypesetFormula(engine, input);
  EXPECT_EQ(Node(engine, engine.Typesetting.OperandA).Kind, NodeKind::Box) << input;
  for (int node = 1; node <= engine.Typesetting.TokenCount; ++node) {
    if (node != engine.Typesetting.OperandA) {
      EXPECT_NE(Node(engine, node).Kind, NodeKind::Box) << input << " node " << node;
    }
  }
}

}  // namespace
}  // namespace orbalin
