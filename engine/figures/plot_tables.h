#pragma once
// State of the function plots: the plot slots read from a plot figure's "FK:" lines, the plot's value
// range, the evaluator's token table and the spans of samples that the sampling pass leaves for the
// curve painter. Everything lives for the life of the library; a plot figure marks every slot unused
// at its first "FK:" line and defines the slots it names.
#include <array>
#include <cstdint>
#include <vector>

#include "base/text.h"

namespace orbalin {

constexpr int kPlotSlotCount = 10;
constexpr int kPlotTokenCapacity = 1280;
constexpr int kPlotRangeCapacity = 10;

// Token classes of the evaluator.
constexpr char kKindFunction = 'f';  // named function, big operator, any token holding "()"
constexpr char kKindSign = 'S';      // unary "-." and "+."
constexpr char kKindOperator = 's';  // two-operand operator or relation
constexpr char kKindOperand = 'm';   // number, name, anything else
constexpr char kKindConsumed = '*';  // consumed during one evaluation; also an unused entry

struct PlotSlot {
  FixedString<15> Tokens[kPlotTokenCapacity + 1];  // entries 1..SlotTokenCount
  char Kinds[kPlotTokenCapacity + 1] = {};         // written only by ClassifyPlotTokens
  double RangeLo[kPlotRangeCapacity + 1] = {};     // figure units
  double RangeHi[kPlotRangeCapacity + 1] = {};
  char RangeOpen[kPlotRangeCapacity + 1] = {};
  char RangeClose[kPlotRangeCapacity + 1] = {};
};

struct EvalRecord {
  FixedString<25> Tokens[kPlotTokenCapacity + 1];
  char Kinds[kPlotTokenCapacity + 1] = {};
};

// Slots 1..10; entry 0 is unused.
extern PlotSlot PlotSlots[kPlotSlotCount + 1];
extern char SlotStatus[kPlotSlotCount + 1];  // 'y': defined by the current plot figure; 'n': not
extern uint16_t SlotTokenCount[kPlotSlotCount + 1];
extern uint16_t SlotRangeCount[kPlotSlotCount + 1];
extern int32_t SlotColor[kPlotSlotCount + 1];  // kSlotOwnColor: the palette entry of the slot's number
extern FixedString<5> CurveForm[kPlotSlotCount + 1];  // "y=fx", "x=fy" or "fxy=0"
extern FixedString<3> RangeStyle[kPlotSlotCount + 1][kPlotRangeCapacity + 1];

constexpr int32_t kSlotOwnColor = 0xFFFFFF;

// The plot's value range in figure units; starts at 0 for every plot figure, so it holds the origin.
extern double PlotXMin, PlotYMin, PlotXMax, PlotYMax;

extern EvalRecord EvalTable;
extern bool PlotPending;  // an "FK:" line of the current block has been read and not yet drawn

// The samples of range r of slot s are PlotSamples[s] entries RangeSampleBase[s][r] + 1 to
// RangeSampleEnd[s][r]; an empty span has both equal.
extern uint16_t RangeSampleBase[kPlotSlotCount + 1][kPlotRangeCapacity + 1];
extern uint16_t RangeSampleEnd[kPlotSlotCount + 1][kPlotRangeCapacity + 1];

// Column of PlotXMin on the strip, set by DrawPlotAxes for the curves that follow.
extern int32_t PlotLeft;

// Set by the driver at the start of every render: the step of the sampling in figure units (a little
// over one pixel) and the colours of the plot slots, entries 1..10.
extern double PlotStep;
extern int32_t PlotPalette[kPlotSlotCount + 1];

// Sampled points of every plot slot: elements 0..10, points X[1..800] and Y[1..800]. RenderDocument
// creates it zero-filled after the formula pass and releases it when the render ends or fails; it is
// empty outside a render.
constexpr int kPlotSampleSlots = 10;
constexpr int kPlotSamplePoints = 800;
struct PlotSampleSet {
  std::array<double, kPlotSamplePoints + 1> X{};
  std::array<double, kPlotSamplePoints + 1> Y{};
};
extern std::vector<PlotSampleSet> PlotSamples;

// Empties the evaluator's table: every token " ", every class consumed.
void ResetEvalTable();

}  // namespace orbalin
