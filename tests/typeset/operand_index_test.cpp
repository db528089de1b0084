// The operand searches and ownership steps answer from an index of the records: these tests hold its
// answers to the records themselves, and a layout to the one fresh tables give, whatever came before.
#include <random>
#include <string>
#include <vector>

#include "base/abandon.h"
#include "engine/engine.h"
#include "engine/state/typeset_record_text.h"
#include "tests/typeset/typeset_fixture.h"

namespace orbalin {
namespace {

using OperandIndex = TypesetFixture;

// What a description of Node must hold, read off the records: items 1..ItemCount owned by it, in order.
std::vector<uint16_t> ItemsOwnedBy(orbalin::Engine& engine, int node) {
  std::vector<uint16_t> items;
  for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
    if (Item(engine, k).Owner == node) items.push_back(static_cast<uint16_t>(k));
  }
  return items;
}

std::vector<uint16_t> Listed(const ItemList& list) { return std::vector<uint16_t>(list.begin(), list.end()); }

// The node a one-operand search from operator node Index must find: the nearest box before it.
int NearestBoxBefore(orbalin::Engine& engine, int index) {
  for (int node = index - 1; node >= 1; --node) {
    if (Node(engine, node).Kind == NodeKind::Box) return node;
  }
  return 0;
}

const char* const kVocabulary[] = {
    "a",      "bc",     "+",     "-",    "*",      "*.",   "/.",      ":",     "mod",    "/",       "^",
    "-.",     "~",      "=",     "sin()", "Int(1;3)", "Sum(1;2)", "or",  "\\g",  "&h",     "&v",      "M(2;2)",
    "(2;2)",  "Tab(2;1)", "ore", "&e",   "[]",     "{}",   "abs()",   "\\_",   "\\''",   "!()",     "df(1;2)",
    "dd(1;2)", "d'(1;2)", "root(1;2)", "log(1;2)", "lim(1;2)", "\\Nfr", "<other", "resmod(1;3)", "cE()", "(_)"};

std::string RandomFormula(std::mt19937& random) {
  std::string text;
  const int tokens = 1 + static_cast<int>(random() % 16);
  const int words = sizeof(kVocabulary) / sizeof(kVocabulary[0]);
  for (int i = 0; i < tokens; ++i) text += std::string(kVocabulary[random() % words]) + ",";
  return text;
}

TEST_F(OperandIndex, DescriptionsAndSearchesAgreeWithTheRecords) {
  std::mt19937 random(13);
  for (int round = 0; round < 500; ++round) {
    const std::string text = RandomFormula(random);
    try {
      TypesetFormula(engine, text);
    } catch (const RenderAbandoned&) {
      continue;
    }
    for (int node = 1; node <= engine.Typesetting.TokenCount; ++node) {
      EXPECT_EQ(Listed(DescribeOperand(engine, static_cast<uint16_t>(node)).Items), ItemsOwnedBy(engine, node))
          << text << " node " << node;
    }
    // Searches from every operator position, last to first (each may turn an operator node into a box).
    for (int index = engine.Typesetting.TokenCount + 1; index >= 2; --index) {
      const int expected = NearestBoxBefore(engine, index);
      engine.Typesetting.TokenIndex = static_cast<uint16_t>(index);
      EXPECT_EQ(OneOperandSearch(engine).Node, expected) << text << " from " << index;
    }
  }
}

std::vector<uint16_t> Numbers(std::size_t count, uint16_t first) {
  std::vector<uint16_t> numbers(count);
  for (std::size_t i = 0; i < count; ++i) numbers[i] = static_cast<uint16_t>(first + i);
  return numbers;
}

// Lengths on both sides of the inline room, each built by appending and by assigning, each after a
// list of another length, so that what the list held before can never show through.
TEST(ItemListTest, HoldsExactlyTheLastItemsGivenAtEveryLength) {
  const std::size_t room = ItemList::kInline;
  const std::size_t lengths[] = {0, 1, room - 1, room, room + 1, 3 * room};
  for (std::size_t before : lengths) {
    for (std::size_t length : lengths) {
      const std::vector<uint16_t> old = Numbers(before, 500);
      const std::vector<uint16_t> expected = Numbers(length, 7);
      ItemList appended;
      ItemList assigned;
      for (uint16_t k : old) appended.push_back(k);
      assigned.assign(old.data(), old.data() + old.size());
      appended.clear();
      for (uint16_t k : expected) appended.push_back(k);
      assigned.assign(expected.data(), expected.data() + expected.size());
      EXPECT_EQ(Listed(appended), expected) << "appended " << length << " after " << before;
      EXPECT_EQ(Listed(assigned), expected) << "assigned " << length << " after " << before;
      EXPECT_EQ(assigned.size(), length);
      EXPECT_EQ(assigned.empty(), length == 0);
      if (length > 0) {
        EXPECT_EQ(assigned.front(), expected.front());
        EXPECT_EQ(assigned.back(), expected.back());
      }
    }
  }
}

// A long sum: its root owns more items than an operand holds inline.
TEST_F(OperandIndex, LongOperandsAreDescribedWhole) {
  std::string text = "x1,";
  for (int i = 2; i <= 3 * static_cast<int>(ItemList::kInline); ++i) text += "x" + std::to_string(i) + ",+,";
  TypesetFormula(engine, text);
  const uint16_t root = engine.Typesetting.OperandA;
  ASSERT_GT(ItemsOwnedBy(engine, root).size(), ItemList::kInline);
  EXPECT_EQ(Listed(DescribeOperand(engine, root).Items), ItemsOwnedBy(engine, root));
}

// Everything a layout leaves in its row: the root, every item and every node of the formula.
struct RowContents {
  uint16_t Root;
  std::vector<std::string> Records;
  bool operator==(const RowContents& o) const { return Root == o.Root && Records == o.Records; }
};

RowContents ReadRow(orbalin::Engine& engine) {
  RowContents row{engine.Typesetting.OperandA, {}};
  for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
    const LayoutItem& item = Item(engine, k);
    row.Records.push_back("item " + std::to_string(k) + " " + item.Text.str() + " owner " +
                          std::to_string(item.Owner) + " at " + std::to_string(item.X) + "," +
                          std::to_string(item.Y) + " size " + std::to_string(item.Width) + "x" +
                          std::to_string(item.Height) + " " + std::to_string(item.Reduced) + FontTagText(item.FontTag) +
                          "|" + StyleTagText(item.StyleTag) + "|" + (item.Breakable ? "y" : "n"));
  }
  for (int k = 1; k <= engine.Typesetting.TokenCount; ++k) {
    const FormulaNode& node = Node(engine, k);
    row.Records.push_back("node " + std::to_string(k) + " " + static_cast<char>(node.Kind) + " " + std::to_string(node.Width) + "x" +
                          std::to_string(node.Height) + " line " + std::to_string(node.LineTop) + " " +
                          node.OperatorTag.str() + "|" + MetricsText(node.MetricTag));
  }
  return row;
}

RowContents TypesetInFreshTables(orbalin::Engine& engine, const std::string& text) {
  engine.Typesetting.ReleaseTables();
  engine.Typesetting.CreateTables();
  engine.Typesetting.FormulaSlot = 1;
  TypesetFormula(engine, text);
  return ReadRow(engine);
}

TEST_F(OperandIndex, LayoutIsTheSameWhateverWasTypesetBefore) {
  std::string tooManyTokens;
  for (int i = 0; i <= kRunCapacity; ++i) tooManyTokens += "a,";
  std::mt19937 random(17);
  for (int round = 0; round < 150; ++round) {
    const std::string text = RandomFormula(random);
    const std::string before = RandomFormula(random);
    RowContents freshText;
    RowContents freshBefore;
    try {
      freshText = TypesetInFreshTables(engine, text);
      freshBefore = TypesetInFreshTables(engine, before);
    } catch (const RenderAbandoned&) {
      continue;
    }
    struct Order {
      const char* Name;
      int BeforeRow;   // the row the other formula is typeset in first
      bool Abandoned;  // the other formula is one that abandons
    };
    for (const Order& order :
         {Order{"same row", 1, false}, Order{"other row", 2, false}, Order{"after an abandon", 1, true}}) {
      engine.Typesetting.FormulaSlot = static_cast<uint16_t>(order.BeforeRow);
      if (order.Abandoned) {
        EXPECT_THROW(TypesetFormula(engine, tooManyTokens), RenderAbandoned);
      } else {
        TypesetFormula(engine, before);
        EXPECT_EQ(ReadRow(engine), freshBefore) << before << " typeset after " << text << " (" << order.Name << ")";
      }
      engine.Typesetting.FormulaSlot = 1;
      TypesetFormula(engine, text);
      EXPECT_EQ(ReadRow(engine), freshText) << text << " typeset after " << before << " (" << order.Name << ")";
    }
  }
}

}  // namespace
}  // namespace orbalin
