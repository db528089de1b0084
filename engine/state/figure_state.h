#pragma once
// The state of figures and plots. Figures holds what the figure reader sets at every figure header
// and the tables a geometry figure's lines fill and the overlay painter draws and empties; Plots holds
// the plot slots a plot figure's "FK:" lines define and what the sampling pass leaves for the curve
// painter. The engine holds one of each for as long as it lives: the slots, the tables and the
// per-figure values stay from one figure and one render to the next, and a figure sets each value
// before it reads it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"

namespace orbalin {

// --- Figures ------------------------------------------------------------------------------------------

constexpr int kMaxFigurePoints = 50;
constexpr int kMaxFigureSegments = 100;
constexpr int kMaxFigureAngles = 50;
constexpr int kMaxFigureTexts = 50;
constexpr int kMaxPolylines = 100;

// Positions are pixels of the figure's own frame, y downward.
struct FigurePoint {
  FixedString<2> Name;
  double X = 0, Y = 0;
  double LabelDX = 0, LabelDY = 0;  // top-left corner of the label relative to the point
  char Bracket = ' ';               // '[': drawn as a thick dot; '(': no mark
  char Spare = ' ';
};

struct FigureSegment {
  FixedString<4> Style;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  char StartMark = ' ';  // '<': arrow head at the first end
  char EndMark = ' ';    // '>': arrow head at the second end
};

struct FigureAngle {
  FixedString<1> Style;
  double X1 = 0, Y1 = 0;  // first arm point
  double X2 = 0, Y2 = 0;  // vertex
  double X3 = 0, Y3 = 0;  // second arm point
  char StartMark = ' ';
  char EndMark = ' ';
};

struct FigureText {
  FixedString<255> Text;
  double X = 0, Y = 0;  // top-left corner of the text
  int32_t N = 0;        // the number after "/", kept but not drawn
};

struct FigureState {
  // Pixels per centimetre of figures and plots. W: driver, at the start of every render. R: figure
  // blocks (points, texts), circles, plot sampling, plot axes.
  double FigureScale = 0;

  // --- Set at every figure header (figure blocks) ---------------------------------------------------
  // 1: the figure stands at the left margin; 0: at a fifth of the width it leaves free. R: figure
  // blocks, the figure frame, plot blocks, plot axes.
  int16_t FigureLeftFlag = 0;
  // The caption from "Fig." on, or a single blank for none. R: figure blocks, overlay, diagrams, plot axes.
  std::string FigureCaption = " ";
  // The box of a geometry figure in pixels of its frame: its points, and the texts, circles, ellipses
  // and arcs drawn with them. W: figure blocks (a diagram keeps its width in FigureMinX while it is
  // drawn). R: the figure frame, figure blocks.
  int32_t FigureMinX = 0, FigureMaxX = 0, FigureMinY = 0, FigureMaxY = 0;
  // The figure's height in pixels. W: figure blocks (points, diagrams), plot sampling. R: figure blocks,
  // overlay (caption), plot blocks, plot axes.
  int32_t FigureHeight = 0;

  // --- The geometry figure being read, entries 1..count; entry 0 is unused ---------------------------
  // W: figure blocks (the "P:", "L:", "A:" and "T:" lines). R: overlay, which draws them and empties
  // them; the points also FindFigurePoint, through which every figure line names them.
  FigurePoint PointTable[kMaxFigurePoints + 1];
  uint16_t PointCount = 0;
  FigureSegment SegmentTable[kMaxFigureSegments + 1];
  uint16_t SegmentCount = 0;
  FigureAngle AngleTable[kMaxFigureAngles + 1];
  uint16_t AngleCount = 0;
  FigureText TextTable[kMaxFigureTexts + 1];
  uint16_t TextCount = 0;
  // The polylines the figure has drawn so far; at most kMaxPolylines. W: figure blocks (0 at the "P:"
  // line), figure lines. R: figure lines.
  uint16_t PolylineCount = 0;

  // Back to the state of a newly made engine.
  void Reset();
};

// --- Plots --------------------------------------------------------------------------------------------

constexpr int kPlotSlotCount = 10;
constexpr int kPlotTokenCapacity = 1280;
constexpr int kPlotRangeCapacity = 10;

// Token classes of the plot evaluator.
constexpr char kKindFunction = 'f';  // named function, big operator, any token holding "()"
constexpr char kKindSign = 'S';      // unary "-." and "+."
constexpr char kKindOperator = 's';  // two-operand operator or relation
constexpr char kKindOperand = 'm';   // number, name, anything else
constexpr char kKindConsumed = '*';  // an entry the evaluator passes over

struct PlotSlot {
  FixedString<15> Tokens[kPlotTokenCapacity + 1];  // the postfix formula, entries 1..SlotTokenCount
  char Kinds[kPlotTokenCapacity + 1] = {};         // the tokens' classes, written only by ClassifyPlotTokens
  double RangeLo[kPlotRangeCapacity + 1] = {};     // figure units
  double RangeHi[kPlotRangeCapacity + 1] = {};
  char RangeOpen[kPlotRangeCapacity + 1] = {};
  char RangeClose[kPlotRangeCapacity + 1] = {};
};

// The plot slots, entries 0..kPlotSlotCount (450 KB of tokens): made, every one unused and empty, at
// the first access, so that a program that draws no plot never builds them.
class PlotSlotTable {
 public:
  PlotSlot& operator[](std::size_t slot);
  // Back to slots that have never been used.
  void Release() { slots_.reset(); }

 private:
  std::unique_ptr<PlotSlot[]> slots_;
};

// SlotColor of a slot drawn in the palette entry of its own number.
constexpr int32_t kSlotOwnColor = 0xFFFFFF;

// The sampled points of one plot slot, entries 1..kPlotSamplePoints.
constexpr int kPlotSampleSlots = 10;
constexpr int kPlotSamplePoints = 800;
struct PlotSampleSet {
  std::array<double, kPlotSamplePoints + 1> X{};
  std::array<double, kPlotSamplePoints + 1> Y{};
};

// The sample sets of the slots, elements 0..kPlotSampleSlots, all zero when created. Creating them
// costs nothing: the storage is allocated and zero-filled at the first access after Create, so that a
// render without a plot never touches it. Outside Create..Release there are none (size 0).
class PlotSampleTable {
 public:
  void Create();
  // Frees the samples and their storage.
  void Release();
  std::size_t size() const { return created_ ? kPlotSampleSlots + 1 : 0; }
  bool empty() const { return !created_; }
  // Slot 0..kPlotSampleSlots of a created table.
  PlotSampleSet& operator[](std::size_t slot);

 private:
  bool created_ = false;
  std::vector<PlotSampleSet> sets_;  // empty until the first access after Create
};

struct PlotState {
  // --- Set by the driver at the start of every render ------------------------------------------------
  // The step of the sampling in figure units, a little over one pixel. R: plot sampling.
  double PlotStep = 0;
  // The colours of the plot slots, entries 1..10. R: plot blocks ("cl_" colours), plot axes.
  int32_t PlotPalette[kPlotSlotCount + 1] = {};

  // --- The slots, entries 1..10; entry 0 is unused ---------------------------------------------------
  // A plot figure's first "FK:" line marks every slot unused; each "FK:" line defines the slot it names
  // (W: plot blocks; the evaluator classifies the tokens, the sampling widens a range of zero width).
  // R: plot blocks, evaluator, sampling, axes.
  PlotSlotTable PlotSlots;
  char SlotStatus[kPlotSlotCount + 1] = {};  // 'y': defined by the current plot figure; 'n': not
  uint16_t SlotTokenCount[kPlotSlotCount + 1] = {};
  uint16_t SlotRangeCount[kPlotSlotCount + 1] = {};
  int32_t SlotColor[kPlotSlotCount + 1] = {};                             // a colour, or kSlotOwnColor
  FixedString<5> CurveForm[kPlotSlotCount + 1];                           // "y=fx", "x=fy" or "fxy=0"
  FixedString<3> RangeStyle[kPlotSlotCount + 1][kPlotRangeCapacity + 1];  // "1/2" dotted, "2", "3" wide

  // The plot's value range in figure units; 0 at a plot's first "FK:" line, so it holds the origin.
  // W: plot blocks (the ranges), sampling (the values computed). R: sampling, axes.
  double PlotXMin = 0, PlotYMin = 0, PlotXMax = 0, PlotYMax = 0;
  // An "FK:" line of the current block has been read and not yet drawn. W and R: plot blocks.
  bool PlotPending = false;
  // Cleared at every figure header; set by the block's first "FK:" line, which starts a new plot.
  // W and R: plot blocks.
  bool FirstPlotLineSeen = false;

  // --- Left by the sampling pass for the curve painter -------------------------------------------------
  // The samples of range r of slot s are PlotSamples[s] entries RangeSampleBase[s][r] + 1 to
  // RangeSampleEnd[s][r]; an empty span has both equal. W: sampling. R: axes.
  uint16_t RangeSampleBase[kPlotSlotCount + 1][kPlotRangeCapacity + 1] = {};
  uint16_t RangeSampleEnd[kPlotSlotCount + 1][kPlotRangeCapacity + 1] = {};
  // The sampled points of every slot, elements 0..10: zero-filled by CreateSamples after the formula
  // pass, released when the render ends or fails, so empty outside a render. W: driver, sampling. R: axes.
  PlotSampleTable PlotSamples;
  // Pixels a unit along x and along y: FigureScale, unless the plot would then not fit the drawing's
  // pixel budget with room left for what follows; the axes the curves' values run along (y of the
  // "y=fx" slots, x of the "x=fy" slots) are then shrunk until it does. W: sampling. R: axes, curves.
  double PlotXScale = 0, PlotYScale = 0;
  // Column of PlotXMin on the strip. W: DrawPlotAxes. R: the curves drawn after it.
  int32_t PlotLeft = 0;
  // The value range along x (of the "x=fy" slots) or along y (of the "y=fx" slots) was narrowed to a
  // window that leaves samples out, next to a pole: the curves are cut at the plot's edge there, and a
  // step across the whole window is a gap. W: sampling. R: curves.
  bool ClipX = false, ClipY = false;

  void CreateSamples();
  // Frees the samples and their storage.
  void ReleaseSamples();

  // Back to the state of a newly made engine, field by field: a whole new PlotState would be
  // half a megabyte on the stack.
  void Reset();
};

}  // namespace orbalin
