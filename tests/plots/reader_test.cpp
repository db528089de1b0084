// The plot reader: "FK:" lines into the plot tables, the plot range the ranges span, continuation
// lines, the limits that abandon, and where the block ends.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <random>
#include <string>

#include "base/abandon.h"
#include "engine/document/driver.h"
#include "engine/document/plot_blocks.h"
#include "engine/engine.h"
#include "tests/plots/plot_test_support.h"

namespace orbalin {
namespace {

// Each test gets its own engine. Members are built in declaration order, so state_ is built after
// engine and sets up the scales, units, palette, samples and recording canvas before any test body
// runs; it is destroyed first, while engine still exists.
class PlotReader : public ::testing::Test {
 protected:
  orbalin::Engine engine;  // the test's own
  // The document's lines; line 1 is the figure header. Reads the block as the figure reader does and
  // returns the line the reader left.
  uint16_t Read(std::initializer_list<std::string> lines) {
    // Every document line is reset to " " so that lines from an earlier Read beyond the new count
    // are not left behind. Lines are numbered from 1.
    engine.Document.DocLineCount = 0;
    for (int i = 1; i <= kMaxDocLines; ++i) engine.Document.DocLines[i] = " ";
    for (const std::string& line : lines) engine.Document.DocLines[++engine.Document.DocLineCount] = line;
    uint16_t line = 1;
    StartPlotWalk(engine);
    StartPlotFigure(engine);
    read_ = ReadPlotLines(engine, line);
    return line;
  }
  // Joins tokens 1 to SlotTokenCount, each followed by ",", which is the postfix text form
  // DefineSlot takes, so expected strings compare directly.
  std::string Tokens(int slot) {
    std::string text;
    for (int i = 1; i <= engine.Plots.SlotTokenCount[slot]; ++i)
      text += engine.Plots.PlotSlots[slot].Tokens[i].str() + ",";
    return text;
  }
  // Holds the result of the most recent Read; it is false before the first one.
  bool read_ = false;
  testing_support::PlotStateFixture state_{engine};
};

TEST_F(PlotReader, ParabolaWithOneWideRange) {
  engine.Document.PenY = 50;
  EXPECT_EQ(Read({"$Fig.", "&&FK:1 $$y,x,2,^,=,$$ 2[-2, 2]", "next"}), 2);
  EXPECT_TRUE(read_);
  EXPECT_EQ(engine.Plots.SlotStatus[1], 'y');
  EXPECT_EQ(Tokens(1), "y,x,2,^,=,");
  EXPECT_EQ(engine.Plots.CurveForm[1].str(), "y=fx");
  ASSERT_EQ(engine.Plots.SlotRangeCount[1], 1);
  EXPECT_EQ(engine.Plots.RangeStyle[1][1].str(), "2");
  EXPECT_EQ(engine.Plots.PlotSlots[1].RangeLo[1], -2);
  EXPECT_EQ(engine.Plots.PlotSlots[1].RangeHi[1], 2);
  EXPECT_EQ(engine.Plots.SlotColor[1], kSlotOwnColor);
  EXPECT_EQ(engine.Plots.PlotXMin, -2);
  EXPECT_EQ(engine.Plots.PlotXMax, 2);
  EXPECT_EQ(engine.Plots.PlotYMin, 0);
  EXPECT_EQ(engine.Plots.PlotYMax, 4);               // widened by the sampled values
  // The sampled y reaches 4: Round(4 * 37.795) = 151, plus 4 line units of 10 gives 191.
  EXPECT_EQ(engine.Figures.FigureHeight, 151 + 40);  // Round(4 * 37.795...) + 4 line units
  // PenY moves past the figure's 191 and a further 30, which is three line units at the fixture's
  // LineUnit of 10.
  EXPECT_EQ(engine.Document.PenY, 50 + 191 + 30);
  // Equals the fixture's DocWidth of 800.
  EXPECT_EQ(engine.Document.ContentWidth, 800);
  EXPECT_EQ(engine.Document.ContentHeight, engine.Document.PenY);
  EXPECT_FALSE(engine.Plots.PlotPending);
}

// A plot line's formula goes through the formula pass like every other: the plot draws what the
// formula is drawn as. The logarithm's first argument is its base; operands side by side multiply, the
// plot's variable against a bracket too; a minus after an operator signs the operand after it; a decimal
// may lack its leading zero.
TEST_F(PlotReader, PlotsWhatTheFormulaIsDrawnAs) {
  struct Case {
    const char* formula;
    double (*value)(double);
  } cases[] = {
      {"y=log(10,x)", [](double x) { return std::log10(x); }},
      {"y=log(x,10)", [](double x) { return 1 / std::log10(x); }},
      {"y=3(x+1)", [](double x) { return 3 * (x + 1); }},
      {"y=3(x+1)/10", [](double x) { return 0.3 * (x + 1); }},
      {"y=2sin(x)", [](double x) { return 2 * std::sin(x); }},
      {"y=2sin(x)^2", [](double x) { return 2 * std::sin(x) * std::sin(x); }},
      {"y=(2x)^2", [](double x) { return 4 * x * x; }},
      {"y=2x^2", [](double x) { return 2 * x * x; }},
      {"y=x-0.5t", [](double x) { return x; }},  // a name other than the variable reads 0
      {"y=(x+1)(x-1)", [](double x) { return x * x - 1; }},
      {"y=sin(x)cos(x)", [](double x) { return std::sin(x) * std::cos(x); }},
      {"y=x(x+1)", [](double x) { return x * (x + 1); }},
      {"y=x^-1", [](double x) { return 1 / x; }},
      {"y=2x^-2", [](double x) { return 2 / (x * x); }},
      {"y=e^-x", [](double x) { return std::pow(2.71828, -x); }},
      {"y=.5x", [](double x) { return 0.5 * x; }},
      {"y=x+.5x^2", [](double x) { return x + 0.5 * x * x; }},
      {"y=x/2(x+4)", [](double x) { return x / (2 * (x + 4)); }},
      {"y=1.5E2x", [](double x) { return 150 * x; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    // The header and plot line are joined by "\r" so the formula pass sees one document.
    // ProcessDocumentFormulas must return no value for the test to go on.
    std::string document = std::string("$Fig\r&&FK:1 $$") + c.formula + "$$ [1.5,3]";
    ASSERT_FALSE(ProcessDocumentFormulas(engine, document).has_value());
    // The processed text is split at its first "\r" back into the header line and the plot line.
    const int lineEnd = Pos("\r", document);
    Read({Copy(document, 1, lineEnd - 1), CopyFrom(document, lineEnd + 1)});
    // Requires more than 30 samples, so the loop below cannot pass vacuously over an empty range.
    ASSERT_GT(engine.Plots.RangeSampleEnd[1][1], 30);
    // Range 1 keeps its samples at indices RangeSampleBase + 1 through RangeSampleEnd, the same
    // layout PlaceSamples builds in the drawing tests.
    for (int i = engine.Plots.RangeSampleBase[1][1] + 1; i <= engine.Plots.RangeSampleEnd[1][1]; ++i) {
      const double x = engine.Plots.PlotSamples[1].X[i];
      // The tolerance is relative: about 1e-9 for values near 0, and 1e-9 * 101 ≈ 1e-7 for a value
      // of 100.
      EXPECT_NEAR(engine.Plots.PlotSamples[1].Y[i], c.value(x), 1e-9 * (1 + std::fabs(c.value(x)))) << "at x = " << x;
    }
  }
}

TEST_F(PlotReader, CurveFormAndTheRangeItWidens) {
  struct Case {
    const char* line;
    const char* form;
    double xMin, xMax, yMin, yMax;  // before sampling widens them: checked only where not sampled
  } cases[] = {
      {"&&FK:1$$y,x,=,$$[1,3]", "y=fx", 0, 3, 0, 3},
      {"&&FK:1$$x,y,2,^,=,$$[-1,1]", "x=fy", 0, 1, -1, 1},
      {"&&FK:1$$2,x,*,y,=,$$[-4,-3]", "fxy=0", -4, 0, 0, 0},
  };
  // In each case the plot range stretches to include 0: [1,3] gives xMin 0, and [-4,-3] gives xMax
  // 0.
  for (const Case& c : cases) {
    Read({"$Fig", c.line});
    EXPECT_EQ(engine.Plots.CurveForm[1].str(), c.form) << c.line;
    EXPECT_DOUBLE_EQ(engine.Plots.PlotXMin, c.xMin) << c.line;
    EXPECT_DOUBLE_EQ(engine.Plots.PlotXMax, c.xMax) << c.line;
    EXPECT_DOUBLE_EQ(engine.Plots.PlotYMin, c.yMin) << c.line;
    EXPECT_DOUBLE_EQ(engine.Plots.PlotYMax, c.yMax) << c.line;
  }
}

TEST_F(PlotReader, ColoursRangesAndContinuationLines) {
  Read({"$Fig", "&&FK:2$$y,x,=,$$1/2[0,1]3[2,3]cl_03", "&&FK:5$$y,x,=,$$[0,1]", "&& 2[1.5, 2.5]", "FK:1$$y,1,=,$$[0,1]",
        "&&FK:2$$y,x,-.,=,$$[0,0.5]"});
  EXPECT_EQ(engine.Plots.SlotColor[5], kSlotOwnColor);
  EXPECT_EQ(engine.Plots.SlotColor[2], kSlotOwnColor);  // the second line for slot 2 replaced the first
  EXPECT_EQ(Tokens(2), "y,x,-.,=,");
  ASSERT_EQ(engine.Plots.SlotRangeCount[2], 1);
  ASSERT_EQ(engine.Plots.SlotRangeCount[5], 2);  // the continuation line's range, its "&&" left out
  EXPECT_EQ(engine.Plots.RangeStyle[5][2].str(), "2");
  EXPECT_EQ(engine.Plots.PlotSlots[5].RangeLo[2], 1.5);
  EXPECT_EQ(engine.Plots.SlotStatus[1], 'y');  // a line without "&&" still counts
  for (int s : {3, 4, 6, 7, 8, 9, 10}) EXPECT_EQ(engine.Plots.SlotStatus[s], 'n') << s;

  // Read alone, the same line shows that "cl_03" picks PlotPalette[3] and that each style attaches
  // to the range that follows it, in order.
  Read({"$Fig", "&&FK:2$$y,x,=,$$1/2[0,1]3[2,3]cl_03"});
  EXPECT_EQ(engine.Plots.SlotColor[2], engine.Plots.PlotPalette[3]);
  ASSERT_EQ(engine.Plots.SlotRangeCount[2], 2);
  EXPECT_EQ(engine.Plots.RangeStyle[2][1].str(), "1/2");
  EXPECT_EQ(engine.Plots.RangeStyle[2][2].str(), "3");
}

TEST_F(PlotReader, DerivativeRequestIsDroppedFromTheFormula) {
  // The "rund()" token is removed from the postfix, and the form is found from what remains.
  Read({"$Fig", "&&FK:1$$y,x,2,^,=,rund(),$$[0,1]"});
  EXPECT_EQ(Tokens(1), "y,x,2,^,=,");
  EXPECT_EQ(engine.Plots.CurveForm[1].str(), "y=fx");
}

TEST_F(PlotReader, BlockEndsAtTheFirstLineWithoutAPlot) {
  EXPECT_EQ(Read({"$Fig", "&&FK:1$$y,x,=,$$[0,1]", "P:A(0,0)", "FK:2$$y,x,=,$$[0,1]"}), 2);
  EXPECT_EQ(engine.Plots.SlotStatus[2], 'n');
  EXPECT_EQ(Read({"$Fig", "&&P:A(0,0)"}), 1);
  EXPECT_FALSE(read_);
}

TEST_F(PlotReader, ANewFigureStartsANewPlot) {
  // Each Read calls StartPlotFigure again, so slot 1 and the range from [-3,1] must not carry over
  // into the second figure.
  Read({"$Fig", "&&FK:1$$y,x,=,$$[-3,1]"});
  EXPECT_EQ(engine.Plots.PlotXMin, -3);
  Read({"$Fig", "&&FK:2$$y,x,=,$$[0,1]"});
  EXPECT_EQ(engine.Plots.SlotStatus[1], 'n');
  EXPECT_EQ(engine.Plots.PlotXMin, 0);
}

TEST_F(PlotReader, MalformedLinesReadWithoutHarm) {
  // Each line lacks a closing "$$", a bracket, a number, a token or the "$$" markers. Each must
  // read without throwing and still return true.
  for (const char* line : {"&&FK:1", "&&FK:1$$y,x,=,", "&&FK:1$$$$[", "&&FK:1$$y,x,=,$$[0", "&&FK:1$$y,x,=,$$[a,b]",
                           "&&FK:1$$y,x,=,$$[0,1", "&&FK:1 y,x,=, [0,1]", "&&FK:1$$,,,$$[0,1]", "&&FK:1$$=,$$]0,1["}) {
    EXPECT_NO_THROW(Read({"$Fig", line})) << line;
    EXPECT_TRUE(read_) << line;
  }
}

TEST_F(PlotReader, LimitsAbandonTheRender) {
  // 1281 tokens, 11 ranges, slots 0, 11 and "x", colour 11 and an empty colour number are each
  // expected to throw RenderAbandoned.
  std::string manyTokens = "&&FK:1$$";
  for (int i = 0; i < 1281; ++i) manyTokens += "x,";
  std::string manyRanges = "&&FK:1$$y,x,=,$$";
  for (int i = 0; i < 11; ++i) manyRanges += "[0,1]";
  for (const std::string& line : {std::string("&&FK:0$$y,x,=,$$[0,1]"), std::string("&&FK:11$$y,x,=,$$[0,1]"),
                                  std::string("&&FK:x$$y,x,=,$$[0,1]"), std::string("&&FK:1$$y,x,=,$$[0,1]cl_11"),
                                  std::string("&&FK:1$$y,x,=,$$[0,1]cl_"),
                                  manyTokens + "$$[0,1]", manyRanges})
    EXPECT_THROW(Read({"$Fig", line}), RenderAbandoned) << line.substr(0, 40);
}

TEST_F(PlotReader, FragmentSoupsEndInAPlotOrAnAbandon) {
  const char* fragments[] = {"FK:", "1", "3", "10", "$$", "[", "]", ",", "cl_0", "2", "-", "0.5", "y,", "x,", "=,",
                             "+,", "/,", "^,", "-.,", "sin(),", "log(1;2),", "1/2", "e,", "&&", " ", "rund(),", "9E9"};
  // The fixed seed makes all 300 soups the same on every run, so a failure repeats.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pick(0, sizeof fragments / sizeof fragments[0] - 1), length(1, 40), slot(1, 9);
  int drawn = 0;
  for (int round = 0; round < 300; ++round) {
    std::string lines[3];
    for (std::string& line : lines) {
      // Slots are written "01" to "09", followed by 1 to 40 random fragments.
      line = "&&FK:0" + std::to_string(slot(random));
      for (int n = length(random); n > 0; --n) line += fragments[pick(random)];
    }
    // An abandon is an accepted outcome, so only soups that read through are checked.
    try {
      Read({"$Fig", lines[0], lines[1], lines[2]});
    } catch (const RenderAbandoned&) {
      continue;
    }
    ++drawn;
    // Every active slot must keep its range count within kPlotRangeCapacity and each range within
    // 0 ≤ base ≤ end ≤ kPlotSamplePoints.
    for (int s = 1; s <= kPlotSlotCount; ++s) {
      if (engine.Plots.SlotStatus[s] != 'y') continue;
      EXPECT_LE(engine.Plots.SlotRangeCount[s], kPlotRangeCapacity);
      for (int r = 1; r <= engine.Plots.SlotRangeCount[s]; ++r) {
        EXPECT_LE(engine.Plots.RangeSampleBase[s][r], engine.Plots.RangeSampleEnd[s][r]);
        EXPECT_LE(engine.Plots.RangeSampleEnd[s][r], kPlotSamplePoints);
      }
    }
  }
  EXPECT_GT(drawn, 50);  // many soups make a plot, so the drawing path is exercised too
}

}  // namespace
}  // namespace orbalin
