#pragma once
// Table cases for construct handlers: a formula, optional operand shapes that other constructs would
// have left, and the display list, reduced items, root box and MetricTag expected after the scan.
#include <functional>
#include <string>
#include <vector>

#include "tests/typeset/typeset_fixture.h"

namespace orbalin {
namespace {

// Gives a node the metrics another construct would have left in it (a fraction, a power, ...).
inline std::function<void()> ShapeNode(int node, int width, int height, int lineTop, const char* tag = "",
                                const char* metric = "") {
  return [=] {
    Node(node).Width = static_cast<uint16_t>(width);
    Node(node).Height = static_cast<uint16_t>(height);
    Node(node).LineTop = static_cast<uint16_t>(lineTop);
    Node(node).OperatorTag = tag;
    Node(node).MetricTag = metric;
  };
}

struct ConstructCase {
  std::string input;
  std::function<void()> shape;  // runs after tokenizing, before the scan; may be empty
  std::vector<DrawnItem> drawn;  // in item index order
  std::vector<std::string> reduced;  // texts of the drawn items set small, in index order
  RootBox root;
  std::string metric;
  int itemCount;
};

void ExpectCase(const ConstructCase& c) {
  Typesetting.ResultNodeChosen = false;
  TokenizeFormula(c.input);
  if (c.shape) c.shape();
  ReduceFormula();

  EXPECT_EQ(Typesetting.OperandA, 1) << c.input;
  EXPECT_EQ(TypesetFixture::Drawn(), c.drawn) << c.input;
  std::vector<std::string> reduced;
  for (int k = 1; k <= Typesetting.ItemCount; ++k) {
    if (Item(k).Owner == Typesetting.OperandA && Item(k).Reduced == 1) reduced.push_back(Item(k).Text);
  }
  EXPECT_EQ(reduced, c.reduced) << c.input;
  EXPECT_EQ(TypesetFixture::Root(), c.root) << c.input;
  EXPECT_EQ(Node(Typesetting.OperandA).MetricTag.str(), c.metric) << c.input;
  EXPECT_EQ(Typesetting.ItemCount, c.itemCount) << c.input;
  for (int node = 2; node <= Typesetting.TokenCount; ++node) {
    EXPECT_EQ(Node(node).Kind, '*') << c.input << " node " << node;
  }
}

// Typesets text that is not a well-formed postfix string: it still ends in one box, the root.
inline void ExpectOneBox(const std::string& input) {
  TypesetFormula(input);
  EXPECT_EQ(Node(Typesetting.OperandA).Kind, 'm') << input;
  for (int node = 1; node <= Typesetting.TokenCount; ++node) {
    if (node != Typesetting.OperandA) {
      EXPECT_NE(Node(node).Kind, 'm') << input << " node " << node;
    }
  }
}

}  // namespace
}  // namespace orbalin
