#include "engine/typeset/brackets.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/document_state.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/cell_grid.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

namespace {

// The floor signs reach this far below the operand.
constexpr long long kFloorReachBelow = 2;

struct DelimiterTexts {
  const char* Key;
  const char* Left;
  const char* Right;
};

// The first entry whose key the token contains, or the last entry when none does.
const DelimiterTexts& ChooseTexts(const std::string& token, const std::vector<DelimiterTexts>& table) {
  for (const DelimiterTexts& entry : table) {
    if (Contains(token, entry.Key)) return entry;
  }
  return table.back();
}

// A pair of delimiters around the one operand before the token, one unit wide each, the operand
// between them: the left one at LeftX (on the operand's main line when asked), the right one after
// the operand. Consumes the token; the result is tagged Tag when one is given, and is ReachBelow
// pixels taller than the operand.
Operand Delimit(const std::string& left, const std::string& right, long long leftX, bool leftOnLineTop,
                const std::optional<std::string>& tag = std::nullopt, long long reachBelow = 0) {
  const Operand a = OneOperandSearch();
  const FormulaNode& box = a.Box;
  const BracketSpan leftSpan = BracketBeside(left, box, 0);
  const BracketSpan rightSpan = BracketBeside(right, box, 0);
  PendingItemAt(1, left, leftX, leftOnLineTop ? box.LineTop : leftSpan.Y, Document.CharUnit, leftSpan.Height);
  PendingItemAt(2, right, static_cast<long long>(box.Width) + Document.CharUnit, rightSpan.Y, Document.CharUnit,
                rightSpan.Height);
  PlaceOperand(a, Document.CharUnit, 0);
  ResultBox result;
  result.Width = static_cast<long long>(box.Width) + 2 * Document.CharUnit;
  if (reachBelow != 0) result.Height = box.Height + reachBelow;
  result.OperatorTag = tag;
  FinishConstruct(result, OperatorItem::Undrawn, {}, 2);
  return a;
}

// The name in front of "()" when the token has the parentheses.
std::optional<std::string> NameBeforeParentheses(const std::string& token) {
  const int at = Pos("()", token);
  if (at >= 1) return Copy(token, 1, at - 1);
  return std::nullopt;
}

}  // namespace

void TypesetDelimiters() {
  static const std::vector<DelimiterTexts> kTexts = {
      {"abs", "|m", "|m"}, {"flo", "l_flo", "r_flo"}, {"cei", "l_cei", "r_cei"}, {"ant", "{", "}"}};
  const std::string token = OperatorText();
  const DelimiterTexts& texts = ChooseTexts(token, kTexts);
  const long long reachBelow = Contains(token, "flo") ? kFloorReachBelow : 0;
  Delimit(texts.Left, texts.Right, 0, false, NameBeforeParentheses(token), reachBelow);
}

void TypesetDimensionMarks() {
  static const std::vector<DelimiterTexts> kTexts = {{"dim", "", ""}, {"Dim", "[", "]"}, {"cdi", ",", ""}};
  const std::string token = OperatorText();
  const DelimiterTexts& texts = ChooseTexts(token, kTexts);
  const Operand a = Delimit(texts.Left, texts.Right, 1, Contains(token, "cdi"), NameBeforeParentheses(token));
  // Units are written as typed, Cyrillic letters included.
  for (uint16_t k : a.Items) Item(k).StyleTag = "R";
}

void TypesetNorm() {
  Delimit("||", "||", 0, false, "nrm");
}

void TypesetMarkedBrackets() {
  const std::string token = OperatorText();
  const std::string mark = Copy(token, 3, 1);
  Delimit("[" + mark, "]" + mark, 0, false, token);
}

void TypesetIndexedNorm() {
  const auto operands = TwoOperandSearch();
  const FormulaNode a = operands[0].Box;
  const FormulaNode b = operands[1].Box;
  const long long cu = Document.CharUnit;
  PendingItemAt(1, "||", 0, 0, cu, a.Height);
  PendingItemAt(2, "||", a.Width + cu, 0, cu, a.Height);
  PlaceOperand(operands[0], Document.CharUnit, 0);
  // The index stands reduced at the lower right, behind the bars.
  PlaceOperandMarked(operands[1], 2 * cu + a.Width, a.Height - ThirdOfLine(), {true, ""});
  ResultBox result;
  result.Width = a.Width + 2 * cu + b.Width;
  result.Height = static_cast<long long>(a.Height) + b.Height - ThirdOfLine() - 1;
  result.OperatorTag = "nrm";
  FinishConstruct(result, OperatorItem::Undrawn, {operands[1].Node}, 2);
}

void TypesetScriptMark() {
  const std::string token = OperatorText();
  OneOperandSearch();
  ResultBox result;
  result.OperatorTag = token;
  FinishConstruct(result, OperatorItem::Undrawn);
}

void TypesetFunctionApplication() {
  const std::string token = OperatorText();
  const Operand a = OneOperandSearch();
  const FormulaNode box = a.Box;
  const std::string& mark = box.OperatorTag;
  const bool lowered = mark == "(_)";
  const bool raised = mark == "(^)";
  const bool scripted = lowered || raised;
  std::string name;
  const bool named = NameBefore(token, "()", name);
  const long long g = named ? MeasureText(name) : 0;
  const long long cu = Document.CharUnit;

  if (scripted) {
    BlankPendingItem(1);
    BlankPendingItem(2);
  } else {
    int k = 0;
    ParenthesiseOperandFullHeight(k, g, box);
  }
  if (named) {
    long long y = box.LineTop;
    if (lowered) y = 0;
    if (raised) y = Trunc(static_cast<long double>(box.Height) - Document.LineUnit / 3.0L) + 1;
    PendingItemAt(3, name, 0, y, g, Document.LineUnit).StyleTag = "f()";
  }

  // An application that fits the drawing width is never broken inside.
  const bool keepTogether = box.Width + 2 * cu + Length(token) * cu <= Document.DocWidth;
  const long long dx = scripted ? g : g + cu;
  const long long dy = lowered ? TwoThirdsOfLine() + 1 : 0;
  for (uint16_t k : a.Items) {
    LayoutItem& item = Item(k);
    if (keepTogether) item.Breakable = "n";
    if (scripted) item.Reduced = 1;
  }
  MoveItems(a.Items, dx, dy);

  ResultBox result;
  if (raised) result.LineTop = std::max<long long>(0, box.Height - ThirdOfLine() + 1LL);
  if (scripted) {
    result.Width = g + box.Width;
    result.Height = static_cast<long long>(box.Height) + TwoThirdsOfLine() + 1;
  } else {
    result.Width = g + box.Width + 2 * cu;
  }
  result.OperatorTag = token;
  FinishConstruct(result, OperatorItem::Undrawn, {}, named ? 3 : 2);
}

void TypesetBrackets() {
  const std::string token = OperatorText();
  const bool braces = Contains(token, "{}");
  std::string name;
  const bool named = NameBefore(token, "{}", name) || NameBefore(token, "[]", name);
  const long long g = named ? MeasureText(name) : 0;
  const long long cu = Document.CharUnit;

  const Operand a = OneOperandSearch();
  const FormulaNode box = a.Box;
  const BracketSpan span = BracketBeside("[", box, 0);
  PendingItemAt(1, braces ? "{" : "[", g, span.Y, cu, span.Height);
  PendingItemAt(2, braces ? "}" : "]", g + cu + box.Width, span.Y, cu, span.Height);
  if (named) PendingItemAt(3, name, 0, box.LineTop, g, Document.LineUnit);
  PlaceOperand(a, ItemPosition(g + cu), 0);
  ResultBox result;
  result.Width = g + box.Width + 2 * cu;
  result.OperatorTag = token;
  FinishConstruct(result, OperatorItem::Undrawn, {}, named ? 3 : 2);
}

void TypesetInterval() {
  const std::string token = OperatorText();
  const bool closedLeft = Contains(token, "[") && Contains(token, ")");
  int rows = 0;
  int columns = 0;
  ReadGridShape(token, closedLeft ? "[" : "(", closedLeft ? ")" : "]", rows, columns);
  // A drawn pair of mixed brackets has no shape: it holds one operand and no separator.
  const bool single = rows == 0 || columns == 0;

  CellGrid grid = GatherCells(rows, columns);
  MeasureGrid(grid, 0, 0);
  PlaceCells(grid);
  const long long height = grid.Height();
  const long long cu = Document.CharUnit;
  const BracketSpan span = BracketBeside("[", GridBox(grid), 0);
  PendingItemAt(1, Contains(token, "[") ? "[" : "(", 0, span.Y, cu, span.Height);
  const LayoutItem& right =
      PendingItemAt(2, Contains(token, "]") ? "]" : ")", grid.Right(), span.Y, cu, span.Height);
  if (single) {
    BlankPendingItem(3);
  } else {
    PendingItemAt(3, ",", grid.ColumnLefts[1] + grid.ColumnWidths[1], grid.RowLineTops[1], cu, Document.LineUnit);
  }
  ReOwnCells(grid);
  FinishConstruct({right.X + cu + kClosingBracketOverhang, height, grid.RowLineTops[1], "interval", ""},
                  OperatorItem::Undrawn, {}, 3);
}

}  // namespace orbalin
