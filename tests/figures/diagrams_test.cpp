/*
 * Tests of the built-in diagrams drawn on the fixture's recording canvas. Only kinds 1 to 6 draw
 * and report a size, and other kinds leave both outputs and the canvas untouched. The angle and
 * sine diagrams are centred on DocWidth below PenY. The solid diagrams keep the caller's font name
 * and leave the font black. A figure block with an &&M line moves PenY down by the chosen
 * diagram's height. Has matches a whole log line, pen text included.
 */
#include "engine/figures/diagrams.h"

#include <algorithm>
#include <cstdio>

#include "engine/document/figure_blocks.h"
#include "engine/engine.h"
#include "figure_fixture.h"

namespace orbalin {
namespace {

using testing::Pen;
using testing::TextLine;

class DiagramTest : public testing::FigureTest {
 protected:
  bool Has(const std::string& line) const {
    return std::find(canvas.Log().begin(), canvas.Log().end(), line) != canvas.Log().end();
  }
};

TEST_F(DiagramTest, KindsGiveTheirSizeAndOtherKindsDrawNothing) {
  struct Case {
    int32_t kind;
    bool drawn;
    int32_t width, height;
  };
  // The values -7 and -8 are the sentinels set before each call; they come back unchanged only
  // when nothing is drawn.
  const Case cases[] = {{1, true, 250, 140}, {2, true, 250, 140}, {3, true, 250, 140}, {4, true, 250, 200},
                        {5, true, 250, 220}, {6, true, 200, 220}, {0, false, -7, -8}, {7, false, -7, -8},
                        {-1, false, -7, -8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    canvas.Clear();
    int32_t width = -7, height = -8;
    EXPECT_EQ(DrawBuiltinDiagram(engine, c.kind, width, height), c.drawn);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(canvas.Log().empty(), !c.drawn);
  }
}

TEST_F(DiagramTest, AngleDiagramIsCentredBelowPenY) {
  engine.Document.DocWidth = 600;
  engine.Figures.FigureCaption = "Fig. 1";
  int32_t width = 0, height = 0;
  DrawAngleDiagram(engine, width, height);
  // X0 = (600 - 250) div 2 = 175.
  EXPECT_TRUE(Has("LineTo 265 190 " + Pen("FF0000", 3)));  // the dot at the vertex
  // With X0 175, the caption starts 10 pixels in, at x 185.
  EXPECT_TRUE(Has(TextLine(185, 220, "Fig. 1", "Courier New", 18, "000000")));
  EXPECT_TRUE(Has(TextLine(266, 172, "a", "Symbol", 18, "000000")));
  EXPECT_TRUE(Has("Arc 245 170 285 210 285 190 241 161 " + Pen("FF0000", 1)));
  // Every stroke's y must stay between PenY 100 and 240, that is PenY plus the 140-pixel height.
  for (const std::string& line : canvas.Log()) {
    int x = 0, y = 0;
    if (std::sscanf(line.c_str(), "LineTo %d %d", &x, &y) == 2) {
      EXPECT_GE(y, 100) << line;
      EXPECT_LT(y, 240) << line;
    }
  }
  // The diagram must leave the canvas with a blue font, Courier New and a pen width of 1.
  EXPECT_EQ(canvas.font.color, 0x0000FFu);
  EXPECT_EQ(canvas.font.name, "Courier New");
  EXPECT_EQ(canvas.pen.width, 1);
}

TEST_F(DiagramTest, SineCurveIsTruncatedTowardZero) {
  engine.Document.DocWidth = 601;  // X0 = (601 - 200) div 2 = 200
  int32_t width = 0, height = 0;
  DrawSineDiagram(engine, width, height);
  const std::string pen = Pen("FF0000", 1);
  // Each pair gives a curve x from 0 to 200 and the expected y; on the strip the point lands at
  // 210 + x, where 210 is X0 200 plus 10.
  const int points[][2] = {{0, 100}, {1, 101}, {50, 150}, {100, 100}, {101, 99}, {150, 50}, {200, 100}};
  for (const auto& p : points)
    EXPECT_TRUE(Has("LineTo " + std::to_string(210 + p[0]) + " " + std::to_string(100 + p[1]) + " " + pen)) << p[0];
  EXPECT_TRUE(Has("LineTo 420 200 " + pen));  // the horizontal axis runs past the diagram's width
  // The middle 201 strokes are one curve point for each x from 0 to 200 inclusive.
  EXPECT_EQ(Lines("LineTo").size(), 2u + 201u + 1u);
}

TEST_F(DiagramTest, SolidsKeepTheFontNameAndEndBlack) {
  struct Case {
    int32_t kind;
    size_t labels, strokes;
  };
  // Kind 2 draws four labels and kind 3 five; each kind's stroke count is its own strokes plus
  // four more.
  const Case cases[] = {{2, 4, 6 + 4}, {3, 5, 7 + 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    canvas.Clear();
    canvas.font.name = "Symbol";
    engine.Figures.FigureCaption = " ";
    int32_t width = 0, height = 0;
    DrawBuiltinDiagram(engine, c.kind, width, height);
    const std::vector<std::string> texts = Lines("TextOut");
    ASSERT_EQ(texts.size(), c.labels + 1);  // a blank caption is drawn too
    EXPECT_NE(texts.front().find("c=0000FF"), std::string::npos);
    // The caption comes last, at (700 - 250) div 2 + 10 = 235, in the caller's Symbol face and in
    // black.
    EXPECT_EQ(texts.back(), TextLine(235, 220, " ", "Symbol", 18, "000000"));
    EXPECT_EQ(Lines("LineTo").size(), c.strokes);
    EXPECT_EQ(canvas.font.name, "Symbol");
    EXPECT_EQ(canvas.font.color, 0u);
  }
}

TEST_F(DiagramTest, DiagramBlockMovesPenYByItsHeight) {
  // The "_$Fig." header carries a caption, and the &&M line selects kind 4 despite the padding and
  // the leading zero.
  SetDocument({"_$Fig. Circle", "&&M:  04", "next"});
  uint16_t line = 1;
  // ReadFigureBlock returns false and stops on the &&M line, leaving "next" for the text path.
  EXPECT_FALSE(ReadFigureBlock(engine, line));
  EXPECT_EQ(line, 2);
  // PenY 100 plus kind 4's height of 200 gives 300, and ContentHeight follows PenY to the same
  // 300.
  EXPECT_EQ(engine.Document.PenY, 300);
  EXPECT_EQ(engine.Figures.FigureMinX, 250);
  EXPECT_EQ(engine.Document.ContentWidth, 700);  // centred on the drawing width even at the left margin
  EXPECT_EQ(engine.Document.ContentHeight, 300);
  EXPECT_TRUE(Has("Arc 245 120 405 280 405 200 405 200 " + Pen("FF0000", 1)));
}

}  // namespace
}  // namespace orbalin
