// Whole renders of documents with figure blocks, through the engine's entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/state/document_state.h"
#include "engine/state/paint_state.h"
#include "platform/graphics/recording_canvas.h"
#include "tests/support/render_fixture.h"

namespace orbalin {
namespace {

constexpr gfx::Color kBlue = 0xFF0000;
constexpr gfx::Color kWhite = 0xFFFFFF;

class FigureRenderTest : public RenderFixture {
 protected:
  void TearDown() override {
    RenderFixture::TearDown();
    for (const std::string& path : files_) std::remove(path.c_str());
  }
  // The longest run of pixels of Colour in one row of the drawing.
  int LongestRun(gfx::Color colour) const {
    int longest = 0;
    for (int y = 0; y < engine.Document.ContentHeight; ++y) {
      int run = 0;
      for (int x = 0; x < engine.Document.ContentWidth; ++x) {
        run = (engine.Painting.OutputBitmap->Pixel(x, y) & 0xFFFFFF) == colour ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
    return longest;
  }
  // A 24-bit BMP file of Width x Height pixels of one colour (BGR bytes), at a path short enough for a
  // figure block's 20-character file name; without Pixels, the header alone.
  std::string WriteBmp(int width, int height, uint8_t b, uint8_t g, uint8_t r, bool pixels = true) {
    const std::string path = "/tmp/of" + std::to_string(getpid() % 100000) + ".bmp";
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const uint32_t dataBytes = rowBytes * height, fileBytes = 54 + dataBytes;
    std::vector<uint8_t> bytes = {'B', 'M'};
    auto put32 = [&bytes](uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&bytes](uint16_t v) {
      bytes.push_back(static_cast<uint8_t>(v));
      bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    put32(fileBytes), put32(0), put32(54);
    put32(40), put32(width), put32(height), put16(1), put16(24), put32(0), put32(dataBytes);
    put32(2835), put32(2835), put32(0), put32(0);
    for (int y = 0; y < (pixels ? height : 0); ++y) {
      for (int x = 0; x < width; ++x) bytes.insert(bytes.end(), {b, g, r});
      for (int p = width * 3; p < rowBytes; ++p) bytes.push_back(0);
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    files_.push_back(path);
    return path;
  }

  std::vector<std::string> files_;
};

TEST_F(FigureRenderTest, SegmentOfFourUnitsIsFourCentimetresLong) {
  // 4 cm at 96 pixels per inch: Trunc(4 x 96 / 2.54) = 151 pixels; the line leaves out its end point.
  ASSERT_TRUE(Render("Before\r_$Fig. A figure\r&&P: A(0,0) B(4,0)\r&&L: [A,B]\rAfter")) << reason;
  EXPECT_EQ(LongestRun(kBlue), 151);
}

// Labels and captions are text: after an integral, whose sign leaves the "Symbol" font at 10 points,
// they are written in the text font as after plain text.
TEST_F(FigureRenderTest, LabelsAndCaptionsAreInTheTextFontWhateverCameBefore) {
  for (const char* first : {"plain", "$$Int(x,0,1)$$"}) {
    gfx::RecordingCanvas canvas;
    engine.Painting.CanvasOverride = &canvas;
    const bool drawn = Render(std::string(first) + "\r$Fig. Caption\r&&P: A(0,0) B(4,0)\r&&L: [A,B]");
    engine.Painting.CanvasOverride = nullptr;
    ASSERT_TRUE(drawn) << first << ": " << reason;
    int texts = 0;
    for (const std::string& line : canvas.Log()) {
      if (line.rfind("TextOut", 0) != 0) continue;
      if (line.find("\"Fig. Caption\"") == std::string::npos && line.find("\"A\"") == std::string::npos) continue;
      ++texts;
      EXPECT_NE(line.find("font=Courier New h=18 "), std::string::npos) << first << ": " << line;
    }
    EXPECT_EQ(texts, 2) << first;
  }
}

TEST_F(FigureRenderTest, BitmapIsDrawnAtTheLeftEdgeWithItsCaptionBelow) {
  const std::string path = WriteBmp(5, 4, 0, 0, 255);
  ASSERT_LE(path.size(), 20u);
  // the file name follows the key directly or after blanks, as every other key allows
  for (const char* key : {"&&B:", "&&B: ", "&&B:   "}) {
    ASSERT_TRUE(Render("$Fig. Picture\r" + std::string(key) + path + "\rAfter")) << key << ": " << reason;
    EXPECT_EQ(engine.Painting.OutputBitmap->Pixel(0, 0) & 0xFFFFFF, 0x0000FFu) << key;
    EXPECT_EQ(engine.Painting.OutputBitmap->Pixel(4, 3) & 0xFFFFFF, 0x0000FFu) << key;
    EXPECT_EQ(engine.Painting.OutputBitmap->Pixel(5, 3) & 0xFFFFFF, kWhite) << key;
    EXPECT_EQ(engine.Document.ContentWidth, 800) << key;
    ReleaseRender(engine);
  }
}

// A picture wider than the widest drawing is refused by its header, before any pixel is read: a file
// that holds nothing but the header gives the width as the reason, not its missing pixels. One as wide
// as the widest drawing is drawn.
TEST_F(FigureRenderTest, APictureWiderThanAnyDrawingIsRefusedByItsHeader) {
  const int widest = WidestDrawingWidth();
  const struct {
    int width, height;
    bool pixels;
    const char* reason;  // empty: drawn
  } cases[] = {
      {widest + 1, 1, false, "wider than the widest drawing"},
      {64000, 1000, false, "wider than the widest drawing"},
      {widest, 1, false, "truncated"},
      {widest, 1, true, ""},
  };
  for (const auto& c : cases) {
    const std::string path = WriteBmp(c.width, c.height, 0, 0, 255, c.pixels);
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
    const bool drawn = Render("$Fig. Picture\r&&B:" + path);
    EXPECT_EQ(drawn, *c.reason == '\0') << name << ": " << reason;
    if (drawn) {
      EXPECT_EQ(engine.Painting.OutputBitmap->Pixel(0, 0) & 0xFFFFFF, 0x0000FFu) << name;
      ReleaseRender(engine);
      continue;
    }
    EXPECT_NE(reason.find(c.reason), std::string::npos) << name << ": " << reason;
    if (c.reason == std::string("wider than the widest drawing")) {
      EXPECT_NE(reason.find(std::to_string(c.width) + " pixels wide"), std::string::npos) << reason;
    }
  }
}

// The rows and columns that hold pixels of one colour in the drawing.
struct Ink {
  int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
  bool Found() const { return bottom >= 0; }
};

Ink InkOf(orbalin::Engine& engine, gfx::Color colour) {
  Ink ink;
  const gfx::Bitmap& drawing = *engine.Painting.OutputBitmap;
  for (int y = 0; y < drawing.Height(); ++y)
    for (int x = 0; x < drawing.Width(); ++x)
      if ((drawing.Pixel(x, y) & 0xFFFFFF) == colour) {
        ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
      }
  return ink;
}

// Texts, circles, ellipses and arcs that reach beyond the box of the points: the figure is placed and
// sized to hold them, so none of them is cut at the drawing's edge, and the caption (the only black
// ink) stands below them all. Shapes are blue, texts red like the labels.
TEST_F(FigureRenderTest, FigureHoldsItsTextsAndShapesWithTheCaptionBelow) {
  const char* documents[] = {
      "$Fig. Triangle\r&&P: A(0,0) B(4,0) C(2,3)\r&&L: [A,B] [B,C] [C,A]\r&&T: c(3,-0.5)",
      "$Fig. Circle\r&&P: O(0,0) A(2,0)\r&&C: circle_cr(O,3)",
      "_$Fig. Circle at the margin\r&&P: O(0,0) A(2,0)\r&&C: circle_cr(O,3)",
      "_$Fig. Ellipse\r&&P: O(0,0) A(1,0)\r&&C: ellipse_cab(O,3,2) ellipse_cae(A,1,3)",
      "$Fig. Turned ellipse\r&&P: O(0,0) A(1,0)\r&&C: ellipse_cabphi(O,3,1,0.8)",
      "_$Fig. Arc\r&&P: O(0,0) A(1,0) B(0,1)\r&&C: arc_cr2p(O,2,B,A)",
      "_$Fig. Circles\r&&P: A(0,0) B(1,0) C(0,1)\r&&C: circle_3p(A,B,C) circle_cp(B,C)",
      "_$Fig. Path\r&&P: A(0,0) B(1,0)\r&&PL: [A,B] circle_cr(B,2)",
      "_$Fig. Texts\r&&P: A(0,0) B(2,0)\r&&T: above(0,2) left(-3,0) below(0,-1)",
  };
  for (const char* document : documents) {
    ASSERT_TRUE(Render(std::string(document) + "\rAfter")) << document << ": " << reason;
    const Ink caption = InkOf(engine, 0x000000);
    ASSERT_TRUE(caption.Found()) << document;
    for (const gfx::Color colour : {kBlue, gfx::Color{0x0000FF}}) {
      const Ink ink = InkOf(engine, colour);
      if (!ink.Found()) continue;
      EXPECT_GT(ink.top, 0) << document;
      EXPECT_GT(ink.left, 0) << document;
      EXPECT_LT(ink.right, engine.Document.ContentWidth - 1) << document;
      EXPECT_LT(ink.bottom, caption.top) << document;
    }
    ReleaseRender(engine);
  }
}

// What a figure draws in black on a white page it draws in the text colour on any page: rendered white on
// black, every figure, diagram, plot and picture, with its caption, inks the very pixels it inks black on
// white. (Each block comes first in its document: what a diagram writes in the colour the drawing starts
// with is in the text colour too. No vertex circle, whose fill stays white, and no black curve.)
TEST_F(FigureRenderTest, OnADarkPageWhatIsBlackOnWhiteIsInTheTextColour) {
  const std::string picture = WriteBmp(5, 4, 0, 0, 255);
  const std::string documents[] = {
      "$Fig. Caption alone\rAfter",
      "$Fig. Triangle\r&&P: A(0,0) B(4,0) C*+(2,3)\r&&L: [A,B] 2[B,C>] [C,A]\r&&A: [B,A,C]\r&&T: t(1,1)",
      "$Fig. Picture\r&&B:" + picture,
      "$Fig. Angle\r&&M:   1", "$Fig. Tetrahedron\r&&M:   2", "$Fig. Pyramid\r&&M:   3",
      "$Fig. Circle\r&&M:   4", "$Fig. Chord\r&&M:   5", "$Fig. Sine\r&&M:   6",
      "$Fig. Plot\r&&FK:1 $$y=x^2$$ 2[-2,2]\r&&FK:2 $$x=y^2-1$$ 1/2[-1,1] cl_03",
  };
  // The pixels that differ from the page, row by row, of the document rendered on Page in Text.
  const auto inked = [this](std::string document, int32_t page, int32_t text) {
    RenderRequest request;
    request.BackgroundColor = page;
    request.TextColor = request.PlainTextColor = text;
    std::vector<bool> ink;
    if (RenderDocument(engine, document, request).Drawing == nullptr) return ink;
    const gfx::Bitmap& drawing = *engine.Painting.OutputBitmap;
    const gfx::Color background = static_cast<gfx::Color>(ToPlatformColor(page));
    for (int y = 0; y < engine.Document.ContentHeight; ++y)
      for (int x = 0; x < engine.Document.ContentWidth; ++x)
        ink.push_back((drawing.Pixel(x, y) & 0xFFFFFF) != background);
    ReleaseRender(engine);
    return ink;
  };
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    const std::vector<bool> onWhite = inked(document, 0xFFFFFF, 0x000000);
    const std::vector<bool> onBlack = inked(document, 0x000000, 0xFFFFFF);
    ASSERT_FALSE(onWhite.empty());
    ASSERT_EQ(onBlack.size(), onWhite.size());
    int differing = 0;
    for (std::size_t i = 0; i < onWhite.size(); ++i) differing += onWhite[i] != onBlack[i];
    EXPECT_EQ(differing, 0) << "pixels inked on one page and not on the other";
  }
}

TEST_F(FigureRenderTest, FiguresThatCannotBeDrawnAbandonTheRender) {
  const char* documents[] = {
      "$Fig\r&&B:/nonexistent.bmp",
      "$Fig\r&&B:/tmp",
      "$Fig\r&&P: A(1e300,0)",
      "$Fig\r&&P: A(0,0) B(1,1) C(2,2)\r&&C: circle_3p(A,B,C)",
      "$Fig\r&&P: A(0,0)\r&&C: circle_cr(A,1e300)",
      "$Fig\r&&P: A(0,0)\r&&C: ellipse_cabphi(A,1e300,1,0.5)",
  };
  for (const char* document : documents) {
    EXPECT_FALSE(Render(document)) << document;
    EXPECT_FALSE(reason.empty()) << document;
  }
}

TEST_F(FigureRenderTest, HugeButFiniteShapesAreClippedNotAbandoned) {
  const char* documents[] = {
      "$Fig\r&&P: A(0,0) B(1,0)\r&&C: circle_cr(A,5000000) ellipse_cab(B,1000000,3) arc_cr2p(A,400000,B,A)",
      "$Fig\r&&P: A(0,0) B(1,0)\r&&C: ellipse_cabphi(A,5000000,2,0.3) ellipse_cae(B,-2,-1)",
      "$Fig\r&&P: A(0,0) B(0,0)\r&&L: <A,B>\r&&A: 3[A,B,A]\r&&PL: <A,B>",
      "$Fig\r&&P:\r&&T: lonely(1,1)",
      "$Fig.\r&&P: (1,1) [2,2\r&&L: [\r&&A: <,,>\r&&T: (\r&&PL: (\r&&C: circle_cp(",
  };
  for (const char* document : documents)
    EXPECT_TRUE(Render(document)) << document << ": " << reason;
}

}  // namespace
}  // namespace orbalin
