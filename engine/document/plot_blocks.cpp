#include "engine/document/plot_blocks.h"

#include <algorithm>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/algebra/algebra.h"
#include "engine/document/block_renderer.h"
#include "engine/figures/plot_axes.h"
#include "engine/figures/plot_evaluator.h"
#include "engine/figures/plot_sampling.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"
#include "engine/state/notation.h"
#include "engine/state/lexicon.h"

namespace orbalin {
namespace {

bool IsContinuationLine(uint16_t line) {
  return line <= Document.DocLineCount && Contains(Document.DocLines[line], notation::kContinuationMark) &&
         !Contains(Document.DocLines[line], notation::kPlotMark);
}

// A continuation line's text as it is appended: without blanks and without its "&&" mark.
std::string ContinuationText(const std::string& line) {
  std::string text = ReplaceEvery(line, " ", "");
  Delete(text, Pos(notation::kContinuationMark, text), 2);
  return text;
}

int32_t TwoDigitNumber(const std::string& text, int from) {
  int32_t value = 0;
  ReadLeadingInteger(Copy(text, from, 2), value);
  return value;
}

void StartPlot() {
  Plots.PlotXMin = Plots.PlotYMin = Plots.PlotXMax = Plots.PlotYMax = 0;
  for (int s = 1; s <= kPlotSlotCount; ++s) Plots.SlotStatus[s] = 'n';
  Plots.PlotPending = false;
}

// Cuts the formula between the first two "$$" marks out of Text; without a closing mark it runs to
// the end, without an opening mark it is empty.
std::string CutFormula(std::string& text) {
  const int open = Pos(notation::kFormulaMark, text);
  if (open == 0) return "";
  Delete(text, 1, open + 1);
  const int close = Pos(notation::kFormulaMark, text);
  const int length = close > 0 ? close - 1 : Length(text);
  std::string formula = Copy(text, 1, length);
  Delete(text, 1, close > 0 ? close + 1 : length);
  return formula;
}

void DropDerivativeRequest(std::string& formula) {
  const int at = Pos("rund(),", formula);
  if (at == 0) return;
  Delete(formula, at, 7);
  if (HasDerivativeToken(Document.PostfixFormula)) Differentiate(formula, Document.AlgebraWork);
}

void ReadTokens(int slot, std::string formula) {
  int count = 0;
  for (int comma = Pos(",", formula); comma > 0; comma = Pos(",", formula)) {
    ++count;
    Require(count <= kPlotTokenCapacity, reason::kTooManyPlotTerms);
    Plots.PlotSlots[slot].Tokens[count] = Copy(formula, 1, comma - 1);
    Delete(formula, 1, comma);
  }
  Plots.SlotTokenCount[slot] = static_cast<uint16_t>(count);
}

std::string TokenText(int slot, int index) {
  return index >= 1 && index <= Plots.SlotTokenCount[slot] ? Plots.PlotSlots[slot].Tokens[index].str() : std::string();
}

// "y=fx" for y = f(x), "x=fy" for x = f(y), "fxy=0" for anything else.
std::string CurveFormOf(int slot) {
  const bool shapeFits = TokenText(slot, Plots.SlotTokenCount[slot]) == "=" && TokenText(slot, 2) != "S" &&
                         TokenText(slot, 2) != "f" && TokenText(slot, 3) != "s";
  if (shapeFits && TokenText(slot, 1) == "y") return "y=fx";
  if (shapeFits && TokenText(slot, 1) == "x") return "x=fy";
  return "fxy=0";
}

void WidenPlotRange(int slot, double lo, double hi) {
  if (Plots.CurveForm[slot] == "x=fy") {
    Plots.PlotYMin = std::min(Plots.PlotYMin, lo);
    Plots.PlotYMax = std::max(Plots.PlotYMax, hi);
  } else {
    Plots.PlotXMin = std::min(Plots.PlotXMin, lo);
    Plots.PlotXMax = std::max(Plots.PlotXMax, hi);
  }
}

// Ranges: each a style, "[", lo, ",", hi, "]". Every round deletes through a "[", so the loop ends.
void ReadRanges(int slot, std::string text) {
  PlotSlot& plot = Plots.PlotSlots[slot];
  int count = 0;
  for (int open = Pos("[", text); open > 0; open = Pos("[", text)) {
    ++count;
    Require(count <= kPlotRangeCapacity, reason::kTooManyPlotRanges);
    Plots.RangeStyle[slot][count] = Copy(text, 1, open - 1);
    plot.RangeOpen[count] = '[';
    Delete(text, 1, open);
    const int comma = Pos(",", text);
    plot.RangeLo[count] = DecimalOrZero(Copy(text, 1, comma - 1));
    Delete(text, 1, comma);
    plot.RangeClose[count] = ']';
    const int close = Pos("]", text);
    plot.RangeHi[count] = DecimalOrZero(Copy(text, 1, close - 1));
    Delete(text, 1, close);
    WidenPlotRange(slot, plot.RangeLo[count], plot.RangeHi[count]);
  }
  Plots.SlotRangeCount[slot] = static_cast<uint16_t>(count);
}

// One "FK:" line with its continuation lines: "FK:" n "$$" formula "$$" ranges ["cl_" c].
void ReadPlotLine(std::string text) {
  Plots.PlotPending = true;
  const int32_t slot = TwoDigitNumber(text, Pos(notation::kPlotMark, text) + 3);
  Require(slot >= 1 && slot <= kPlotSlotCount, reason::kPlotNumberOutOfRange);
  const int colorAt = Pos("cl_", text);
  if (colorAt > 0) {
    const int32_t entry = TwoDigitNumber(text, colorAt + 3);
    Require(entry >= 1 && entry <= kPlotSlotCount, reason::kPlotColourOutOfRange);
    Plots.SlotColor[slot] = Plots.PlotPalette[entry];
    text = Copy(text, 1, colorAt - 1);
  } else {
    Plots.SlotColor[slot] = kSlotOwnColor;
  }
  Plots.SlotStatus[slot] = 'y';
  std::string formula = CutFormula(text);
  DropDerivativeRequest(formula);
  ReadCoefficientProducts(formula);  // "2x" is the product of 2 and x here as in the algebra
  ReadTokens(slot, formula);
  Plots.CurveForm[slot] = CurveFormOf(slot);
  ReadRanges(slot, text);
}

void DrawPlot() {
  Plots.PlotPending = false;
  ClassifyPlotTokens();
  SamplePlots();
  // Once sampled, the plot's size is known: the strip grows to hold it, as for every other block.
  const int64_t right = PlotRightEdge();
  const int64_t bottom = static_cast<int64_t>(Document.PenY) + Figures.FigureHeight + 3LL * Document.LineUnit;
  EnsureStripSize(right, bottom);
  const int32_t widthBefore = Document.ContentWidth;
  DrawPlotAxes();  // at the left margin it sets the drawing's width to the plot's own
  DrawPlotCurves();
  Document.PenY = CheckedI32(bottom, reason::kPlotBeyond32Bits);
  if (Figures.FigureLeftFlag == 0) Document.ContentWidth = std::max(Document.ContentWidth, Document.DocWidth);
  Document.ContentWidth = std::max({Document.ContentWidth, widthBefore, CheckedI32(right, reason::kPlotBeyond32Bits)});
  Document.ContentHeight = std::max(Document.ContentHeight, Document.PenY);
}

}  // namespace

void StartPlotWalk() { Plots.PlotPending = false; }

void StartPlotFigure() { Plots.FirstPlotLineSeen = false; }

bool ReadPlotLines(uint16_t& line) {
  bool read = false;
  while (line < Document.DocLineCount) {
    std::string text = ReplaceEvery(Document.DocLines[line + 1], " ", "");
    if (!Contains(text, notation::kPlotMark)) break;
    if (!Plots.FirstPlotLineSeen) {
      Plots.FirstPlotLineSeen = true;
      StartPlot();
    }
    read = true;
    ++line;
    while (IsContinuationLine(line + 1)) {
      text += ContinuationText(Document.DocLines[line + 1]);
      ++line;
    }
    ReadPlotLine(text);
  }
  if (Plots.PlotPending) DrawPlot();
  return read;
}

}  // namespace orbalin
