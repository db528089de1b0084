/*
 * Tests of the engine's typesetting tables. CreateTables must give every formula node and layout
 * item its initial value, even after earlier writes or after a ReleaseTables. A record must keep
 * its address as its row grows. Any index outside rows 1 to kFormulaRows or columns 1 to
 * kRunCapacity must throw RenderAbandoned. Each test that creates the tables releases them at its
 * end.
 */
#include <gtest/gtest.h>

#include "base/abandon.h"
#include "engine/engine.h"
#include "engine/state/typeset_state.h"

namespace orbalin {
namespace {

TEST(TypesetTables, CreationGivesEveryUsedEntryItsInitialValue) {
  orbalin::Engine engine;
  engine.Typesetting.CreateTables();
  engine.Typesetting.FormulaNodes.At(2, 7).Width = 99;  // left over from an earlier render: creation starts afresh
  engine.Typesetting.CreateTables();
  // Rows and columns are 1-based, so the loops walk every valid index up to and including both
  // capacities.
  for (int row = 1; row <= kFormulaRows; ++row) {
    for (int column = 1; column <= kRunCapacity; ++column) {
      const FormulaNode& node = engine.Typesetting.FormulaNodes.At(row, column);
      const LayoutItem& item = engine.Typesetting.LayoutItems.At(row, column);
      ASSERT_EQ(node.Kind, NodeKind::Box);
      ASSERT_EQ(node.Height + node.Width + node.LineTop, 0);
      ASSERT_TRUE(node.OperatorTag.empty() && node.MetricTag.empty());
      ASSERT_TRUE(item.Breakable);
      ASSERT_EQ(item.Owner, 0);
      ASSERT_FALSE(item.Reduced);
      ASSERT_TRUE(item.Text.empty() && item.FontTag == ItemFont::Text && item.StyleTag == ItemStyle::None);
      ASSERT_EQ(item.X, 0);
      ASSERT_EQ(item.Y, 0);
      ASSERT_EQ(item.Height + item.Width, 0);
    }
  }
  engine.Typesetting.ReleaseTables();
}

TEST(TypesetTables, CreationAfterAReleaseResetsWhatTheLastRenderWrote) {
  orbalin::Engine engine;
  // The columns cover both ends of a row and an interior one, so leftovers in the first, middle
  // and last records are all caught.
  const int columns[] = {1, 2, 600, kRunCapacity};
  engine.Typesetting.CreateTables();
  for (int row = 1; row <= kFormulaRows; ++row) {
    for (int column : columns) {
      // The brace list sets every field of the node, from its kind to its metric tag, to a value
      // that differs from the initial one.
      engine.Typesetting.FormulaNodes.At(row, column) = {NodeKind::Consumed, 5, 6, 7, "+", Metrics{1}};
      LayoutItem& item = engine.Typesetting.LayoutItems.At(row, column);
      item.Text = "x";
      item.Owner = 3;
      item.Breakable = false;
    }
  }
  // Releasing and then creating again is the order under test, so the checks below pass only if
  // creation resets the records instead of keeping stale contents.
  engine.Typesetting.ReleaseTables();
  engine.Typesetting.CreateTables();
  for (int row = 1; row <= kFormulaRows; ++row) {
    for (int column : columns) {
      const FormulaNode& node = engine.Typesetting.FormulaNodes.At(row, column);
      const LayoutItem& item = engine.Typesetting.LayoutItems.At(row, column);
      EXPECT_EQ(node.Kind, NodeKind::Box) << row << "," << column;
      EXPECT_TRUE(node.Width == 0 && node.OperatorTag.empty() && node.MetricTag.empty()) << row << "," << column;
      EXPECT_TRUE(item.Text.empty() && item.Owner == 0 && item.Breakable) << row << "," << column;
    }
  }
  engine.Typesetting.ReleaseTables();
}

// A row holds only the records handed out so far: a reference taken earlier must survive the row's
// growth to its last column, and a record nobody has asked for reads as the initial one.
TEST(TypesetTables, RecordsKeepTheirPlaceAsARowGrows) {
  orbalin::Engine engine;
  engine.Typesetting.CreateTables();
  // The reference is taken before the row is stretched to its last column at the next write, and
  // the address check below proves the record did not move.
  LayoutItem& first = engine.Typesetting.LayoutItems.At(3, 1);
  first.Text = "a";
  engine.Typesetting.LayoutItems.At(3, kRunCapacity).Text = "z";
  first.Owner = 4;
  EXPECT_EQ(&first, &engine.Typesetting.LayoutItems.At(3, 1));
  EXPECT_EQ(engine.Typesetting.LayoutItems.At(3, 1).Owner, 4);
  // Reading through a const reference checks that records never written, row 4's last and row 2's
  // 900th, still read as initial.
  const TypesetState& typesetting = engine.Typesetting;
  const FormulaNode& untouched = typesetting.FormulaNodes.At(4, kRunCapacity);
  EXPECT_EQ(untouched.Kind, NodeKind::Box);
  EXPECT_TRUE(typesetting.LayoutItems.At(2, 900).Breakable);
  engine.Typesetting.ReleaseTables();
}

TEST(TypesetTables, AccessOutsideTheCapacitiesAbandons) {
  orbalin::Engine engine;
  engine.Typesetting.CreateTables();
  const struct {
    int row, column;
  } outside[] = {{0, 1}, {5, 1}, {1, 0}, {1, 1256}, {-1, -1}};
  for (const auto& at : outside) {
    EXPECT_THROW(engine.Typesetting.FormulaNodes.At(at.row, at.column), RenderAbandoned) << at.row << "," << at.column;
    EXPECT_THROW(engine.Typesetting.LayoutItems.At(at.row, at.column), RenderAbandoned) << at.row << "," << at.column;
  }
  // After the release, Allocated reports false and At throws, so no read reaches freed tables.
  engine.Typesetting.ReleaseTables();
  EXPECT_FALSE(engine.Typesetting.FormulaNodes.Allocated());
  EXPECT_THROW(engine.Typesetting.LayoutItems.At(1, 1), RenderAbandoned);
}

TEST(TypesetTables, FixedStringFieldsCutLongText) {
  // The item is built without any table, and its Text keeps only the first 15 of the 20 characters
  // assigned.
  LayoutItem item;
  item.Text = "abcdefghijklmnopqrst";
  EXPECT_EQ(item.Text, "abcdefghijklmno");
}

}  // namespace
}  // namespace orbalin
