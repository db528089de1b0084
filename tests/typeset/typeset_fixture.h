#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "engine/state/typeset_state.h"
#include "engine/typeset/typeset_core.h"
#include "engine/typeset/typesetter.h"

namespace orbalin {

// One display-list entry as the tests compare it.
struct DrawnItem {
  std::string Text;
  int X, Y, Width, Height;
  bool operator==(const DrawnItem& o) const {
    return Text == o.Text && X == o.X && Y == o.Y && Width == o.Width && Height == o.Height;
  }
};

inline std::ostream& operator<<(std::ostream& out, const DrawnItem& item) {
  return out << "\"" << item.Text << "\"@(" << item.X << "," << item.Y << ") " << item.Width << "x" << item.Height;
}

struct RootBox {
  int Width, Height, LineTop;
  std::string Tag;
  bool operator==(const RootBox& o) const {
    return Width == o.Width && Height == o.Height && LineTop == o.LineTop && Tag == o.Tag;
  }
};

inline std::ostream& operator<<(std::ostream& out, const RootBox& box) {
  return out << box.Width << "x" << box.Height << " line " << box.LineTop << " tag \"" << box.Tag << "\"";
}

// A box's metrics as the tests show them: its numbers as kept, in braces.
inline std::string MetricsText(const Metrics& metrics) {
  std::string text = "{";
  for (int n = 1; n <= static_cast<int>(metrics.Count()); ++n)
    text += (n > 1 ? " " : "") + std::to_string(metrics.Number(n));
  return text + "}";
}

inline std::ostream& operator<<(std::ostream& out, const Metrics& metrics) { return out << MetricsText(metrics); }

// The render state a formula run is typeset in: units of 10 pixels, the work strip, fresh tables.
class TypesetFixture : public ::testing::Test {
 protected:
  orbalin::Engine engine;  // the test's own
  void SetUp() override { StartStandaloneRun(engine); }
  void TearDown() override { ReleaseRender(engine); }

 public:
  // The items the painter would draw (owned by the root), in index order.
  static std::vector<DrawnItem> Drawn(orbalin::Engine& engine) {
    std::vector<DrawnItem> drawn;
    for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
      const LayoutItem& item = Item(engine, k);
      if (item.Owner == engine.Typesetting.OperandA)
        drawn.push_back({item.Text, item.X, item.Y, item.Width, item.Height});
    }
    return drawn;
  }

  static RootBox Root(orbalin::Engine& engine) {
    const FormulaNode& node = Node(engine, engine.Typesetting.OperandA);
    return {node.Width, node.Height, node.LineTop, node.OperatorTag};
  }
};

// A formula, the items drawn once it is typeset (in item index order), the root box and the item count.
struct LayoutCase {
  std::string input;
  std::vector<DrawnItem> drawn;
  RootBox root;
  int itemCount;
};

// The layout the last typesetting left: node 1 is the root with the expected box and display list, and
// every other node was consumed.
inline void ExpectLaidOut(orbalin::Engine& engine, const LayoutCase& c) {
  EXPECT_EQ(engine.Typesetting.OperandA, 1) << c.input;
  EXPECT_EQ(TypesetFixture::Drawn(engine), c.drawn) << c.input;
  EXPECT_EQ(TypesetFixture::Root(engine), c.root) << c.input;
  EXPECT_EQ(engine.Typesetting.ItemCount, c.itemCount) << c.input;
  for (int node = 2; node <= engine.Typesetting.TokenCount; ++node) {
    EXPECT_EQ(Node(engine, node).Kind, NodeKind::Consumed) << c.input << " node " << node;
  }
}

// Typesets the case's formula and checks its layout.
inline void ExpectLayout(orbalin::Engine& engine, const LayoutCase& c) {
  TypesetFormula(engine, c.input);
  ExpectLaidOut(engine, c);
}

}  // namespace orbalin
