#include "engine/figures/plot_axes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"
#include "engine/state/paint_state.h"

namespace orbalin {
namespace {

constexpr gfx::Color kLetterColor = 255;
constexpr int kArrowLength = 8;
constexpr int kArrowHalfWidth = 3;
constexpr int kTickLength = 3;
constexpr int kAxisLetterGap = 10;  // from the x axis's right end to its letter

int32_t Pixel(long long value) { return CheckedI32(value, reason::kPlotDrawnBeyond32Bits); }
long long Scaled(Engine& engine, double units) {
  return Round(static_cast<long double>(units) * engine.Figures.FigureScale);
}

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

// The whole numbers First..Last narrowed to those whose tick lands within Extent pixels of the strip
// (a tick's position is Origin + Direction * Round(k * FigureScale)); ticks outside draw nothing, and
// narrowing keeps a huge value range from costing a step per invisible unit.
void VisibleTicks(Engine& engine, int first, int last, int origin, int direction, int extent, long long& from,
                  long long& to) {
  constexpr double kFar = 2e9;  // beyond any tick that can be drawn, within 32 bits
  const double lowUnits =
      direction > 0 ? (0.0 - origin) / engine.Figures.FigureScale : (origin - extent) / engine.Figures.FigureScale;
  const double highUnits =
      direction > 0 ? (extent - origin) / engine.Figures.FigureScale : (origin - 0.0) / engine.Figures.FigureScale;
  from = std::max<long long>(first, Trunc(std::floor(std::clamp(lowUnits, -kFar, kFar))) - 1LL);
  to = std::min<long long>(last, Trunc(std::ceil(std::clamp(highUnits, -kFar, kFar))) + 1LL);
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

// A sample far beyond a window still cuts it where it would: its size is bounded so that the
// difference of two samples stays finite.
ValuePoint SamplePoint(const PlotSampleSet& samples, int i) {
  constexpr double kFar = 1e300;
  return {std::clamp(samples.X[i], -kFar, kFar), std::clamp(samples.Y[i], -kFar, kFar)};
}

void DrawRange(Engine& engine, gfx::Canvas& canvas, int slot, int range, int bottomRow) {
  const PlotSampleSet& samples = engine.Plots.PlotSamples[slot];
  const int first = engine.Plots.RangeSampleBase[slot][range] + 1;
  const int last = engine.Plots.RangeSampleEnd[slot][range];
  Require(last <= kPlotSamplePoints, reason::kPlotSampleIndexOutOfRange);
  const bool dotted = canvas.pen.style == gfx::PenStyle::Dot;
  const ValueWindow window = CurveWindow(engine);
  const auto column = [&engine](const ValuePoint& p) {
    return Pixel(Round(static_cast<long double>(p.x - engine.Plots.PlotXMin) * engine.Figures.FigureScale +
                       engine.Plots.PlotLeft));
  };
  const auto row = [bottomRow, &engine](const ValuePoint& p) {
    return Pixel(Round(bottomRow - static_cast<long double>(p.y - engine.Plots.PlotYMin) * engine.Figures.FigureScale));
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
    const ValuePoint sample = SamplePoint(samples, i);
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

int32_t PlotLeftEdge(Engine& engine) {
  // A fifth of the width the plot leaves free; a plot wider than the drawing starts at its left edge.
  const long double freeWidth =
      engine.Document.DocWidth -
      static_cast<long double>(engine.Plots.PlotXMax - engine.Plots.PlotXMin) * engine.Figures.FigureScale;
  return engine.Figures.FigureLeftFlag == 1 ? 2 * engine.Document.CharUnit
                                            : Pixel(Round(std::max<long double>(freeWidth, 0) / 5));
}

int64_t PlotRightEdge(Engine& engine) {
  gfx::Canvas& canvas = engine.Painting.Canvas();
  const int64_t left = PlotLeftEdge(engine);
  const int64_t letterEnd =
      left + Scaled(engine, engine.Plots.PlotXMax - engine.Plots.PlotXMin) + kAxisLetterGap + canvas.TextWidth("x");
  const int64_t captionEnd =
      engine.Figures.FigureCaption != " " ? left + canvas.TextWidth(engine.Figures.FigureCaption) : left;
  return std::max(letterEnd, captionEnd);
}

void DrawPlotAxes(Engine& engine) {
  gfx::Canvas& canvas = engine.Painting.Canvas();
  const int left = PlotLeftEdge(engine);
  engine.Plots.PlotLeft = left;
  const int width = Pixel(Scaled(engine, engine.Plots.PlotXMax - engine.Plots.PlotXMin));
  const int ox = Pixel(Scaled(engine, -engine.Plots.PlotXMin) + left);
  const int oy = Pixel(Round(static_cast<long double>(engine.Plots.PlotYMax) * engine.Figures.FigureScale +
                             (engine.Document.LineUnit + static_cast<long double>(engine.Document.PenY))));
  const int top = Pixel(static_cast<long long>(engine.Document.PenY) + engine.Document.LineUnit);
  const int bottom = Pixel(static_cast<long long>(top) + Scaled(engine, engine.Plots.PlotYMax - engine.Plots.PlotYMin));
  const int right = Pixel(static_cast<long long>(left) + width);
  const int tip = Pixel(static_cast<long long>(right) + kArrowLength);
  if (engine.Figures.FigureLeftFlag == 1)
    engine.Document.ContentWidth =
        Pixel(static_cast<long long>(Trunc(static_cast<long double>(engine.Plots.PlotXMax - engine.Plots.PlotXMin) *
                                           engine.Figures.FigureScale)) +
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

  long long from = 0, to = 0;
  VisibleTicks(engine, Trunc(engine.Plots.PlotXMin + 0.99), Trunc(engine.Plots.PlotXMax), ox, 1,
               StripBitmapWidth(engine), from, to);
  for (long long k = from; k <= to; ++k) {
    const int column = Pixel(ox + Scaled(engine, static_cast<double>(k)));
    Line(canvas, column, oy, column, oy - kTickLength);
  }
  VisibleTicks(engine, Trunc(engine.Plots.PlotYMin + 0.1), Trunc(engine.Plots.PlotYMax - 0.1), oy, -1,
               StripBitmapHeight(engine), from, to);
  for (long long k = from; k <= to; ++k) {
    const int row = Pixel(oy - Scaled(engine, static_cast<double>(k)));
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
