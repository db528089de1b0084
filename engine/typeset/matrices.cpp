#include "engine/typeset/matrices.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/text.h"
#include "engine/state/document_state.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/cell_grid.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

namespace {

// A name in front of a grid takes its measured width and this many pixels more.
constexpr long long kNamePadding = 2;
// The left bracket follows a name in front of the grid at once; the cells and the right bracket move
// this much further.
constexpr long long kGapAfterName = 5;
// A table's rows start this far down and stand this much further apart than a matrix's. Its rules
// stand RuleOverhang outside the grid, above the first row and right of the last column; each row's
// own rule runs RowRuleDrop below the row.
constexpr long long kTableRowGap = 6;
constexpr long long kTableRuleOverhang = kTableRowGap / 2;
constexpr long long kTableRowRuleDrop = 9;

// New items of a grid handler: slots 1 and 2 are the brackets (or outer rules), slot 3 the name.
LayoutItem& Slot(Engine& engine, int k) { return Item(engine, engine.Typesetting.ItemCount + k); }

void MoveSlot(Engine& engine, int k, long long dx, long long dy) {
  MoveItem(engine, engine.Typesetting.ItemCount + k, dx, dy);
}

// Room for a name G wide in front of the grid: the brackets and the cells move right.
void MovePastName(Engine& engine, CellGrid& grid, int columns, long long g) {
  MoveSlot(engine, 1, g, 0);
  MoveSlot(engine, 2, g + kGapAfterName, 0);
  ShiftColumns(engine, grid, grid.First, columns, g + kGapAfterName, 0);
}

// How the commas between the arguments of a one-row grid sit.
struct CommaStyle {
  long long Nudge;  // pixels right of the column's end and below the first row's main line
  bool Reduced;     // set small
  bool PastName;    // moved on by half a unit and the width of the name in front
};

// The name G wide as slot 3 at NameY (a blank slot when Name is empty), the grid moved past it when
// MovePast; then, in a one-row grid, a comma after each argument column but the last, in the slots
// after 3. Returns the commas' slots.
std::vector<int> PlaceNameAndCommas(Engine& engine, CellGrid& grid, const std::string& name, long long g,
                                    long long nameY, bool movePast, const CommaStyle& commas) {
  if (name.empty()) {
    BlankPendingItem(engine, 3);
  } else {
    PendingItemAt(engine, 3, name, 0, nameY, g, engine.Document.LineUnit);
    if (movePast) MovePastName(engine, grid, grid.Columns, g);
  }
  std::vector<int> separators;
  if (grid.Rows != 1) return separators;
  const long long cu = engine.Document.CharUnit;
  for (int c = grid.First; c <= grid.Columns - 1; ++c) {
    const int k = 3 + c - (grid.First - 1);
    long long x = grid.ColumnLefts[c] + grid.ColumnWidths[c] + commas.Nudge;
    if (commas.PastName) x += cu / 2 + g;
    PendingItemAt(engine, k, ",", x, grid.RowLineTops[1] + commas.Nudge, cu, engine.Document.LineUnit).Reduced =
        commas.Reduced;
    separators.push_back(k);
  }
  return separators;
}

// Leading cells of a one-row shape marked to be set as subscripts ("(_)") and superscripts ("(^)").
// Columns 1..Sub are then taken as the subscripts, the next Sup columns as the superscripts.
struct IndexCells {
  int Sub = 0;
  int Sup = 0;
  int Count() const { return Sub + Sup; }
};

IndexCells CountIndexCells(CellGrid& grid) {
  IndexCells cells;
  if (grid.Rows != 1) return cells;
  for (int c = 1; c <= grid.Columns; ++c) {
    const GridCell& cell = grid.Cell(1, c);
    if (!cell.HasItems()) continue;
    if (cell.Box.OperatorTag == "(_)") ++cells.Sub;
    if (cell.Box.OperatorTag == "(^)") ++cells.Sup;
  }
  return cells;
}

// One run of index cells set one after another from X0, their main lines on the run's main line.
struct IndexRun {
  long long Width = 0;
  long long LineTop = 0;
  long long Height = 0;
};

IndexRun SetIndexRun(Engine& engine, CellGrid& grid, int first, int last, long long x0) {
  IndexRun run;
  long long depth = 0;
  for (int c = first; c <= last; ++c) {
    const GridCell& cell = grid.Cell(1, c);
    if (!cell.HasItems()) continue;
    run.LineTop = std::max<long long>(run.LineTop, cell.Box.LineTop);
    depth = std::max<long long>(depth, static_cast<long long>(cell.Box.Height) - cell.Box.LineTop);
  }
  run.Height = run.LineTop + depth;
  for (int c = first; c <= last; ++c) {
    const GridCell& cell = grid.Cell(1, c);
    if (!cell.HasItems()) continue;
    MoveItems(engine, cell.Items, run.Width + x0, std::max<long long>(0, run.LineTop - cell.Box.LineTop));
    run.Width += cell.Box.Width;
  }
  return run;
}

// The grid handlers' shared layout: the shape read, the cells gathered, measured and placed.
struct ShapedGrid {
  CellGrid Grid;
  IndexCells Index;
  bool HasArguments = true;  // some column after the index cells
};

ShapedGrid LayOutShape(Engine& engine, const std::string& token, const std::string& opener, const std::string& closer,
                       bool indexCellsAllowedAlone, long long firstRowTop, long long extraRowGap) {
  int rows = 0;
  int columns = 0;
  ReadGridShape(token, opener, closer, rows, columns);
  ShapedGrid shaped{GatherCells(engine, rows, columns), IndexCells(), true};
  CellGrid& grid = shaped.Grid;
  shaped.Index = CountIndexCells(grid);
  if (shaped.Index.Count() >= grid.Columns && !indexCellsAllowedAlone) shaped.Index = IndexCells();
  shaped.HasArguments = shaped.Index.Count() < grid.Columns;
  grid.First = shaped.Index.Count() + 1;
  MeasureGrid(engine, grid, firstRowTop, extraRowGap);
  PlaceCells(engine, grid);
  return shaped;
}

long long CentredLineTop(Engine& engine, long long height) {
  return std::max<long long>(0, (height - engine.Document.LineUnit) / 2);
}

}  // namespace

void TypesetMatrix(Engine& engine) {
  const std::string token = OperatorText(engine);
  const bool determinant = Contains(token, "Det");
  const int opener = Pos("(", token);
  const bool named = opener >= 2 && !determinant;
  const std::string name = named ? Copy(token, 1, opener - 1) : std::string();
  const long long g = named ? MeasureText(engine, name) + kNamePadding : 0;
  const long long cu = engine.Document.CharUnit;
  const long long third = ThirdOfLine(engine);

  ShapedGrid shaped = LayOutShape(engine, token, "(", ")", true, 0, 0);
  CellGrid& grid = shaped.Grid;
  const int rows = grid.Rows;
  const int columns = grid.Columns;
  const int sub = shaped.Index.Sub;
  const int indexCount = shaped.Index.Count();
  const bool arguments = shaped.HasArguments;
  const long long height = grid.Height();
  const long long lineTop1 = grid.RowLineTops[1];

  if (arguments) {
    const BracketSpan span = BracketBeside(engine, determinant ? "|m" : "(", GridBox(grid), 0);
    PendingItemAt(engine, 1, "(", 0, span.Y, cu - 1, span.Height);
    PendingItemAt(engine, 2, ")", grid.Right(), span.Y, cu, span.Height);
  } else {
    BlankPendingItem(engine, 1);
    BlankPendingItem(engine, 2);
  }
  const long long nameY =
      rows >= 2 ? (static_cast<long long>(Slot(engine, 1).Height) - engine.Document.LineUnit) / 2 : lineTop1;
  // An argument list's commas are set small.
  const std::vector<int> separators =
      PlaceNameAndCommas(engine, grid, name, g, nameY, arguments, {2, true, opener >= 2});
  if (determinant) Slot(engine, 1).Text = Slot(engine, 2).Text = "|m";

  // The index cells after the name: superscripts and subscripts, reduced, the arguments after both.
  IndexRun sup;
  IndexRun subRun;
  if (indexCount > 0) {
    sup = SetIndexRun(engine, grid, sub + 1, indexCount, g);
    subRun = SetIndexRun(engine, grid, 1, sub, g);
    for (int c = 1; c <= indexCount; ++c) {
      for (uint16_t k : grid.Cell(1, c).Items) Item(engine, k).Reduced = true;
    }
    const long long widest = std::max(sup.Width, subRun.Width);
    if (arguments) {
      MoveSlot(engine, 1, widest, 0);
      MoveSlot(engine, 2, widest, 0);
    }
    ShiftColumns(engine, grid, grid.First, columns, widest - 2, 0);
    for (int k : separators) MoveSlot(engine, k, widest - 2, 0);
  }
  if (rows == 1) {
    const long long drop = sup.Height - third - lineTop1;
    if (drop > 0) {
      if (named) MoveSlot(engine, 3, 0, drop);
      if (arguments) {
        MoveSlot(engine, 1, 0, drop);
        MoveSlot(engine, 2, 0, drop);
      }
      ShiftColumns(engine, grid, grid.First, columns, 0, drop);
      for (int k : separators) MoveSlot(engine, k, 0, drop);
    } else {
      if (named) Slot(engine, 3).Y = ItemPosition(lineTop1);
      ShiftColumns(engine, grid, sub + 1, indexCount, 0, third + lineTop1 - sup.Height);
    }
    ShiftColumns(engine, grid, 1, sub, 0, static_cast<long long>(Slot(engine, 3).Y) + Slot(engine, 3).Height - third);
  }
  ReOwnCells(engine, grid);
  // A function's one row of arguments breaks as the argument of any function does.
  if (!(named && rows == 1)) KeepCellsWhole(engine, grid);

  ResultBox result;
  const long long baseLineTop = rows >= 2 ? CentredLineTop(engine, height) : lineTop1;
  const long long supLine = sup.Height - third;
  long long resultHeight = height;
  long long resultLineTop = baseLineTop;
  if (supLine > baseLineTop) resultLineTop = supLine;
  if (arguments) {
    resultHeight = height;
    if (supLine > baseLineTop) resultHeight += supLine - baseLineTop;
    const long long subDepth = subRun.Height + TwoThirdsOfLine(engine);
    if (height - baseLineTop < subDepth) resultHeight += subDepth - (height - baseLineTop);
    result.Width = Slot(engine, 2).X + cu + kClosingBracketOverhang;
  } else {
    resultHeight =
        std::max<long long>(supLine, 0) + Slot(engine, 3).Height + std::max<long long>(subRun.Height - third, 0) + 2;
    result.Width = std::max(sup.Width, subRun.Width) + Slot(engine, 3).Width;
  }
  result.Height = resultHeight;
  result.LineTop = resultLineTop;
  result.MetricTag = Metrics();
  result.OperatorTag = "matrix";
  FinishConstruct(engine, result, OperatorItem::Undrawn, {},
                  3 + (rows == 1 && arguments ? columns - indexCount - 1 : 0));
}

void TypesetTable(Engine& engine) {
  const std::string token = OperatorText(engine);
  const long long cu = engine.Document.CharUnit;
  // Rows stand further apart than in a matrix, below a rule of their own. Marked leading cells of a
  // one-row table stay outside the grid where they are; a table of nothing but marked cells is ruled
  // like any other.
  ShapedGrid shaped = LayOutShape(engine, token, "(", ")", false, kTableRowGap, kTableRowGap);
  CellGrid& grid = shaped.Grid;
  const int rows = grid.Rows;
  const int columns = grid.Columns;
  const int arguments = columns - shaped.Index.Count();
  const long long height = grid.Height();
  const long long ruleHeight = height + kTableRowGap;  // down to the last row's rule
  const long long ruleTop = grid.RowTops[1] - kTableRuleOverhang;

  const LayoutItem& left = PendingItemAt(engine, 1, "|.", 0, ruleTop, 0, ruleHeight);
  const LayoutItem& right = PendingItemAt(engine, 2, "|.", grid.Right() + kTableRuleOverhang, ruleTop, 0, ruleHeight);
  for (int c = grid.First; c <= columns - 1; ++c) {
    PendingItemAt(engine, 2 + c - shaped.Index.Count(), "|.", grid.ColumnLefts[c] + grid.ColumnWidths[c] + 2, ruleTop,
                  0, ruleHeight);
  }
  const long long ruleWidth = static_cast<long long>(right.X) - left.X;
  PendingItemAt(engine, 2 + arguments, "--", left.X, left.Y, ruleWidth, 0);
  for (int r = 1; r <= rows; ++r) {
    const long long ruleY = grid.RowTops[r] + grid.RowHeights[r] + kTableRowRuleDrop;
    PendingItemAt(engine, 2 + arguments + r, "--", left.X, ruleY, ruleWidth, 0);
  }
  ReOwnCells(engine, grid);
  KeepCellsWhole(engine, grid);

  const long long lineTop = rows >= 2 ? CentredLineTop(engine, height) : grid.RowLineTops[1];
  long long resultHeight = ruleHeight;
  const long long twoThirds = TwoThirdsOfLine(engine);
  if (height - lineTop < twoThirds) resultHeight += twoThirds - (height - lineTop);
  FinishConstruct(engine, {right.X + cu + kClosingBracketOverhang, resultHeight, lineTop, "tablica", Metrics()},
                  OperatorItem::Undrawn, {}, 2 + (arguments - 1) + rows + 1);
}

void TypesetList(Engine& engine) {
  const std::string token = OperatorText(engine);
  const bool braces = Contains(token, "{") && Contains(token, "}");
  const std::string opener = Contains(token, "{") ? "{" : "[";
  const std::string closer = opener == "{" ? "}" : "]";
  std::string name;
  const bool named = NameBefore(token, "{", name) || NameBefore(token, "[", name);
  const long long g = named ? MeasureText(engine, name) + kNamePadding : 0;
  const long long cu = engine.Document.CharUnit;
  const long long third = ThirdOfLine(engine);

  // Leading marked cells of a one-row list are set after the name as a superscript and a subscript
  // run, the list after both; a list of nothing but marked cells is set as a plain list.
  ShapedGrid shaped = LayOutShape(engine, token, opener, closer, false, 0, 0);
  CellGrid& grid = shaped.Grid;
  const int rows = grid.Rows;
  const int columns = grid.Columns;
  const int sub = shaped.Index.Sub;
  const int indexCount = shaped.Index.Count();
  const long long height = grid.Height();
  const long long lineTop1 = grid.RowLineTops[1];

  const BracketSpan span = BracketBeside(engine, Contains(token, "Tab") ? "|." : opener, GridBox(grid), 0);
  PendingItemAt(engine, 1, braces ? "{" : "[", 0, span.Y, cu, span.Height);
  PendingItemAt(engine, 2, braces ? "}" : "]", grid.Right(), span.Y, cu, span.Height);
  const long long nameY = rows >= 2 ? (height - engine.Document.LineUnit) / 2 : lineTop1;
  const std::vector<int> separators = PlaceNameAndCommas(engine, grid, name, g, nameY, true, {0, false, named});
  if (Contains(token, "Tab")) Slot(engine, 1).Text = Slot(engine, 2).Text = "|.";

  long long drop = 0;
  long long subBottom = 0;
  if (indexCount > 0) {
    const IndexRun sup = SetIndexRun(engine, grid, sub + 1, indexCount, g);
    const IndexRun subRun = SetIndexRun(engine, grid, 1, sub, g);
    const long long widest = std::max(sup.Width, subRun.Width);
    if (shaped.Index.Sup > 0) drop = std::max<long long>(0, sup.Height - third);
    for (int k : {1, 2}) MoveSlot(engine, k, widest, drop);
    for (int k : separators) MoveSlot(engine, k, widest, drop);
    ShiftColumns(engine, grid, grid.First, columns, widest, drop);
    if (named) MoveSlot(engine, 3, 0, drop);
    // The subscripts hang below the name's line as a lowered function argument does.
    const long long subTop = lineTop1 + drop + TwoThirdsOfLine(engine);
    ShiftColumns(engine, grid, 1, sub, 0, subTop);
    if (sub > 0) subBottom = subTop + subRun.Height;
  }
  ReOwnCells(engine, grid);
  KeepCellsWhole(engine, grid);

  FinishConstruct(engine,
                  {Slot(engine, 2).X + cu + kClosingBracketOverhang, std::max(height + drop, subBottom),
                   (rows >= 2 ? CentredLineTop(engine, height) : lineTop1) + drop, "matrix", Metrics()},
                  OperatorItem::Undrawn, {}, 3 + (rows == 1 ? columns - indexCount - 1 : 0));
}

}  // namespace orbalin
