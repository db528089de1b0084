// The plot's frame and curves as drawing calls on a recording canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/figures/plot_axes.h"
#include "tests/plots/plot_test_support.h"

namespace orbalin {
namespace {

using testing_support::kScale96;

struct PenStep {
  std::string op;  // "MoveTo" or "LineTo"
  int x, y;
  std::string pen;  // "pen=COLOR w=WIDTH solid|dot" of a LineTo
  bool operator==(const PenStep& o) const { return op == o.op && x == o.x && y == o.y && pen == o.pen; }
};

std::ostream& operator<<(std::ostream& out, const PenStep& s) { return out << s.op << " " << s.x << " " << s.y << " " << s.pen; }

std::vector<PenStep> PenSteps(const std::vector<std::string>& log) {
  std::vector<PenStep> steps;
  for (const std::string& line : log) {
    std::istringstream in(line);
    PenStep step;
    in >> step.op;
    if (step.op != "MoveTo" && step.op != "LineTo") continue;
    in >> step.x >> step.y;
    std::getline(in, step.pen);
    if (!step.pen.empty()) step.pen.erase(0, 1);
    steps.push_back(step);
  }
  return steps;
}

// The lines drawn: pairs of a MoveTo and the LineTo right after it.
struct Stroke {
  int x1, y1, x2, y2;
  std::string pen;
  bool operator==(const Stroke& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && pen == o.pen; }
};

std::ostream& operator<<(std::ostream& out, const Stroke& s) {
  return out << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ") " << s.pen;
}

std::vector<Stroke> Strokes(const std::vector<std::string>& log) {
  std::vector<Stroke> strokes;
  const std::vector<PenStep> steps = PenSteps(log);
  for (std::size_t i = 0; i + 1 < steps.size(); ++i)
    if (steps[i].op == "MoveTo" && steps[i + 1].op == "LineTo")
      strokes.push_back({steps[i].x, steps[i].y, steps[i + 1].x, steps[i + 1].y, steps[i + 1].pen});
  return strokes;
}

bool HasTextAt(const std::vector<std::string>& log, const std::string& start, const std::string& colour) {
  for (const std::string& line : log)
    if (line.rfind(start, 0) == 0 && line.find("c=" + colour) != std::string::npos) return true;
  return false;
}

class PlotDrawing : public ::testing::Test {
 protected:
  orbalin::Engine engine;  // the test's own
  void SetRange(double xMin, double yMin, double xMax, double yMax) {
    engine.Plots.PlotXMin = xMin;
    engine.Plots.PlotYMin = yMin;
    engine.Plots.PlotXMax = xMax;
    engine.Plots.PlotYMax = yMax;
    engine.Figures.FigureHeight =
        static_cast<int32_t>(std::lround((yMax - yMin) * kScale96)) + 4 * engine.Document.LineUnit;
  }
  testing_support::PlotStateFixture state_{engine};
};

TEST_F(PlotDrawing, FrameOfAPlotAFifthOfTheFreeWidthIn) {
  engine.Document.PenY = 100;
  SetRange(-5, -1, 5, 2);  // FigureHeight 153
  engine.Figures.FigureCaption = "Fig. 1";
  DrawPlotAxes(engine);
  const auto& log = state_.Canvas().Log();
  EXPECT_EQ(engine.Plots.PlotLeft, 84);  // Round(84.409...)
  // L 84, W 378, ox 273, oy Round(185.59) = 186, top 110, bottom 223, x tip 470
  const std::string solid = "pen=000000 w=1 solid";
  const std::vector<Stroke> frame = {
      {84, 186, 470, 186, solid},  {470, 186, 462, 189, solid}, {470, 186, 462, 183, solid},
      {273, 223, 273, 110, solid}, {273, 110, 270, 118, solid}, {273, 110, 276, 118, solid},
      {273, 186, 273, 186, "pen=000000 w=2 solid"},
  };
  const std::vector<Stroke> strokes = Strokes(log);
  ASSERT_GE(strokes.size(), frame.size());
  for (std::size_t i = 0; i < frame.size(); ++i) EXPECT_EQ(strokes[i], frame[i]) << i;
  EXPECT_TRUE(HasTextAt(log, "TextOut 472 185 \"x\"", "0000FF"));
  EXPECT_TRUE(HasTextAt(log, "TextOut 279 98 \"y\"", "0000FF"));
  EXPECT_TRUE(HasTextAt(log, "TextOut 275 185 \"0\"", "0000FF"));
  EXPECT_TRUE(HasTextAt(log, "TextOut 84 243 \"Fig. 1\"", "000000"));
  EXPECT_EQ(engine.Document.ContentWidth, 20);  // not at the left margin: left to the block reader
}

TEST_F(PlotDrawing, UnitTicksFromTheRoundedRange) {
  struct Case {
    double xMin, yMin, xMax, yMax;
    std::vector<int> xTicks, yTicks;  // unit numbers
  } cases[] = {
      {-2.5, 0, 3, 1, {-1, 0, 1, 2, 3}, {0}},
      {-1, -3, 1, 2, {0, 1}, {-2, -1, 0, 1}},  // the x ticks start at Trunc(-1 + 0.99) = 0
      {0, -0.95, 2.99, 0.95, {0, 1, 2}, {0}},
  };
  for (const Case& c : cases) {
    state_.Canvas().Clear();
    SetRange(c.xMin, c.yMin, c.xMax, c.yMax);
    DrawPlotAxes(engine);
    const int ox = engine.Plots.PlotLeft + static_cast<int>(std::lround(-c.xMin * kScale96));
    const int oy = static_cast<int>(std::lround(c.yMax * kScale96)) + engine.Document.LineUnit + engine.Document.PenY;
    std::vector<int> xTicks, yTicks;
    for (const Stroke& s : Strokes(state_.Canvas().Log())) {
      if (s.x1 == s.x2 && s.y1 == oy && s.y2 == oy - 3) xTicks.push_back(static_cast<int>(std::lround((s.x1 - ox) / kScale96)));
      if (s.y1 == s.y2 && s.x1 == ox && s.x2 == ox + 3) yTicks.push_back(static_cast<int>(std::lround((oy - s.y1) / kScale96)));
    }
    EXPECT_EQ(xTicks, c.xTicks) << c.xMin << ".." << c.xMax;
    EXPECT_EQ(yTicks, c.yTicks) << c.yMin << ".." << c.yMax;
  }
}

// Along an axis shrunk to fit the drawing, a tick stands at every unit only while units lie a line unit
// (10 pixels) apart or more; else at every 10, 100, ... units, the first such that does. Here y runs to
// 600 units at half a pixel a unit: ticks every 100 units, 50 pixels apart (10 units would be 5).
TEST_F(PlotDrawing, ShrunkAxisHasTicksAtPowersOfTenUnitsApart) {
  SetRange(0, 0, 3, 600);
  engine.Plots.PlotYScale = 0.5;
  engine.Figures.FigureHeight = 300 + 4 * engine.Document.LineUnit;
  DrawPlotAxes(engine);
  const int ox = engine.Plots.PlotLeft, oy = 300 + engine.Document.LineUnit;
  std::vector<int> xTicks, yTicks;
  for (const Stroke& s : Strokes(state_.Canvas().Log())) {
    if (s.x1 == s.x2 && s.y1 == oy && s.y2 == oy - 3) xTicks.push_back(s.x1 - ox);
    if (s.y1 == s.y2 && s.x1 == ox && s.x2 == ox + 3) yTicks.push_back(oy - s.y1);
  }
  EXPECT_EQ(xTicks, (std::vector<int>{0, 38, 76, 113}));  // x keeps its scale: a tick every unit
  EXPECT_EQ(yTicks, (std::vector<int>{0, 50, 100, 150, 200, 250}));  // to Trunc(6 - 0.1)
}

TEST_F(PlotDrawing, HugeRangeDrawsTheTicksOnTheStripOnly) {
  SetRange(-1, 0, 1e6, 1);  // millions of units, 37 million pixels wide
  DrawPlotAxes(engine);
  const int oy = static_cast<int>(std::lround(kScale96)) + engine.Document.LineUnit;
  int ticks = 0;
  for (const Stroke& s : Strokes(state_.Canvas().Log()))
    if (s.x1 == s.x2 && s.y1 == oy && s.y2 == oy - 3) {
      ++ticks;
      EXPECT_GE(s.x1, -80);  // a unit or two of margin on each side
      EXPECT_LT(s.x1, 2000 + 80);
    }
  EXPECT_GE(ticks, 2000 / 38);  // every unit across the strip's width
  EXPECT_LE(ticks, 2000 / 37 + 5);
}

TEST_F(PlotDrawing, LeftMarginPlotSetsTheContentWidth) {
  engine.Figures.FigureLeftFlag = 1;
  engine.Document.ContentWidth = 1000;
  SetRange(-5, 0, 5, 1);
  DrawPlotAxes(engine);
  EXPECT_EQ(engine.Plots.PlotLeft, 20);
  EXPECT_EQ(engine.Document.ContentWidth,
            377 + 60);  // Trunc(377.95...) + 6 character units, replacing the larger value
}

// Slot Slot with one range whose samples lie at the pixel offsets Columns, Rows from the plot's corner.
void PlaceSamples(orbalin::Engine& engine, int slot, int range, int base, const std::vector<double>& columns,
                  const std::vector<double>& rows) {
  engine.Plots.RangeSampleBase[slot][range] = static_cast<uint16_t>(base);
  engine.Plots.RangeSampleEnd[slot][range] = static_cast<uint16_t>(base + columns.size());
  for (std::size_t k = 0; k < columns.size(); ++k) {
    engine.Plots.PlotSamples[slot].X[base + 1 + k] = columns[k] / kScale96;
    engine.Plots.PlotSamples[slot].Y[base + 1 + k] = rows[k] / kScale96;
  }
}

class PlotCurves : public PlotDrawing {
 protected:
  void SetUp() override {
    SetRange(0, 0, 10, 3);  // FigureHeight 153: the bottom row of the plot is 10 + 113
    engine.Plots.PlotLeft = 100;
  }
  static constexpr int kBottom = 123;
};

TEST_F(PlotCurves, DottedRangeLeavesAGapAtEveryThirdIndexAndWideRangesAreSolid) {
  testing_support::DefineSlot(engine, 3, "y,x,=,");
  engine.Plots.SlotRangeCount[3] = 2;
  engine.Plots.RangeStyle[3][1] = "1/2";
  engine.Plots.RangeStyle[3][2] = "2";
  PlaceSamples(engine, 3, 1, 0, {0, 1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0, 0});
  PlaceSamples(engine, 3, 2, 10, {0, 5}, {10, 20});
  DrawPlotCurves(engine);
  const std::string dot = "pen=008000 w=1 dot", wide = "pen=008000 w=2 solid";
  const std::vector<PenStep> expected = {
      {"MoveTo", 100, kBottom, ""},      {"LineTo", 101, kBottom, dot}, {"MoveTo", 102, kBottom, ""},
      {"LineTo", 103, kBottom, dot},     {"LineTo", 104, kBottom, dot}, {"MoveTo", 105, kBottom, ""},
      {"LineTo", 106, kBottom, dot},     {"MoveTo", 100, kBottom - 10, ""}, {"LineTo", 105, kBottom - 20, wide},
  };
  EXPECT_EQ(PenSteps(state_.Canvas().Log()), expected);
}

TEST_F(PlotCurves, PenStyleAndColourOfEachRange) {
  struct Case {
    const char* style;
    int32_t slotColor;
    const char* pen;
  } cases[] = {
      {"", kSlotOwnColor, "pen=0000FF w=1 solid"},    {"3", kSlotOwnColor, "pen=0000FF w=3 solid"},
      {"1/2", 0x80FF, "pen=0080FF w=1 dot"},          {"1/", kSlotOwnColor, "pen=0000FF w=1 solid"},
      {"22", 0xFF00FF, "pen=FF00FF w=1 solid"},
  };
  for (const Case& c : cases) {
    state_.Canvas().Clear();
    testing_support::StartEmptyPlot(engine);
    testing_support::DefineSlot(engine, 2, "y,x,=,");
    engine.Plots.SlotColor[2] = c.slotColor;
    engine.Plots.SlotRangeCount[2] = 1;
    engine.Plots.RangeStyle[2][1] = c.style;
    PlaceSamples(engine, 2, 1, 0, {0, 4}, {0, 0});
    DrawPlotCurves(engine);
    const std::vector<PenStep> steps = PenSteps(state_.Canvas().Log());
    ASSERT_EQ(steps.size(), 2u) << c.style;
    EXPECT_EQ(steps[1].pen, c.pen) << "style \"" << c.style << "\"";
  }
}

TEST_F(PlotCurves, RangeStartsAtTheFirstSampleLeftOfAndAboveTheFarEdges) {
  testing_support::DefineSlot(engine, 1, "y,x,=,");
  engine.Plots.SlotRangeCount[1] = 1;
  // columns 100 + x, rows 123 - y: beyond the right edge, below the bottom edge, then left of the strip
  PlaceSamples(engine, 1, 1, 0, {1950, 50, -150, 1950}, {0, -400, 0, 50});
  DrawPlotCurves(engine);
  const std::string pen = "pen=FF0000 w=1 solid";
  const std::vector<PenStep> expected = {{"MoveTo", -50, kBottom, ""}, {"LineTo", 2050, kBottom - 50, pen}};
  EXPECT_EQ(PenSteps(state_.Canvas().Log()), expected);
}

TEST_F(PlotCurves, SampleThatIsNotFiniteBreaksTheCurve) {
  testing_support::DefineSlot(engine, 1, "y,x,=,");
  engine.Plots.SlotRangeCount[1] = 1;
  PlaceSamples(engine, 1, 1, 0, {0, 1, 2, 3}, {0, 0, 0, 0});
  engine.Plots.PlotSamples[1].Y[3] = INFINITY;
  DrawPlotCurves(engine);
  const std::string pen = "pen=FF0000 w=1 solid";
  const std::vector<PenStep> expected = {
      {"MoveTo", 100, kBottom, ""}, {"LineTo", 101, kBottom, pen}, {"MoveTo", 103, kBottom, ""}};
  EXPECT_EQ(PenSteps(state_.Canvas().Log()), expected);
}

// Along an axis narrowed to a window (here y, from 0 to 3 units, rows 123 up to 10) a curve is cut at
// the window's edge, and a step from beyond one edge to beyond the other is a gap: the curve runs
// through a pole there. Samples in pixels from the frame's corner (column 100, row 123).
TEST_F(PlotCurves, WindowCutsTheCurveAndAJumpAcrossItIsAGap) {
  testing_support::DefineSlot(engine, 1, "y,x,=,");
  engine.Plots.SlotRangeCount[1] = 1;
  engine.Plots.ClipY = true;
  PlaceSamples(engine, 1, 1, 0, {0, 10, 20, 30, 40, 50}, {40, 80, 200, -200, 40, 80});
  DrawPlotCurves(engine);
  engine.Plots.ClipY = false;
  const std::string pen = "pen=FF0000 w=1 solid";
  // leaving the top between the 2nd and 3rd samples at 80 + 120 t = 113.39 (3 units): t = 0.278, column
  // 10 + 2.78; coming back across the bottom between the 4th and 5th at -200 + 240 t = 0: column 30 + 8.33
  const std::vector<PenStep> expected = {
      {"MoveTo", 100, 83, ""},  {"LineTo", 110, 43, pen}, {"LineTo", 113, 10, pen},
      {"MoveTo", 138, 123, ""}, {"LineTo", 140, 83, pen}, {"LineTo", 150, 43, pen},
  };
  EXPECT_EQ(PenSteps(state_.Canvas().Log()), expected);
}

TEST_F(PlotCurves, OnlyActiveSlotsAreDrawn) {
  testing_support::DefineSlot(engine, 1, "y,x,=,");
  engine.Plots.SlotRangeCount[1] = 1;
  PlaceSamples(engine, 1, 1, 0, {0, 1}, {0, 0});
  engine.Plots.SlotStatus[1] = 'n';
  DrawPlotCurves(engine);
  EXPECT_TRUE(PenSteps(state_.Canvas().Log()).empty());
}

}  // namespace
}  // namespace orbalin
