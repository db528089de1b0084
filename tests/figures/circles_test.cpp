#include "engine/figures/circles.h"

#include "base/abandon.h"
#include "engine/document/figure_blocks.h"
#include "engine/engine.h"
#include "figure_fixture.h"

namespace orbalin {
namespace {

using testing::Pen;

// A frame at the left margin with its box starting at 0: figure point (x, y) lies at (20 + x, y) on the strip.
class CircleTest : public testing::FigureTest {
 protected:
  void SetUp() override {
    FigureTest::SetUp();
    engine.Figures.FigureLeftFlag = 1;
    engine.Figures.FigureMinX = 0;
    engine.Figures.FigureMaxX = 100;
    engine.Figures.FigureMinY = 0;
    canvas.pen = gfx::Pen{0x00FF00, 2, gfx::PenStyle::Solid};
  }
  const std::string kPen = Pen("00FF00", 2);
};

TEST_F(CircleTest, AxisParallelCirclesAndEllipsesRoundTheirCorners) {
  struct Case {
    const char* what;
    void (*draw)(orbalin::Engine&);
    std::string ellipse;
  };
  const Case cases[] = {
      // radius 10.5 pixels rounds to 10, 11.5 to 12 (halves to even) before the corners
      {"cp 10.5", [](orbalin::Engine& engine) { DrawCircleCP(engine, 0, 0, 0, 0, 10.5, 0); }, "Ellipse 10 -10 30 10"},
      {"cp 11.5", [](orbalin::Engine& engine) { DrawCircleCP(engine, 0, 0, 0, 0, 0, 11.5); }, "Ellipse 8 -12 32 12"},
      // the radius in figure units, not rounded: 1.25 x 10 = 12.5, corners 7.5 and 32.5 round to 8 and 32
      {"cr", [](orbalin::Engine& engine) { DrawCircleCR(engine, 0, 0, 0, 0, 1.25); }, "Ellipse 8 -12 32 12"},
      {"cab", [](orbalin::Engine& engine) { DrawEllipseCAB(engine, 0, 0, 0, 50, 2, 1); }, "Ellipse 0 40 40 60"},
      {"cae 1", [](orbalin::Engine& engine) { DrawEllipseCAE(engine, 0, 0, 0, 50, 2, 1); }, "Ellipse 0 30 40 70"},
      {"cae 0.5", [](orbalin::Engine& engine) { DrawEllipseCAE(engine, 0, 0, 0, 50, 2, 0.5); }, "Ellipse 0 40 40 60"},
      {"cae 2", [](orbalin::Engine& engine) { DrawEllipseCAE(engine, 0, 0, 0, 50, 2, 2); }, "Ellipse 0 10 40 90"},
      // negative half axes give the same box with its corners swapped
      {"cab negative", [](orbalin::Engine& engine) { DrawEllipseCAB(engine, 0, 0, 0, 50, -2, 1); },
       "Ellipse 40 40 0 60"},
      // the origin passed by the caller moves the frame
      {"origin", [](orbalin::Engine& engine) { DrawCircleCR(engine, 5, 100, 0, 0, 1); }, "Ellipse 15 90 35 110"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.Clear();
    canvas.brush = gfx::Brush{0x123456, gfx::BrushStyle::Solid};
    c.draw(engine);
    EXPECT_EQ(canvas.Log(), std::vector<std::string>{c.ellipse + " " + kPen + " brush=clear"});
  }
}

TEST_F(CircleTest, CircleThroughThreePoints) {
  // (0, 0), (40, 0), (0, 30): the circle on the diameter from (40, 0) to (0, 30), centre (20, 15), radius 25.
  DrawCircle3P(engine, 0, 0, 0, 0, 40, 0, 0, 30);
  EXPECT_EQ(canvas.Log(), std::vector<std::string>{"Ellipse 15 -10 65 40 " + kPen + " brush=clear"});
}

TEST_F(CircleTest, ThreePointsOnOneLineAbandonTheRender) {
  EXPECT_THROW(DrawCircle3P(engine, 0, 0, 0, 0, 10, 10, 20, 20), RenderAbandoned);
  EXPECT_THROW(DrawCircle3P(engine, 0, 0, 5, 5, 5, 5, 20, 0), RenderAbandoned);
}

TEST_F(CircleTest, ArcRunsBetweenTheDirectionsOfItsPoints) {
  // Centre (30, 50), radius 2 figure units: A to the right, B above; only the directions count.
  DrawArcCR2P(engine, 0, 0, 10, 50, 2, 100, 50, 10, 0.5);
  EXPECT_EQ(canvas.Log(), std::vector<std::string>{"Arc 10 30 50 70 120 50 30 0 " + kPen});
  canvas.Clear();
  DrawArcCR2P(engine, 0, 0, 10.5, 50.5, 1.05, 0, 0, 0, 0);  // corners truncated toward zero
  EXPECT_EQ(canvas.Log(), std::vector<std::string>{"Arc 20 40 41 61 20 0 20 0 " + kPen});
}

TEST_F(CircleTest, TurnedEllipseIsAPolylineOf157Strokes) {
  // A quarter turn with a > b stands the ellipse upright: t = 0 lies straight below the centre.
  DrawEllipseCABPhi(engine, 0, 0, 0, 100, 3, 1, 1.5707963);
  const std::vector<std::string>& log = canvas.Log();
  ASSERT_EQ(log.size(), 158u);
  EXPECT_EQ(log[0], "MoveTo 20 130");  // (20 + 30 cos phi, 100 + 30 sin phi), truncated
  int minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
  for (size_t i = 1; i < log.size(); ++i) {
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(log[i].c_str(), "LineTo %d %d", &x, &y), 2) << log[i];
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  EXPECT_EQ(maxY - minY, 59);  // 60 high, 20 wide, up to the truncation of the points
  EXPECT_LE(maxX - minX, 20);
  EXPECT_GE(maxX - minX, 19);
  // t = 6.28 ends short of a full turn (y 129.9998 truncated), with no closing stroke.
  EXPECT_EQ(canvas.PenY(), 129);
}

// Figure at the left margin: points A(0,0) B(4,0) C(0,3) lie at (71,181), (111,181), (71,151) on the strip.
// D and E make the box of the points 102 pixels wide and high, holding every circle drawn here, so that
// the box is the points' own: FigureHeight 132 and the frame's origin at (20 + 51, 100 - 51).
class CircleLineTest : public testing::FigureTest {
 protected:
  std::vector<std::string> Draw(const std::string& circleLine) {
    SetDocument({"_$Fig", "&&P: A(0,0) B(4,0) C(0,3) D(-5,-5) E(5,5)", circleLine, "after"});
    uint16_t line = 1;
    ReadFigureBlock(engine, line);
    EXPECT_EQ(line, 3);
    std::vector<std::string> drawn;
    for (const std::string& entry : canvas.Log())
      if (entry.rfind("Ellipse", 0) == 0 || entry.rfind("Arc", 0) == 0) drawn.push_back(entry.substr(0, entry.find(" pen")));
    return drawn;
  }
};

TEST_F(CircleLineTest, CommandsAreDrawnInOrderUpToAnUnknownName) {
  struct Case {
    std::string line;
    std::vector<std::string> drawn;
  };
  const Case cases[] = {
      {"&&C: circle_3p(A,B,C)", {"Ellipse 66 141 116 191"}},
      {"&&C:circle_cp(A,B) circle_cr(C,1)", {"Ellipse 31 141 111 221", "Ellipse 61 141 81 161"}},
      {"&&C: circle_cr(A, 1 ) circle_cr( C ,1)", {"Ellipse 61 171 81 191", "Ellipse 61 141 81 161"}},
      {"&&C: circle_cr(A,1) blob(A) circle_cr(C,1)", {"Ellipse 61 171 81 191"}},
      {"&&C: ellipse_cab(A,2,1) ellipse_cae(A,2,0.5)", {"Ellipse 51 171 91 191", "Ellipse 51 171 91 191"}},
      {"&&C: arc_cr2p(A,1,B,C)", {"Arc 61 171 81 191 111 181 71 151"}},
      {"&&C: circle_cr(Z,1) circle_cr(A,1)", {"Ellipse 61 171 81 191"}},  // an unknown point draws nothing
      {"&&C: circle_cr(A,1", {"Ellipse 61 171 81 191"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    canvas.Clear();
    engine.Document.PenY = 100;
    EXPECT_EQ(Draw(c.line), c.drawn);
  }
}

TEST_F(CircleLineTest, LongerEllipseNameWins) {
  Draw("&&C: ellipse_cabphi(A,2,1,0)");
  EXPECT_TRUE(Lines("Ellipse").empty());
  EXPECT_EQ(Lines("LineTo").size(), 157u);
}

TEST_F(CircleLineTest, ThreeCollinearPointsAbandon) {
  SetDocument({"_$Fig", "&&P: A(0,0) B(4,0) C(8,0)", "&&C: circle_3p(A,B,C)"});
  uint16_t line = 1;
  EXPECT_THROW(ReadFigureBlock(engine, line), RenderAbandoned);
}

}  // namespace
}  // namespace orbalin
