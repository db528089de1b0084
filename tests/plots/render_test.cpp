// Whole renders of documents with plots through the engine's entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"
#include "engine/state/paint_state.h"
#include "platform/graphics/bitmap.h"
#include "tests/support/render_fixture.h"

namespace orbalin {
namespace {

constexpr gfx::Color kBlue = 0xFF0000;  // palette entry 1, red in the low byte
constexpr gfx::Color kGreen = 0x008000;  // palette entry 3

class PlotRender : public RenderFixture {
 protected:
  // The first and last rows holding pixels of one colour in the drawing.
  struct Ink {
    int top = 1 << 30, bottom = -1;
    bool Found() const { return bottom >= 0; }
  };
  Ink InkOf(gfx::Color colour) {
    Ink ink;
    const gfx::Bitmap& drawing = *engine.Painting.OutputBitmap;
    for (int y = 0; y < engine.Document.ContentHeight; ++y)
      for (int x = 0; x < engine.Document.ContentWidth; ++x)
        if ((drawing.Pixel(x, y) & 0xFFFFFF) == colour)
          ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
    return ink;
  }
  int CountPixels(gfx::Color colour) {
    int count = 0;
    for (gfx::Color c : engine.Painting.OutputBitmap->Pixels()) count += (c & 0xFFFFFF) == colour;
    return count;
  }
};

TEST_F(PlotRender, ParabolaBelowATextLine) {
  ASSERT_TRUE(Render("A plot:\r$Fig. Parabola\r&&FK:1 $$y=x^2$$ 2[-2,2]\rAfter it.")) << reason;
  // 20 for the text line, the plot's height Round(4 * 37.795...) + 40, 30 below it, 20 for the last line
  EXPECT_EQ(engine.Document.ContentHeight, 20 + 191 + 30 + 20);
  EXPECT_EQ(engine.Document.ContentWidth, 800);
  // left edge Round((800 - 151.18...) / 5) = 130; the origin at column 130 + 76, row Round(151.18...) + 10 + 20
  EXPECT_EQ(engine.Painting.OutputBitmap->Pixel(206, 181) & 0xFFFFFF,
            kBlue);                                                         // the curve's vertex, drawn over the axes
  EXPECT_EQ(engine.Painting.OutputBitmap->Pixel(286, 181) & 0xFFFFFF, 0u);  // the x axis, just left of its tip at 289
  EXPECT_GT(CountPixels(kBlue), 300);
  EXPECT_EQ(CountPixels(kGreen), 0);
}

TEST_F(PlotRender, TallPlotGrowsTheDrawingDownToItsAxis) {
  ASSERT_TRUE(Render("$Fig. Parabola\r&&FK:1 $$y=x^2$$ 2[-4,4]\rEnd.")) << reason;
  // the plot Round(16 * 37.795...) + 40 = 645 high and 30 below it, then the text line
  EXPECT_EQ(engine.Document.ContentHeight, 645 + 30 + 20);
  // left edge Round((800 - 302.36...) / 5) = 100, the origin at column 100 + 151 and row
  // Round(16 * 37.795... + 10) = 615, far below the strip's first 400 rows
  EXPECT_EQ(engine.Painting.OutputBitmap->Pixel(251, 615) & 0xFFFFFF, kBlue);  // the vertex, drawn over the axes
  EXPECT_EQ(engine.Painting.OutputBitmap->Pixel(405, 615) & 0xFFFFFF, 0u);     // the x axis, left of its tip at 410
  bool captionInked = false;  // the caption's cell from row 645 - 10 on, at the plot's left edge
  for (int y = 635; y < 653; ++y)
    for (int x = 100; x < 230; ++x)
      captionInked = captionInked || (engine.Painting.OutputBitmap->Pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_TRUE(captionInked);
}

// Without a pole a plot shows its whole curve: at the scale of figures (37.795... pixels a unit) while
// the drawing then stays within its pixel budget with as many rows left below the plot as it takes; past
// that the scale along y shrinks until it does. Values by hand: the plot's range of y holds 0 and every
// value, and the curve's highest and lowest points are drawn at their rows, within the plot's frame
// (from row 10, a line unit down, to the row of the lowest value). The text line after it is drawn.
TEST_F(PlotRender, PlotWithoutAPoleShowsItsWholeCurve) {
  struct Case {
    const char* plot;
    double curveLow, curveHigh;  // the curve's lowest and highest values
    double plotLow, plotHigh;    // the plot's range of y
    bool atFigureScale;
  } cases[] = {
      {"$$y=sin(x)*100$$ [-3,3]", -100, 100, -100, 100, true},  // 7559 rows
      {"$$y=2x^2$$ [-1,10]", 0, 200, 0, 200, true},
      {"$$y=x^3$$ [-5,3]", -125, 27, -125, 27, true},
      {"$$y=x+100$$ [1,3]", 101, 103, 0, 103, true},
      {"$$y=x/2$$ [-3,3]", -1.5, 1.5, -1.5, 1.5, true},
      {"$$y=100*x$$ [0,10]", 0, 1000, 0, 1000, false},  // 37795 rows: more than the strip's 33554
      {"$$y=10^300$$ [0,1]", 1e300, 1e300, 0, 1e300, false},
      {"$$y=10^300*x$$ [-1,2]", -1e300, 2e300, -1e300, 2e300, false},
  };
  constexpr double kScale = 96 / 2.54;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plot);
    ASSERT_TRUE(Render(std::string("$Fig\r&&FK:1 ") + c.plot + "\rText after")) << reason;
    EXPECT_FALSE(engine.Plots.ClipY);
    const int top = 10, bottom = engine.Figures.FigureHeight - 30;  // less the four line units, from row 10
    const double scale = (bottom - top) / (c.plotHigh - c.plotLow);
    if (c.atFigureScale)
      EXPECT_NEAR(bottom - top, (c.plotHigh - c.plotLow) * kScale, 1);
    else
      EXPECT_LT(scale, kScale);
    // the plot, with its caption and the 30 rows below it, and as many rows again, on the 2000-wide strip
    EXPECT_LE(2000LL * 2 * (engine.Figures.FigureHeight + 30), gfx::kMaxBitmapPixels);
    const Ink curve = InkOf(kBlue);
    ASSERT_TRUE(curve.Found());
    EXPECT_NEAR(curve.top, top + (c.plotHigh - c.curveHigh) * scale, 2);
    EXPECT_NEAR(curve.bottom, top + (c.plotHigh - c.curveLow) * scale, 2);
    EXPECT_GE(curve.top, top - 1);
    EXPECT_LE(curve.bottom, bottom + 1);
    bool textInked = false;  // the text line, 30 rows below the plot
    for (int y = bottom + 70; y < bottom + 90; ++y)
      for (int x = 0; x < 100; ++x)
        textInked = textInked || (engine.Painting.OutputBitmap->Pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_TRUE(textInked);
    ReleaseRender(engine);
  }
}

// Plots shrunk to the budget leave room for what follows them: three of them and a line of text.
TEST_F(PlotRender, PlotsShrunkToTheBudgetLeaveRoomForTheRest) {
  const std::string plot = "$Fig\r&&FK:1 $$y=100*x$$ [0,10]\r";
  ASSERT_TRUE(Render(plot + plot + plot + "Text after")) << reason;
  EXPECT_LE(2000LL * engine.Document.ContentHeight, gfx::kMaxBitmapPixels);
}

// Through a pole: the plot is as tall as it is wide (6 units, 227 rows from row 10), the curve stays
// within it, and the text line after it is drawn. Left edge Round((800 - 226.77...) / 5) = 115.
TEST_F(PlotRender, PlotThroughAPoleStaysAsTallAsItIsWide) {
  ASSERT_TRUE(Render("$Fig\r&&FK:1 $$y=tg(x)$$ 2[-3,3]\rText after")) << reason;
  EXPECT_EQ(engine.Document.ContentHeight, 227 + 40 + 30 + 20);
  const Ink curve = InkOf(kBlue);
  EXPECT_GE(curve.top, 10 - 1);  // a 2-pixel pen reaches a row beyond the window's edge
  EXPECT_LE(curve.bottom, 10 + 227 + 1);
  const gfx::Bitmap& drawing = *engine.Painting.OutputBitmap;
  EXPECT_GT(CountPixels(kBlue), 3 * 2 * 100);  // three branches, each rising through the whole window
  bool textInked = false;
  for (int y = 297; y < 317; ++y)
    for (int x = 0; x < 100; ++x) textInked = textInked || (drawing.Pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_TRUE(textInked);
}

TEST_F(PlotRender, LeftMarginPlotKeepsAWiderLineAboveIt) {
  const std::string line(89, 'w');  // 890 pixels of text
  ASSERT_TRUE(Render(line + "\r_$Fig\r&&FK:1 $$y=x^2$$ [-2,2]")) << reason;
  EXPECT_EQ(engine.Document.ContentWidth, 890);  // wider than the plot's Trunc(4 * 37.795...) + 6 character units
  bool endInked = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 880; x < 890; ++x)
      endInked = endInked || (engine.Painting.OutputBitmap->Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_TRUE(endInked);
}

TEST_F(PlotRender, LeftMarginPlotIsAsWideAsItsCaption) {
  const std::string caption = "Fig. A caption much longer than the small plot above it";
  ASSERT_TRUE(Render("_$" + caption + "\r&&FK:1 $$y=x$$ [0,1]")) << reason;
  // the caption at the plot's left edge, 2 character units in, 10 pixels a character
  EXPECT_EQ(engine.Document.ContentWidth, 20 + 10 * static_cast<int>(caption.size()));
}

TEST_F(PlotRender, NumberAgainstANameIsAProduct) {
  // y = 2x^2 reaches 2 at the ends of [-1, 1]: a plot Round(2 * 37.795...) + 40 high, 30 below it,
  // one line unit less as the last line holds "$$"
  ASSERT_TRUE(Render("$Fig\r&&FK:1 $$y=2x^2$$ [-1,1]")) << reason;
  EXPECT_EQ(engine.Document.ContentHeight, 76 + 40 + 30 - 10);
  // the vertex at the origin: column Round((800 - 75.59...) / 5) + 38, row Round(2 * 37.795...) + 10
  EXPECT_EQ(engine.Painting.OutputBitmap->Pixel(145 + 38, 86) & 0xFFFFFF, kBlue);
}

// A curve written with products without a sign, a minus after an operator or a decimal without its
// leading zero is plotted exactly as the same curve written with explicit operators.
TEST_F(PlotRender, ShorthandFormsPlotAsTheirExplicitForms) {
  const struct {
    const char* shorthand;
    const char* spelledOut;
  } cases[] = {
      {"y=(x+1)(x-1)", "y=(x+1)*(x-1)"}, {"y=x^-1", "y=x^(-1)"},         {"y=.5x", "y=0.5*x"},
      {"y=x(x+1)", "y=x*(x+1)"},         {"y=sin(x)cos(x)", "y=sin(x)*cos(x)"},
      {"y=2x^-2", "y=2*x^(-2)"},         {"y=e^-x", "y=e^(-x)"},           {"y=3(x+1)x", "y=3*(x+1)*x"},
      {"x=y(y-1)", "x=y*(y-1)"},
  };
  for (const auto& c : cases) {
    const auto plot = [this](const std::string& formula) {
      EXPECT_TRUE(Render("$Fig\r&&FK:1 $$" + formula + "$$ [0.5,2]")) << reason;
      return engine.Painting.OutputBitmap->Pixels();
    };
    const auto shorthand = plot(c.shorthand);
    const int width = engine.Document.ContentWidth;
    const auto spelledOut = plot(c.spelledOut);
    EXPECT_EQ(width, engine.Document.ContentWidth) << c.shorthand;
    EXPECT_TRUE(shorthand == spelledOut) << c.shorthand;
  }
}

TEST_F(PlotRender, PlotWiderThanTheDrawingStartsAtItsLeftEdge) {
  ASSERT_TRUE(Render("$Fig. Wide plot\r&&FK:1 $$y=x^2/5$$ 2[-5,5]\rAfter.", 300)) << reason;
  // 378 pixels wide in a drawing 300 wide: no width is left free, so nothing is placed left of 0
  EXPECT_EQ(engine.Plots.PlotLeft, 0);
  EXPECT_EQ(engine.Document.ContentWidth, 378 + 10 + 10);  // to the axis letter right of the axis's end
  // the caption's first letter at the left edge, two line units above the plot's bottom
  const int captionTop = 189 + 40 - 10;  // the plot Round(5 * 37.795...) + 4 line units high
  bool inked = false;
  for (int y = captionTop; y < captionTop + 18; ++y)
    for (int x = 0; x < 8; ++x) inked = inked || (engine.Painting.OutputBitmap->Pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_TRUE(inked);
}

TEST_F(PlotRender, TwoSlotsAtTheLeftMargin) {
  ASSERT_TRUE(Render("_$Fig\r&&FK:1 $$y=x^2$$ [-2,2]\r&&FK:2 $$y=sin(x)$$ 1/2[-3,3] cl_03"))
      << reason;
  EXPECT_GT(CountPixels(kBlue), 100);
  EXPECT_GT(CountPixels(kGreen), 50);
  EXPECT_EQ(engine.Document.ContentWidth, 226 + 60);  // Trunc(6 * 37.795...) + 6 character units
}

TEST_F(PlotRender, LineAfterThePlotLinesIsATextLine) {
  ASSERT_TRUE(Render("$Fig\r&&FK:1 $$y=x$$ [0,1]\rP:A(0,0)")) << reason;
  // the plot: Round(37.795...) + 40 high and 30 below it; then the text line
  EXPECT_EQ(engine.Document.ContentHeight, 78 + 30 + 20);
  bool inked = false;
  for (int y = 108; y < 128; ++y)
    for (int x = 0; x < 80; ++x) inked = inked || (engine.Painting.OutputBitmap->Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_TRUE(inked);
}

TEST_F(PlotRender, UndefinedAndHugeValuesStillRender) {
  for (const char* document : {"$Fig\r&&FK:1 $$y=sqrt(x)$$ [-2,2]", "$Fig\r&&FK:1 $$y=ln(x)$$ [-1,2]",
                               "$Fig\r&&FK:1 $$y=10^300$$ [0,1]", "$Fig\r&&FK:1 $$y=1/x$$ [-2,2]",
                               "$Fig\r&&FK:1 $$x=tg(y)$$ [-3,3]\r&&FK:2 $$y=ctg(x)$$ [-3,3]",
                               "$Fig\r&&FK:1 $$y=1/(x-x)$$ [0,1]", "$Fig\r&&FK:1 $$x^2+y^2=1$$ [-1,1]",
                               "$Fig\r&&FK:1 $$y=x$$ [0,1]\r&&FK:2 $$y$$ [0,1]"})
    EXPECT_TRUE(Render(document)) << document << ": " << reason;
}

TEST_F(PlotRender, NoCurveWhereTheFunctionIsUndefined) {
  ASSERT_TRUE(Render("$Fig\r&&FK:1 $$y=sqrt(x)$$ [-2,2]")) << reason;
  // left edge Round((800 - 151.18...) / 5) = 130, the origin at column 130 + 76 and row
  // Round(sqrt(2) * 37.795... + 10) = 63: nothing of the curve along the axis left of the origin
  for (int y = 60; y <= 66; ++y)
    for (int x = 130; x < 200; ++x)
      ASSERT_NE(engine.Painting.OutputBitmap->Pixel(x, y) & 0xFFFFFF, kBlue) << x << "," << y;
  EXPECT_EQ(engine.Painting.OutputBitmap->Pixel(180, 63) & 0xFFFFFF, 0u);  // the x axis itself
  EXPECT_GT(CountPixels(kBlue), 50);                      // the curve right of the origin
}

// The contrast of a colour as the canvas draws it (its low 24 bits, red in the low byte) against
// white, as the ratio of the relative luminances (sRGB) plus 0.05 each: 1 for white, 21 for black.
double ContrastOnWhite(uint32_t colour) {
  const auto linear = [](uint32_t byte) {
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const double luminance = 0.2126 * linear(colour & 0xFF) + 0.7152 * linear((colour >> 8) & 0xFF) +
                           0.0722 * linear((colour >> 16) & 0xFF);
  return 1.05 / (luminance + 0.05);
}

// A curve is a line one or a few pixels wide: its colour must stand well apart from the white page,
// at least twice as dark in contrast terms (pure orange, the lightest hue drawn, is 2.5).
constexpr double kLeastCurveContrast = 2;

TEST_F(PlotRender, EveryPaletteColourStandsOutOnWhite) {
  ASSERT_TRUE(Render("$Fig\r&&FK:1 $$y=x$$ [0,1]")) << reason;
  for (int s = 1; s <= kPlotSlotCount; ++s)
    EXPECT_GE(ContrastOnWhite(static_cast<uint32_t>(engine.Plots.PlotPalette[s]) & 0xFFFFFF), kLeastCurveContrast)
        << "palette entry " << s;
}

// A colour as the canvas draws it in CIELAB (D65 white), where a distance reads as a difference seen.
std::array<double, 3> Lab(uint32_t colour) {
  const auto linear = [](uint32_t byte) {
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const double r = linear(colour & 0xFF), g = linear((colour >> 8) & 0xFF), b = linear((colour >> 16) & 0xFF);
  const auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  const double fx = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
  const double fy = f(0.2126 * r + 0.7152 * g + 0.0722 * b);
  const double fz = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double ColourDistance(int32_t a, int32_t b) {
  const std::array<double, 3> p = Lab(static_cast<uint32_t>(a) & 0xFFFFFF);
  const std::array<double, 3> q = Lab(static_cast<uint32_t>(b) & 0xFFFFFF);
  return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// Every palette entry is a curve colour of its own: no two look alike. The entries that are told apart
// least are a pair of the first nine hues of the palette (red and orange, green and olive, about 40
// apart); no pair may stand closer than that.
TEST_F(PlotRender, NoTwoPaletteColoursLookAlike) {
  ASSERT_TRUE(Render("$Fig\r&&FK:1 $$y=x$$ [0,1]")) << reason;
  const int32_t* palette = engine.Plots.PlotPalette;
  constexpr double kLeastDistance = 39;  // red and orange: 39.8
  for (int i = 1; i <= kPlotSlotCount; ++i)
    for (int j = i + 1; j <= kPlotSlotCount; ++j)
      EXPECT_GE(ColourDistance(palette[i], palette[j]), kLeastDistance) << "palette entries " << i << " and " << j;
}

// Slot 5 by its own number and any slot coloured with entry 5: y = x through (1, 1), which lies at
// column Round(3 * 37.795... + 130) = 243 and row Round(161 - 3 * 37.795...) = 48 of a plot 191 high.
TEST_F(PlotRender, CurveOfPaletteEntryFiveIsVisible) {
  for (const char* plot : {"&&FK:5 $$y=x$$ 2[-2,2]", "&&FK:1 $$y=x$$ 2[-2,2] cl_05"}) {
    ASSERT_TRUE(Render("$Fig\r" + std::string(plot))) << plot << ": " << reason;
    double darkest = 1;
    for (int y = 47; y <= 49; ++y)
      for (int x = 242; x <= 244; ++x)
        darkest = std::max(darkest, ContrastOnWhite(engine.Painting.OutputBitmap->Pixel(x, y) & 0xFFFFFF));
    EXPECT_GE(darkest, kLeastCurveContrast) << plot;
    ReleaseRender(engine);
  }
}

// A range of more pixels than a slot's 800 samples is sampled in coarser steps and drawn whole: y = x on
// [-20, 20] is 1512 pixels wide and high, from the bottom left corner (column 0, row 10 + 1512) to the
// top right one (column 1512, row 10), its curve reaching both.
TEST_F(PlotRender, RangeWiderThanTheSamplesIsDrawnWhole) {
  ASSERT_TRUE(Render("$Fig\r&&FK:1 $$y=x$$ [-20,20]")) << reason;
  const auto curveNear = [this](int column, int row) {
    bool found = false;
    for (int y = row - 3; y <= row + 3; ++y)
      for (int x = column - 3; x <= column + 3; ++x)
        found = found || (engine.Painting.OutputBitmap->Pixel(x, y) & 0xFFFFFF) == kBlue;
    return found;
  };
  EXPECT_TRUE(curveNear(3, 1522 - 3));
  EXPECT_TRUE(curveNear(756, 766));  // the origin
  EXPECT_TRUE(curveNear(1512 - 3, 10 + 3));
}

// While a range is typed, the editor renders it up to its comma, which reads as a range ending at 0:
// the plot is drawn, however far out the range starts, with nothing of a reversed range.
TEST_F(PlotRender, HalfTypedRangeIsDrawn) {
  for (const char* range : {"[21,", "[25,", "[3000,", "[-25,", "[25", "2[1e12,"})
    EXPECT_TRUE(Render(std::string("$Fig\r&&FK:1 $$y=x$$ ") + range)) << range << ": " << reason;
}

TEST_F(PlotRender, LimitsAbandonTheRender) {
  for (const char* document : {"$Fig\r&&FK:11 $$y=x$$ [0,1]", "$Fig\r&&FK:1 $$y=x$$ [0,1] cl_12"}) {
    EXPECT_FALSE(Render(document)) << document;
    EXPECT_FALSE(reason.empty()) << document;
  }
}

}  // namespace
}  // namespace orbalin
