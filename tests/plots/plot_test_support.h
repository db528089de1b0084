#pragma once
// Helpers of the plot tests: slots defined straight from postfix text, the render state a plot
// figure needs, and a recording canvas in place of the work strip's canvas.
#include <string>

#include "base/text.h"
#include "engine/engine.h"
#include "engine/figures/plot_evaluator.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"
#include "engine/state/paint_state.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/recording_canvas.h"

namespace orbalin {
namespace testing_support {

constexpr double kScale96 = 96 / 2.54;

// Marks every slot unused and empties the plot range, as a plot figure's first "FK:" line does; the
// slots' ranges are emptied too, so that no range of an earlier test is drawn.
inline void StartEmptyPlot(orbalin::Engine& engine) {
  for (int s = 1; s <= kPlotSlotCount; ++s) {
    engine.Plots.SlotStatus[s] = 'n';
    engine.Plots.SlotRangeCount[s] = 0;
  }
  engine.Plots.PlotXMin = engine.Plots.PlotYMin = engine.Plots.PlotXMax = engine.Plots.PlotYMax = 0;
}

// Slot Slot holds the tokens of Postfix (each followed by ","), is active and of the given form, and has
// no range yet: a range added later starts with the plain style.
inline void DefineSlot(orbalin::Engine& engine, int slot, const std::string& postfix, const char* form = "y=fx") {
  std::string rest = postfix;
  int count = 0;
  for (int comma = Pos(",", rest); comma > 0; comma = Pos(",", rest)) {
    engine.Plots.PlotSlots[slot].Tokens[++count] = Copy(rest, 1, comma - 1);
    Delete(rest, 1, comma);
  }
  engine.Plots.SlotTokenCount[slot] = static_cast<uint16_t>(count);
  engine.Plots.SlotStatus[slot] = 'y';
  engine.Plots.CurveForm[slot] = form;
  engine.Plots.SlotRangeCount[slot] = 0;
  for (FixedString<3>& style : engine.Plots.RangeStyle[slot]) style = "";
  engine.Plots.SlotColor[slot] = kSlotOwnColor;
}

inline void AddRange(orbalin::Engine& engine, int slot, double lo, double hi, const char* style = "") {
  const int r = ++engine.Plots.SlotRangeCount[slot];
  engine.Plots.PlotSlots[slot].RangeLo[r] = lo;
  engine.Plots.PlotSlots[slot].RangeHi[r] = hi;
  engine.Plots.RangeStyle[slot][r] = style;
}

// The value of Postfix at (X, Y) through slot 1, evaluated from Table as the sampling pass hands the
// slot over; Start is the caller's variable before the call.
inline double EvaluateWith(orbalin::Engine& engine, EvalRecord& table, const std::string& postfix, double x,
                           double y = 0, double start = -777) {
  StartEmptyPlot(engine);
  DefineSlot(engine, 1, postfix);
  ClassifyPlotTokens(engine);
  CopySlotToEvalRecord(engine, 1, table);
  double result = start;
  EvalPostfix(engine, 1, table, result, x, y);
  return result;
}

inline double Evaluate(orbalin::Engine& engine, const std::string& postfix, double x, double y = 0,
                       double start = -777) {
  EvalRecord table;
  return EvaluateWith(engine, table, postfix, x, y, start);
}

// The render state of a 96-dpi render 800 wide with a 2000 x 400 strip drawn through a recording
// canvas, and fresh plot samples.
class PlotStateFixture {
 public:
  explicit PlotStateFixture(orbalin::Engine& engine) : engine(engine) {
    engine.Figures.FigureScale = kScale96;
    engine.Plots.PlotXScale = engine.Plots.PlotYScale = kScale96;
    engine.Plots.PlotStep = 1.0001 * 2.54 / 96;
    engine.Document.LineUnit = 10;
    engine.Document.CharUnit = 10;
    engine.Document.DocWidth = 800;
    engine.Document.PenY = 0;
    engine.Document.ContentWidth = 20;
    engine.Document.ContentHeight = 20;
    engine.Figures.FigureLeftFlag = 0;
    engine.Figures.FigureCaption = " ";
    engine.Figures.FigureHeight = 0;
    const int32_t palette[11] = {0, 0xFF0000, 0xFF, 0x8000, 0xFF00FF, 0x000000, 0x80FF, 0xFF8000, 0x808000, 0x8080, 0x800080};
    for (int i = 0; i < 11; ++i) engine.Plots.PlotPalette[i] = palette[i];
    engine.Plots.CreateSamples();
    engine.Painting.OffscreenBitmap = std::make_unique<gfx::Bitmap>(2000, 400);
    engine.Painting.CanvasOverride = &canvas_;
    StartEmptyPlot(engine);
  }
  ~PlotStateFixture() {
    engine.Painting.CanvasOverride = nullptr;
    engine.Painting.OffscreenBitmap.reset();
    engine.Plots.ReleaseSamples();
  }
  gfx::RecordingCanvas& Canvas() { return canvas_; }

 private:
  orbalin::Engine& engine;
  gfx::RecordingCanvas canvas_;
};

}  // namespace testing_support
}  // namespace orbalin
