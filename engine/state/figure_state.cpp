/*
 * Resets the figure and plot state, and builds the two large plot tables lazily. The slot table
 * allocates all its slots on the first indexing; the sample table allocates its sets on the first
 * indexing after Create and drops their storage at Release. PlotState::Reset clears each field in
 * place rather than assigning a new object.
 */
#include "engine/state/figure_state.h"

#include <cstddef>

namespace orbalin {

namespace {

// Sets Value, or every element of an array of any rank, to its type's default.
template <typename T>
void ClearInPlace(T& value) {
  value = T{};
}
template <typename T, std::size_t N>
void ClearInPlace(T (&values)[N]) {
  // Recurses once per element, so a two-rank array such as RangeStyle is cleared down to each of
  // its strings.
  for (T& value : values) ClearInPlace(value);
}

}  // namespace

void FigureState::Reset() { *this = FigureState(); }

PlotSlot& PlotSlotTable::operator[](std::size_t slot) {
  if (!slots_) slots_ = std::make_unique<PlotSlot[]>(kPlotSlotCount + 1);
  return slots_[slot];
}

void PlotSampleTable::Create() {
  sets_.clear();
  created_ = true;
}

void PlotSampleTable::Release() {
  sets_.clear();
  // clear alone keeps the capacity; shrink_to_fit asks the vector to give that storage back.
  sets_.shrink_to_fit();
  created_ = false;
}

PlotSampleSet& PlotSampleTable::operator[](std::size_t slot) {
  if (sets_.empty()) sets_.resize(kPlotSampleSlots + 1);
  return sets_[slot];
}

void PlotState::CreateSamples() { PlotSamples.Create(); }

void PlotState::ReleaseSamples() { PlotSamples.Release(); }

void PlotState::Reset() {
  PlotStep = 0;
  ClearInPlace(PlotPalette);
  PlotSlots.Release();
  ClearInPlace(SlotStatus);
  ClearInPlace(SlotTokenCount);
  ClearInPlace(SlotRangeCount);
  ClearInPlace(SlotColor);
  ClearInPlace(CurveForm);
  ClearInPlace(RangeStyle);
  PlotXMin = PlotYMin = PlotXMax = PlotYMax = 0;
  PlotPending = false;
  FirstPlotLineSeen = false;
  ClearInPlace(RangeSampleBase);
  ClearInPlace(RangeSampleEnd);
  ReleaseSamples();
  PlotXScale = PlotYScale = 0;
  PlotLeft = 0;
  ClipX = ClipY = false;
}

}  // namespace orbalin
