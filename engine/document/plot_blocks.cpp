/*
 * Reads the document's plot blocks into engine.Plots and draws them. A block is a run of plot-mark
 * lines, each optionally followed by continuation lines that are joined onto it. Each joined line
 * is split into a slot number, an optional palette colour, a postfix formula stored as tokens, and
 * a list of ranges. ReadPlotLines walks the lines from a given index and resets the plot state on
 * the first plot line of a figure. When the run ends it draws the pending plot and moves the pen
 * below it. StartPlotFigure must run before each figure, or that reset never happens.
 */
#include "engine/document/plot_blocks.h"

#include <algorithm>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/algebra/algebra.h"
#include "engine/document/work_strip.h"
#include "engine/figures/plot_axes.h"
#include "engine/figures/plot_evaluator.h"
#include "engine/figures/plot_sampling.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"
#include "engine/state/lexicon.h"
#include "engine/state/notation.h"
#include "engine/state/vocabulary.h"

namespace orbalin {
namespace {

// Lines are numbered from 1. A line holding the continuation mark but also the plot mark starts a
// new plot, so it is not absorbed into the one before.
bool IsContinuationLine(Engine& engine, uint16_t line) {
  return line <= engine.Document.DocLineCount &&
         Contains(engine.Document.DocLines[line], notation::kContinuationMark) &&
         !Contains(engine.Document.DocLines[line], notation::kPlotMark);
}

// A continuation line's text as it is appended: without blanks and without its "&&" mark.
std::string ContinuationText(const std::string& line) {
  std::string text = ReplaceEvery(line, " ", "");
  Delete(text, Pos(notation::kContinuationMark, text), 2);
  return text;
}

// Positions are 1-based. For "FK:07$$…" the mark is found at 1, so reading starts at 4, takes "07"
// and gives 7.
int32_t TwoDigitNumber(const std::string& text, int from) {
  int32_t value = 0;
  ReadLeadingInteger(Copy(text, from, 2), value);
  return value;
}

// All bounds start at 0, so a widened range always contains 0. Every slot is 'n' until a plot line
// marks it 'y'.
void StartPlot(Engine& engine) {
  engine.Plots.PlotXMin = engine.Plots.PlotYMin = engine.Plots.PlotXMax = engine.Plots.PlotYMax = 0;
  for (int s = 1; s <= kPlotSlotCount; ++s) engine.Plots.SlotStatus[s] = 'n';
  engine.Plots.PlotPending = false;
}

// Cuts the formula between the first two "$$" marks out of Text; without a closing mark it runs to
// the end, without an opening mark it is empty.
std::string CutFormula(std::string& text) {
  const int open = Pos(notation::kFormulaMark, text);
  if (open == 0) return "";
  // For "ab$$y=x$$[0,1]", open is 3 and four characters are deleted, through the mark, leaving
  // "y=x$$[0,1]". Then close is 4, the formula is "y=x", and five characters are deleted, leaving
  // "[0,1]".
  Delete(text, 1, open + 1);
  const int close = Pos(notation::kFormulaMark, text);
  const int length = close > 0 ? close - 1 : Length(text);
  std::string formula = Copy(text, 1, length);
  Delete(text, 1, close > 0 ? close + 1 : length);
  return formula;
}

void DropDerivativeRequest(Engine& engine, std::string& formula) {
  const int at = Pos("rund(),", formula);
  if (at == 0) return;
  // Removes the seven-character "rund()," token. The formula is differentiated only when the
  // document's current PostfixFormula holds a derivative token.
  Delete(formula, at, 7);
  if (HasDerivativeToken(engine.Document.PostfixFormula)) Differentiate(formula, engine.Document.AlgebraWork);
}

void ReadTokens(Engine& engine, int slot, std::string formula) {
  int count = 0;
  // Tokens are stored from index 1. Text after the last comma is dropped. Exceeding the capacity
  // abandons the render before the overflowing token is stored.
  for (int comma = Pos(",", formula); comma > 0; comma = Pos(",", formula)) {
    ++count;
    Require(count <= kPlotTokenCapacity, reason::kTooManyPlotTerms);
    engine.Plots.PlotSlots[slot].Tokens[count] = Copy(formula, 1, comma - 1);
    Delete(formula, 1, comma);
  }
  engine.Plots.SlotTokenCount[slot] = static_cast<uint16_t>(count);
}

std::string TokenText(Engine& engine, int slot, int index) {
  // An out-of-range index yields an empty string, so the checks in CurveFormOf are safe on short
  // token lists.
  return index >= 1 && index <= engine.Plots.SlotTokenCount[slot] ? engine.Plots.PlotSlots[slot].Tokens[index].str()
                                                                  : std::string();
}

// "y=fx" for y = f(x), "x=fy" for x = f(y), "fxy=0" for anything else.
std::string CurveFormOf(Engine& engine, int slot) {
  // For example, the tokens y, x, 2, ^, = end in "=", start with y, and avoid the excluded letters
  // at positions 2 and 3, giving "y=fx".
  const bool shapeFits = TokenText(engine, slot, engine.Plots.SlotTokenCount[slot]) == "=" &&
                         TokenText(engine, slot, 2) != "S" && TokenText(engine, slot, 2) != "f" &&
                         TokenText(engine, slot, 3) != "s";
  if (shapeFits && TokenText(engine, slot, 1) == "y") return "y=fx";
  if (shapeFits && TokenText(engine, slot, 1) == "x") return "x=fy";
  return "fxy=0";
}

void WidenPlotRange(Engine& engine, int slot, double lo, double hi) {
  // An "x=fy" curve spans y, so its ranges widen the y bounds. Every other form widens the x
  // bounds.
  if (engine.Plots.CurveForm[slot] == "x=fy") {
    engine.Plots.PlotYMin = std::min(engine.Plots.PlotYMin, lo);
    engine.Plots.PlotYMax = std::max(engine.Plots.PlotYMax, hi);
  } else {
    engine.Plots.PlotXMin = std::min(engine.Plots.PlotXMin, lo);
    engine.Plots.PlotXMax = std::max(engine.Plots.PlotXMax, hi);
  }
}

// Ranges: each a style, "[", lo, ",", hi, "]". Every round deletes through a "[", so the loop ends.
void ReadRanges(Engine& engine, int slot, std::string text) {
  PlotSlot& plot = engine.Plots.PlotSlots[slot];
  int count = 0;
  for (int open = Pos("[", text); open > 0; open = Pos("[", text)) {
    ++count;
    Require(count <= kPlotRangeCapacity, reason::kTooManyPlotRanges);
    // The text before "[" becomes the range style. For "s[-1,2]" the style is "s", lo is -1 and hi
    // is 2.
    engine.Plots.RangeStyle[slot][count] = Copy(text, 1, open - 1);
    plot.RangeOpen[count] = '[';
    Delete(text, 1, open);
    const int comma = Pos(",", text);
    plot.RangeLo[count] = DecimalOrZero(Copy(text, 1, comma - 1));
    Delete(text, 1, comma);
    plot.RangeClose[count] = ']';
    const int close = Pos("]", text);
    plot.RangeHi[count] = DecimalOrZero(Copy(text, 1, close - 1));
    Delete(text, 1, close);
    WidenPlotRange(engine, slot, plot.RangeLo[count], plot.RangeHi[count]);
  }
  engine.Plots.SlotRangeCount[slot] = static_cast<uint16_t>(count);
}

// One "FK:" line with its continuation lines: "FK:" n "$$" formula "$$" ranges ["cl_" c].
void ReadPlotLine(Engine& engine, std::string text) {
  // The flag tells ReadPlotLines to draw once the run of plot lines ends.
  engine.Plots.PlotPending = true;
  const int32_t slot = TwoDigitNumber(text, Pos(notation::kPlotMark, text) + 3);
  Require(slot >= 1 && slot <= kPlotSlotCount, reason::kPlotNumberOutOfRange);
  const int colorAt = Pos("cl_", text);
  if (colorAt > 0) {
    const int32_t entry = TwoDigitNumber(text, colorAt + 3);
    Require(entry >= 1 && entry <= kPlotSlotCount, reason::kPlotColourOutOfRange);
    engine.Plots.SlotColor[slot] = engine.Plots.PlotPalette[entry];
    // The colour suffix is cut off so that ReadRanges never sees it.
    text = Copy(text, 1, colorAt - 1);
  } else {
    engine.Plots.SlotColor[slot] = kSlotOwnColor;
  }
  engine.Plots.SlotStatus[slot] = 'y';
  std::string formula = CutFormula(text);
  DropDerivativeRequest(engine, formula);
  // The order matters: CurveFormOf reads the tokens stored here, and ReadRanges needs CurveForm to
  // choose which bounds to widen.
  ReadTokens(engine, slot, formula);
  engine.Plots.CurveForm[slot] = CurveFormOf(engine, slot);
  ReadRanges(engine, slot, text);
}

void DrawPlot(Engine& engine) {
  engine.Plots.PlotPending = false;
  ClassifyPlotTokens(engine);
  SamplePlots(engine);
  // Once sampled, the plot's size is known: the strip grows to hold it, as for every other block.
  const int64_t right = PlotRightEdge(engine);
  const int64_t bottom =
      static_cast<int64_t>(engine.Document.PenY) + engine.Figures.FigureHeight + 3LL * engine.Document.LineUnit;
  EnsureStripSize(engine, right, bottom);
  // Drawing the axes may reset the width. Keeping the earlier value makes sure the content width
  // never shrinks.
  const int32_t widthBefore = engine.Document.ContentWidth;
  DrawPlotAxes(engine);  // at the left margin it sets the drawing's width to the plot's own
  DrawPlotCurves(engine);
  // A bottom edge beyond 32 bits abandons the render instead of wrapping.
  engine.Document.PenY = CheckedI32(bottom, reason::kPlotBeyond32Bits);
  // A plot that is not at the left margin leaves the content at least as wide as the document.
  if (engine.Figures.FigureLeftFlag == 0)
    engine.Document.ContentWidth = std::max(engine.Document.ContentWidth, engine.Document.DocWidth);
  engine.Document.ContentWidth =
      std::max({engine.Document.ContentWidth, widthBefore, CheckedI32(right, reason::kPlotBeyond32Bits)});
  engine.Document.ContentHeight = std::max(engine.Document.ContentHeight, engine.Document.PenY);
}

}  // namespace

void StartPlotWalk(Engine& engine) { engine.Plots.PlotPending = false; }

void StartPlotFigure(Engine& engine) { engine.Plots.FirstPlotLineSeen = false; }

// On entry, line is the last line already consumed, and the candidate is line + 1. On return, it
// is the last plot or continuation line read. The result tells whether any plot line was read.
bool ReadPlotLines(Engine& engine, uint16_t& line) {
  bool read = false;
  while (line < engine.Document.DocLineCount) {
    std::string text = ReplaceEvery(engine.Document.DocLines[line + 1], " ", "");
    // Blanks are removed before the check. The first line without the plot mark ends the block.
    if (!Contains(text, notation::kPlotMark)) break;
    if (!engine.Plots.FirstPlotLineSeen) {
      engine.Plots.FirstPlotLineSeen = true;
      StartPlot(engine);
    }
    read = true;
    ++line;
    while (IsContinuationLine(engine, line + 1)) {
      text += ContinuationText(engine.Document.DocLines[line + 1]);
      ++line;
    }
    ReadPlotLine(engine, text);
  }
  // Drawing happens here once per block, only if a plot line set the pending flag since the last
  // draw.
  if (engine.Plots.PlotPending) DrawPlot(engine);
  return read;
}

}  // namespace orbalin
