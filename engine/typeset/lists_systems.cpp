#include "engine/typeset/lists_systems.h"

#include <algorithm>
#include <string>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/document_state.h"
#include "engine/state/notation.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/relations.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

namespace {

// A left equation number starts at this x and its formula at the next, or further on past a wide number.
constexpr long long kLeftNumberX = 50;
constexpr long long kLeftNumberFormulaX = 100;
// A right equation number ends this many pixels inside the room its run has on the line.
constexpr long long kRightMarginGap = 20;
// Stacked operands stand this many lines apart.
constexpr long double kStackedRowGapLines = 0.8L;

// Half the width difference, a half going to the even neighbour.
long long CentringOffset(long long wider, long long narrower) { return Round((wider - narrower) / 2.0L); }

// The brace or bracket a system drew on its left: the last of the operand's items with that text.
uint16_t SystemBrace(Engine& engine, const Operand& operand, const std::string& brace) {
  uint16_t found = 0;
  for (uint16_t k : operand.Items) {
    if (Item(engine, k).Text.str() == brace) found = k;
  }
  return found;
}

// Rows of a system move right to make room for the brace; a right-margin number stays where it is.
void MoveRowRight(Engine& engine, uint16_t k) {
  if (Item(engine, k).StyleTag != ItemStyle::RightNumber) MoveItem(engine, k, engine.Document.CharUnit, 0);
}

}  // namespace

void TypesetListJoin(Engine& engine) {
  const std::string& text = OperatorText(engine);
  InlineOperator join;
  join.Code = notation::Text(notation::kListBlank);
  if (text == "&h" || text == "&hi") join.Code = ",";
  if (text == "&h.") join.Code = ";";
  join.Width = engine.Document.CharUnit;
  join.ShiftB = engine.Document.CharUnit;
  join.Extra = engine.Document.CharUnit;
  join.ClearMetric = true;
  JoinInline(engine, join);
}

void TypesetStackedBreak(Engine& engine) {
  const std::string tag = OperatorText(engine);
  const auto operands = TwoOperandSearch(engine);
  const FormulaNode a = operands[0].Box;
  const FormulaNode b = operands[1].Box;
  const long long gap = Trunc(engine.Document.LineUnit * kStackedRowGapLines);

  const long long dxA = b.Width > a.Width ? CentringOffset(b.Width, a.Width) : 0;
  const long long dxB = b.Width < a.Width ? CentringOffset(a.Width, b.Width) : 0;
  MoveItems(engine, operands[0].Items, dxA, 0);
  PlaceOperand(engine, operands[1], ItemPosition(dxB), ItemPosition(gap + a.Height));
  // The main line is the bottom of the box.
  const long long height = gap + a.Height + b.Height;
  FinishConstruct(engine, {std::max(a.Width, b.Width), height, height, tag, Metrics()}, OperatorItem::Undrawn,
                  {operands[1].Node});
}

void TypesetLeftEquationNumber(Engine& engine) {
  const auto operands = TwoOperandSearch(engine);
  const FormulaNode a = operands[0].Box;
  const FormulaNode b = operands[1].Box;
  const long long numberX = kLeftNumberX;
  const long long cu = engine.Document.CharUnit;
  // The formula stands after the number's closing parenthesis and a blank unit when the number is too
  // wide for the column before it (a formula written first, with the number last).
  const long long formulaX = std::max(kLeftNumberFormulaX, numberX + a.Width + 2 * cu);
  // Both on one main line.
  const long long mainLine = std::max(a.LineTop, b.LineTop);
  const long long numberTop = mainLine - a.LineTop;

  int k = 0;
  ParenthesesBeside(engine, k, std::max(numberX - cu, 0LL), a.Width + numberX, a, numberTop);
  MoveItems(engine, operands[0].Items, numberX, numberTop);
  PlaceOperand(engine, operands[1], ItemPosition(formulaX), ItemPosition(mainLine - b.LineTop));

  ResultBox result;
  result.Width = b.Width + formulaX;
  result.Height = std::max(a.Height - a.LineTop, b.Height - b.LineTop) + mainLine;
  result.LineTop = mainLine;
  result.OperatorTag = "\\Nfl";
  FinishConstruct(engine, result, OperatorItem::Undrawn, {operands[1].Node}, k);
}

void TypesetRightEquationNumber(Engine& engine) {
  const auto operands = TwoOperandSearch(engine);
  const FormulaNode a = operands[0].Box;
  const FormulaNode b = operands[1].Box;
  const long long cu = engine.Document.CharUnit;
  // The room the run has on its line is the drawing width less what the line takes besides the run, so
  // that the numbers of all lines end in one column.
  const long long room = static_cast<long long>(engine.Document.DocWidth) - engine.Document.WidthBesideRun;
  const long long left = std::max<long long>(room - kRightMarginGap - 2 * cu - b.Width, a.Width + cu);

  int parens = 0;
  ParenthesesBeside(engine, parens, left, left + cu + b.Width, b, a.LineTop);
  for (int k = 1; k <= parens; ++k) Item(engine, engine.Typesetting.ItemCount + k).StyleTag = ItemStyle::RightNumber;
  for (uint16_t k : operands[1].Items) Item(engine, k).StyleTag = ItemStyle::RightNumber;
  PlaceOperand(engine, operands[1], ItemPosition(left + cu), a.LineTop);

  ResultBox result;
  result.Width = std::max<long long>(left + 2 * cu + b.Width, room);
  result.OperatorTag = "\\Nfr";
  FinishConstruct(engine, result, OperatorItem::Undrawn, {operands[1].Node}, 2);
}

void TypesetSystem(Engine& engine) {
  const std::string& text = OperatorText(engine);
  const std::string brace = (text == "ore" || text == "|e") ? "[" : "{";
  const auto operands = TwoOperandSearch(engine);
  const FormulaNode a = operands[0].Box;
  const FormulaNode b = operands[1].Box;
  const bool systemA = a.OperatorTag.str() == brace;
  const bool systemB = b.OperatorTag.str() == brace;
  const long long cu = engine.Document.CharUnit;
  const long long rowsDown = static_cast<long long>(a.Height) + engine.Document.LineUnit;
  KeepWhole(engine, operands[0].Items);
  KeepWhole(engine, operands[1].Items);

  // A system joined with a further row or system grows: its old brace is no longer drawn, and rows
  // already set right of a brace stay where they are.
  if (systemA) {
    const uint16_t old = SystemBrace(engine, operands[0], brace);
    if (old != 0) Item(engine, old).Owner = 0;
  } else {
    for (uint16_t k : operands[0].Items) MoveRowRight(engine, k);
  }
  const uint16_t oldB = systemB ? SystemBrace(engine, operands[1], brace) : 0;
  for (uint16_t k : operands[1].Items) {
    if (!systemB) MoveRowRight(engine, k);
    MoveItem(engine, k, 0, rowsDown);
    Item(engine, k).Owner = engine.Typesetting.OperandA;
  }
  if (oldB != 0) {
    Item(engine, oldB).Owner = 0;
    if (Item(engine, oldB).StyleTag != ItemStyle::RightNumber) MoveItem(engine, oldB, -cu, 0);
  }

  PendingItemAt(engine, 1, brace, 0, 0, cu, rowsDown + b.Height);

  ResultBox result;
  result.Width = std::max(a.Width, b.Width) + ((systemA && systemB) ? 0 : cu);
  result.Height = Round(1.5L * engine.Document.LineUnit) + a.Height + b.Height;
  result.LineTop = Trunc((static_cast<long long>(a.Height) + b.Height) / 2.0L);
  result.OperatorTag = brace;
  FinishConstruct(engine, result, OperatorItem::Undrawn, {operands[1].Node}, 1);
}

}  // namespace orbalin
