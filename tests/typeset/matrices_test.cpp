#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/abandon.h"
#include "engine/document/layout.h"
#include "engine/engine.h"
#include "engine/state/lexicon.h"
#include "tests/typeset/typeset_fixture.h"

namespace orbalin {
namespace {

using Grids = TypesetFixture;

using GridCase = LayoutCase;

// The four cells of a two-by-two grid of one-letter operands, moved by (dx, dy).
std::vector<DrawnItem> FourCells(int dx, int dy) {
  return {{"a", 9 + dx, dy, 10, 10}, {"b", 29 + dx, dy, 10, 10}, {"c", 9 + dx, 15 + dy, 10, 10},
          {"d", 29 + dx, 15 + dy, 10, 10}};
}

std::vector<DrawnItem> Join(std::vector<DrawnItem> a, const std::vector<DrawnItem>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(Grids, Matrices) {
  const GridCase cases[] = {
      {"a,b,c,d,(2;2),", Join(FourCells(0, 0), {{"(", 0, 0, 9, 25}, {")", 40, 0, 10, 25}}), {53, 25, 7, "matrix"}, 8},
      {"a,b,c,d,Det(2;2),", Join(FourCells(0, 0), {{"|m", 0, 0, 9, 25}, {"|m", 40, 0, 10, 25}}),
       {53, 25, 7, "matrix"}, 8},
      // A matrix in a cell of another: rows keep their own heights, cells are centred in the column.
      {"a,b,c,d,(2;2),e,(2;1),",
       Join(FourCells(9, 0), {{"e", 30, 30, 10, 10},
                              {"(", 9, 0, 9, 25},
                              {")", 49, 0, 10, 25},
                              {"(", 0, 0, 9, 40},
                              {")", 63, 0, 10, 40}}),
       {76, 40, 15, "matrix"},
       13},
      // Cells of one row share its main line.
      {"a,b,c,d,(2;2),e,(1;2),",
       Join(FourCells(9, 0), {{"e", 72, 7, 10, 10},
                              {"(", 9, 0, 9, 25},
                              {")", 49, 0, 10, 25},
                              {"(", 0, 0, 9, 25},
                              {")", 83, 0, 10, 25},
                              {",", 65, 9, 10, 10}}),
       {96, 25, 7, "matrix"},
       14},
  };
  for (const GridCase& c : cases) ExpectLayout(engine, c);
}

TEST_F(Grids, FunctionsOfSeveralArguments) {
  const int g = MeasureText(engine, "f") + 2;
  const int t = MeasureText(engine, "T") + 2;
  const GridCase cases[] = {
      {"a,b,c,f(1;3),",
       {{"a", g + 14, 0, 10, 10},
        {"b", g + 34, 0, 10, 10},
        {"c", g + 54, 0, 10, 10},
        {"(", g, 0, 9, 10},
        {")", g + 65, 0, 10, 10},
        {"f", 0, 0, g, 10},
        {",", g + 27, 2, 10, 10},
        {",", g + 47, 2, 10, 10}},
       {g + 78, 10, 0, "matrix"},
       9},
      // A subscript after the name, the argument after it.
      {"i,(_),x,f(1;2),",
       {{"i", g, 7, 10, 10}, {"x", g + 22, 0, 10, 10}, {"(", g + 10, 0, 9, 10}, {")", g + 35, 0, 10, 10},
        {"f", 0, 0, g, 10}},
       {g + 48, 16, 0, "matrix"},
       7},
      // A superscript lowers the name and the argument under it.
      {"j,(^),x,f(1;2),",
       {{"j", g, 0, 10, 10}, {"x", g + 22, 7, 10, 10}, {"(", g + 10, 7, 9, 10}, {")", g + 35, 7, 10, 10},
        {"f", 0, 7, g, 10}},
       {g + 48, 17, 7, "matrix"},
       7},
      // Only indices: a symbol with a subscript and a superscript, no parentheses.
      {"i,(_),j,(^),T(1;2),", {{"i", t, 14, 10, 10}, {"j", t, 0, 10, 10}, {"T", 0, 7, t, 10}}, {t + 10, 26, 7, "matrix"},
       8},
  };
  for (const GridCase& c : cases) ExpectLayout(engine, c);

  TypesetFormula(engine, "a,b,c,f(1;3),");
  EXPECT_TRUE(Item(engine, engine.Typesetting.ItemCount).Reduced);  // the commas are small
  TypesetFormula(engine, "i,(_),j,(^),x,f(1;3),");
  EXPECT_TRUE(Item(engine, 1).Reduced);
  EXPECT_TRUE(Item(engine, 3).Reduced);
  EXPECT_FALSE(Item(engine, 5).Reduced);
}

TEST_F(Grids, Tables) {
  const GridCase cases[] = {
      {"a,b,Tab(1;2),",
       {{"a", 9, 6, 10, 10},
        {"b", 29, 6, 10, 10},
        {"|.", 0, 3, 0, 22},
        {"|.", 43, 3, 0, 22},
        {"|.", 22, 3, 0, 22},
        {"--", 0, 3, 43, 0},
        {"--", 0, 25, 43, 0}},
       {56, 22, 0, "tablica"},
       8},
      {"a,b,c,d,Tab(2;2),",
       {{"a", 9, 6, 10, 10},
        {"b", 29, 6, 10, 10},
        {"c", 9, 27, 10, 10},
        {"d", 29, 27, 10, 10},
        {"|.", 0, 3, 0, 43},
        {"|.", 43, 3, 0, 43},
        {"|.", 22, 3, 0, 43},
        {"--", 0, 3, 43, 0},
        {"--", 0, 25, 43, 0},
        {"--", 0, 46, 43, 0}},
       {56, 43, 13, "tablica"},
       11},
      // A marked leading cell stays outside the rules where it stood.
      {"i,(_),a,Tab(1;2),",
       {{"i", 0, 0, 10, 10},
        {"a", 9, 6, 10, 10},
        {"|.", 0, 3, 0, 22},
        {"|.", 23, 3, 0, 22},
        {"--", 0, 3, 23, 0},
        {"--", 0, 25, 23, 0}},
       {36, 22, 0, "tablica"},
       8},
      // A table of nothing but marked cells is ruled like any other.
      {"i,(_),Tab(1;1),",
       {{"i", 9, 6, 10, 10}, {"|.", 0, 3, 0, 22}, {"|.", 23, 3, 0, 22}, {"--", 0, 3, 23, 0}, {"--", 0, 25, 23, 0}},
       {36, 22, 0, "tablica"},
       7},
  };
  for (const GridCase& c : cases) ExpectLayout(engine, c);
}

TEST_F(Grids, ListsInBracesAndSquareBrackets) {
  const int g = MeasureText(engine, "f") + 2;
  const int tab = MeasureText(engine, "Tab") + 2;
  const GridCase cases[] = {
      // A system of two equations: braces as high as both rows with the gap.
      {"a,b,{2;1},", {{"a", 9, 0, 10, 10}, {"b", 9, 15, 10, 10}, {"{", 0, 0, 10, 25}, {"}", 20, 0, 10, 25}},
       {33, 25, 7, "matrix"}, 6},
      // A name stands at the vertical centre of two rows.
      {"a,b,f{2;1},",
       {{"a", g + 14, 0, 10, 10}, {"b", g + 14, 15, 10, 10}, {"{", g, 0, 10, 25}, {"}", g + 25, 0, 10, 25},
        {"f", 0, 7, g, 10}},
       {g + 38, 25, 7, "matrix"}, 6},
      {"a,b,[1;2],",
       {{"a", 9, 0, 10, 10}, {"b", 29, 0, 10, 10}, {"[", 0, 0, 10, 10}, {"]", 40, 0, 10, 10}, {",", 20, 0, 10, 10}},
       {53, 10, 0, "matrix"}, 7},
      {"a,b,f[1;2],",
       {{"a", g + 14, 0, 10, 10}, {"b", g + 34, 0, 10, 10}, {"[", g, 0, 10, 10}, {"]", g + 45, 0, 10, 10},
        {"f", 0, 0, g, 10}, {",", g + 25, 0, 10, 10}},
       {g + 58, 10, 0, "matrix"}, 7},
      // "Tab" in braces: a name like any other, bars for the braces.
      {"a,b,Tab{2;1},",
       {{"a", tab + 14, 0, 10, 10}, {"b", tab + 14, 15, 10, 10}, {"|.", tab, 0, 10, 25}, {"|.", tab + 25, 0, 10, 25},
        {"Tab", 0, 7, tab, 10}},
       {tab + 38, 25, 7, "matrix"}, 6},
      // Leading marked cells: a subscript run hangs below the line, a superscript run lowers the list.
      {"i,(_),a,b,{1;3},",
       {{"i", 0, 6, 10, 10}, {"a", 19, 0, 10, 10}, {"b", 39, 0, 10, 10}, {"{", 10, 0, 10, 10}, {"}", 50, 0, 10, 10},
        {",", 30, 0, 10, 10}},
       {63, 16, 0, "matrix"}, 9},
      {"j,(^),a,[1;2],",
       {{"j", 0, 0, 10, 10}, {"a", 19, 7, 10, 10}, {"[", 10, 7, 10, 10}, {"]", 30, 7, 10, 10}},
       {43, 17, 7, "matrix"}, 7},
      // Marked brackets have no shape: one operand in brackets.
      {"a,[_],", {{"a", 9, 0, 10, 10}, {"[", 0, 0, 10, 10}, {"]", 20, 0, 10, 10}}, {33, 10, 0, "matrix"}, 5},
  };
  for (const GridCase& c : cases) ExpectLayout(engine, c);
  TypesetFormula(engine, "i,(_),a,b,{1;3},");
  EXPECT_FALSE(Item(engine, 1).Reduced);
}

// The operators drawn in the formula at which the layout may still break an over-wide line.
std::vector<std::string> BreakableOperators(orbalin::Engine& engine) {
  std::vector<std::string> texts;
  for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
    const LayoutItem& item = Item(engine, k);
    if (item.Owner == engine.Typesetting.OperandA && item.Breakable && IsBreakCode(item.Text.str()))
      texts.push_back(item.Text);
  }
  return texts;
}

// A cut between the columns of stacked rows would part each row from the rows below it: no line
// breaks inside a system or a grid of rows, only at the operators around it.
TEST_F(Grids, StackedRowsAreNeverBrokenInside) {
  const struct {
    const char* formula;
    std::vector<std::string> breakable;
  } cases[] = {
      {"a,b,+,c,=,a,b,-,c,=,&e,", {}},
      {"a,b,+,c,=,a,b,-,c,=,&e,a,b,*,c,=,&e,", {}},
      {"a,b,+,c,=,a,b,-,c,=,ande,", {}},
      {"a,b,+,c,>,a,b,-,c,<,|e,", {}},
      {"a,b,+,c,>,a,b,-,c,<,ore,", {}},
      {"x,a,b,=,c,d,=,&e,+,", {"+"}},
      {"A,a,b,+,c,d,e,(2;2),=,", {"="}},
      {"a,b,+,c,d,e,Det(2;2),", {}},
      {"a,b,+,c,d,-,(1;2),", {}},
      {"a,b,+,c,Tab(1;2),", {}},
      {"a,b,+,c,d,e,Tab(2;2),", {}},
      {"a,b,+,c,{2;1},", {}},
      {"a,b,+,c,[1;2],", {}},
      // a function's arguments, not a grid of rows
      {"a,b,+,c,f(1;2),", {"+"}},
  };
  for (const auto& c : cases) {
    TypesetFormula(engine, c.formula);
    EXPECT_EQ(BreakableOperators(engine), c.breakable) << c.formula;
  }
}

TEST_F(Grids, ShapesBeyondTheGridAbandon) {
  for (const char* input : {"a,(101;1),", "a,f(1;101),", "a,Tab(200;2),", "a,{1;101},", "a,[101;1],"}) {
    EXPECT_THROW(TypesetFormula(engine, input), RenderAbandoned) << input;
  }
  // A hundred by a hundred cells with too few operands: empty cells, nothing outside the tables.
  EXPECT_NO_THROW(TypesetFormula(engine, "a,b,(100;100),"));
  EXPECT_EQ(engine.Typesetting.OperandA, 1);
  EXPECT_EQ(Item(engine, 1).Owner, 1);
  EXPECT_EQ(Item(engine, 2).Owner, 1);
}

// Random well-formed formulas of the bracket and grid constructs, operands named v1, v2, ... in order.
class GridFormulaGenerator {
 public:
  explicit GridFormulaGenerator(unsigned seed) : random_(seed) {}

  std::string Expression(int depth) {
    if (depth == 0 || Pick(4) == 0) return Operand();
    static const char* const unary[] = {"abs()", "flo()", "cei()", "nrm()", "sin()", "()",  "[]",
                                        "{}",    "f[]",   "Dim",   "cdi",   "[]d",   "ant()"};
    // Operands are numbered as they are made, so every piece is made before the next one.
    std::string text;
    switch (Pick(8)) {
      case 0:
        text = Expression(depth - 1);
        return text + unary[Pick(13)] + ",";
      case 1:
        text = Expression(depth - 1);
        text += Expression(depth - 1);
        return text + (Pick(2) ? "+," : "nrm(1;2),");
      case 2:
        text = Expression(depth - 1);
        return text + (Pick(2) ? "(_)," : "(^),") + "g(),";
      case 3:
        return Shaped(depth, Pick(2) ? "[" : "(", Pick(2) ? ")" : "]", 1, 2, "");
      case 4:
        return Shaped(depth, "(", ")", 1 + Pick(3), 1 + Pick(3), Pick(2) ? "Det" : "");
      case 5:
        return Indexed(depth, "F(", ")");
      case 6:
        return Shaped(depth, "Tab(", ")", 1 + Pick(3), 1 + Pick(3), "");
      default:
        return Pick(2) ? Indexed(depth, "L{", "}") : Shaped(depth, "{", "}", 1 + Pick(3), 1 + Pick(2), "");
    }
  }
  int Operands() const { return operands_; }

 private:
  unsigned Pick(unsigned n) { return static_cast<unsigned>(random_() % n); }
  std::string Operand() { return "v" + std::to_string(++operands_) + ","; }

  std::string Shaped(int depth, const std::string& open, const std::string& close, int rows, int columns,
                     const std::string& name) {
    std::string text;
    for (int i = 0; i < rows * columns; ++i) text += Expression(depth - 1);
    return text + name + open + std::to_string(rows) + ";" + std::to_string(columns) + close + ",";
  }

  // A one-row list whose leading cells are subscripts, then superscripts, then arguments.
  std::string Indexed(int depth, const std::string& open, const std::string& close) {
    const int subs = static_cast<int>(Pick(3));
    const int sups = static_cast<int>(Pick(3));
    const int arguments = static_cast<int>(Pick(3));
    std::string text;
    for (int i = 0; i < subs; ++i) text += Expression(depth - 1) + "(_),";
    for (int i = 0; i < sups; ++i) text += Expression(depth - 1) + "(^),";
    for (int i = 0; i < arguments; ++i) text += Expression(depth - 1);
    const int columns = subs + sups + arguments;
    if (columns == 0) return Operand();
    return text + open + "1;" + std::to_string(columns) + close + ",";
  }

  std::mt19937 random_;
  int operands_ = 0;
};

TEST_F(Grids, RandomNestingKeepsEveryOperandInsideTheBox) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    GridFormulaGenerator generator(seed);
    const std::string formula = generator.Expression(4);
    TypesetFormula(engine, formula);
    ASSERT_EQ(engine.Typesetting.OperandA, 1) << formula;
    for (int node = 2; node <= engine.Typesetting.TokenCount; ++node)
      ASSERT_EQ(Node(engine, node).Kind, NodeKind::Consumed) << formula;
    const RootBox root = Root(engine);
    int operand = 0;
    for (const DrawnItem& item : Drawn(engine)) {
      EXPECT_GE(item.X, 0) << formula << " " << item;
      EXPECT_GE(item.Y, 0) << formula << " " << item;
      EXPECT_LE(item.X + item.Width, root.Width) << formula << " " << item;
      if (item.Text[0] == 'v') {
        EXPECT_EQ(item.Text, "v" + std::to_string(++operand)) << formula;
      }
    }
    EXPECT_EQ(operand, generator.Operands()) << formula;
  }
}

TEST_F(Grids, TokenSoupsWithTooFewOperandsStayInTheirRow) {
  const char* const vocabulary[] = {"a",        "bc",     "+",       "abs()",   "flo",    "Dim",    "cdi",
                                    "nrm(1;2)", "(_)",    "(^)",     "sin()",   "[]d",    "f[]",    "{}",
                                    "[1;2)",    "(2;1]",  "(]",      "[)",      "(3;3)",  "Det(2;2)", "f(1;3)",
                                    "Tab(2;2)", "{2;1}",  "[1;3]",   "[_]",     "(0;5)",  "(5;0)",  "T(1;2)",
                                    "or",       "(;)",    "f(1;",    "Tab(1;1)", "L{1;2}", "x(9;9)"};
  constexpr unsigned kWords = sizeof(vocabulary) / sizeof(vocabulary[0]);
  std::mt19937 random(11);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int tokens = 1 + static_cast<int>(random() % 14);
    for (int i = 0; i < tokens; ++i) text += std::string(vocabulary[random() % kWords]) + ",";
    ASSERT_NO_THROW(TypesetFormula(engine, text)) << text;
    EXPECT_GE(engine.Typesetting.OperandA, 1) << text;
    EXPECT_LE(engine.Typesetting.OperandA, engine.Typesetting.TokenCount) << text;
    if (engine.Typesetting.TokenCount > 1) {
      EXPECT_EQ(Node(engine, engine.Typesetting.OperandA).Kind, NodeKind::Box) << text;  // a single token is drawn as its text
    }
    EXPECT_GE(engine.Typesetting.ItemCount, engine.Typesetting.TokenCount) << text;
    for (int k = 1; k <= engine.Typesetting.ItemCount; ++k)
      EXPECT_LE(Item(engine, k).Owner, engine.Typesetting.TokenCount) << text;
  }
}

}  // namespace
}  // namespace orbalin
