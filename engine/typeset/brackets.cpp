#include "engine/typeset/brackets.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/state/document_state.h"
#include "engine/state/vocabulary.h"
#include "engine/typeset/box_operations.h"
#include "engine/typeset/cell_grid.h"
#include "engine/typeset/typeset_core.h"

namespace orbalin {

namespace {

// The first word drawn as Drawing whose name the token contains, or the last such word when none is.
const FunctionWord& ChooseWord(const std::string& token, WordDrawing drawing) {
  const std::vector<const FunctionWord*> words = WordsDrawnAs(drawing);
  for (const FunctionWord* word : words) {
    if (Contains(token, word->Name)) return *word;
  }
  return *words.back();
}

// True when the token contains the name of a word drawn as Drawing for which Test holds.
template <typename Test>
bool ContainsWordWhere(const std::string& token, WordDrawing drawing, Test test) {
  for (const FunctionWord* word : WordsDrawnAs(drawing))
    if (Contains(token, word->Name) && test(*word)) return true;
  return false;
}

// A pair of delimiters around the one operand before the token, one unit wide each, the operand
// between them: the left one at LeftX (on the operand's main line when asked), the right one after
// the operand. Consumes the token; the result is tagged Tag when one is given, and is ReachBelow
// pixels taller than the operand.
Operand Delimit(Engine& engine, const std::string& left, const std::string& right, long long leftX, bool leftOnLineTop,
                const std::optional<std::string>& tag = std::nullopt, long long reachBelow = 0) {
  const Operand a = OneOperandSearch(engine);
  const FormulaNode& box = a.Box;
  const BracketSpan leftSpan = BracketBeside(engine, left, box, 0);
  const BracketSpan rightSpan = BracketBeside(engine, right, box, 0);
  PendingItemAt(engine, 1, left, leftX, leftOnLineTop ? box.LineTop : leftSpan.Y, engine.Document.CharUnit,
                leftSpan.Height);
  PendingItemAt(engine, 2, right, static_cast<long long>(box.Width) + engine.Document.CharUnit, rightSpan.Y,
                engine.Document.CharUnit, rightSpan.Height);
  PlaceOperand(engine, a, engine.Document.CharUnit, 0);
  ResultBox result;
  result.Width = static_cast<long long>(box.Width) + 2 * engine.Document.CharUnit;
  if (reachBelow != 0) result.Height = box.Height + reachBelow;
  result.OperatorTag = tag;
  FinishConstruct(engine, result, OperatorItem::Undrawn, {}, 2);
  return a;
}

// The name in front of "()" when the token has the parentheses.
std::optional<std::string> NameBeforeParentheses(const std::string& token) {
  const int at = Pos("()", token);
  if (at >= 1) return Copy(token, 1, at - 1);
  return std::nullopt;
}

}  // namespace

void TypesetDelimiters(Engine& engine) {
  const std::string token = OperatorText(engine);
  const FunctionWord& word = ChooseWord(token, WordDrawing::Delimiters);
  // Signs that reach below the operand make it taller, whichever word's delimiters are drawn.
  long long reachBelow = 0;
  for (const FunctionWord* w : WordsDrawnAs(WordDrawing::Delimiters))
    if (Contains(token, w->Name)) reachBelow = std::max<long long>(reachBelow, w->ReachBelow);
  Delimit(engine, word.Left, word.Right, 0, false, NameBeforeParentheses(token), reachBelow);
}

void TypesetDimensionMarks(Engine& engine) {
  const std::string token = OperatorText(engine);
  const FunctionWord& word = ChooseWord(token, WordDrawing::DimensionMark);
  // A comma before the unit stands on the main line.
  const bool leftOnLine =
      ContainsWordWhere(token, WordDrawing::DimensionMark, [](const FunctionWord& w) { return w.Left[0] == ','; });
  const Operand a = Delimit(engine, word.Left, word.Right, 1, leftOnLine, NameBeforeParentheses(token));
  // Units are written as typed, Cyrillic letters included.
  for (uint16_t k : a.Items) Item(engine, k).StyleTag = ItemStyle::Cyrillic;
}

void TypesetNorm(Engine& engine) {
  const FunctionWord& norm = WordDrawnAs(WordDrawing::Norm);
  Delimit(engine, norm.Left, norm.Right, 0, false, norm.Name);
}

void TypesetMarkedBrackets(Engine& engine) {
  const std::string token = OperatorText(engine);
  const std::string mark = Copy(token, 3, 1);
  Delimit(engine, "[" + mark, "]" + mark, 0, false, token);
}

void TypesetIndexedNorm(Engine& engine) {
  const auto operands = TwoOperandSearch(engine);
  const FormulaNode a = operands[0].Box;
  const FormulaNode b = operands[1].Box;
  const long long cu = engine.Document.CharUnit;
  const FunctionWord& norm = WordDrawnAs(WordDrawing::Norm);
  PendingItemAt(engine, 1, norm.Left, 0, 0, cu, a.Height);
  PendingItemAt(engine, 2, norm.Right, a.Width + cu, 0, cu, a.Height);
  PlaceOperand(engine, operands[0], engine.Document.CharUnit, 0);
  // The index stands reduced at the lower right, behind the bars.
  PlaceOperandMarked(engine, operands[1], 2 * cu + a.Width, a.Height - ThirdOfLine(engine), {true});
  ResultBox result;
  result.Width = a.Width + 2 * cu + b.Width;
  result.Height = static_cast<long long>(a.Height) + b.Height - ThirdOfLine(engine) - 1;
  result.OperatorTag = norm.Name;
  FinishConstruct(engine, result, OperatorItem::Undrawn, {operands[1].Node}, 2);
}

void TypesetScriptMark(Engine& engine) {
  const std::string token = OperatorText(engine);
  OneOperandSearch(engine);
  ResultBox result;
  result.OperatorTag = token;
  FinishConstruct(engine, result, OperatorItem::Undrawn);
}

void TypesetFunctionApplication(Engine& engine) {
  const std::string token = OperatorText(engine);
  const Operand a = OneOperandSearch(engine);
  const FormulaNode box = a.Box;
  const std::string& mark = box.OperatorTag;
  const bool lowered = mark == "(_)";
  const bool raised = mark == "(^)";
  const bool scripted = lowered || raised;
  std::string name;
  const bool named = NameBefore(token, "()", name);
  const long long g = named ? MeasureText(engine, name) : 0;
  const long long cu = engine.Document.CharUnit;

  if (scripted) {
    BlankPendingItem(engine, 1);
    BlankPendingItem(engine, 2);
  } else {
    int k = 0;
    ParenthesiseOperand(engine, k, g, box);
  }
  if (named) {
    long long y = box.LineTop;
    if (lowered) y = 0;
    if (raised) y = Trunc(static_cast<long double>(box.Height) - engine.Document.LineUnit / 3.0L) + 1;
    PendingItemAt(engine, 3, name, 0, y, g, engine.Document.LineUnit).StyleTag = ItemStyle::FunctionName;
  }

  // An application that fits the drawing width is never broken inside.
  const bool keepTogether = box.Width + 2 * cu + Length(token) * cu <= engine.Document.DocWidth;
  const long long dx = scripted ? g : g + cu;
  const long long dy = lowered ? TwoThirdsOfLine(engine) + 1 : 0;
  for (uint16_t k : a.Items) {
    LayoutItem& item = Item(engine, k);
    if (keepTogether) item.Breakable = false;
    if (scripted) item.Reduced = true;
  }
  MoveItems(engine, a.Items, dx, dy);

  ResultBox result;
  if (raised) result.LineTop = std::max<long long>(0, box.Height - ThirdOfLine(engine) + 1LL);
  if (scripted) {
    result.Width = g + box.Width;
    result.Height = static_cast<long long>(box.Height) + TwoThirdsOfLine(engine) + 1;
  } else {
    result.Width = g + box.Width + 2 * cu;
  }
  result.OperatorTag = token;
  FinishConstruct(engine, result, OperatorItem::Undrawn, {}, named ? 3 : 2);
}

void TypesetBrackets(Engine& engine) {
  const std::string token = OperatorText(engine);
  const bool braces = Contains(token, "{}");
  std::string name;
  const bool named = NameBefore(token, "{}", name) || NameBefore(token, "[]", name);
  const long long g = named ? MeasureText(engine, name) : 0;
  const long long cu = engine.Document.CharUnit;

  const Operand a = OneOperandSearch(engine);
  const FormulaNode box = a.Box;
  const BracketSpan span = BracketBeside(engine, "[", box, 0);
  PendingItemAt(engine, 1, braces ? "{" : "[", g, span.Y, cu, span.Height);
  PendingItemAt(engine, 2, braces ? "}" : "]", g + cu + box.Width, span.Y, cu, span.Height);
  if (named) PendingItemAt(engine, 3, name, 0, box.LineTop, g, engine.Document.LineUnit);
  PlaceOperand(engine, a, ItemPosition(g + cu), 0);
  ResultBox result;
  result.Width = g + box.Width + 2 * cu;
  result.OperatorTag = token;
  FinishConstruct(engine, result, OperatorItem::Undrawn, {}, named ? 3 : 2);
}

void TypesetInterval(Engine& engine) {
  const std::string token = OperatorText(engine);
  const bool closedLeft = Contains(token, "[") && Contains(token, ")");
  int rows = 0;
  int columns = 0;
  ReadGridShape(token, closedLeft ? "[" : "(", closedLeft ? ")" : "]", rows, columns);
  // A drawn pair of mixed brackets has no shape: it holds one operand and no separator.
  const bool single = rows == 0 || columns == 0;

  CellGrid grid = GatherCells(engine, rows, columns);
  MeasureGrid(engine, grid, 0, 0);
  PlaceCells(engine, grid);
  const long long height = grid.Height();
  const long long cu = engine.Document.CharUnit;
  const BracketSpan span = BracketBeside(engine, "[", GridBox(grid), 0);
  PendingItemAt(engine, 1, Contains(token, "[") ? "[" : "(", 0, span.Y, cu, span.Height);
  const LayoutItem& right =
      PendingItemAt(engine, 2, Contains(token, "]") ? "]" : ")", grid.Right(), span.Y, cu, span.Height);
  if (single) {
    BlankPendingItem(engine, 3);
  } else {
    PendingItemAt(engine, 3, ",", grid.ColumnLefts[1] + grid.ColumnWidths[1], grid.RowLineTops[1], cu,
                  engine.Document.LineUnit);
  }
  ReOwnCells(engine, grid);
  FinishConstruct(engine, {right.X + cu + kClosingBracketOverhang, height, grid.RowLineTops[1], "interval", Metrics()},
                  OperatorItem::Undrawn, {}, 3);
}

}  // namespace orbalin
