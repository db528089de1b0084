#include "engine/figures/plot_sampling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/figures/plot_evaluator.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"

namespace orbalin {
namespace {

constexpr double kZeroRangeWidening = 0.01;
constexpr int kMaxBaseIndex = 65535;

// The stepped variable of a slot and the value range it is counted from: x for "y=fx", y for "x=fy".
struct SampleAxis {
  bool steppedIsX;
  double& steppedMin;
  double& valueMin;
  double& valueMax;
};

void ClearSpans(int slot) {
  for (int r = 1; r <= kPlotRangeCapacity; ++r) Plots.RangeSampleBase[slot][r] = Plots.RangeSampleEnd[slot][r] = 0;
}

// Takes the sample Index + 1 at the stepped value T. Where the formula met a value that is not
// finite (outside a function's domain) the sample has no value: the curve has a gap there.
void TakeSample(int slot, const PlotProgram& formula, const SampleAxis& axis, int& index, double t, double& value) {
  const bool defined = RunPlotProgram(formula, value, axis.steppedIsX ? t : 0, axis.steppedIsX ? 0 : t);
  const double sampled = defined || !std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN();
  ++index;
  Require(index <= kPlotSamplePoints, reason::kTooManyPlotSamples);
  PlotSampleSet& samples = Plots.PlotSamples[slot];
  samples.X[index] = axis.steppedIsX ? t : sampled;
  samples.Y[index] = axis.steppedIsX ? sampled : t;
  if (!std::isfinite(sampled)) return;
  axis.valueMin = std::min(axis.valueMin, sampled);
  axis.valueMax = std::max(axis.valueMax, sampled);
}

void SampleRange(int slot, const PlotProgram& formula, int range, const SampleAxis& axis, double& value) {
  PlotSlot& plot = Plots.PlotSlots[slot];
  double t = plot.RangeLo[range];
  if (plot.RangeLo[range] == plot.RangeHi[range]) {
    plot.RangeLo[range] -= kZeroRangeWidening;
    plot.RangeHi[range] += kZeroRangeWidening;
  }
  const double hi = plot.RangeHi[range];
  int index = std::max(Round(static_cast<long double>(plot.RangeLo[range] - axis.steppedMin) * Figures.FigureScale), 0);
  Require(index <= kMaxBaseIndex, reason::kPlotRangeTooFarOut);
  Plots.RangeSampleBase[slot][range] = static_cast<uint16_t>(index);
  // Every sample adds 1 to the index, which is capped at 800, so the steps end.
  while (t <= hi) {
    TakeSample(slot, formula, axis, index, t, value);
    t += Plots.PlotStep;
  }
  if (t > hi && t < hi + Plots.PlotStep) TakeSample(slot, formula, axis, index, hi, value);
  Plots.RangeSampleEnd[slot][range] = static_cast<uint16_t>(index);
}

}  // namespace

void SamplePlots() {
  Require(Plots.PlotSamples.size() == kPlotSampleSlots + 1, reason::kNoPlotSamples);
  const SampleAxis alongX{true, Plots.PlotXMin, Plots.PlotYMin, Plots.PlotYMax};
  const SampleAxis alongY{false, Plots.PlotYMin, Plots.PlotXMin, Plots.PlotXMax};
  double value = 0;  // carried from sample to sample, as the evaluator may leave it unwritten
  EvalRecord table;
  for (int s = 1; s <= kPlotSlotCount; ++s) {
    if (Plots.SlotStatus[s] != 'y') continue;
    Require(Plots.SlotTokenCount[s] <= kPlotTokenCapacity, reason::kTooManyPlotTerms);
    Require(Plots.SlotRangeCount[s] <= kPlotRangeCapacity, reason::kTooManyPlotRanges);
    CopySlotToEvalRecord(s, table);
    ClearSpans(s);
    const SampleAxis* axis = Plots.CurveForm[s] == "y=fx" ? &alongX : Plots.CurveForm[s] == "x=fy" ? &alongY : nullptr;
    if (axis == nullptr) continue;
    // The slot's formula is evaluated at every sample as EvalPostfix does, made ready once.
    const PlotProgram formula = CompilePlotFormula(table, Plots.SlotTokenCount[s]);
    for (int r = 1; r <= Plots.SlotRangeCount[s]; ++r) SampleRange(s, formula, r, *axis, value);
  }
  Figures.FigureHeight = CheckedI32(
      static_cast<long long>(Round(static_cast<long double>(Plots.PlotYMax - Plots.PlotYMin) * Figures.FigureScale)) +
          4LL * Document.LineUnit,
      reason::kPlotTooTall);
}

}  // namespace orbalin
