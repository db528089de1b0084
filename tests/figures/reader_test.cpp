#include <cstdio>

#include "base/abandon.h"
#include "engine/document/figure_blocks.h"
#include "engine/engine.h"
#include "figure_fixture.h"

namespace orbalin {
namespace {

using testing::Pen;
using testing::TextLine;

class ReaderTest : public testing::FigureTest {
 protected:
  bool Read(const std::vector<std::string>& lines, uint16_t& line) {
    SetDocument(lines);
    return ReadFigureBlock(engine, line);
  }
};

TEST_F(ReaderTest, BlockKindsAndWhereTheWalkGoesOn) {
  struct Case {
    std::vector<std::string> lines;
    uint16_t start;
    bool asText;
    uint16_t end;
    int32_t penY;
  };
  const Case cases[] = {
      {{"$Fig. Only a caption", "text"}, 1, false, 1, 120},
      {{"x", "$Fig. On the last line"}, 2, false, 2, 120},
      {{"$Fig", "&&nothing known"}, 1, true, 1, 100},
      {{"$Fig", "&&M:  01", "x"}, 1, false, 2, 240},
      {{"$Fig", "&&M:   4x"}, 1, false, 2, 300},  // three characters after "M:" are skipped
      {{"$Fig", "&&M:  09"}, 1, false, 2, 100},
      {{"$Fig", "&&M:1"}, 1, false, 2, 100},
      // points, three item lines and a line without a key: the box of the point, rows -1 to 1, takes in
      // the text's cell, 18 rows down from the point, and one row more: FigureHeight 20 + 30, and three
      // line units below it
      {{"_$Fig", "&&P: A(0,0)", "&&L: [A,A]", "A: [A,A,A]", "&&T:t(0,0)", "plain"}, 1, false, 5, 180},
      // continuation lines of the points: "&&" at position 1 or 2 and "P:"
      {{"$Fig", " &&P: A(0,0)", "&& P: B(0,2)", "x&&P: C(0,4)", "xx&&P: D(0,6)"}, 1, false, 4, 100 + 42 + 30 + 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[c.start - 1]);
    engine.Document.PenY = 100;
    uint16_t line = c.start;
    EXPECT_EQ(Read(c.lines, line), c.asText);
    EXPECT_EQ(line, c.end);
    EXPECT_EQ(engine.Document.PenY, c.penY);
  }
}

TEST_F(ReaderTest, CaptionAloneIsDrawnInTheFormulaColour) {
  uint16_t line = 1;
  Read({"x$\xD0\xE8\xF1. \xC0\xC1 caption", "next"}, line);
  EXPECT_EQ(engine.Figures.FigureCaption, "\xD0\xE8\xF1. \xC0\xC1 caption");
  EXPECT_EQ(Lines("TextOut"),
            std::vector<std::string>{TextLine(0, 100, engine.Figures.FigureCaption, "Courier New", 18, "102030")});
  EXPECT_EQ(canvas.font.color, 0u);
  EXPECT_EQ(engine.Document.ContentHeight, 120);
}

TEST_F(ReaderTest, HeaderValues) {
  struct Case {
    std::string header;
    int16_t leftFlag;
    std::string caption;
  };
  const Case cases[] = {
      {"$Fig", 0, " "},
      {"_$Fig.1 Two", 1, "Fig.1 Two"},
      {"a_$\xD0\xE8\xF1", 1, " "},
      {"_ $Fig. x", 0, "Fig. x"},
      {"$Fig $Fig. second", 0, "Fig. second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    uint16_t line = 1;
    Read({c.header, "&&unknown"}, line);
    EXPECT_EQ(engine.Figures.FigureLeftFlag, c.leftFlag);
    EXPECT_EQ(engine.Figures.FigureCaption, c.caption);
  }
}

TEST_F(ReaderTest, PointsAreScaledAndTurnedSoThatYPointsDown) {
  uint16_t line = 1;
  Read({"$Fig", "&&P: A[1,2] B'(-1.5, 4) C2*+(0,0) (3,3) Long(1,1)"}, line);
  // Box: x from -16 to 31, y from -1 to 41; FigureHeight 42 + 30.
  EXPECT_EQ(engine.Figures.FigureMinX, -16);
  EXPECT_EQ(engine.Figures.FigureMaxX, 31);
  EXPECT_EQ(engine.Figures.FigureMinY, -1);
  EXPECT_EQ(engine.Figures.FigureMaxY, 41);
  EXPECT_EQ(engine.Figures.FigureHeight, 72);
  struct Expected {
    std::string name;
    double x, y;
  };
  const Expected points[] = {{"A", 10, 52}, {"B'", -15, 32}, {"C2", 0, 72}, {"", 30, 42}, {"L", 10, 62}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(engine.Figures.PointTable[i + 1].Name, points[i].name) << i;
    EXPECT_DOUBLE_EQ(engine.Figures.PointTable[i + 1].X, points[i].x) << i;
    EXPECT_DOUBLE_EQ(engine.Figures.PointTable[i + 1].Y, points[i].y) << i;
  }
}

TEST_F(ReaderTest, GeometryFigureAdvancesTheDrawing) {
  struct Case {
    std::string header;
    int32_t widthBefore;
    int32_t widthAfter;
  };
  // Box from -1 to 41: 42 wide plus 4 CharUnit at the left margin; a wider drawing keeps its width.
  const Case cases[] = {{"$Fig", 20, 700}, {"$Fig", 900, 900}, {"_$Fig", 20, 82}, {"_$Fig", 500, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    engine.Document.PenY = 100;
    engine.Document.ContentWidth = c.widthBefore;
    engine.Document.ContentHeight = 20;
    uint16_t line = 1;
    Read({c.header, "&&P: A(0,0) B(4,0)", "&&L: [A,B]", "text"}, line);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(engine.Document.PenY, 162);
    EXPECT_EQ(engine.Document.ContentWidth, c.widthAfter);
    EXPECT_EQ(engine.Document.ContentHeight, 182);
  }
}

// Every figure's caption is drawn whole: right of the strip's left edge, within the drawing's width,
// and above where the next block starts.
TEST_F(ReaderTest, CaptionsAreWholeAndClearOfTheNextBlock) {
  struct Case {
    std::vector<std::string> block;
  };
  const Case cases[] = {
      {{"_$Fig. Left", "&&P: A[5,0] B[8,0]", "&&L: [A,B]"}},  // frame origin at 20 - 49, left of the strip
      {{"$Fig. Centred", "&&P: A[0,0] B[4,0] C(2,3)", "&&L: [A,B] [B,C]"}},
      {{"_$Fig. A caption much longer than its small figure", "&&P: A(0,0) B(1,0)"}},
      {{"$Fig. Angle", "&&M:  01"}},
      {{"$Fig. Tetrahedron", "&&M:  02"}},
      {{"$Fig. Pyramid", "&&M:  03"}},
      {{"$Fig. Circle", "&&M:  04"}},
      {{"$Fig. Ellipse", "&&M:  05"}},
      {{"$Fig. Sine", "&&M:  06"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block.front());
    canvas.Clear();
    engine.Document.PenY = 100;
    engine.Document.ContentWidth = engine.Document.ContentHeight = 20;
    std::vector<std::string> lines = c.block;
    lines.push_back("next line");
    uint16_t line = 1;
    Read(lines, line);
    const std::string caption = c.block.front().substr(c.block.front().find("Fig."));
    int x = -1, y = -1;
    for (const std::string& drawn : Lines("TextOut"))
      if (drawn.find(" \"" + caption + "\" ") != std::string::npos) std::sscanf(drawn.c_str(), "TextOut %d %d", &x, &y);
    ASSERT_GE(y, 0) << "the caption was not drawn";
    EXPECT_GE(x, 0);
    EXPECT_LE(x + canvas.TextWidth(caption), engine.Document.ContentWidth);
    EXPECT_LE(y + canvas.TextHeight(caption), engine.Document.PenY);  // the next line starts at PenY
    EXPECT_LE(engine.Document.PenY, engine.Document.ContentHeight);
  }
}

TEST_F(ReaderTest, FigureWiderThanTheDrawingStartsAtItsLeftEdge) {
  // points 0 and 80 units apart: a box from -1 to 801, wider than the drawing's 700 pixels, so no
  // width is left free and the box starts at the left edge
  uint16_t line = 1;
  Read({"$Fig", "&&P: A(0,0) B(80,0)", "&&L: [A,B]"}, line);
  EXPECT_EQ(Lines("MoveTo").front().rfind("MoveTo 1 ", 0), 0u) << Lines("MoveTo").front();
  EXPECT_EQ(Lines("LineTo").front().rfind("LineTo 801 ", 0), 0u) << Lines("LineTo").front();
  EXPECT_GE(engine.Document.ContentWidth, 801 + 20);  // with room for the label right of B
}

TEST_F(ReaderTest, TablesHaveFixedCapacities) {
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::string what;
    std::vector<std::string> body;
    bool abandons;
  };
  const Case cases[] = {
      {"50 points", {"&&P: " + repeat("A(0,0)", 50)}, false},
      {"51 points", {"&&P: " + repeat("A(0,0)", 51)}, true},
      {"100 segments", {"&&P: A(0,0)", "&&L: " + repeat("[A,A]", 100)}, false},
      {"101 segments", {"&&P: A(0,0)", "&&L: " + repeat("[A,A]", 60), "&&L: " + repeat("[A,A]", 41)}, true},
      {"50 angles", {"&&P: A(0,0)", "&&A: " + repeat("[A,A,A]", 50)}, false},
      {"51 angles", {"&&P: A(0,0)", "&&A: " + repeat("[A,A,A]", 51)}, true},
      {"50 texts", {"&&P: A(0,0)", "&&T: " + repeat("t(0,0)", 50)}, false},
      {"51 texts", {"&&P: A(0,0)", "&&T: " + repeat("t(0,0)", 51)}, true},
      {"25 vertices", {"&&P: A(0,0)", "&&PL: [A" + repeat(",A", 24) + "]"}, false},
      {"26 vertices", {"&&P: A(0,0)", "&&PL: [A" + repeat(",A", 25) + "]"}, true},
      {"100 polylines", {"&&P: A(0,0)", "&&PL: " + repeat("[A]", 100)}, false},
      {"101 polylines", {"&&P: A(0,0)", "&&PL: " + repeat("[A]", 50), "&&PL: " + repeat("[A]", 51)}, true},
      {"points far away", {"&&P: A(1e12,0)"}, true},
      // entries left out for unknown names count too, so that a long line is not cut up without end
      {"1000 entries", {"&&P: A(0,0)", "&&L: " + repeat("[A,Z]", 1000)}, false},
      {"1001 entries", {"&&P: A(0,0)", "&&A: " + repeat("[A,Z,A]", 1001)}, true},
      {"1001 names", {"&&P: A(0,0)", "&&PL: [" + repeat("Z,", 1000) + "A]"}, true},
      {"1001 commands", {"&&P: A(0,0)", "&&C: " + repeat("circle_cr(Z,1)", 1001)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = {"$Fig"};
    lines.insert(lines.end(), c.body.begin(), c.body.end());
    uint16_t line = 1;
    if (c.abandons)
      EXPECT_THROW(Read(lines, line), RenderAbandoned);
    else
      EXPECT_NO_THROW(Read(lines, line));
  }
}

// A(0,0), B(4,0), C(0,3) lie at (21,161), (61,161) and (21,131) on the strip.
TEST_F(ReaderTest, PolylinesDrawCirclesAndArrowHeadsByTheirMarks) {
  struct Case {
    std::string line;
    size_t moves, lines, ellipses;
  };
  const Case cases[] = {
      {"&&PL: (A,B,C)", 1, 2, 3},
      {"&&PL: [A,B,C>", 3, 6, 0},  // a head at the end of every stroke
      {"&&PL: <A,B,C]", 3, 6, 0},  // and at the start of every stroke
      {"&&PL: <A,B,C>", 5, 10, 0},
      {"&&PL: (A)", 1, 0, 1},
      {"&&PL: <A,A>", 1, 1, 0},     // coinciding vertices get no head
      {"&&PL: [A,Z,B]", 1, 1, 0},   // an unknown name is left out
      {"&&PL: [ A , B ]", 1, 1, 0},
      {"&&PL: [A,B", 0, 0, 0},      // not closed: not drawn
      {"&&PL: [A,B] (B,C)", 2, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    canvas.Clear();
    engine.Document.PenY = 100;
    uint16_t line = 1;
    Read({"_$Fig", "&&P: A(0,0) B(4,0) C(0,3)", c.line}, line);
    EXPECT_EQ(line, 3);
    EXPECT_EQ(Lines("MoveTo").size(), c.moves);
    EXPECT_EQ(Lines("LineTo").size(), c.lines);
    EXPECT_EQ(Lines("Ellipse").size(), c.ellipses);
  }
}

TEST_F(ReaderTest, PolylineStrokesCirclesAndHeadsExactly) {
  uint16_t line = 1;
  canvas.pen.color = 0x00AA00;
  Read({"_$Fig", "&&P: A(0,0) B(4,0)", "&&PL: 2(A,B) [A,B>"}, line);
  const std::string wide = Pen("00AA00", 2), thin = Pen("00AA00", 1);
  const std::vector<std::string> expected = {
      "MoveTo 21 131", "LineTo 61 131 " + wide,
      "Ellipse 18 128 25 135 " + thin + " brush=FFFFFF", "Ellipse 58 128 65 135 " + thin + " brush=FFFFFF",
      "MoveTo 21 131", "LineTo 61 131 " + thin,
      "MoveTo 53 135", "LineTo 61 131 " + thin, "LineTo 53 127 " + thin,
  };
  std::vector<std::string> drawn(canvas.Log().begin(), canvas.Log().begin() + expected.size());
  EXPECT_EQ(drawn, expected);
}

TEST_F(ReaderTest, TextsWithPositionsAndNumbers) {
  uint16_t line = 1;
  Read({"_$Fig", "&&P: A(0,0)", "&&T:a(1,2) b(3,4/5) c(7) d(1,1/x)"}, line);
  // The box takes in the texts' cells (10 pixels a character, 18 high, down from each position) with a
  // pixel to spare: columns -1 to 91 (" c" from 70), rows -19 (" c" from 0) to 41 (" b" from 40).
  // FigureHeight 60 + 30, frame at (20 + 1, 100 - 19); each text's y turned against the height.
  const std::vector<std::string> texts = Lines("TextOut");
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[1], TextLine(31, 151, "a", "Courier New", 18, "0000FF"));
  EXPECT_EQ(texts[2], TextLine(51, 131, " b", "Courier New", 18, "0000FF"));
  EXPECT_EQ(texts[3], TextLine(91, 171, " c", "Courier New", 18, "0000FF"));
  EXPECT_EQ(texts[4], TextLine(31, 161, " d", "Courier New", 18, "0000FF"));
  EXPECT_EQ(engine.Figures.TextTable[2].N, 5);
  EXPECT_EQ(engine.Figures.TextTable[4].N, 0);
}

TEST_F(ReaderTest, SegmentAndAngleEntries) {
  uint16_t line = 1;
  engine.Figures.SegmentTable[4].Style = "none";
  Read({"$Fig", "&&P: A(0,0) B(4,0) C(0,3)", "&&L: 3<A,B> 1/2[B, C] [A,Q] 22222[C,A> [A", "&&A: 23[A,B,C> [A,B]"},
       line);
  // three segments: the entry naming an unknown point and the open one are left out
  EXPECT_EQ(engine.Figures.SegmentTable[4].Style, "none");
  EXPECT_EQ(engine.Figures.SegmentTable[1].Style, "3");
  EXPECT_EQ(engine.Figures.SegmentTable[2].Style, "1/2");
  EXPECT_EQ(engine.Figures.SegmentTable[3].Style, "2222");
  EXPECT_DOUBLE_EQ(engine.Figures.SegmentTable[3].X1, 0);
  EXPECT_DOUBLE_EQ(engine.Figures.SegmentTable[3].Y1, 32);  // C, with FigureHeight 62
  EXPECT_DOUBLE_EQ(engine.Figures.SegmentTable[3].X2, 0);
  EXPECT_DOUBLE_EQ(engine.Figures.SegmentTable[3].Y2, 62);
  EXPECT_EQ(engine.Figures.AngleTable[1].Style, "2");
  EXPECT_EQ(Lines("Arc").size(), 2u);  // style "2": two arcs; the angle with two names is left out
}

}  // namespace
}  // namespace orbalin
