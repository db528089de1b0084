#pragma once
// The cell grid shared by the interval, matrix, table and list handlers: the operands before a shaped
// token gathered into rows and columns, column widths, row heights and main lines, and every cell
// centred in its column on the main line of its row. Also the name in front of a bracket, which the
// bracket and grid handlers share.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/state/engine_state.h"
#include "engine/state/typeset_records.h"
#include "engine/state/typeset_state.h"

namespace orbalin {

constexpr int kGridCapacity = 100;  // rows and columns of a grid
// The box of a bracketed grid reaches this many pixels past its closing bracket's unit.
constexpr long long kClosingBracketOverhang = 3;

// One cell: its node (0 when too few operands preceded the token), its box as it was gathered (an
// empty box one line high for a missing node) and the items it owned, the token's own item excepted.
struct GridCell {
  uint16_t Node = 0;
  FormulaNode Box;
  ItemList Items;
  bool HasItems() const { return !Items.empty(); }
};

struct CellGrid {
  int Rows = 0;
  int Columns = 0;
  int First = 1;  // the first column the metrics and the placement cover
  std::vector<GridCell> Cells;  // row by row
  // Indexed 1..Columns and 1..Rows; entry 0 unused.
  std::vector<long long> ColumnWidths, ColumnLefts;
  std::vector<long long> RowLineTops, RowTops, RowHeights;

  GridCell& Cell(int row, int column) { return Cells[static_cast<std::size_t>((row - 1) * Columns + column - 1)]; }
  // Top of the last row plus its height: the height of the grid.
  long long Height() const;
  // The right edge of the last column.
  long long Right() const;
};

// The grid as the box that its brackets enclose: the grid's height, the first row's main line.
FormulaNode GridBox(const CellGrid& grid);

// Rows and columns of a shaped token: the digits right after Opener, and the digits after the first
// ";" up to Closer. Missing digits read as 0; more than 100 rows or columns abandons the render.
void ReadGridShape(const std::string& token, const std::string& opener, const std::string& closer, int& rows,
                   int& columns);

// Gathers the operands before the token into a Rows x Columns grid, the last operand in the last cell,
// marks them consumed and makes the first cell's node the result node OperandA (the first cell that has
// a node when the leading ones have none; the token node itself, an empty box, when no operand is left).
// A shape of no rows or no columns takes the one operand before the token as a single cell.
CellGrid GatherCells(Engine& engine, int rows, int columns);

// Column widths, row main lines and heights, column lefts and row tops over columns First..Columns.
// Rows after the first start RowGap pixels below the row before; the first at FirstRowTop.
void MeasureGrid(Engine& engine, CellGrid& grid, long long firstRowTop, long long rowGap);
// Moves the items of every cell of columns First..Columns to its place: centred in its column, a few
// pixels in, its main line on the row's main line.
void PlaceCells(Engine& engine, CellGrid& grid);

// Moves every item of the cells of columns First..Last (all rows) by (dx, dy).
void ShiftColumns(Engine& engine, CellGrid& grid, int first, int last, long long dx, long long dy);
// Every item of every cell goes to OperandA.
void ReOwnCells(Engine& engine, CellGrid& grid);
// No line is broken inside the grid (KeepWhole on every cell).
void KeepCellsWhole(Engine& engine, const CellGrid& grid);

// The text in front of Bracket in Token, and whether there is one (the bracket at position 2 or later).
bool NameBefore(const std::string& token, const std::string& bracket, std::string& name);

}  // namespace orbalin
