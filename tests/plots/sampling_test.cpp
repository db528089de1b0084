// The sampling pass: sample indices by pixel position, the last sample at the range's end, widening of
// the value range, zero-width and reversed ranges, coarser steps within the 800 samples of a slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/abandon.h"
#include "engine/engine.h"
#include "engine/figures/plot_sampling.h"
#include "platform/graphics/bitmap.h"
#include "tests/plots/plot_test_support.h"

namespace orbalin {
namespace {

using testing_support::AddRange;
using testing_support::DefineSlot;
using testing_support::kScale96;

class PlotSampling : public ::testing::Test {
 protected:
  orbalin::Engine engine;  // the test's own
  // Classifies and samples; the plot range is first widened by the ranges as the reader does.
  void Sample() {
    for (int s = 1; s <= kPlotSlotCount; ++s) {
      if (engine.Plots.SlotStatus[s] != 'y') continue;
      for (int r = 1; r <= engine.Plots.SlotRangeCount[s]; ++r) {
        double& lo = engine.Plots.CurveForm[s] == "x=fy" ? engine.Plots.PlotYMin : engine.Plots.PlotXMin;
        double& hi = engine.Plots.CurveForm[s] == "x=fy" ? engine.Plots.PlotYMax : engine.Plots.PlotXMax;
        lo = std::min(lo, engine.Plots.PlotSlots[s].RangeLo[r]);
        hi = std::max(hi, engine.Plots.PlotSlots[s].RangeHi[r]);
      }
    }
    ClassifyPlotTokens(engine);
    SamplePlots(engine);
  }
  testing_support::PlotStateFixture state_{engine};
};

TEST_F(PlotSampling, UnitRangeStepsAPixelAndEndsOnItsEnd) {
  DefineSlot(engine, 1, "y,x,=,");
  AddRange(engine, 1, 0, 1);
  Sample();
  EXPECT_EQ(engine.Plots.RangeSampleBase[1][1], 0);
  ASSERT_EQ(engine.Plots.RangeSampleEnd[1][1], 39);
  for (int k = 0; k <= 37; ++k)
    EXPECT_NEAR(engine.Plots.PlotSamples[1].X[k + 1], k * engine.Plots.PlotStep, 1e-12) << k;
  EXPECT_EQ(engine.Plots.PlotSamples[1].X[39], 1);
  for (int i = 1; i <= 39; ++i) EXPECT_NEAR(engine.Plots.PlotSamples[1].Y[i], engine.Plots.PlotSamples[1].X[i], 1e-14);
  EXPECT_EQ(engine.Plots.PlotYMin, 0);
  EXPECT_EQ(engine.Plots.PlotYMax, 1);
  EXPECT_EQ(engine.Figures.FigureHeight, 78);  // Round(37.795...) + 4 line units
}

TEST_F(PlotSampling, BaseIndexIsThePixelOffsetOfTheRangeStart) {
  DefineSlot(engine, 1, "y,x,2,*,=,");
  AddRange(engine, 1, -1, 0);
  AddRange(engine, 1, 0.5, 0.6);
  Sample();
  EXPECT_EQ(engine.Plots.PlotXMin, -1);
  EXPECT_EQ(engine.Plots.RangeSampleBase[1][1], 0);
  EXPECT_EQ(engine.Plots.RangeSampleBase[1][2], 57);  // Round(1.5 * 37.795...)
  EXPECT_EQ(engine.Plots.PlotSamples[1].X[58], 0.5);
  EXPECT_EQ(engine.Plots.PlotSamples[1].Y[58], 1);
  EXPECT_EQ(engine.Plots.PlotYMin, -2);
  EXPECT_NEAR(engine.Plots.PlotYMax, 1.2, 1e-14);
}

TEST_F(PlotSampling, ZeroWidthRangeIsWidenedButStartsAtItsValue) {
  DefineSlot(engine, 1, "y,x,=,");
  AddRange(engine, 1, 2, 2);
  Sample();
  EXPECT_DOUBLE_EQ(engine.Plots.PlotSlots[1].RangeLo[1], 1.99);
  EXPECT_DOUBLE_EQ(engine.Plots.PlotSlots[1].RangeHi[1], 2.01);
  EXPECT_EQ(engine.Plots.RangeSampleBase[1][1], 75);  // from 1.99: Round(75.21)
  ASSERT_EQ(engine.Plots.RangeSampleEnd[1][1], 77);
  EXPECT_EQ(engine.Plots.PlotSamples[1].X[76], 2);
  EXPECT_DOUBLE_EQ(engine.Plots.PlotSamples[1].X[77], 2.01);
}

TEST_F(PlotSampling, ReversedRangeGetsAtMostItsEnd) {
  DefineSlot(engine, 1, "y,x,=,");
  AddRange(engine, 1, 1, 0.99);  // within a step of its end: one sample at the end
  AddRange(engine, 1, 2, 1);     // further: nothing
  Sample();
  ASSERT_EQ(engine.Plots.RangeSampleEnd[1][1] - engine.Plots.RangeSampleBase[1][1], 1);
  EXPECT_EQ(engine.Plots.PlotSamples[1].X[engine.Plots.RangeSampleEnd[1][1]], 0.99);
  EXPECT_EQ(engine.Plots.RangeSampleEnd[1][2], engine.Plots.RangeSampleBase[1][2]);
}

TEST_F(PlotSampling, SidewaysSlotWidensTheXRange) {
  DefineSlot(engine, 1, "x,y,=,", "x=fy");
  AddRange(engine, 1, -3, 5);
  Sample();
  EXPECT_EQ(engine.Plots.PlotXMin, -3);
  EXPECT_EQ(engine.Plots.PlotXMax, 5);
  EXPECT_EQ(engine.Plots.RangeSampleBase[1][1], 0);
  EXPECT_EQ(engine.Plots.PlotSamples[1].Y[1], -3);
  EXPECT_EQ(engine.Plots.PlotSamples[1].X[1], -3);
  EXPECT_EQ(engine.Plots.PlotSamples[1].Y[engine.Plots.RangeSampleEnd[1][1]], 5);
}

TEST_F(PlotSampling, ImplicitSlotIsNotSampled) {
  DefineSlot(engine, 2, "x,y,+,1,=,", "fxy=0");
  AddRange(engine, 2, -1, 1);
  engine.Plots.RangeSampleBase[2][1] = 3;
  engine.Plots.RangeSampleEnd[2][1] = 9;
  Sample();
  EXPECT_EQ(engine.Plots.RangeSampleBase[2][1], engine.Plots.RangeSampleEnd[2][1]);
  for (int i = 1; i <= kPlotSamplePoints; ++i) ASSERT_EQ(engine.Plots.PlotSamples[2].Y[i], 0);
  EXPECT_EQ(engine.Figures.FigureHeight, 40);
}

TEST_F(PlotSampling, ValueCarriesOverWhenNoOperatorIsComputed) {
  DefineSlot(engine, 1, "y,x,=,");
  AddRange(engine, 1, 0, 1);
  DefineSlot(engine, 2, "y,");
  AddRange(engine, 2, 0, 0.5);
  Sample();
  for (int i = engine.Plots.RangeSampleBase[2][1] + 1; i <= engine.Plots.RangeSampleEnd[2][1]; ++i)
    EXPECT_EQ(engine.Plots.PlotSamples[2].Y[i], 1) << i;
}

TEST_F(PlotSampling, ValueThatIsNotFiniteWidensNothing) {
  DefineSlot(engine, 1, "y,1.797693135E308,=,");  // reads beyond the largest double
  AddRange(engine, 1, 0, 1);
  Sample();
  ASSERT_EQ(engine.Plots.RangeSampleEnd[1][1], 39);
  EXPECT_TRUE(std::isinf(engine.Plots.PlotSamples[1].Y[1]));
  EXPECT_EQ(engine.Plots.PlotYMax, 0);
  EXPECT_EQ(engine.Figures.FigureHeight, 40);
}

// Outside a function's domain the curve has no value: such samples are gaps, also where the undefined
// value arises inside the formula and the evaluator's text reading would carry on with 0.
TEST_F(PlotSampling, ValuesOutsideTheDomainAreGaps) {
  struct Case {
    const char* postfix;
    double (*value)(double);  // the formula's value, NaN outside its domain
  } cases[] = {
      {"y,x,sqrt(),=,", [](double x) { return std::sqrt(x); }},
      {"y,x,arcsin(),=,", [](double x) { return std::asin(x); }},
      {"y,1,x,sqrt(),+,=,", [](double x) { return 1 + std::sqrt(x); }},
      {"y,x,ln(),2,*,=,", [](double x) { return x > 0 ? std::log(x) * 2 : NAN; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.postfix);
    testing_support::StartEmptyPlot(engine);
    DefineSlot(engine, 1, c.postfix);
    AddRange(engine, 1, -2, 2);
    Sample();
    int gaps = 0;
    double highest = 0;
    for (int i = engine.Plots.RangeSampleBase[1][1] + 1; i <= engine.Plots.RangeSampleEnd[1][1]; ++i) {
      const double x = engine.Plots.PlotSamples[1].X[i], expected = c.value(x);
      if (std::isnan(expected)) {
        ++gaps;
        EXPECT_FALSE(std::isfinite(engine.Plots.PlotSamples[1].Y[i])) << "at x = " << x;
      } else {
        EXPECT_NEAR(engine.Plots.PlotSamples[1].Y[i], expected, 1e-12) << "at x = " << x;
        highest = std::max(highest, expected);
      }
    }
    EXPECT_GT(gaps, 30);                       // the samples left of 0 (and right of 1 for arcsin)
    EXPECT_NEAR(engine.Plots.PlotYMax, highest, 1e-12);  // gaps widen nothing
  }
}

// A range whose samples, one a pixel, would pass the 800 of a slot is sampled a whole number of pixel
// steps at a time, the fewest with which they fit: from its start, and ending on its end.
TEST_F(PlotSampling, RangeBeyondTheSampleCapIsSampledInCoarserSteps) {
  struct Case {
    double lo, hi;
    int pixelSteps;
  } cases[] = {
      {0, 21, 1},     // 794 pixels: 794 steps and the end make 795 samples
      {0, 25, 2},     // 945 pixels: 474 samples two pixels apart
      {-20, 20, 2},   // 1512 pixels
      {20, 21.3, 2},  // 756 pixels from the edge, 51 samples more would pass 800; 378 and 26 at two
      {0, 60, 3},     // 2268 pixels: two pixels apart still 1135 samples
      {-21, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
    testing_support::StartEmptyPlot(engine);
    DefineSlot(engine, 1, "y,x,=,");
    AddRange(engine, 1, c.lo, c.hi);
    ASSERT_NO_THROW(Sample());
    const int first = engine.Plots.RangeSampleBase[1][1] + 1, last = engine.Plots.RangeSampleEnd[1][1];
    ASSERT_LE(last, kPlotSamplePoints);
    ASSERT_GT(last, first);
    const PlotSampleSet& samples = engine.Plots.PlotSamples[1];
    EXPECT_EQ(samples.X[first], c.lo);
    EXPECT_EQ(samples.X[last], c.hi);
    const double step = c.pixelSteps * engine.Plots.PlotStep;
    for (int i = first; i + 1 < last; ++i) ASSERT_NEAR(samples.X[i + 1] - samples.X[i], step, 1e-9) << i;
    EXPECT_LE(samples.X[last] - samples.X[last - 1], step + 1e-9);
  }
}

// A range typed up to its comma reads as ending at 0: reversed, it gets no sample, wherever it starts;
// its empty span lies within the samples of the slot.
TEST_F(PlotSampling, ReversedRangeFarOutIsEmpty) {
  for (const double lo : {25.0, 3000.0, 1e12}) {
    SCOPED_TRACE(lo);
    testing_support::StartEmptyPlot(engine);
    DefineSlot(engine, 1, "y,x,=,");
    AddRange(engine, 1, lo, 0);
    ASSERT_NO_THROW(Sample());
    EXPECT_EQ(engine.Plots.RangeSampleEnd[1][1], engine.Plots.RangeSampleBase[1][1]);
    EXPECT_LE(engine.Plots.RangeSampleEnd[1][1], kPlotSamplePoints);
  }
}

// Values far beyond what a plot can show at the scale of figures widen its range all the same: the scale
// along y shrinks instead, until the plot leaves as many of the rows the pixel budget allows on the
// 2000-wide strip free below it as it takes (33554 / 2, the plot with its caption: its height and three
// line units).
TEST_F(PlotSampling, HugeValuesShrinkTheScaleInsteadOfNarrowingTheRange) {
  DefineSlot(engine, 1, "y,1E300,=,");
  AddRange(engine, 1, 0, 1);
  ASSERT_NO_THROW(Sample());
  EXPECT_FALSE(engine.Plots.ClipY);
  EXPECT_DOUBLE_EQ(engine.Plots.PlotYMin, 0);
  EXPECT_DOUBLE_EQ(engine.Plots.PlotYMax, 1e300);
  EXPECT_EQ(engine.Plots.PlotXScale, kScale96);
  EXPECT_LT(engine.Plots.PlotYScale, kScale96);
  const long long rowsLeft = gfx::kMaxBitmapPixels / 2000;
  EXPECT_LE(engine.Figures.FigureHeight + 30, rowsLeft / 2);
  EXPECT_GE(engine.Figures.FigureHeight + 30, rowsLeft / 2 - 2);  // shrunk no further than it needs
}

// A curve through a pole: the samples next to it are left out of the value range, which becomes a
// window as tall as the plot is wide (the span of the ranges along the other axis), placed to hold the
// most of the other samples and the origin. The curve is cut at its edges when drawn.
TEST_F(PlotSampling, CurvesThroughAPoleGetAWindowAsTallAsThePlotIsWide) {
  struct Case {
    const char* postfix;
    const char* form;
    double lo, hi;
    double windowMin, windowMax;  // the window must reach at least this far either way
  } cases[] = {
      {"y,x,tg(),=,", "y=fx", -3, 3, -2.5, 2.5},       // tan x: the poles at +-pi/2
      {"y,1,x,/,=,", "y=fx", -2, 2, -1.9, 1.9},       // 1/x
      {"y,1,x,2,^,/,=,", "y=fx", -2, 2, 0, 3.5},      // 1/x^2: from its lowest value 1/4 up
      {"x,1,y,/,=,", "x=fy", -2, 2, -1.9, 1.9},       // x = 1/y, its values along x
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.postfix);
    testing_support::StartEmptyPlot(engine);
    DefineSlot(engine, 1, c.postfix, c.form);
    AddRange(engine, 1, c.lo, c.hi);
    ASSERT_NO_THROW(Sample());
    const bool alongY = std::string(c.form) == "y=fx";
    const double low = alongY ? engine.Plots.PlotYMin : engine.Plots.PlotXMin,
                 high = alongY ? engine.Plots.PlotYMax : engine.Plots.PlotXMax;
    EXPECT_EQ(alongY ? engine.Plots.ClipY : engine.Plots.ClipX, true);
    EXPECT_EQ(alongY ? engine.Plots.ClipX : engine.Plots.ClipY, false);
    EXPECT_NEAR(high - low, c.hi - c.lo, 1e-9);
    EXPECT_LE(low, c.windowMin);
    EXPECT_GE(high, c.windowMax);
  }
}

// Without a pole the range is the ranges and every value, at the scale of figures where it fits.
TEST_F(PlotSampling, CurvesWithoutAPoleKeepEveryValue) {
  struct Case {
    const char* postfix;
    double lo, hi, yMin, yMax;
  } cases[] = {
      {"y,x,3,^,=,", -3, 3, -27, 27},    // 4.5 times as tall as wide
      {"y,x,2,^,=,", -4, 4, 0, 16},      // twice
      {"y,10,x,*,=,", 0, 10, 0, 100},    // ten times
      {"y,1,x,2,^,1,+,/,=,", 0, 3, 0, 1},   // a peak at the range's start, no pole
      {"y,x,tg(),=,", -1.5, 1.5, -14.1014199471717, 14.1014199471717},  // steep near the ends: no pole in range
      {"y,x,50,*,=,", -3, 3, -150, 150},  // fifty times as tall as wide: 11339 rows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.postfix);
    testing_support::StartEmptyPlot(engine);
    DefineSlot(engine, 1, c.postfix);
    AddRange(engine, 1, c.lo, c.hi);
    ASSERT_NO_THROW(Sample());
    EXPECT_FALSE(engine.Plots.ClipY);
    EXPECT_EQ(engine.Plots.PlotYScale, kScale96);
    EXPECT_NEAR(engine.Plots.PlotYMin, c.yMin, 1e-9);
    EXPECT_NEAR(engine.Plots.PlotYMax, c.yMax, 1e-9);
  }
}

}  // namespace
}  // namespace orbalin
