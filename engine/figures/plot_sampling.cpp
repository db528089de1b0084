#include "engine/figures/plot_sampling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/figures/plot_axes.h"
#include "engine/figures/plot_evaluator.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"

namespace orbalin {
namespace {

constexpr double kZeroRangeWidening = 0.01;

// A curve runs into a pole where, from one sample to the next, its value grows by more than this
// factor (a pole of order one grows by at least 2 at the sample nearest to it; a power x^n grows by
// about 1 + n step / x, fast only near its zero, where its values are small) to more than
// kPoleMagnitude times the typical size of the values (their median).
constexpr double kPoleStepRatio = 1.65;
constexpr double kPoleMagnitude = 4;
// The window of a plot with a pole: the values of the samples not next to a pole, with this share of
// their span added on either side, and at most as tall as the plot is wide (but not less than a unit).
// A plot without a pole keeps every value.
constexpr double kWindowMargin = 0.1;
constexpr double kLeastWindowSpan = 1;

// The stepped variable of a slot and the value range it is counted from: x for "y=fx", y for "x=fy".
struct SampleAxis {
  bool steppedIsX;
  double& steppedMin;
  double steppedRangeMin;  // steppedMin as the ranges alone set it, before any value widened it
  double& valueMin;
  double& valueMax;
};

// A range as it is sampled: from its first value (its start as read) in steps up to its end, its
// samples stored from the index its start (widened, for a range of zero width) gives.
struct SampledRange {
  double first, lo, hi;
};

// Where a slot's samples are stored: a range starting at Lo takes the indices after
// Round((Lo - Start) * FigureScale / Coarseness), one a sample, and its samples lie Coarseness pixel
// steps apart. With a coarseness of 1 an index is the pixel offset of its sample from Start.
struct SampleGrid {
  double start;
  double coarseness;  // a whole number of pixel steps
};

void ClearSpans(Engine& engine, int slot) {
  for (int r = 1; r <= kPlotRangeCapacity; ++r)
    engine.Plots.RangeSampleBase[slot][r] = engine.Plots.RangeSampleEnd[slot][r] = 0;
}

// The ranges of a slot, a range of zero width widened in the slot's table (its first value kept).
std::vector<SampledRange> SampledRanges(Engine& engine, int slot) {
  PlotSlot& plot = engine.Plots.PlotSlots[slot];
  std::vector<SampledRange> ranges;
  for (int r = 1; r <= engine.Plots.SlotRangeCount[slot]; ++r) {
    const double first = plot.RangeLo[r];
    if (plot.RangeLo[r] == plot.RangeHi[r]) {
      plot.RangeLo[r] -= kZeroRangeWidening;
      plot.RangeHi[r] += kZeroRangeWidening;
    }
    ranges.push_back({first, plot.RangeLo[r], plot.RangeHi[r]});
  }
  return ranges;
}

double SampleStep(Engine& engine, const SampleGrid& grid) { return engine.Plots.PlotStep * grid.coarseness; }

// The index before the first sample of Range, or more than kPlotSamplePoints when it lies beyond them.
long double BaseIndex(Engine& engine, const SampledRange& range, const SampleGrid& grid) {
  const long double offset =
      (static_cast<long double>(range.lo) - grid.start) * engine.Figures.FigureScale / grid.coarseness;
  if (!(offset <= kPlotSamplePoints)) return kPlotSamplePoints + 1;  // beyond, or not a number
  return std::max(Round(offset), 0);
}

// The values at which Range is sampled, Step apart from its first value while they do not pass its
// end, and then its end unless the last step fell on it; Use is called with each until it returns false.
template <typename Use>
void ForEachSampleValue(const SampledRange& range, double step, Use use) {
  double t = range.first;
  for (; t <= range.hi; t += step)
    if (!use(t)) return;
  if (t > range.hi && t < range.hi + step) use(range.hi);
}

// Whether every range's samples get indices within the kPlotSamplePoints of the slot.
bool SamplesFit(Engine& engine, const std::vector<SampledRange>& ranges, const SampleGrid& grid) {
  for (const SampledRange& range : ranges) {
    long double index = BaseIndex(engine, range, grid);
    if (index > kPlotSamplePoints) return false;
    ForEachSampleValue(range, SampleStep(engine, grid), [&index](double) { return ++index <= kPlotSamplePoints; });
    if (index > kPlotSamplePoints) return false;
  }
  return true;
}

// The grid of a slot: a pixel a sample from where the plot starts, as long as the samples fit; else
// from where the ranges start, and as many pixels a sample as it takes to fit them. (Values of a slot
// of the other form, next to a pole, may have moved the plot's start far beyond the ranges.)
SampleGrid ChooseGrid(Engine& engine, const std::vector<SampledRange>& ranges, const SampleAxis& axis) {
  const SampleGrid finest{axis.steppedMin, 1};
  if (SamplesFit(engine, ranges, finest)) return finest;
  long double reach = 0;  // pixels from the ranges' start to the farthest end
  for (const SampledRange& range : ranges)
    reach = std::max(reach, (static_cast<long double>(std::max(range.lo, range.hi)) - axis.steppedRangeMin) *
                                engine.Figures.FigureScale);
  // Each sample takes an index, the last two and the rounding of the start perhaps one more each.
  constexpr int kSpareIndices = 3;
  SampleGrid grid{axis.steppedRangeMin,
                  static_cast<double>(std::max(1.0L, std::ceil(reach / (kPlotSamplePoints - kSpareIndices))))};
  // The estimate is right or nearly so; where rounding of the values defeats it, coarser steps follow
  // until the samples fit or the steps pass every finite size.
  for (int tries = 0; std::isfinite(grid.coarseness) && !SamplesFit(engine, ranges, grid); ++tries)
    grid.coarseness = tries < 4 ? grid.coarseness + 1 : 2 * grid.coarseness;
  Require(std::isfinite(grid.coarseness), reason::kTooManyPlotSamples);
  return grid;
}

// Takes the sample Index + 1 at the stepped value T. Where the formula met a value that is not
// finite (outside a function's domain) the sample has no value: the curve has a gap there.
void TakeSample(Engine& engine, int slot, const PlotProgram& formula, const SampleAxis& axis, int& index, double t,
                double& value) {
  const bool defined = RunPlotProgram(formula, value, axis.steppedIsX ? t : 0, axis.steppedIsX ? 0 : t);
  const double sampled = defined || !std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN();
  ++index;
  Require(index <= kPlotSamplePoints, reason::kTooManyPlotSamples);
  PlotSampleSet& samples = engine.Plots.PlotSamples[slot];
  samples.X[index] = axis.steppedIsX ? t : sampled;
  samples.Y[index] = axis.steppedIsX ? sampled : t;
  if (!std::isfinite(sampled)) return;
  axis.valueMin = std::min(axis.valueMin, sampled);
  axis.valueMax = std::max(axis.valueMax, sampled);
}

void SampleSlot(Engine& engine, int slot, const PlotProgram& formula, const SampleAxis& axis, double& value) {
  const std::vector<SampledRange> ranges = SampledRanges(engine, slot);
  const SampleGrid grid = ChooseGrid(engine, ranges, axis);
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    // Within the samples, as the grid was chosen so that every index fits.
    int index = static_cast<int>(BaseIndex(engine, ranges[r], grid));
    engine.Plots.RangeSampleBase[slot][r + 1] = CheckedU16(index, reason::kTooManyPlotSamples);
    ForEachSampleValue(ranges[r], SampleStep(engine, grid), [&](double t) {
      TakeSample(engine, slot, formula, axis, index, t, value);
      return true;
    });
    engine.Plots.RangeSampleEnd[slot][r + 1] = static_cast<uint16_t>(index);
  }
}

// The values of the slots of one curve form, by range: those along y of the "y=fx" slots or along x
// of the "x=fy" slots.
std::vector<std::vector<double>> ValueRuns(Engine& engine, const char* form, bool valuesAreY) {
  std::vector<std::vector<double>> runs;
  for (int s = 1; s <= kPlotSlotCount; ++s) {
    if (engine.Plots.SlotStatus[s] != 'y' || engine.Plots.CurveForm[s] != form) continue;
    const PlotSampleSet& samples = engine.Plots.PlotSamples[s];
    for (int r = 1; r <= engine.Plots.SlotRangeCount[s] && r <= kPlotRangeCapacity; ++r) {
      std::vector<double>& run = runs.emplace_back();
      for (int i = engine.Plots.RangeSampleBase[s][r] + 1;
           i <= engine.Plots.RangeSampleEnd[s][r] && i <= kPlotSamplePoints; ++i)
        run.push_back(valuesAreY ? samples.Y[i] : samples.X[i]);
    }
  }
  return runs;
}

double MedianSize(const std::vector<std::vector<double>>& runs) {
  std::vector<double> sizes;
  for (const std::vector<double>& run : runs)
    for (double v : run)
      if (std::isfinite(v)) sizes.push_back(std::fabs(v));
  if (sizes.empty()) return 0;
  std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
  return sizes[sizes.size() / 2];
}

// The values of the runs that are not next to a pole (see kPoleStepRatio); Poles tells whether any was.
std::vector<double> ValuesAwayFromPoles(const std::vector<std::vector<double>>& runs, bool& poles) {
  const double typical = MedianSize(runs);
  std::vector<double> kept;
  poles = false;
  for (const std::vector<double>& run : runs) {
    std::vector<bool> nearPole(run.size(), false);
    for (std::size_t i = 1; i < run.size(); ++i) {
      const double a = run[i - 1], b = run[i];
      const bool sameSign = (a > 0 && b > 0) || (a < 0 && b < 0);  // neither zero nor undefined
      if (!sameSign || !std::isfinite(a) || !std::isfinite(b)) continue;
      const double small = std::min(std::fabs(a), std::fabs(b)), large = std::max(std::fabs(a), std::fabs(b));
      if (large > kPoleStepRatio * small && large > kPoleMagnitude * typical)
        nearPole[std::fabs(a) > std::fabs(b) ? i - 1 : i] = true;
    }
    for (std::size_t i = 0; i < run.size(); ++i) {
      if (nearPole[i]) poles = true;
      else if (std::isfinite(run[i])) kept.push_back(run[i]);
    }
  }
  return kept;
}

// Moves the window [Lo, Lo + Span], which must hold 0 (the plot's axes stand there), to where it holds
// the most of the Sorted values; of equally good places, the one centred nearest their median (or as
// near as a window holding 0 can be centred).
void SlideWindow(const std::vector<double>& sorted, double span, double& lo, double& hi) {
  const double median = std::clamp(sorted.empty() ? 0 : sorted[sorted.size() / 2], -span / 2, span / 2);
  std::vector<double> starts = {-span, -span / 2, 0};
  for (double v : sorted) {
    starts.push_back(std::clamp(v, -span, 0.0));
    starts.push_back(std::clamp(v - span, -span, 0.0));
  }
  std::ptrdiff_t bestCount = -1;
  double bestStart = -span / 2;
  for (double start : starts) {
    const std::ptrdiff_t count = std::upper_bound(sorted.begin(), sorted.end(), start + span) -
                                 std::lower_bound(sorted.begin(), sorted.end(), start);
    const bool nearer = std::fabs(start + span / 2 - median) < std::fabs(bestStart + span / 2 - median);
    if (count > bestCount || (count == bestCount && nearer)) {
      bestCount = count;
      bestStart = start;
    }
  }
  lo = bestStart;
  hi = bestStart + span;
}

// Narrows the value range of one axis, [AxisMin, AxisMax] as the samples widened it from [RangeMin,
// RangeMax] (the ranges read, holding 0), to a window when a curve runs through a pole: a window at most
// as tall as the plot is wide (OtherSpan, the ranges along the other axis). True when it narrowed the
// range.
bool FitValueWindow(const std::vector<std::vector<double>>& runs, double rangeMin, double rangeMax,
                    double otherSpan, double& axisMin, double& axisMax) {
  bool poles = false;
  std::vector<double> kept = ValuesAwayFromPoles(runs, poles);
  if (!poles) return false;
  std::sort(kept.begin(), kept.end());
  double lo = rangeMin, hi = rangeMax;
  if (!kept.empty()) lo = std::min(lo, kept.front()), hi = std::max(hi, kept.back());
  const double width = std::max(otherSpan, kLeastWindowSpan);
  const double margin = kWindowMargin * (hi - lo);
  lo -= margin;
  hi += margin;
  if (hi - lo > width) SlideWindow(kept, width, lo, hi);
  bool outside = false;
  for (const std::vector<double>& run : runs)
    for (double v : run) outside = outside || (std::isfinite(v) && (v < lo || v > hi));
  if (!outside) return false;
  axisMin = lo;
  axisMax = hi;
  return true;
}

}  // namespace

void SamplePlots(Engine& engine) {
  Require(engine.Plots.PlotSamples.size() == kPlotSampleSlots + 1, reason::kNoPlotSamples);
  const double xRangeMin = engine.Plots.PlotXMin, xRangeMax = engine.Plots.PlotXMax;
  const double yRangeMin = engine.Plots.PlotYMin, yRangeMax = engine.Plots.PlotYMax;
  const SampleAxis alongX{true, engine.Plots.PlotXMin, xRangeMin, engine.Plots.PlotYMin, engine.Plots.PlotYMax};
  const SampleAxis alongY{false, engine.Plots.PlotYMin, yRangeMin, engine.Plots.PlotXMin, engine.Plots.PlotXMax};
  double value = 0;  // carried from sample to sample, as the evaluator may leave it unwritten
  EvalRecord table;
  for (int s = 1; s <= kPlotSlotCount; ++s) {
    if (engine.Plots.SlotStatus[s] != 'y') continue;
    Require(engine.Plots.SlotTokenCount[s] <= kPlotTokenCapacity, reason::kTooManyPlotTerms);
    Require(engine.Plots.SlotRangeCount[s] <= kPlotRangeCapacity, reason::kTooManyPlotRanges);
    CopySlotToEvalRecord(engine, s, table);
    ClearSpans(engine, s);
    const SampleAxis* axis = engine.Plots.CurveForm[s] == "y=fx"   ? &alongX
                             : engine.Plots.CurveForm[s] == "x=fy" ? &alongY
                                                                   : nullptr;
    if (axis == nullptr) continue;
    // The slot's formula is evaluated at every sample as EvalPostfix does, made ready once.
    const PlotProgram formula = CompilePlotFormula(table, engine.Plots.SlotTokenCount[s]);
    SampleSlot(engine, s, formula, *axis, value);
  }
  engine.Plots.ClipY = FitValueWindow(ValueRuns(engine, "y=fx", true), yRangeMin, yRangeMax, xRangeMax - xRangeMin,
                                      engine.Plots.PlotYMin, engine.Plots.PlotYMax);
  engine.Plots.ClipX = FitValueWindow(ValueRuns(engine, "x=fy", false), xRangeMin, xRangeMax, yRangeMax - yRangeMin,
                                      engine.Plots.PlotXMin, engine.Plots.PlotXMax);
  FitPlotScales(engine);
  engine.Figures.FigureHeight =
      CheckedI32(static_cast<long long>(Round(static_cast<long double>(engine.Plots.PlotYMax - engine.Plots.PlotYMin) *
                                              engine.Plots.PlotYScale)) +
                     4LL * engine.Document.LineUnit,
                 reason::kPlotTooTall);
}

}  // namespace orbalin
