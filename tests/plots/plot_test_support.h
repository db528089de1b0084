#pragma once
// Helpers of the plot tests: slots defined straight from postfix text, the render state a plot
// figure needs, and a recording canvas in place of the work strip's canvas.
#include <string>

#include "base/text.h"
#include "engine/figures/figure_tables.h"
#include "engine/figures/plot_evaluator.h"
#include "engine/figures/plot_tables.h"
#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/recording_canvas.h"

namespace orbalin {
namespace testing_support {

constexpr double kScale96 = 96 / 2.54;

// Marks every slot unused and empties the plot range, as a plot figure's first "FK:" line does; the
// slots' ranges are emptied too, so that no range of an earlier test is drawn.
inline void StartEmptyPlot() {
  for (int s = 1; s <= kPlotSlotCount; ++s) {
    SlotStatus[s] = 'n';
    SlotRangeCount[s] = 0;
  }
  PlotXMin = PlotYMin = PlotXMax = PlotYMax = 0;
}

// Slot Slot holds the tokens of Postfix (each followed by ","), is active and of the given form, and has
// no range yet: a range added later starts with the plain style.
inline void DefineSlot(int slot, const std::string& postfix, const char* form = "y=fx") {
  std::string rest = postfix;
  int count = 0;
  for (int comma = Pos(",", rest); comma > 0; comma = Pos(",", rest)) {
    PlotSlots[slot].Tokens[++count] = Copy(rest, 1, comma - 1);
    Delete(rest, 1, comma);
  }
  SlotTokenCount[slot] = static_cast<uint16_t>(count);
  SlotStatus[slot] = 'y';
  CurveForm[slot] = form;
  SlotRangeCount[slot] = 0;
  for (FixedString<3>& style : RangeStyle[slot]) style = "";
  SlotColor[slot] = kSlotOwnColor;
}

inline void AddRange(int slot, double lo, double hi, const char* style = "") {
  const int r = ++SlotRangeCount[slot];
  PlotSlots[slot].RangeLo[r] = lo;
  PlotSlots[slot].RangeHi[r] = hi;
  RangeStyle[slot][r] = style;
}

// The value of Postfix at (X, Y) through slot 1; Start is the caller's variable before the call.
inline double Evaluate(const std::string& postfix, double x, double y = 0, double start = -777) {
  StartEmptyPlot();
  DefineSlot(1, postfix);
  ClassifyPlotTokens();
  ResetEvalTable();
  for (int i = 1; i <= SlotTokenCount[1]; ++i) {
    EvalTable.Tokens[i] = PlotSlots[1].Tokens[i].str();
    EvalTable.Kinds[i] = PlotSlots[1].Kinds[i];
  }
  double result = start;
  EvalPostfix(1, EvalTable, result, x, y);
  return result;
}

// The render state of a 96-dpi render 800 wide with a 2000 x 400 strip drawn through a recording
// canvas, and fresh plot samples.
class PlotStateFixture {
 public:
  PlotStateFixture() {
    FigureScale = kScale96;
    PlotStep = 1.0001 * 2.54 / 96;
    Document.LineUnit = 10;
    Document.CharUnit = 10;
    Document.DocWidth = 800;
    Document.PenY = 0;
    Document.ContentWidth = 20;
    Document.ContentHeight = 20;
    FigureLeftFlag = 0;
    FigureCaption = " ";
    FigureHeight = 0;
    const int32_t palette[11] = {0, 0xFF0000, 0xFF, 0x8000, 0xFF00FF, 0x1FFFFFE, 0x80FF, 0xFF8000, 0x1007FFF, 0xFFFF, 0x17FFF};
    for (int i = 0; i < 11; ++i) PlotPalette[i] = palette[i];
    PlotSamples.assign(kPlotSampleSlots + 1, PlotSampleSet{});
    Painting.OffscreenBitmap = std::make_unique<gfx::Bitmap>(2000, 400);
    Painting.CanvasOverride = &canvas_;
    StartEmptyPlot();
  }
  ~PlotStateFixture() {
    Painting.CanvasOverride = nullptr;
    Painting.OffscreenBitmap.reset();
    PlotSamples.clear();
  }
  gfx::RecordingCanvas& Canvas() { return canvas_; }

 private:
  gfx::RecordingCanvas canvas_;
};

}  // namespace testing_support
}  // namespace orbalin
