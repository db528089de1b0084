/*
 * Defines the plot state declared in plot_tables.h and the routine that empties the evaluator's
 * token table; every array has one entry more than its count, so that slots, ranges and tokens are
 * indexed from 1.
 */
#include "engine/figures/plot_tables.h"

namespace orbalin {

PlotSlot PlotSlots[kPlotSlotCount + 1];
char SlotStatus[kPlotSlotCount + 1] = {};
uint16_t SlotTokenCount[kPlotSlotCount + 1] = {};
uint16_t SlotRangeCount[kPlotSlotCount + 1] = {};
int32_t SlotColor[kPlotSlotCount + 1] = {};
FixedString<5> CurveForm[kPlotSlotCount + 1];
FixedString<3> RangeStyle[kPlotSlotCount + 1][kPlotRangeCapacity + 1];
double PlotXMin = 0, PlotYMin = 0, PlotXMax = 0, PlotYMax = 0;
EvalRecord EvalTable;
bool PlotPending = false;
uint16_t RangeSampleBase[kPlotSlotCount + 1][kPlotRangeCapacity + 1] = {};
uint16_t RangeSampleEnd[kPlotSlotCount + 1][kPlotRangeCapacity + 1] = {};
int32_t PlotLeft = 0;
double PlotStep = 0;
int32_t PlotPalette[kPlotSlotCount + 1] = {};
std::vector<PlotSampleSet> PlotSamples;

void ResetEvalTable() {
  // Entry 0 is not touched, in step with the 1-based indexing.
  for (int i = 1; i <= kPlotTokenCapacity; ++i) {
    EvalTable.Tokens[i] = " ";
    EvalTable.Kinds[i] = kKindConsumed;
  }
}

}  // namespace orbalin
