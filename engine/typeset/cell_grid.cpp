/*
 * Lays out the operands before a shaped token as a grid of cells for the bracketed grid
 * constructs. GatherCells takes the box nodes before the current token into cells from the last
 * cell backwards, picks the result node and sorts the items into cells by their owner. MeasureGrid
 * then fills the 1-based metric arrays that PlaceCells, Height, Right and GridBox read, so it must
 * run before them. ShiftColumns, ReOwnCells and KeepCellsWhole then work on the item lists that
 * GatherCells collected.
 */
#include "engine/typeset/cell_grid.h"

#include <algorithm>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/document_state.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

namespace {

// Pixels between a column's left edge and its centred cell, besides the centring.
constexpr long long kCellInset = 4;

// The value of the decimal digits the text begins with; 0 when it begins with none.
int LeadingCount(const std::string& text) {
  // Reading starts at position 1 and stops at the first non-digit. The check after each digit
  // abandons once the value passes kGridCapacity, so "101" abandons after its third digit and a
  // long run of digits cannot overflow the int.
  int value = 0;
  for (int i = 1; CharAt(text, i) >= '0' && CharAt(text, i) <= '9'; ++i) {
    value = value * 10 + (CharAt(text, i) - '0');
    Require(value <= kGridCapacity, reason::kGridTooLarge);
  }
  return value;
}

}  // namespace

// Only valid after MeasureGrid. Because RowTops start at the FirstRowTop given there, the height
// includes that offset.
long long CellGrid::Height() const { return RowTops[static_cast<std::size_t>(Rows)] + RowHeights[static_cast<std::size_t>(Rows)]; }

long long CellGrid::Right() const {
  return ColumnLefts[static_cast<std::size_t>(Columns)] + ColumnWidths[static_cast<std::size_t>(Columns)];
}

FormulaNode GridBox(const CellGrid& grid) {
  FormulaNode box;
  box.Height = BoxSize(grid.Height());
  box.LineTop = BoxSize(grid.RowLineTops[1]);
  return box;
}

void ReadGridShape(const std::string& token, const std::string& opener, const std::string& closer, int& rows,
                   int& columns) {
  // For "(3;2)" with opener "(", p is 1, q is 3 and e is 5. The rows are read from "3;2" and stop
  // at the ";", giving 3; the columns are read from "2", giving 2.
  const int p = Pos(opener, token);
  const int q = Pos(";", token);
  const int e = Pos(closer, token);
  rows = LeadingCount(Copy(token, p + 1, q - p + 1));
  columns = LeadingCount(Copy(token, q + 1, e - q - 1));
}

CellGrid GatherCells(Engine& engine, int rows, int columns) {
  // A zero in either dimension makes the grid 1 x 1, so a 0 x 3 shape takes one operand, not
  // three.
  if (rows == 0 || columns == 0) rows = columns = 1;
  CellGrid grid;
  grid.Rows = rows;
  grid.Columns = columns;
  grid.Cells.assign(static_cast<std::size_t>(rows * columns), GridCell());

  // The search chooses the construct's result; with no operand at all it is the token node, empty.
  OneOperandSearch(engine);

  int row = rows;
  int column = columns;
  // Walks back from the node before the token and skips nodes that are not boxes, including ones
  // already consumed. It fills cells from the last one backwards in row-major order and stops at
  // node 1 or when every cell is filled, so with too few operands the leading cells keep Node 0.
  // Example: a 2 x 2 grid with three boxes before the token fills cells (2,2), (2,1) and (1,2).
  for (int index = engine.Typesetting.TokenIndex - 1; index >= 1 && row >= 1; --index) {
    FormulaNode& node = Node(engine, index);
    if (node.Kind != NodeKind::Box) continue;
    GridCell& cell = grid.Cell(row, column);
    cell.Node = static_cast<uint16_t>(index);
    cell.Box = node;
    // Marked consumed so later searches pass over it; the result node gets Box back below.
    node.Kind = NodeKind::Consumed;
    if (column == 1) {
      column = columns;
      --row;
    } else {
      --column;
    }
  }

  // The first filled cell in row-major order gives the result node; in the three-box example that
  // is cell (1,2).
  uint16_t result = 0;
  std::vector<int> cellOfNode(static_cast<std::size_t>(engine.Typesetting.TokenIndex) + 1, -1);
  for (std::size_t i = 0; i < grid.Cells.size(); ++i) {
    GridCell& cell = grid.Cells[i];
    if (cell.Node == 0) {
      cell.Box = DescribeOperand(engine, 0).Box;  // the empty box of a missing operand
      continue;
    }
    if (result == 0) result = cell.Node;
    cellOfNode[cell.Node] = static_cast<int>(i);
  }
  if (result != 0) engine.Typesetting.OperandA = result;
  // Undoes the Consumed mark on the result node, or on the node OneOperandSearch chose when no
  // cell was filled, so the construct's result stays a box.
  Node(engine, engine.Typesetting.OperandA).Kind = NodeKind::Box;

  for (int k = 1; k <= engine.Typesetting.ItemCount; ++k) {
    const uint16_t owner = Item(engine, k).Owner;
    // These items stay out of every cell: the item at the token's index, items owned by a node no
    // cell holds, and items whose owner lies past TokenIndex.
    if (k == engine.Typesetting.TokenIndex || owner >= cellOfNode.size() || cellOfNode[owner] < 0) continue;
    grid.Cells[static_cast<std::size_t>(cellOfNode[owner])].Items.push_back(static_cast<uint16_t>(k));
  }
  return grid;
}

void MeasureGrid(Engine& engine, CellGrid& grid, long long firstRowTop, long long extraRowGap) {
  // Each array has one entry more than there are rows or columns so it can be indexed from 1;
  // entry 0 and the columns before First stay 0.
  const std::size_t columns = static_cast<std::size_t>(grid.Columns) + 1;
  const std::size_t rows = static_cast<std::size_t>(grid.Rows) + 1;
  grid.ColumnWidths.assign(columns, 0);
  grid.ColumnLefts.assign(columns, 0);
  grid.RowLineTops.assign(rows, 0);
  grid.RowHeights.assign(rows, 0);
  grid.RowTops.assign(rows, 0);

  // Each column is as wide as its widest cell plus one CharUnit, which PlaceCells shares out on
  // both sides by centring.
  for (int c = grid.First; c <= grid.Columns; ++c) {
    long long widest = 0;
    for (int r = 1; r <= grid.Rows; ++r) widest = std::max<long long>(widest, grid.Cell(r, c).Box.Width);
    grid.ColumnWidths[c] = widest + engine.Document.CharUnit;
  }
  // A row reaches up to the highest main line among its cells and down to the deepest part below
  // any main line, even when these come from different cells. Cells (Height 20, LineTop 15) and
  // (Height 30, LineTop 5) give a main line of 15, a depth of 25 and a height of 40.
  for (int r = 1; r <= grid.Rows; ++r) {
    long long lineTop = 0;
    long long depth = 0;
    for (int c = grid.First; c <= grid.Columns; ++c) {
      const FormulaNode& box = grid.Cell(r, c).Box;
      lineTop = std::max<long long>(lineTop, box.LineTop);
      depth = std::max<long long>(depth, static_cast<long long>(box.Height) - box.LineTop);
    }
    grid.RowLineTops[r] = lineTop;
    grid.RowHeights[r] = depth + lineTop;
  }
  // Column First starts at 0, and each later column begins where the one before it ends.
  for (int c = grid.First + 1; c <= grid.Columns; ++c) {
    grid.ColumnLefts[c] = grid.ColumnLefts[c - 1] + grid.ColumnWidths[c - 1];
  }
  grid.RowTops[1] = firstRowTop;
  // Consecutive rows are separated by half a LineUnit plus the extra gap.
  for (int r = 2; r <= grid.Rows; ++r) {
    grid.RowTops[r] = grid.RowTops[r - 1] + grid.RowHeights[r - 1] + engine.Document.LineUnit / 2 + extraRowGap;
  }
}

void PlaceCells(Engine& engine, CellGrid& grid) {
  for (int c = grid.First; c <= grid.Columns; ++c) {
    for (int r = 1; r <= grid.Rows; ++r) {
      const GridCell& cell = grid.Cell(r, c);
      // The max keeps the centring from going negative. A cell 20 wide in a column 30 wide moves
      // right by 5 + kCellInset + the column's left. Vertically, a row main line of 15 and a cell
      // LineTop of 5 put the cell 10 below its row's top.
      const long long centring = std::max<long long>(0, (grid.ColumnWidths[c] - cell.Box.Width) / 2);
      MoveItems(engine, cell.Items, centring + kCellInset + grid.ColumnLefts[c],
                grid.RowLineTops[r] - cell.Box.LineTop + grid.RowTops[r]);
    }
  }
}

void ShiftColumns(Engine& engine, CellGrid& grid, int first, int last, long long dx, long long dy) {
  // The range is clamped to 1..Columns; First is not applied here, unlike in the metrics and the
  // placement.
  for (int c = std::max(first, 1); c <= std::min(last, grid.Columns); ++c) {
    for (int r = 1; r <= grid.Rows; ++r) MoveItems(engine, grid.Cell(r, c).Items, dx, dy);
  }
}

void ReOwnCells(Engine& engine, CellGrid& grid) {
  for (const GridCell& cell : grid.Cells) {
    for (uint16_t k : cell.Items) Item(engine, k).Owner = engine.Typesetting.OperandA;
  }
}

void KeepCellsWhole(Engine& engine, const CellGrid& grid) {
  for (const GridCell& cell : grid.Cells) KeepWhole(engine, cell.Items);
}

// The bracket must stand at position 2 or later. "f()" with "()" gives the name "f" and true; a
// token that starts with the bracket gives an empty name and false.
bool NameBefore(const std::string& token, const std::string& bracket, std::string& name) {
  const int at = Pos(bracket, token);
  name = at >= 2 ? Copy(token, 1, at - 1) : std::string();
  return at >= 2;
}

}  // namespace orbalin
