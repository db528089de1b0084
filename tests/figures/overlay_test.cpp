#include "engine/figures/overlay.h"

#include "engine/document/figure_blocks.h"
#include "engine/engine.h"
#include "figure_fixture.h"

namespace orbalin {
namespace {

using testing::Pen;
using testing::TextLine;

const std::string kRed = "0000FF";
const std::string kBlue = "FF0000";
const std::string kGreen = "008000";

class OverlayTest : public testing::FigureTest {
 protected:
  // Reads and draws a figure at the left margin; returns whether the header went back to the text path.
  bool Draw(const std::vector<std::string>& body) {
    std::vector<std::string> lines = {"_$Fig"};
    lines.insert(lines.end(), body.begin(), body.end());
    SetDocument(lines);
    engine.Document.PenY = 100;
    uint16_t line = 1;
    return ReadFigureBlock(engine, line);
  }
};

// One point at the figure origin, at the left margin: its frame puts it at (21, 131) on the strip.
struct LabelCase {
  std::string nameText;
  std::vector<std::string> texts;
};

TEST_F(OverlayTest, PointLabelsFollowTheirNameAndModifier) {
  const LabelCase cases[] = {
      {"A", {TextLine(24, 134, "A", "Courier New", 18, kRed)}},
      {"A*-", {TextLine(16, 133, "A", "Courier New", 18, kRed)}},
      {"A*+", {TextLine(16, 113, "A", "Courier New", 18, kRed)}},
      {"A+*", {TextLine(24, 126, "A", "Courier New", 18, kRed)}},
      {"A-*", {TextLine(3, 126, "A", "Courier New", 18, kRed)}},
      {"A+-", {TextLine(24, 131, "A", "Courier New", 18, kRed)}},
      {"A--", {TextLine(3, 131, "A", "Courier New", 18, kRed)}},
      {"A++", {TextLine(24, 113, "A", "Courier New", 18, kRed)}},
      {"A-+", {TextLine(3, 113, "A", "Courier New", 18, kRed)}},
      {"Ax+", {TextLine(21, 131, "A", "Courier New", 18, kRed)}},  // unknown modifier: on the point
      {"B'", {TextLine(24, 134, "B'", "Courier New", 18, kRed)}},
      {"B\"-+", {TextLine(3, 113, "B\"", "Courier New", 18, kRed)}},
      {"A_", {}},
      {"", {}},
      {"P1", {TextLine(24, 134, "P", "Courier New", 18, kRed), TextLine(34, 144, "1", "Courier New", 15, kRed)}},
      {"\xE0", {TextLine(24, 134, "a", "Symbol", 18, kRed)}},      // small alpha
      {"\xC2++", {TextLine(24, 113, "W", "Symbol", 18, kRed)}},    // capital omega
      {"\xDF", {TextLine(24, 134, "\xDF", "Courier New", 18, kRed)}},  // no Greek counterpart
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.nameText);
    canvas.Clear();
    canvas.font.height = 18;
    canvas.font.name = "Courier New";
    Draw({"&&P: " + c.nameText + "(0,0)"});
    EXPECT_EQ(Lines("TextOut"), c.texts);
    EXPECT_EQ(canvas.font.name, "Courier New");
  }
}

TEST_F(OverlayTest, IndexLabelLeavesTheLargerFontForLaterTexts) {
  Draw({"&&P: P1(0,0) Q(1,0)", "&&T:t(0,0)"});
  const std::vector<std::string> texts = Lines("TextOut");
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[2], TextLine(34, 134, "Q", "Courier New", 20, kRed));
  EXPECT_EQ(texts[3], TextLine(21, 131, "t", "Courier New", 20, kRed));
}

TEST_F(OverlayTest, SquareBracketPointIsADotAndTheTablesAreEmptiedAfterwards) {
  Draw({"&&P: A[0,0] B(1,0)", "&&L: [A,B]", "&&A: [B,A,B]", "&&T: t(0,0)"});
  const std::vector<std::string> lines = Lines("LineTo");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "LineTo 21 131 " + Pen(kBlue, 3));
  EXPECT_EQ(
      engine.Figures.PointCount + engine.Figures.SegmentCount + engine.Figures.AngleCount + engine.Figures.TextCount,
      0);
  EXPECT_EQ(engine.Figures.PointTable[1].Bracket, ' ');
  EXPECT_EQ(engine.Figures.PointTable[1].LabelDX, 0);
  EXPECT_EQ(engine.Figures.TextTable[1].Text, " ");
  EXPECT_EQ(canvas.pen.color, 0xFF0000u);
  EXPECT_EQ(canvas.pen.width, 1);
  EXPECT_EQ(canvas.font.color, 0u);
}

// Segment styles pick the pen by substring: "1/2" first, then "2", then "3". Polylines test "3" before "2".
TEST_F(OverlayTest, SegmentAndPolylineStylesChooseThePen) {
  struct StyleCase {
    std::string style;
    std::string segmentPen;
    std::string polylinePen;
  };
  const StyleCase cases[] = {
      {"", Pen(kBlue, 1), Pen(kBlue, 1)},
      {"1/2", Pen(kBlue, 1, true), Pen(kBlue, 1, true)},
      {"2", Pen(kBlue, 2), Pen(kBlue, 2)},
      {"3", Pen(kBlue, 3), Pen(kBlue, 3)},
      {"12", Pen(kBlue, 2), Pen(kBlue, 2)},
      {"32", Pen(kBlue, 2), Pen(kBlue, 3)},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.style);
    canvas.Clear();
    canvas.pen = gfx::Pen{0xFF0000, 1, gfx::PenStyle::Solid};
    Draw({"&&P: A(0,0) B(1,0)", "&&PL: " + c.style + "[A,B]", "&&L: " + c.style + "[A,B]"});
    const std::vector<std::string> lines = Lines("LineTo");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "LineTo 31 131 " + c.polylinePen);
    EXPECT_EQ(lines[1], "LineTo 31 131 " + c.segmentPen);
  }
}

// A(0,0) and B(0,4): on the strip A is at (21, 171) and B straight above it at (21, 131).
TEST_F(OverlayTest, ArrowHeadsPointAwayFromTheOtherEnd) {
  Draw({"&&P: A(0,0) B(0,4)", "&&L: <A,B> <A,A>"});
  const std::vector<std::string> expected = {
      "MoveTo 21 171",
      "LineTo 21 131 " + Pen(kBlue, 1),
      "MoveTo 17 163", "LineTo 21 171 " + Pen(kBlue, 1), "LineTo 25 163 " + Pen(kBlue, 1),
      "MoveTo 25 139", "LineTo 21 131 " + Pen(kBlue, 1), "LineTo 17 139 " + Pen(kBlue, 1),
      "MoveTo 21 171",
      "LineTo 21 171 " + Pen(kBlue, 1),  // a segment from a point to itself: no heads
  };
  std::vector<std::string> drawn;
  for (const std::string& line : canvas.Log())
    if (line.rfind("MoveTo", 0) == 0 || line.rfind("LineTo", 0) == 0) drawn.push_back(line);
  EXPECT_EQ(drawn, expected);
}

// An arrow head is drawn as wide as its line, solid also on a dotted line, at the end of a polyline's
// stroke and of a segment alike: A(0,0) and B(1,0) lie at (21, 131) and (31, 131), the head's wings 8
// pixels back from B.
TEST_F(OverlayTest, ArrowHeadsHaveTheWidthOfTheirLine) {
  struct WidthCase {
    std::string style;
    int width;
  };
  const WidthCase cases[] = {{"", 1}, {"2", 2}, {"3", 3}, {"1/2", 1}};
  for (const std::string key : {"PL", "L"}) {
    for (const WidthCase& c : cases) {
      SCOPED_TRACE(key + ": " + c.style);
      canvas.Clear();
      canvas.pen = gfx::Pen{0xFF0000, 1, gfx::PenStyle::Solid};
      Draw({"&&P: A(0,0) B(1,0)", "&&" + key + ": " + c.style + "[A,B>"});
      const std::vector<std::string> lines = Lines("LineTo");
      ASSERT_EQ(lines.size(), 3u);
      EXPECT_EQ(lines[1], "LineTo 31 131 " + Pen(kBlue, c.width));
      EXPECT_EQ(lines[2], "LineTo 23 127 " + Pen(kBlue, c.width));
      EXPECT_EQ(canvas.pen.width, 1);  // and the pen is thin again after the figure
    }
  }
}

TEST_F(OverlayTest, SlantedArrowHeadIsEightPixelsLongAndWide) {
  // On the strip B - A = (30, -40): unit (0.6, -0.8), normal (-0.8, -0.6); wings 8 along and 4 across.
  Draw({"&&P: A(0,0) B(3,4)", "&&L: <A,B]"});
  // A at (21, 171): wings (21 + 4.8 - 3.2, 171 - 6.4 - 2.4) and (21 + 4.8 + 3.2, 171 - 6.4 + 2.4), rounded.
  const std::vector<std::string> lines = Lines("MoveTo");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "MoveTo 23 162");
  EXPECT_EQ(Lines("LineTo").back(), "LineTo 29 167 " + Pen(kBlue, 1));
}

// V(0,0), A(2,0), C(0,2): the vertex lands at (21, 151); the arms point right and up.
TEST_F(OverlayTest, AngleStylesDrawOneTwoOrThreeArcs) {
  struct AngleCase {
    std::string style;
    std::vector<int> radii;
  };
  const AngleCase cases[] = {{"", {20}}, {"1", {20}}, {"2", {20, 22}}, {"3", {20, 22, 24}}};
  for (const AngleCase& c : cases) {
    SCOPED_TRACE(c.style);
    canvas.Clear();
    Draw({"&&P: V(0,0) A(2,0) C(0,2)", "&&A: " + c.style + "[A,V,C] [V,V,C]"});
    std::vector<std::string> expected;
    for (int r : c.radii)
      expected.push_back("Arc " + std::to_string(21 - r) + " " + std::to_string(151 - r) + " " +
                         std::to_string(21 + r) + " " + std::to_string(151 + r) + " " + std::to_string(21 + r) +
                         " 151 21 " + std::to_string(151 - r) + " " + Pen(kGreen, 1));
    EXPECT_EQ(Lines("Arc"), expected);  // the angle with an arm of length zero is not marked
  }
}

TEST_F(OverlayTest, AngleWithArmsSwappedRunsTheOtherWay) {
  Draw({"&&P: V(0,0) A(2,0) C(0,2)", "&&A: [C,V,A]"});
  EXPECT_EQ(Lines("Arc"), std::vector<std::string>{"Arc 1 131 41 171 21 131 41 151 " + Pen(kGreen, 1)});
}

// A box of points 200 pixels wide in a drawing 700 wide starts at x = 100 without the left-margin mark,
// at 2 CharUnit with it, whatever the drawing width.
TEST_F(OverlayTest, FigurePlacementOnTheStrip) {
  struct PlaceCase {
    std::string header;
    int32_t docWidth;
    int leftDotX;
  };
  const PlaceCase cases[] = {{"$Fig", 700, 101}, {"$Fig", 1200, 201}, {"_$Fig", 700, 21}, {"_$Fig", 1200, 21}};
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.header + " " + std::to_string(c.docWidth));
    canvas.Clear();
    engine.Document.DocWidth = c.docWidth;
    engine.Document.PenY = 100;
    SetDocument({c.header, "&&P: A[0,0] B(19.8,0)"});
    uint16_t line = 1;
    ReadFigureBlock(engine, line);
    EXPECT_EQ(Lines("LineTo").front(), "LineTo " + std::to_string(c.leftDotX) + " 131 " + Pen(kBlue, 3));
  }
}

TEST_F(OverlayTest, CaptionBelowTheFigureUnlessItIsABlank) {
  SetDocument({"_$Fig. Caption here", "&&P: A(1,0)"});
  uint16_t line = 1;
  ReadFigureBlock(engine, line);
  // FigureHeight 32: the caption two line units below it, at the frame's origin x (the point's box
  // starts at x = 9, which lands at 2 CharUnit).
  EXPECT_EQ(Lines("TextOut").back(), TextLine(11, 152, "Fig. Caption here", "Courier New", 18, "000000"));

  canvas.Clear();
  SetDocument({"_$Fig", "&&P: A(1,0)"});
  line = 1;
  ReadFigureBlock(engine, line);
  EXPECT_EQ(Lines("TextOut").size(), 1u);  // the point's label alone
}

TEST(GreekLetterTest, MapsOneLetterCyrillicNamesOnly) {
  orbalin::Engine engine;
  gfx::RecordingCanvas canvas;
  engine.Painting.CanvasOverride = &canvas;
  struct GreekCase {
    std::string in, out;
    bool symbol;
  };
  const GreekCase cases[] = {
      {"\xE0", "a", true},  {"\xC0", "A", true},  {"\xE2", "w", true},   {"\xF8", "h", true},
      {"\xF6", "q", true},  {"\xF7", "x", true},  {"\xF5", "c", true},   {"\xF9", "y", true},
      {"\xE6", "j", true},  {"\xC6", "J", true},  {"\xD9", "Y", true},   {"\xFF", "\xFF", false},
      {"\xE9", "\xE9", false}, {"Q", "Q", false}, {"\xE0\xE0", "\xE0\xE0", false}, {"", "", false},
  };
  for (const GreekCase& c : cases) {
    canvas.font.name = "Courier New";
    std::string letter = c.in;
    GreekLetter(engine, letter);
    EXPECT_EQ(letter, c.out) << c.in;
    EXPECT_EQ(canvas.font.name, c.symbol ? "Symbol" : "Courier New") << c.in;
  }
  engine.Painting.CanvasOverride = nullptr;
}

}  // namespace
}  // namespace orbalin
