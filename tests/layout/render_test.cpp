// Whole renders through the engine's entry: sizes of the finished drawing and abandoned renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "platform/graphics/recording_canvas.h"
#include "tests/support/render_fixture.h"

namespace orbalin {
namespace {

using RenderTest = RenderFixture;

TEST_F(RenderTest, OneRunDocumentIsItsFormulaWithMargins) {
  struct Case {
    const char* document;
    int32_t width, height;
  } cases[] = {
      {"__a,b,+,__", 40, 30},        // a + b: 30 x 10
      {"__a,b,c,-,-,__", 80, 30},    // a - (b - c): 70 x 10
      {"$$a+b$$", 50, 20},           // a blank in front, and the last line holds a formula
      {"", 20, 20},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Render(c.document)) << c.document << ": " << reason;
    EXPECT_EQ(engine.Document.ContentWidth, c.width) << c.document;
    EXPECT_EQ(engine.Document.ContentHeight, c.height) << c.document;
    EXPECT_GE(engine.Painting.OutputBitmap->Width(), engine.Document.ContentWidth);
    EXPECT_GE(engine.Painting.OutputBitmap->Height(), engine.Document.ContentHeight);
  }
}

TEST_F(RenderTest, PlainTextIsShownWhole) {
  ASSERT_TRUE(Render("Some plain text of a line"));
  EXPECT_EQ(engine.Document.ContentWidth, 250);
  EXPECT_EQ(engine.Document.ContentHeight, 20);
  // something other than the background was drawn near the right end of the text
  bool inked = false;
  for (int y = 0; y < engine.Document.ContentHeight; ++y)
    for (int x = 200; x < engine.Document.ContentWidth; ++x)
      inked = inked || engine.Painting.OutputBitmap->Pixel(x, y) != 0xFFFFFF;
  EXPECT_TRUE(inked);
}

// A last line with a "$$" that nothing closes is plain text: as high as any text line (two units), so
// the tops of its characters are not cut off as one unit less would cut them.
// The last line of a document is one line less high when it holds a formula, but never less than a
// whole text line: an empty formula or an unclosed mark leaves the text on it whole.
TEST_F(RenderTest, LastLineWithAnUnclosedMarkIsAWholeTextLine) {
  struct Case {
    const char* document;
    int32_t height;
  } cases[] = {
      {" $ $ $$ab", 20},
      {"text $$", 20},
      {"$$", 20},
      {"first\r $ $ $$ab", 40},
      {"Empty: $$$$ and text", 20},
      {"$$$$", 20},
      {"$$$$ text\rnext", 50},  // the empty formula's line is as deep as one holding "a"
      {"$$a$$ text\rnext", 50},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Render(c.document)) << c.document << ": " << reason;
    EXPECT_EQ(engine.Document.ContentHeight, c.height) << c.document;
  }
}

// A line is laid out the same whatever the line before it painted last (a big operator leaves the
// "Symbol" font at 10 points, a reduced item a smaller text font): its text is measured and drawn in
// the text font, where "Text: " is 60 wide and the word cos 30, so cos(x) stands at 60 and is 60 wide.
TEST_F(RenderTest, TextLineIsLaidOutInTheTextFontWhateverCameBefore) {
  const char* const before[] = {"plain", "$$Sum(x,i=1,n)$$", "$$Int(x,0,1)$$", "$$x^2$$"};
  for (const char* first : before) {
    gfx::RecordingCanvas canvas;
    engine.Painting.CanvasOverride = &canvas;
    keepRuns = true;
    engine.Document.RunRecords.clear();
    const bool drawn = Render(std::string(first) + "\rText: $$cos(x)$$ after");
    keepRuns = false;
    engine.Painting.CanvasOverride = nullptr;
    ASSERT_TRUE(drawn) << first << ": " << reason;

    const std::vector<RunRecord>& runs = engine.Document.RunRecords;
    const auto run = std::find_if(runs.begin(), runs.end(), [](const RunRecord& r) { return r.Line == 2; });
    ASSERT_NE(run, runs.end()) << first;
    EXPECT_EQ(run->X, 60) << first;
    EXPECT_EQ(run->Width, 60) << first;
    int pieces = 0;
    for (const std::string& line : canvas.Log()) {
      if (line.rfind("TextOut", 0) != 0) continue;
      if (line.find("\"Text: \"") == std::string::npos && line.find("\" after\"") == std::string::npos) continue;
      ++pieces;
      EXPECT_NE(line.find("font=Courier New h=18 "), std::string::npos) << first << ": " << line;
    }
    EXPECT_EQ(pieces, 2) << first;
  }
  engine.Document.RunRecords.clear();
}

// Right-margin equation numbers line up at the right edge of the requested width, whatever stands
// before their formulas: each ends 20 pixels inside the room its run has (the width less the gap of one
// unit after a run), at 400 - 10 - 20 = 370, and the drawing stays 400 wide.
TEST_F(RenderTest, RightEquationNumbersAlignAtTheRequestedWidth) {
  keepRuns = true;
  engine.Document.RunRecords.clear();
  const bool drawn = Render("A line: $$x+1=y\\Nfr1$$\r$$a^2+b^2=c^2\\Nfr2$$\rText before $$Int(x,0,1)=1/2\\Nfr3$$", 400);
  keepRuns = false;
  ASSERT_TRUE(drawn) << reason;
  ASSERT_EQ(engine.Document.RunRecords.size(), 3u);
  for (const RunRecord& run : engine.Document.RunRecords) {
    int numbers = 0;
    for (const LayoutItem& item : run.Items) {
      if (item.Owner != run.Owner || item.StyleTag != ItemStyle::RightNumber || item.Text != ")") continue;
      ++numbers;
      EXPECT_EQ(run.X + item.X + item.Width, 370) << "line " << run.Line;
    }
    EXPECT_EQ(numbers, 1) << "line " << run.Line;
  }
  EXPECT_EQ(engine.Document.ContentWidth, 400);
  engine.Document.RunRecords.clear();
}

TEST_F(RenderTest, LimitsAbandonTheRender) {
  std::string hundredAndOne;
  for (int i = 0; i < 101; ++i) hundredAndOne += "line\r";
  std::string longSum = "__a,";
  for (int i = 0; i < 700; ++i) longSum += "a,+,";
  longSum += "__";
  const std::string cases[] = {
      "$$a$$ $$b$$ $$c$$ $$d$$ $$e$$",  // a fifth run on a line
      hundredAndOne,
      longSum,                          // 1401 tokens in one run
  };
  for (const std::string& document : cases) {
    EXPECT_FALSE(Render(document)) << document.substr(0, 40);
    EXPECT_FALSE(reason.empty());
  }
  EXPECT_TRUE(Render("$$a$$ $$b$$ $$c$$ $$d$$"));
}

TEST_F(RenderTest, WideFormulaBreaksIntoIndentedPieces) {
  std::string sum = "__a,";
  for (int i = 0; i < 40; ++i) sum += "b,+,";
  sum += "__";
  ASSERT_TRUE(Render(sum, 300)) << reason;
  // the strip is 820 x 30 with "+" at 10, 30, ..., 790, each 10 wide: pieces 0..300, then 290..540,
  // 530..780 and 770..820 at the indent of 50; each piece ends with the cell of its last "+"
  EXPECT_EQ(engine.Document.ContentWidth, 10 + 300);
  EXPECT_EQ(engine.Document.ContentHeight, 4 * 30);
}

// True when some pixel of rows Top..Bottom (excluded) of the drawing differs from the white background.
bool Inked(orbalin::Engine& engine, int top, int bottom) {
  for (int y = top; y < std::min(bottom, engine.Painting.OutputBitmap->Height()); ++y)
    for (int x = 0; x < std::min(engine.Document.ContentWidth, engine.Painting.OutputBitmap->Width()); ++x)
      if (engine.Painting.OutputBitmap->Pixel(x, y) != 0xFFFFFF) return true;
  return false;
}

TEST_F(RenderTest, WideFormulaAmongOtherLinesIsFollowedByItsContinuation) {
  std::string sum = "__a,";
  for (int i = 0; i < 40; ++i) sum += "b,+,";
  sum += "__";
  ASSERT_TRUE(Render("First line.\r" + sum + "\rThird line.\rFourth line.", 300)) << reason;
  // the formula line's band (rows 20..50) breaks into the four pieces of the formula alone, 30 rows
  // each, right below the first line; the other lines follow them
  EXPECT_EQ(engine.Document.ContentWidth, 10 + 300);
  EXPECT_EQ(engine.Document.ContentHeight, 20 + 4 * 30 + 20 + 20);
  EXPECT_TRUE(Inked(engine, 0, 20));
  for (int piece = 0; piece < 4; ++piece) EXPECT_TRUE(Inked(engine, 20 + 30 * piece, 50 + 30 * piece)) << piece;
  EXPECT_TRUE(Inked(engine, 140, 160));  // "Third line."
  EXPECT_TRUE(Inked(engine, 160, 180));  // "Fourth line."
}

TEST_F(RenderTest, LongDocumentsAreShownToTheirLastLine) {
  struct Case {
    int lines;
    const char* line;
    int rowsPerLine;
  } cases[] = {
      {30, "text line", 20},
      {90, "text __a,b,+,__ more", 30},  // 2700 rows, beyond the starting 1200 of the drawing
  };
  for (const Case& c : cases) {
    std::string document;
    for (int i = 0; i < c.lines; ++i) document += std::string(c.line) + "\r\n";
    ASSERT_TRUE(Render(document)) << reason;
    EXPECT_EQ(engine.Document.ContentHeight, c.lines * c.rowsPerLine) << c.line;
    ASSERT_GE(engine.Painting.OutputBitmap->Height(), engine.Document.ContentHeight);
    EXPECT_TRUE(Inked(engine, 0, c.rowsPerLine)) << c.line;
    EXPECT_TRUE(Inked(engine, engine.Document.ContentHeight - c.rowsPerLine, engine.Document.ContentHeight)) << c.line;
  }
}

// A sum a+b+b+...+b of Terms b's: a strip 20 Terms + 20 wide, "+" at 10, 30, ... (10 wide each).
std::string LongSum(int terms) {
  std::string sum = "__a,";
  for (int i = 0; i < terms; ++i) sum += "b,+,";
  return sum + "__";
}

// At width 100 the first piece of LongSum(Terms) ends at the "+" at 90; each later one holds the 40
// columns from a "+" at 90 + 40 k to the next but one at the indent of 50, up to the one from which the
// rest of the strip fits the 50 columns right of the indent.
int PiecesAtWidth100(int terms) { return 2 + (20 * terms + 20 - 50 - 90) / 40; }

// A formula line broken to fit the width leaves the drawing as wide as its pieces, whatever else the
// document holds, and no bitmap of the render grows to the line's unbroken width: a document of many
// such lines renders. A figure wider than the width widens the drawing to its own width.
TEST_F(RenderTest, BrokenLineLeavesTheDrawingAsWideAsItsPieces) {
  const std::string sum40 = LongSum(40);  // 820 wide: at 300, four pieces 310 wide (above)
  const std::string sum600 = LongSum(600), sum200 = LongSum(200);
  std::string sixLines;
  for (int i = 0; i < 6; ++i) sixLines += sum200 + "\r";
  const char figure[] = "$Fig. Wide\r&&P: A(0,0) B(12,0)\r&&L: [A,B]";  // a segment of 12 cm
  ASSERT_TRUE(Render(figure, 300)) << reason;
  const int32_t figureWidth = engine.Document.ContentWidth, figureHeight = engine.Document.ContentHeight;
  ASSERT_GT(figureWidth, 310);
  struct Case {
    const char* name;
    std::string document;
    int32_t width;
    std::optional<int32_t> editorMinHeight;
    int32_t drawingWidth, drawingHeight;
    int32_t lastBlockTop;  // below it the last line or figure is drawn
  } cases[] = {
      // a line of a formula 10 high is 30 rows high, a text line 20
      {"text line after it", sum40 + "\rend", 300, {}, 310, 4 * 30 + 20, 4 * 30},
      {"short formula before it", "$$x$$\r" + sum40 + "\rend", 300, {}, 310, 5 * 30 + 20, 5 * 30},
      {"two broken lines", sum40 + "\r" + sum40, 300, {}, 310, 8 * 30, 7 * 30},
      {"editor", sum40 + "\rend", 300, 500, 310, 500, 4 * 30},
      {"many pieces", sum600 + "\rend", 100, {}, 110, PiecesAtWidth100(600) * 30 + 20, PiecesAtWidth100(600) * 30},
      {"many lines", sixLines + "end", 100, {}, 110, 6 * PiecesAtWidth100(200) * 30 + 20,
       6 * PiecesAtWidth100(200) * 30},
      {"wide figure", sum40 + "\r" + figure, 300, {}, figureWidth, 4 * 30 + figureHeight, 4 * 30},
  };
  for (const Case& c : cases) {
    editorMinHeight = c.editorMinHeight;
    ASSERT_TRUE(Render(c.document, c.width)) << c.name << ": " << reason;
    EXPECT_EQ(engine.Document.ContentWidth, c.drawingWidth) << c.name;
    EXPECT_EQ(engine.Document.ContentHeight, c.drawingHeight) << c.name;
    EXPECT_LE(engine.Painting.OutputBitmap->Width(), std::max(c.drawingWidth, c.width)) << c.name;
    EXPECT_TRUE(Inked(engine, c.lastBlockTop, c.drawingHeight)) << c.name;
  }
  editorMinHeight.reset();
}

// "x" and the long sum with its 22 "+" items 10 + 20 i right of the sum's left edge.
const char kLongSumAfterText[] =
    "Short $$x$$ then long $$a+b+c+d+e+f+g+h+i+j+k+l+m+n+o+p+q+r+s+t+u+v+w$$";
const char kLongSumAfterRuns[] = "$$x$$ and $$y$$ and $$a+b+c+d+e+f+g+h+i+j+k+l+m+n+o+p+q+r+s+t+u+v+w$$";

TEST_F(RenderTest, LongFormulaAfterOthersOnItsLineBreaks) {
  struct Case {
    const char* document;
    int32_t sumX;  // the sum's left edge: the line measured with the runs' postfix texts, less what
                   // each earlier run's box (10 wide) takes off its text (20 wide) and 20 more
  } cases[] = {
      {kLongSumAfterText, 230 - 30},      // "Short __x,__ then long "
      {kLongSumAfterRuns, 230 - 2 * 30},  // " __x,__ and __y,__ and ": a blank before a line's first mark
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Render(c.document, 300)) << reason;
    // the strip ends at the tail's x, 10 past the sum's 450. The first piece is the text and runs
    // before the sum, up to the last word, one blank left of the sum. The sum, 450 wide, moves to the
    // next piece and breaks at its last "+" that fits the 250 after the indent of 50 ("+" at sumX +
    // 10 + 20 i ends 10 further: i = 11, ending at sumX + 240); the rest, from that "+" to the strip's
    // end, 230 wide, fits: three pieces of 20 rows (30 less a line for a last line)
    const int32_t firstRight = c.sumX - 10, secondWidth = 240;
    ASSERT_LE(firstRight, 300) << c.document;
    ASSERT_GT(secondWidth + 20, 250) << c.document;  // no later "+" fits the second piece
    ASSERT_LE(c.sumX + 460 - (c.sumX + 230), 250) << c.document;
    EXPECT_EQ(engine.Document.ContentWidth, 10 + std::max(firstRight, 50 + secondWidth)) << c.document;
    EXPECT_EQ(engine.Document.ContentHeight, 3 * 20) << c.document;
  }
}

// The drawing the last render handed over.
struct Picture {
  int32_t width = 0, height = 0;
  std::vector<gfx::Color> pixels;
};

Picture Drawn(orbalin::Engine& engine) {
  Picture drawn;
  drawn.width = engine.Document.ContentWidth;
  drawn.height = engine.Document.ContentHeight;
  for (int y = 0; y < drawn.height; ++y)
    for (int x = 0; x < drawn.width; ++x) drawn.pixels.push_back(engine.Painting.OutputBitmap->Pixel(x, y));
  return drawn;
}

// The widths of the runs of inked columns of rows Top..Bottom of the drawing, left to right; runs are
// parted by columns that hold only background.
std::vector<int> InkRuns(const Picture& picture, int top, int bottom) {
  std::vector<int> runs;
  bool inRun = false;
  for (int x = 0; x < picture.width; ++x) {
    bool inked = false;
    for (int y = top; y < bottom && !inked; ++y)
      inked = picture.pixels[static_cast<std::size_t>(y) * picture.width + x] != 0xFFFFFF;
    if (inked && inRun) ++runs.back();
    if (inked && !inRun) runs.push_back(1);
    inRun = inked;
  }
  return runs;
}

// A formula broken at its operators: each piece ends with an operator's glyph and the next begins
// with it, whole. A column or two of the glyph beside the operator at a piece's edge would stand apart
// from the piece's other ink as a sliver no glyph here is as narrow as.
TEST_F(RenderTest, PieceEdgesHoldNoSliverOfANeighbouringGlyph) {
  constexpr int kSliver = 2;  // columns
  const char* const documents[] = {
      "$$x+x+x+x+x+x+x+x+x+x+x+x$$",
      "$$dx+dx+dx+dx+dx+dx+dx+dx$$",
      "$$a-b-c-d-e-f-g-h-i-j-k$$",
      "$$Int(f,x)+Int(g,x)+Int(h,x)+Int(k,x)$$",
      "$$a=b=c=d=e=f=g=h=i=j=k$$",
  };
  for (const char* document : documents) {
    ASSERT_TRUE(Render(document, 2000)) << reason;
    const int32_t lineHeight = engine.Document.ContentHeight;
    for (const int32_t width : {100, 150}) {
      const std::string name = std::string(document) + " at " + std::to_string(width);
      ASSERT_TRUE(Render(document, width)) << reason;
      const Picture picture = Drawn(engine);
      ASSERT_EQ(picture.height % lineHeight, 0) << name;
      ASSERT_GT(picture.height / lineHeight, 1) << name << ": not broken";
      for (int top = 0; top < picture.height; top += lineHeight) {
        const std::vector<int> runs = InkRuns(picture, top, top + lineHeight);
        ASSERT_FALSE(runs.empty()) << name << ", piece at " << top;
        EXPECT_GT(runs.front(), kSliver) << name << ", piece at " << top << " begins with a sliver";
        EXPECT_GT(runs.back(), kSliver) << name << ", piece at " << top << " ends with a sliver";
      }
    }
  }
}

TEST_F(RenderTest, SystemOrMatrixWiderThanTheWidthStaysWhole) {
  const char* const documents[] = {
      "$$a+b+c=d&e a-b=c&e a*b=c$$",
      "$$(a+b+c+d,e;f,g+h+i+j)$$",
      "$$Tab(a+b+c+d,e;f,g+h+i+j)$$",
  };
  for (const char* document : documents) {
    ASSERT_TRUE(Render(document, 800)) << reason;
    const Picture wide = Drawn(engine);
    ASSERT_GT(wide.width, 100) << document;
    ASSERT_TRUE(Render(document, 100)) << reason;
    const Picture narrow = Drawn(engine);
    EXPECT_EQ(narrow.width, wide.width) << document;
    EXPECT_EQ(narrow.height, wide.height) << document;
    EXPECT_TRUE(narrow.pixels == wide.pixels) << document;
  }
}

// A formula that fits the width after the text before it is not split: the line breaks after it.
TEST_F(RenderTest, FormulaThatFitsAfterItsTextStaysWhole) {
  const char document[] = "Solve $$p+q+(a+b+c+d+e+f+g=h&e a-b=c&e a*b=c)$$ now";
  keepRuns = true;
  ASSERT_TRUE(Render(document, 300)) << reason;
  keepRuns = false;
  ASSERT_EQ(engine.Document.RunRecords.size(), 1u);
  const RunRecord run = engine.Document.RunRecords[0];
  engine.Document.RunRecords.clear();
  // the formula stands at 60, after "Solve ", and ends left of 300; " now" follows it one unit right
  // of its box, 30 wide, and does not fit after it: it moves to the indent of 50
  const int32_t right = run.X + run.Width;
  ASSERT_EQ(run.X, 60);
  ASSERT_LE(right, 300);
  ASSERT_GT(10 + right + 30, 300);
  EXPECT_EQ(engine.Document.ContentWidth, 10 + right);
  EXPECT_EQ(engine.Document.ContentHeight, 2 * (run.Height + 10));  // pieces as high as the line, less a unit
}

TEST_F(RenderTest, WideFormulaWithoutBreakPointsIsShownWhole) {
  std::string product = "__a,";
  for (int i = 0; i < 30; ++i) product += "b,*,";
  product += "__";
  ASSERT_TRUE(Render(product, 100)) << reason;
  EXPECT_EQ(engine.Document.ContentWidth, 310 + 10);  // 31 letters side by side, no candidate to break at
  EXPECT_EQ(engine.Document.ContentHeight, 30);
  ASSERT_GE(engine.Painting.OutputBitmap->Width(), engine.Document.ContentWidth);
  bool inkedNearTheEnd = false;
  for (int y = 0; y < engine.Document.ContentHeight; ++y)
    for (int x = 290; x < 310; ++x)
      inkedNearTheEnd = inkedNearTheEnd || engine.Painting.OutputBitmap->Pixel(x, y) != 0xFFFFFF;
  EXPECT_TRUE(inkedNearTheEnd);
}

}  // namespace
}  // namespace orbalin
