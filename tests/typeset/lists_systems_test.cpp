#include <functional>
#include <string>
#include <vector>

#include "base/abandon.h"
#include "engine/engine.h"
#include "tests/typeset/construct_cases.h"

namespace orbalin {
namespace {

class ListsSystems : public TypesetFixture {
 protected:
  void SetUp() override {
    TypesetFixture::SetUp();
    savedDocWidth_ = engine.Document.DocWidth;
    engine.Document.DocWidth = 400;
  }
  void TearDown() override {
    engine.Document.DocWidth = savedDocWidth_;
    TypesetFixture::TearDown();
  }

 private:
  int32_t savedDocWidth_ = 0;
};

// Texts of the root's items drawn as a right-margin equation number, in index order.
std::vector<std::string> GreenTexts(orbalin::Engine& engine) {
  std::vector<std::string> texts;
  for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
    if (Item(engine, k).Owner == engine.Typesetting.OperandA && Item(engine, k).StyleTag == ItemStyle::RightNumber)
      texts.push_back(Item(engine, k).Text);
  }
  return texts;
}

TEST_F(ListsSystems, ListsJoinOnTheMainLineWithTheirSeparator) {
  const auto metric = [&](orbalin::Engine& engine) { Node(engine, 1).MetricTag = Metrics{3}; };
  const ConstructCase cases[] = {
      {"a,b,&h,", metric, {{"a", 0, 0, 10, 10}, {"b", 20, 0, 10, 10}, {",", 10, 0, 10, 10}}, {},
       {30, 10, 0, ","}, Metrics(), 3},
      {"a,b,&hi,", metric, {{"a", 0, 0, 10, 10}, {"b", 20, 0, 10, 10}, {",", 10, 0, 10, 10}}, {},
       {30, 10, 0, ","}, Metrics(), 3},
      {"a,b,&h.,", metric, {{"a", 0, 0, 10, 10}, {"b", 20, 0, 10, 10}, {";", 10, 0, 10, 10}}, {},
       {30, 10, 0, ";"}, Metrics(), 3},
      {"a,b,&H,", metric, {{"a", 0, 0, 10, 10}, {"b", 20, 0, 10, 10}, {"`", 10, 0, 10, 10}}, {},
       {30, 10, 0, "`"}, Metrics(), 3},
      // The second part has the lower main line: the first part and the separator move down to it.
      {"a,b,&h,",
       ShapeNode(2, 20, 25, 8),
       {{"a", 0, 8, 10, 10}, {"b", 20, 0, 10, 10}, {",", 10, 8, 10, 10}},
       {},
       {40, 25, 8, ","},
       Metrics(),
       3},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

TEST_F(ListsSystems, StackedBreakCentresTheNarrowerPart) {
  const ConstructCase cases[] = {
      // The "&v" item itself is never drawn; the box's main line is its bottom.
      {"a,b,&v,", nullptr, {{"a", 0, 0, 10, 10}, {"b", 0, 18, 10, 10}}, {}, {10, 28, 28, "&v"}, Metrics(), 3},
      // Width differences of 5 and 7: halves go to the even neighbour (2 and 4).
      {"a,b,&v,", ShapeNode(1, 15, 10, 0), {{"a", 0, 0, 10, 10}, {"b", 2, 18, 10, 10}}, {},
       {15, 28, 28, "&v"}, Metrics(), 3},
      {"a,b,&v,", ShapeNode(1, 17, 10, 0), {{"a", 0, 0, 10, 10}, {"b", 4, 18, 10, 10}}, {},
       {17, 28, 28, "&v"}, Metrics(), 3},
      // The lower part wider: the upper one moves; the gap is taken below the upper part's height.
      {"a,b,&v,",
       [&](orbalin::Engine& engine) {
         ShapeNode(1, 10, 20, 5)(engine);
         ShapeNode(2, 19, 10, 0, "+", Metrics{4})(engine);
       },
       {{"a", 4, 0, 10, 10}, {"b", 0, 28, 10, 10}},
       {},
       {19, 38, 38, "&v"},
       Metrics(),
       3},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

TEST_F(ListsSystems, EquationNumbers) {
  const ConstructCase cases[] = {
      {"x,n,\\Nfr,",
       nullptr,
       {{"x", 0, 0, 10, 10}, {"n", 360, 0, 10, 10}, {"(", 350, 0, 10, 10}, {")", 370, 0, 10, 10}},
       {},
       {400, 10, 0, "\\Nfr"},
       Metrics(),
       5},
      // On a formula with a lower main line the number stands on that line; the box keeps its height.
      {"x,n,\\Nfr,",
       ShapeNode(1, 10, 20, 10, "", Metrics{6}),
       {{"x", 0, 0, 10, 10}, {"n", 360, 10, 10, 10}, {"(", 350, 10, 10, 10}, {")", 370, 10, 10, 10}},
       {},
       {400, 20, 10, "\\Nfr"},
       Metrics{6},
       5},
      // The number follows the formula where the drawing is too narrow; the box grows past it.
      {"x,n,\\Nfr,",
       [&](orbalin::Engine& engine) { engine.Document.DocWidth = 30; },
       {{"x", 0, 0, 10, 10}, {"n", 30, 0, 10, 10}, {"(", 20, 0, 10, 10}, {")", 40, 0, 10, 10}},
       {},
       {50, 10, 0, "\\Nfr"},
       Metrics(),
       5},
      {"n,x,\\Nfl,",
       nullptr,
       {{"n", 50, 0, 10, 10}, {"x", 100, 0, 10, 10}, {"(", 40, 0, 10, 10}, {")", 60, 0, 10, 10}},
       {},
       {110, 10, 0, "\\Nfl"},
       Metrics(),
       5},
      {"n,x,\\Nfl,",
       ShapeNode(2, 30, 20, 10),
       {{"n", 50, 10, 10, 10}, {"x", 100, 0, 10, 10}, {"(", 40, 10, 10, 10}, {")", 60, 10, 10, 10}},
       {},
       {130, 20, 10, "\\Nfl"},
       Metrics(),
       5},
      // A number wider than its column (a formula written first, the number last) pushes the formula on:
      // it stands a blank unit after the closing parenthesis instead of under it.
      {"a,n,\\Nfl,",
       ShapeNode(1, 60, 10, 0),
       {{"a", 50, 0, 10, 10}, {"n", 130, 0, 10, 10}, {"(", 40, 0, 10, 10}, {")", 110, 0, 10, 10}},
       {},
       {140, 10, 0, "\\Nfl"},
       Metrics(),
       5},
  };
  for (const ConstructCase& c : cases) {
    ExpectCase(engine, c);
    // Only the right-margin number and its parentheses are drawn in green.
    const std::vector<std::string> green =
        c.input == "x,n,\\Nfr," ? std::vector<std::string>{"n", "(", ")"} : std::vector<std::string>{};
    EXPECT_EQ(GreenTexts(engine), green) << c.input;
  }
}

TEST_F(ListsSystems, SystemsGrowInsteadOfNesting) {
  const ConstructCase cases[] = {
      {"a,b,&e,",
       nullptr,
       {{"a", 10, 0, 10, 10}, {"b", 10, 20, 10, 10}, {"{", 0, 0, 10, 30}},
       {},
       {20, 35, 10, "{"},
       Metrics(),
       4},
      {"a,b,ore,",
       nullptr,
       {{"a", 10, 0, 10, 10}, {"b", 10, 20, 10, 10}, {"[", 0, 0, 10, 30}},
       {},
       {20, 35, 10, "["},
       Metrics(),
       4},
      // A system with a further row: the old brace is hidden, the new one spans all rows.
      {"a,b,&e,c,&e,",
       nullptr,
       {{"a", 10, 0, 10, 10}, {"b", 10, 20, 10, 10}, {"c", 10, 45, 10, 10}, {"{", 0, 0, 10, 55}},
       {},
       {30, 60, 22, "{"},
       Metrics(),
       7},
      // A row with a system after it: the row moves right, the system's rows only down.
      {"a,b,c,|e,|e,",
       nullptr,
       {{"a", 10, 0, 10, 10}, {"b", 10, 20, 10, 10}, {"c", 10, 40, 10, 10}, {"[", 0, 0, 10, 55}},
       {},
       {30, 60, 22, "["},
       Metrics(),
       7},
      // Two systems: both old braces hidden, nothing moves right, no room added.
      {"a,b,&e,c,d,&e,&e,",
       nullptr,
       {{"a", 10, 0, 10, 10}, {"b", 10, 20, 10, 10}, {"c", 10, 45, 10, 10}, {"d", 10, 65, 10, 10}, {"{", 0, 0, 10, 80}},
       {},
       {20, 85, 35, "{"},
       Metrics(),
       10},
      // A brace system and a bracket system do not merge.
      {"a,b,&e,c,&e,d,|e,",
       nullptr,
       {{"a", 20, 0, 10, 10},
        {"b", 20, 20, 10, 10},
        {"c", 20, 45, 10, 10},
        {"d", 10, 70, 10, 10},
        {"{", 10, 0, 10, 55},
        {"[", 0, 0, 10, 80}},
       {},
       {40, 85, 35, "["},
       Metrics(),
       10},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

TEST_F(ListsSystems, MergingSystemsHidesOnlyTheirOwnBraces) {
  const ConstructCase cases[] = {
      // The first row holds a set in braces: only the system's brace disappears when the systems merge.
      {"a,{},b,&e,c,d,&e,&e,",
       nullptr,
       {{"a", 20, 0, 10, 10},
        {"b", 10, 20, 10, 10},
        {"c", 10, 45, 10, 10},
        {"d", 10, 65, 10, 10},
        {"{", 10, 0, 10, 10},
        {"}", 30, 0, 10, 10},
        {"{", 0, 0, 10, 80}},
       {},
       {40, 85, 35, "{"},
       Metrics(),
       13},
      // The same set in the second system's row.
      {"c,d,&e,a,{},b,&e,&e,",
       nullptr,
       {{"c", 10, 0, 10, 10},
        {"d", 10, 20, 10, 10},
        {"a", 20, 45, 10, 10},
        {"b", 10, 65, 10, 10},
        {"{", 10, 45, 10, 10},
        {"}", 30, 45, 10, 10},
        {"{", 0, 0, 10, 80}},
       {},
       {40, 85, 35, "{"},
       Metrics(),
       13},
  };
  for (const ConstructCase& c : cases) ExpectCase(engine, c);
}

// On a text line the run has the drawing width less what its line takes besides it (the text before it
// and the gap after it): the number ends 20 pixels inside that room, and the box reaches its edge.
TEST_F(ListsSystems, RightMarginNumberEndsInsideTheRoomOfItsLine) {
  engine.Document.WidthBesideRun = 80;  // DocWidth 400: a room of 320
  const ConstructCase c = {"x,n,\\Nfr,",
                           nullptr,
                           {{"x", 0, 0, 10, 10}, {"n", 280, 0, 10, 10}, {"(", 270, 0, 10, 10}, {")", 290, 0, 10, 10}},
                           {},
                           {320, 10, 0, "\\Nfr"},
                           Metrics(),
                           5};
  ExpectCase(engine, c);
  engine.Document.WidthBesideRun = 0;
}

TEST_F(ListsSystems, RightMarginNumbersStayAtTheMarginInASystem) {
  const ConstructCase c = {"a,b,n,\\Nfr,&e,",
                           nullptr,
                           {{"a", 10, 0, 10, 10},
                            {"b", 10, 20, 10, 10},
                            {"n", 360, 20, 10, 10},
                            {"(", 350, 20, 10, 10},
                            {")", 370, 20, 10, 10},
                            {"{", 0, 0, 10, 30}},
                           {},
                           {410, 35, 10, "{"},
                           Metrics(),
                           8};
  ExpectCase(engine, c);
}

TEST_F(ListsSystems, SizesBeyondSixteenBitsAbandonTheRender) {
  const struct {
    const char* input;
    std::function<void(orbalin::Engine&)> shape;
  } cases[] = {
      // The brace, then only the box's height, passes 65535.
      {"a,b,&e,",
       [&](orbalin::Engine& engine) {
         ShapeNode(1, 10, 40000, 0)(engine);
         ShapeNode(2, 10, 30000, 0)(engine);
       }},
      {"a,b,&e,",
       [&](orbalin::Engine& engine) {
         ShapeNode(1, 10, 32761, 0)(engine);
         ShapeNode(2, 10, 32761, 0)(engine);
       }},
      {"a,b,&v,",
       [&](orbalin::Engine& engine) {
         ShapeNode(1, 10, 30000, 0)(engine);
         ShapeNode(2, 10, 36000, 0)(engine);
       }},
      {"a,b,&h,",
       [&](orbalin::Engine& engine) {
         ShapeNode(1, 40000, 10, 0)(engine);
         ShapeNode(2, 30000, 10, 0)(engine);
       }},
      {"a,b,\\Nfl,", ShapeNode(2, 65500, 10, 0)},
      {"a,b,\\Nfr,", ShapeNode(2, 65530, 10, 0)},
  };
  for (const auto& c : cases) {
    TokenizeFormula(engine, c.input);
    c.shape(engine);
    EXPECT_THROW(ReduceFormula(engine), RenderAbandoned) << c.input;
  }
}

}  // namespace
}  // namespace orbalin
