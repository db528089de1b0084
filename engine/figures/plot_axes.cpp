#include "engine/figures/plot_axes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"
#include "engine/state/paint_state.h"
#include "platform/graphics/bitmap.h"

namespace orbalin {
namespace {

constexpr gfx::Color kLetterColor = 255;
constexpr int kArrowLength = 8;
constexpr int kArrowHalfWidth = 3;
constexpr int kTickLength = 3;
constexpr int kAxisLetterGap = 10;  // from the x axis's right end to its letter
// Ticks stand a unit apart, or where units lie closer than this many pixels (along an axis shrunk to
// fit the drawing), 10, 100, ... units apart, the first of these that lie this far apart.
constexpr double kLeastTickSpacing = 10;
// The rows of a plot figure besides its value range, in line units: four in its height (one above the
// frame, three below it that hold the caption) and the three the block reader adds below it.
constexpr int kLineUnitsBesideTheFrame = 4 + 3;
// A shrunk value axis has at least this share of its scale, 2^-1060: enough for a range of the largest
// finite values to fit a plot of a few hundred rows.
constexpr int kMostHalvings = 1060;
constexpr int kFitSteps = 64;  // halvings of the search for the largest scale that fits

int32_t Pixel(long long value) { return CheckedI32(value, reason::kPlotDrawnBeyond32Bits); }
long long Scaled(double units, double scale) { return Round(static_cast<long double>(units) * scale); }

int StripBitmapWidth(Engine& engine) {
  return engine.Painting.OffscreenBitmap ? engine.Painting.OffscreenBitmap->Width() : 0;
}
int StripBitmapHeight(Engine& engine) {
  return engine.Painting.OffscreenBitmap ? engine.Painting.OffscreenBitmap->Height() : 0;
}

void Line(gfx::Canvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// The units from one tick to the next along an axis of Scale pixels a unit; 0 when no such step is finite.
double TickStep(double scale) {
  double step = 1;
  while (step * scale < kLeastTickSpacing && std::isfinite(step)) step *= 10;
  return std::isfinite(step) ? step : 0;
}

// The ticks along one axis of Scale pixels a unit, whose values run from Min to Max, as distances in
// pixels from the origin (in the direction of growing values): ticks k = Trunc(Min / step + LowShift) to
// Trunc(Max / step + HighShift), a TickStep apart. Only those that land within Extent pixels of the strip
// (the origin at Origin there, values growing in Direction) are given; ticks outside draw nothing, and
// leaving them out keeps a huge value range from costing a step per invisible tick.
std::vector<int64_t> TickDistances(double min, double max, double lowShift, double highShift, double scale,
                                   int origin, int direction, int extent) {
  std::vector<int64_t> distances;
  const double step = TickStep(scale);
  if (step == 0) return distances;
  const double tickPixels = step * scale;
  constexpr double kFar = 2e9;  // beyond any tick that can be drawn, within 32 bits
  const double low = direction > 0 ? (0.0 - origin) / tickPixels : (origin - extent) / tickPixels;
  const double high = direction > 0 ? (extent - origin) / tickPixels : (origin - 0.0) / tickPixels;
  const long long from =
      std::max<long long>(Trunc(min / step + lowShift), Trunc(std::floor(std::clamp(low, -kFar, kFar))) - 1LL);
  const long long to =
      std::min<long long>(Trunc(max / step + highShift), Trunc(std::ceil(std::clamp(high, -kFar, kFar))) + 1LL);
  for (long long k = from; k <= to; ++k) distances.push_back(Scaled(static_cast<double>(k) * step, scale));
  return distances;
}

void SetRangePen(gfx::Canvas& canvas, const std::string& style) {
  canvas.pen.style = style == "1/2" ? gfx::PenStyle::Dot : gfx::PenStyle::Solid;
  canvas.pen.width = style == "2" ? 2 : style == "3" ? 3 : 1;
}

gfx::Color SlotPenColor(Engine& engine, int slot) {
  return static_cast<gfx::Color>(engine.Plots.SlotColor[slot] == kSlotOwnColor ? engine.Plots.PlotPalette[slot]
                                                                               : engine.Plots.SlotColor[slot]);
}

// A point of a curve in values, and the part of the value plane curves are drawn in: the plot's value
// range along an axis the sampling narrowed to a window, unbounded along the others.
struct ValuePoint {
  double x = 0, y = 0;
};

struct ValueWindow {
  double xMin, xMax, yMin, yMax;

  bool Holds(const ValuePoint& p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }

  // A step from beyond one edge to beyond the opposite one: the curve runs through a pole there.
  bool JumpedAcross(const ValuePoint& a, const ValuePoint& b) const {
    return (a.y > yMax && b.y < yMin) || (a.y < yMin && b.y > yMax) || (a.x > xMax && b.x < xMin) ||
           (a.x < xMin && b.x > xMax);
  }

  // Cuts the segment A-B to the window; false when nothing of it lies inside. Ends inside stay as they are.
  bool Cut(ValuePoint& a, ValuePoint& b) const {
    const double dx = b.x - a.x, dy = b.y - a.y;
    double enter = 0, leave = 1;
    // Keeps the part of the segment where P * t <= Q.
    const auto edge = [&](double p, double q) {
      if (p == 0) return q >= 0;
      const double t = q / p;
      if (p < 0) enter = std::max(enter, t);
      else leave = std::min(leave, t);
      return enter <= leave;
    };
    if (!(edge(-dx, a.x - xMin) && edge(dx, xMax - a.x) && edge(-dy, a.y - yMin) && edge(dy, yMax - a.y)))
      return false;
    const ValuePoint from = a;
    if (leave < 1) b = {from.x + leave * dx, from.y + leave * dy};
    if (enter > 0) a = {from.x + enter * dx, from.y + enter * dy};
    return true;
  }
};

ValueWindow CurveWindow(Engine& engine) {
  constexpr double kUnbounded = std::numeric_limits<double>::infinity();
  return {engine.Plots.ClipX ? engine.Plots.PlotXMin : -kUnbounded,
          engine.Plots.ClipX ? engine.Plots.PlotXMax : kUnbounded,
          engine.Plots.ClipY ? engine.Plots.PlotYMin : -kUnbounded,
          engine.Plots.ClipY ? engine.Plots.PlotYMax : kUnbounded};
}

// A sample far beyond a window still cuts it where it would: along an axis narrowed to a window its size
// is bounded so that the difference of two samples stays finite. (Along any other axis every sample
// lies within the plot's value range, whose span is finite.)
ValuePoint SamplePoint(Engine& engine, const PlotSampleSet& samples, int i) {
  static constexpr double kFar = 1e300;
  const auto bounded = [](double v, bool clipped) { return clipped ? std::clamp(v, -kFar, kFar) : v; };
  return {bounded(samples.X[i], engine.Plots.ClipX), bounded(samples.Y[i], engine.Plots.ClipY)};
}

void DrawRange(Engine& engine, gfx::Canvas& canvas, int slot, int range, int bottomRow) {
  const PlotSampleSet& samples = engine.Plots.PlotSamples[slot];
  const int first = engine.Plots.RangeSampleBase[slot][range] + 1;
  const int last = engine.Plots.RangeSampleEnd[slot][range];
  Require(last <= kPlotSamplePoints, reason::kPlotSampleIndexOutOfRange);
  const bool dotted = canvas.pen.style == gfx::PenStyle::Dot;
  const ValueWindow window = CurveWindow(engine);
  const auto column = [&engine](const ValuePoint& p) {
    return Pixel(Round(static_cast<long double>(p.x - engine.Plots.PlotXMin) * engine.Plots.PlotXScale +
                       engine.Plots.PlotLeft));
  };
  const auto row = [bottomRow, &engine](const ValuePoint& p) {
    return Pixel(Round(bottomRow - static_cast<long double>(p.y - engine.Plots.PlotYMin) * engine.Plots.PlotYScale));
  };
  // Every third step of a dotted pen only moves, which leaves a gap.
  const auto stepTo = [&](const ValuePoint& p, int i) {
    if (dotted && i % 3 == 0)
      canvas.MoveTo(column(p), row(p));
    else
      canvas.LineTo(column(p), row(p));
  };
  bool started = false;  // the pen stands at the previous sample
  bool havePrevious = false;
  ValuePoint previous;
  for (int i = first; i <= last; ++i) {
    if (!std::isfinite(samples.X[i]) || !std::isfinite(samples.Y[i])) {
      started = havePrevious = false;
      continue;
    }
    const ValuePoint sample = SamplePoint(engine, samples, i);
    ValuePoint from = previous, to = sample;
    if (started) {
      window.Cut(from, to);
      stepTo(to, i);
      started = window.Holds(sample);
    } else if (havePrevious && !window.Holds(previous)) {  // the curve comes back into the window
      if (!window.JumpedAcross(previous, sample) && window.Cut(from, to)) {
        canvas.MoveTo(column(from), row(from));
        stepTo(to, i);
        started = window.Holds(sample);
      }
    } else if (window.Holds(sample) && column(sample) < StripBitmapWidth(engine) &&
               row(sample) < StripBitmapHeight(engine)) {
      canvas.MoveTo(column(sample), row(sample));
      started = true;
    }
    previous = sample;
    havePrevious = true;
  }
}

}  // namespace

namespace {

// The width in pixels of the plot's range of x at XScale pixels a unit.
long double WidthAt(Engine& engine, long double xScale) {
  return (static_cast<long double>(engine.Plots.PlotXMax) - engine.Plots.PlotXMin) * xScale;
}

// The column of PlotXMin for a plot Width pixels wide: two character units in at the left margin, else a
// fifth of the width the plot leaves free (none left for a plot wider than the drawing).
long double LeftEdgeFor(Engine& engine, long double width) {
  if (engine.Figures.FigureLeftFlag == 1) return 2 * engine.Document.CharUnit;
  return std::max<long double>(engine.Document.DocWidth - width, 0) / 5;
}

// The column right of the letter "x" at the x axis's end and of the caption, for a plot Width pixels wide
// from the column Left.
long double RightEdgeFor(Engine& engine, long double left, long double width) {
  gfx::Canvas& canvas = engine.Painting.Canvas();
  const long double letterEnd = left + width + kAxisLetterGap + canvas.TextWidth("x");
  const long double captionEnd =
      engine.Figures.FigureCaption != " " ? left + canvas.TextWidth(engine.Figures.FigureCaption) : left;
  return std::max(letterEnd, captionEnd);
}

// Whether the plot, at XScale and YScale pixels a unit, keeps the drawing within the bitmap pixel budget
// with at least as many rows left free below it as it takes, for what follows it.
bool LeavesRoomBelow(Engine& engine, long double xScale, long double yScale) {
  const long double width = WidthAt(engine, xScale);
  const long double rows = (static_cast<long double>(engine.Plots.PlotYMax) - engine.Plots.PlotYMin) * yScale +
                           kLineUnitsBesideTheFrame * engine.Document.LineUnit;
  const long double columns = std::max({static_cast<long double>(StripBitmapWidth(engine)),
                                        static_cast<long double>(engine.Document.DocWidth),
                                        RightEdgeFor(engine, LeftEdgeFor(engine, width), width)});
  return columns * (engine.Document.PenY + 2 * rows) <= gfx::kMaxBitmapPixels;
}

}  // namespace

void FitPlotScales(Engine& engine) {
  bool valuesAlongX = false, valuesAlongY = false;
  for (int s = 1; s <= kPlotSlotCount; ++s) {
    if (engine.Plots.SlotStatus[s] != 'y') continue;
    valuesAlongX = valuesAlongX || engine.Plots.CurveForm[s] == "x=fy";
    valuesAlongY = valuesAlongY || engine.Plots.CurveForm[s] == "y=fx";
  }
  const double scale = engine.Figures.FigureScale;
  // The scales with the value axes shrunk to 2^Exponent of the figures' scale.
  const auto xScale = [&](long double exponent) { return valuesAlongX ? scale * std::exp2(exponent) : scale; };
  const auto yScale = [&](long double exponent) { return valuesAlongY ? scale * std::exp2(exponent) : scale; };
  const auto fits = [&](long double exponent) { return LeavesRoomBelow(engine, xScale(exponent), yScale(exponent)); };
  long double exponent = 0;
  // Where even the smallest scale does not fit, the ranges alone are too large: the plot keeps its scale,
  // and the drawing's budget refuses it.
  if (!fits(0) && fits(-kMostHalvings)) {
    long double fitting = -kMostHalvings, tooLarge = 0;
    for (int i = 0; i < kFitSteps; ++i) {
      const long double middle = (fitting + tooLarge) / 2;
      if (fits(middle))
        fitting = middle;
      else
        tooLarge = middle;
    }
    exponent = fitting;
  }
  engine.Plots.PlotXScale = static_cast<double>(xScale(exponent));
  engine.Plots.PlotYScale = static_cast<double>(yScale(exponent));
}

int32_t PlotLeftEdge(Engine& engine) {
  return Pixel(Round(LeftEdgeFor(engine, WidthAt(engine, engine.Plots.PlotXScale))));
}

int64_t PlotRightEdge(Engine& engine) {
  const long long width = Scaled(engine.Plots.PlotXMax - engine.Plots.PlotXMin, engine.Plots.PlotXScale);
  return static_cast<int64_t>(RightEdgeFor(engine, PlotLeftEdge(engine), width));
}

void DrawPlotAxes(Engine& engine) {
  gfx::Canvas& canvas = engine.Painting.Canvas();
  const double xScale = engine.Plots.PlotXScale, yScale = engine.Plots.PlotYScale;
  const int left = PlotLeftEdge(engine);
  engine.Plots.PlotLeft = left;
  const int width = Pixel(Scaled(engine.Plots.PlotXMax - engine.Plots.PlotXMin, xScale));
  const int ox = Pixel(Scaled(-engine.Plots.PlotXMin, xScale) + left);
  const int oy = Pixel(Round(static_cast<long double>(engine.Plots.PlotYMax) * yScale +
                             (engine.Document.LineUnit + static_cast<long double>(engine.Document.PenY))));
  const int top = Pixel(static_cast<long long>(engine.Document.PenY) + engine.Document.LineUnit);
  const int bottom = Pixel(static_cast<long long>(top) + Scaled(engine.Plots.PlotYMax - engine.Plots.PlotYMin, yScale));
  const int right = Pixel(static_cast<long long>(left) + width);
  const int tip = Pixel(static_cast<long long>(right) + kArrowLength);
  if (engine.Figures.FigureLeftFlag == 1)
    engine.Document.ContentWidth =
        Pixel(static_cast<long long>(Trunc(static_cast<long double>(engine.Plots.PlotXMax - engine.Plots.PlotXMin) *
                                           xScale)) +
              6LL * engine.Document.CharUnit);

  canvas.font.color = kLetterColor;
  canvas.TextOut(Pixel(static_cast<long long>(right) + kAxisLetterGap), oy - 1, "x");
  canvas.TextOut(Pixel(ox + 6LL), Pixel(engine.Document.PenY - 2LL), "y");
  canvas.TextOut(Pixel(ox + 2LL), oy - 1, "0");
  canvas.font.color = engine.Painting.PlainTextColor;
  if (engine.Figures.FigureCaption != " ")
    canvas.TextOut(
        left,
        Pixel(static_cast<long long>(engine.Document.PenY) + engine.Figures.FigureHeight - engine.Document.LineUnit),
        engine.Figures.FigureCaption);

  canvas.pen.color = engine.Painting.PlainTextColor;  // the axes and their ticks
  canvas.pen.width = 1;
  canvas.pen.style = gfx::PenStyle::Solid;
  Line(canvas, left, oy, tip, oy);
  Line(canvas, tip, oy, right, oy + kArrowHalfWidth);
  Line(canvas, tip, oy, right, oy - kArrowHalfWidth);
  Line(canvas, ox, bottom, ox, top);
  Line(canvas, ox, top, ox - kArrowHalfWidth, top + kArrowLength);
  Line(canvas, ox, top, ox + kArrowHalfWidth, top + kArrowLength);
  canvas.pen.width = 2;
  Line(canvas, ox, oy, ox, oy);
  canvas.pen.width = 1;

  for (const int64_t d : TickDistances(engine.Plots.PlotXMin, engine.Plots.PlotXMax, 0.99, 0, xScale, ox, 1,
                                       StripBitmapWidth(engine))) {
    const int column = Pixel(ox + d);
    Line(canvas, column, oy, column, oy - kTickLength);
  }
  for (const int64_t d : TickDistances(engine.Plots.PlotYMin, engine.Plots.PlotYMax, 0.1, -0.1, yScale, oy, -1,
                                       StripBitmapHeight(engine))) {
    const int row = Pixel(oy - d);
    Line(canvas, ox, row, ox + kTickLength, row);
  }
}

void DrawPlotCurves(Engine& engine) {
  gfx::Canvas& canvas = engine.Painting.Canvas();
  Require(engine.Plots.PlotSamples.size() == kPlotSampleSlots + 1, reason::kNoPlotSamples);
  const int bottomRow = Pixel(static_cast<long long>(engine.Document.PenY) + engine.Figures.FigureHeight -
                              3LL * engine.Document.LineUnit);
  for (int s = 1; s <= kPlotSlotCount; ++s) {
    if (engine.Plots.SlotStatus[s] != 'y') continue;
    Require(engine.Plots.SlotRangeCount[s] <= kPlotRangeCapacity, reason::kTooManyPlotRanges);
    canvas.pen.color = SlotPenColor(engine, s);
    for (int r = 1; r <= engine.Plots.SlotRangeCount[s]; ++r) {
      SetRangePen(canvas, engine.Plots.RangeStyle[s][r]);
      DrawRange(engine, canvas, s, r, bottomRow);
    }
  }
}

}  // namespace orbalin
