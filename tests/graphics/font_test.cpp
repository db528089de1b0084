#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/abandon.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/recording_canvas.h"

namespace gfx {
namespace {

Font MakeFont(const std::string& name, int height) {
  Font f;
  f.name = name;
  f.height = height;
  return f;
}

// Pixels that differ from the background inside the bitmap, and their bounding box.
struct Ink {
  int count = 0;
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Ink InkOf(const Bitmap& b, Color background = 0xFFFFFF) {
  Ink ink;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != background) {
        ++ink.count;
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

TEST(Fonts, CourierCellHeightsGiveWholePixelAdvances) {
  struct Case {
    int height, advance, cell, ppem;
  };
  for (const Case& c : {Case{18, 10, 18, 16}, Case{16, 8, 16, 14}, Case{-16, 10, 18, 16}}) {
    Bitmap b(10, 10);
    Canvas& canvas = b.GetCanvas();
    canvas.font = MakeFont("Courier New", c.height);
    EXPECT_EQ(MetricsOf(canvas.font).ppem, c.ppem) << c.height;
    for (const std::string text : {"x", "Wide text", "\xC0\xE1\xE2 \xFF"})
      EXPECT_EQ(canvas.TextWidth(text), c.advance * static_cast<int>(text.size())) << c.height << " " << text;
    EXPECT_EQ(canvas.TextHeight("x"), c.cell) << c.height;
  }
}

// A font width sets the em's width: at height 18 (em 16) the Courier advance of 0.6 em is 10 pixels,
// at a width of 8 it is 5, at 32 it is 19; the cell keeps its height. Width 16 is the face's own.
TEST(Fonts, WidthCondensesOrWidensTheGlyphs) {
  struct Case {
    int width, advance;
  };
  for (const Case& c : {Case{0, 10}, Case{16, 10}, Case{8, 5}, Case{32, 19}}) {
    Bitmap b(10, 10);
    Canvas& canvas = b.GetCanvas();
    canvas.font = MakeFont("Courier New", 18);
    canvas.font.width = c.width;
    EXPECT_EQ(canvas.TextWidth("xyz"), 3 * c.advance) << c.width;
    EXPECT_EQ(canvas.TextHeight("x"), 18) << c.width;
  }
  Font font = MakeFont("Courier New", 18);
  font.width = -1;
  EXPECT_THROW(TextAdvance(font, "a"), orbalin::RenderAbandoned);
  font.width = kMaxFontPixels + 1;
  EXPECT_THROW(TextAdvance(font, "a"), orbalin::RenderAbandoned);
}

// TextInk is the box of what TextOut inks at the same point: every inked pixel lies in it, and its
// edges are inked (outline-drawn sizes may measure a little wider, never narrower).
TEST(Fonts, TextInkBoundsWhatIsDrawn) {
  struct Case {
    const char* name;
    int height;
    int width;
    std::string text;
    int slack;  // pixels the box may reach past the ink on a side
  };
  for (const Case& c : {Case{"Courier New", 18, 0, "Ex", 0}, Case{"Symbol", 18, 0, "\xC9", 0},
                        Case{"Symbol", 18, 9, "\xC9", 0}, Case{"Symbol", -27, 0, "\xF2", 0},
                        Case{"Symbol", -300, 0, "\xE5", 2}}) {
    Bitmap b(400, 500);
    Canvas& canvas = b.GetCanvas();
    canvas.brush.color = 0xFFFFFF;
    canvas.FillRect({0, 0, 400, 500});
    canvas.brush.style = BrushStyle::Clear;
    canvas.font = MakeFont(c.name, c.height);
    canvas.font.width = c.width;
    canvas.TextOut(40, 50, c.text);
    const Ink drawn = InkOf(b);
    const Rect box = TextInk(canvas.font, c.text);
    ASSERT_GT(drawn.count, 0) << c.name << " " << c.height;
    EXPECT_LE(box.left + 40, drawn.left) << c.name << " " << c.height;
    EXPECT_LE(box.top + 50, drawn.top) << c.name << " " << c.height;
    EXPECT_GE(box.right + 40, drawn.right + 1) << c.name << " " << c.height;
    EXPECT_GE(box.bottom + 50, drawn.bottom + 1) << c.name << " " << c.height;
    EXPECT_GE(box.left + 40 + c.slack, drawn.left) << c.name << " " << c.height;
    EXPECT_GE(box.top + 50 + c.slack, drawn.top) << c.name << " " << c.height;
    EXPECT_LE(box.right + 40 - c.slack, drawn.right + 1) << c.name << " " << c.height;
    EXPECT_LE(box.bottom + 50 - c.slack, drawn.bottom + 1) << c.name << " " << c.height;
  }
  const Rect blank = TextInk(MakeFont("Courier New", 18), "  ");
  EXPECT_EQ(blank.right - blank.left, 0);
}

TEST(Fonts, PointSizesBecomeMinusThePixelEm) {
  struct Case {
    int points, height;
  };
  for (const Case& c : {Case{12, -16}, Case{10, -13}, Case{11, -15}, Case{9, -12}, Case{30, -40}}) {
    Font f = MakeFont("Courier New", 0);
    f.SetSize(c.points);
    EXPECT_EQ(f.height, c.height) << c.points;
    EXPECT_EQ(MetricsOf(f).ppem, -c.height) << c.points;
    EXPECT_EQ(f.Size(), c.points);
  }
}

TEST(Fonts, RecordingCanvasMeasuresLikeTheRasterCanvas) {
  Bitmap b(4, 4);
  RecordingCanvas rec;
  for (int height : {-40, -13, 9, 18, 33}) {
    for (const char* name : {"Courier New", "Symbol"}) {
      rec.font = MakeFont(name, height);
      b.GetCanvas().font = rec.font;
      EXPECT_EQ(rec.TextWidth("ab\xF2 q"), b.GetCanvas().TextWidth("ab\xF2 q")) << name << height;
      EXPECT_EQ(rec.TextHeight("a"), b.GetCanvas().TextHeight("a")) << name << height;
    }
  }
}

TEST(Fonts, TextCellTopIsAtTheGivenPoint) {
  // "E" reaches from the cap height down to the baseline: its ink starts below y and ends at the
  // baseline, y + ascent - 1; a blank draws nothing.
  Bitmap b(80, 60);
  Canvas& canvas = b.GetCanvas();
  canvas.brush.style = BrushStyle::Clear;
  canvas.font = MakeFont("Courier New", 18);
  const FontMetrics m = MetricsOf(canvas.font);
  canvas.TextOut(20, 10, "E");
  const Ink ink = InkOf(b);
  EXPECT_GT(ink.count, 10);
  EXPECT_EQ(ink.bottom, 10 + m.ascent - 1);
  EXPECT_GT(ink.top, 10);
  EXPECT_GE(ink.left, 20);
  EXPECT_LT(ink.right, 30);
  EXPECT_EQ(canvas.PenX(), 30);
  EXPECT_EQ(canvas.PenY(), 10);
}

TEST(Fonts, SolidBrushFillsTheCell) {
  Bitmap b(60, 40);
  Canvas& canvas = b.GetCanvas();
  canvas.brush.color = 0xFFFFFF;
  canvas.FillRect({0, 0, 60, 40});
  canvas.brush.color = 0x00FF00;
  canvas.font = MakeFont("Courier New", 18);
  canvas.TextOut(5, 7, "  ");
  const Ink ink = InkOf(b);
  EXPECT_EQ(ink.count, 20 * 18);
  EXPECT_EQ(ink.left, 5);
  EXPECT_EQ(ink.top, 7);
  EXPECT_EQ(ink.right, 24);
  EXPECT_EQ(ink.bottom, 24);
}

// Each pixel of a glyph is its colour over what lay under the pixel, at the glyph's coverage there:
// black text on white leaves 255 - coverage in every channel. Drawn over a background of another
// colour, over a patch of a third colour, and in more colour pairs in turn than one text run uses.
TEST(Fonts, TextBlendsEachPixelOverWhatLiesUnderIt) {
  constexpr int kWidth = 70, kHeight = 40, kX = 3, kY = 4;
  const std::string text = "Wg@%";
  const Font font = MakeFont("Courier New", 24);
  Bitmap white(kWidth, kHeight);
  white.GetCanvas().brush.style = BrushStyle::Clear;
  white.GetCanvas().font = font;
  white.GetCanvas().TextOut(kX, kY, text);
  const auto coverage = [&white](int x, int y) { return 255 - (white.Pixel(x, y) & 0xFF); };
  int partial = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) partial += coverage(x, y) > 0 && coverage(x, y) < 255;
  ASSERT_GT(partial, 20);

  struct Case {
    Color background, patch, color;
  };
  const Case cases[] = {{0xFFFFFF, 0x336699, 0x000000}, {0x204060, 0x204060, 0x10E0F0},
                        {0xFFFFFF, 0xFFFFFF, 0x0000FF}, {0x00FF00, 0xFF00FF, 0x808080},
                        {0x000000, 0x123456, 0xFFFFFF}, {0xFFFFFF, 0x000000, 0x00A000}};
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      Bitmap b;
      Canvas& canvas = b.GetCanvas();
      canvas.brush.color = c.background;
      b.SetSize(kWidth, kHeight);
      canvas.brush.color = c.patch;
      canvas.FillRect({kX + 5, 0, kX + 30, kY + 15});
      const std::vector<Color> under = b.Pixels();
      canvas.brush.style = BrushStyle::Clear;
      canvas.font = font;
      canvas.font.color = c.color;
      canvas.TextOut(kX, kY, text);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          ASSERT_EQ(b.Pixel(x, y), BlendPixel(under[static_cast<size_t>(y) * kWidth + x], c.color, coverage(x, y)))
              << std::hex << c.background << " " << c.patch << " " << c.color << std::dec << " at " << x << ","
              << y;
    }
  }
}

TEST(Fonts, SymbolCodesAndCyrillicLettersDrawInk) {
  struct Case {
    const char* name;
    std::string text;
  };
  for (const Case& c : {Case{"Symbol", "\xF2"}, Case{"Symbol", "\xA3"}, Case{"Symbol", "\xC6"},
                        Case{"Symbol", "a"}, Case{"Symbol", "\xAE"}, Case{"Courier New", "\xC6"},
                        Case{"Courier New", "\xE6"}, Case{"Courier New", "\xA8"},
                        Case{"No Such Font Anywhere", "a"}}) {
    Bitmap b(60, 60);
    Canvas& canvas = b.GetCanvas();
    canvas.font = MakeFont(c.name, 30);
    canvas.font.color = 0x0000FF;
    canvas.brush.style = BrushStyle::Clear;
    canvas.TextOut(10, 10, c.text);
    const Ink ink = InkOf(b);
    EXPECT_GT(ink.count, 15) << c.name << " " << c.text;
    EXPECT_GT(canvas.TextWidth(c.text), 0) << c.name << " " << c.text;
    // Full coverage takes the font colour exactly.
    bool exact = false;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) exact = exact || b.Pixel(x, y) == 0x0000FF;
    EXPECT_TRUE(exact) << c.name << " " << c.text;
  }
}

TEST(Fonts, SymbolCodesAreNotReadAsWindows1251) {
  // 0xF2 is the integral sign in the symbol font but a Cyrillic letter in windows-1251: the two
  // pictures must differ.
  Bitmap a(40, 40), b(40, 40);
  for (Bitmap* bm : {&a, &b}) {
    bm->GetCanvas().brush.style = BrushStyle::Clear;
    bm->GetCanvas().font = MakeFont(bm == &a ? "Symbol" : "Courier New", 30);
    bm->GetCanvas().TextOut(5, 2, "\xF2");
  }
  EXPECT_NE(a.Pixels(), b.Pixels());
  EXPECT_EQ(SymbolCodeToUnicode(0xF2), U'\x222B');
  EXPECT_EQ(SymbolCodeToUnicode(0xC6), U'\x2205');
  EXPECT_EQ(SymbolCodeToUnicode(0xA3), U'\x2264');
  EXPECT_EQ(SymbolCodeToUnicode(0x7F), 0u);
}

// The sign face takes the symbol font's codes of the integral, summation and product signs and draws
// them solid at text sizes: each has pixels of full coverage, in the font colour exactly (the symbol
// font's integral, a hairline, has none at 10 points). The integral is half as tall again as it is wide.
TEST(Fonts, SignFaceDrawsTheBigOperatorSignsSolid) {
  for (int points : {10, 13, 16, 20}) {
    for (unsigned char code : {0xF2, 0xE5, 0xD5}) {
      Bitmap b(60, 60);
      Canvas& canvas = b.GetCanvas();
      canvas.brush.style = BrushStyle::Clear;
      canvas.font.name = kSignFontName;
      canvas.font.SetSize(points);
      canvas.font.color = 0x0000FF;
      const std::string sign(1, static_cast<char>(code));
      canvas.TextOut(10, 10, sign);
      bool solid = false;
      for (Color pixel : b.Pixels()) solid = solid || pixel == 0x0000FF;
      EXPECT_TRUE(solid) << points << " " << int{code};
      if (code == 0xF2) {
        const Rect ink = TextInk(canvas.font, sign);
        EXPECT_GT(2 * (ink.bottom - ink.top), 3 * (ink.right - ink.left)) << points;
      }
    }
  }
}

// Every code of the symbol font that the formula painter writes.
const unsigned char kPainterSymbolCodes[] = {
    0xC0, 0xC1, 0xC2, 0xC3, 0xAF, 0xB1, 0xD9, 0x5B, 0x7B, 0xC8, 0xEB, 0xFB, 0xE9, 0xF9, 0xC5, 0xC4, 0xBD, 0xC7,
    0xA3, 0xB3, 0xB9, 0xF2, 0xE5, 0xD5, 0xAE, 0xC6, 0xB6, 0xAB, 0xAC, 0xBA, 0x40, 0xBB, 0xCF, 0xCE, 0x27, 0xCB,
    0xCC, 0xCD, 0xCA, 0xC9, 0xA5, 0x22, 0x24, 0xD1, 'p',  'a',  'b',  'g',  'd',  'D',  'e',  'z',  'r',  's',
    'l',  'm',  'n',  'N',  'f',  'j',  't',  'B',  'G',  'Z',  'i',  'k',  'c',  'C',  'L',  'O',  'w',  'W',
    'u',  'U',  'P',  'S',  'F',  'h',  'H',  'q',  'Q',  'x',  'X',  'y',  'Y',  'J'};

std::vector<Color> SymbolPicture(unsigned char code) {
  Bitmap b(40, 40);
  b.GetCanvas().brush.color = 0xFFFFFF;
  b.GetCanvas().FillRect({0, 0, 40, 40});
  b.GetCanvas().brush.style = BrushStyle::Clear;
  b.GetCanvas().font = MakeFont("Symbol", 30);
  b.GetCanvas().TextOut(5, 2, std::string(1, static_cast<char>(code)));
  return b.Pixels();
}

TEST(Fonts, EverySymbolThePainterWritesHasAGlyphOfItsOwn) {
  // A code without a glyph draws the font's empty-glyph picture; each painter code must draw ink,
  // and no two codes the same picture.
  const std::vector<Color> blank = SymbolPicture(0x80);
  std::vector<std::vector<Color>> seen;
  for (unsigned char code : kPainterSymbolCodes) {
    EXPECT_NE(SymbolCodeToUnicode(code), 0u) << std::hex << int(code);
    const std::vector<Color> picture = SymbolPicture(code);
    EXPECT_NE(picture, blank) << std::hex << int(code);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), picture), 0) << std::hex << int(code);
    seen.push_back(picture);
  }
}

TEST(Fonts, GlyphsAreClippedToWhatIsVisible) {
  // A glyph drawn partly outside a small bitmap shows exactly the crop of the same glyph drawn whole
  // in a large one: for cached glyphs and for the large ones rendered from their outlines.
  struct Case {
    const char* name;
    int height;
    std::string text;
    int cornerX, cornerY;  // the small bitmap's top-left corner in the large one
  };
  for (const Case& c : {Case{"Courier New", -40, "W@", 320, 320}, Case{"Symbol", -700, "\xF2", 350, 600},
                        Case{"Courier New", -600, "W", 500, 500}}) {
    Bitmap large(1100, 1100), small(120, 90);
    for (Bitmap* b : {&large, &small}) {
      Canvas& canvas = b->GetCanvas();
      canvas.brush.color = 0xFFFFFF;
      canvas.FillRect({0, 0, b->Width(), b->Height()});
      canvas.brush.style = BrushStyle::Clear;
      canvas.font = MakeFont(c.name, c.height);
      canvas.font.color = 0x203040;
      const int shiftX = b == &large ? 0 : c.cornerX, shiftY = b == &large ? 0 : c.cornerY;
      canvas.TextOut(300 - shiftX, 300 - shiftY, c.text);
    }
    int differ = 0, ink = 0;
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 120; ++x) {
        differ += small.Pixel(x, y) != large.Pixel(x + c.cornerX, y + c.cornerY);
        ink += small.Pixel(x, y) != 0xFFFFFF;
      }
    EXPECT_EQ(differ, 0) << c.name << " " << c.height;
    EXPECT_GT(ink, 20) << c.name << " " << c.height;
    EXPECT_LT(ink, 120 * 90) << c.name << " " << c.height;
  }
}

TEST(Fonts, ExtremeSizesAndPositionsAreSafe) {
  Bitmap b(50, 50);
  Canvas& canvas = b.GetCanvas();
  canvas.brush.style = BrushStyle::Clear;
  // A glyph far larger than the bitmap draws only its visible part.
  canvas.font = MakeFont("Symbol", -3000);
  canvas.TextOut(-1000, -900, "\xF2");
  canvas.font = MakeFont("Courier New", 18);
  canvas.TextOut(2147483600, 2147483600, "abc");
  canvas.TextOut(-2147483647, -2147483647, "abc");
  // Sizes beyond any bitmap are refused.
  canvas.font = MakeFont("Courier New", 2000000000);
  EXPECT_THROW(canvas.TextWidth("a"), orbalin::RenderAbandoned);
  canvas.font.height = -2147483647 - 1;
  EXPECT_THROW(canvas.TextOut(0, 0, "a"), orbalin::RenderAbandoned);
  // The pen position past 32 bits is an overflow, not a wrap.
  canvas.font = MakeFont("Courier New", 18);
  EXPECT_THROW(canvas.TextOut(2147483640, 0, "abc"), orbalin::RenderAbandoned);
}

TEST(Fonts, CachesStayCorrectAcrossEviction) {
  // More sizes and names than the caches keep: measuring and drawing go on giving the same answers.
  Bitmap b(120, 60);
  Canvas& canvas = b.GetCanvas();
  canvas.brush.style = BrushStyle::Clear;
  for (int round = 0; round < 2; ++round) {
    for (int height = 1; height <= 300; ++height) {
      canvas.font = MakeFont(height % 2 ? "Courier New" : "Symbol", -height);
      canvas.TextOut(0, 0, "a\xF2");
    }
    for (int i = 0; i < 40; ++i) {
      canvas.font = MakeFont("Unknown face " + std::to_string(i), 18);
      EXPECT_GT(canvas.TextWidth("ab"), 0);
    }
    canvas.font = MakeFont("Courier New", 18);
    EXPECT_EQ(canvas.TextWidth("abcd"), 40);
    canvas.font = MakeFont("courier new", 16);
    EXPECT_EQ(canvas.TextWidth("abcd"), 32);
  }
}

TEST(Fonts, AFontInUseWhenTheSizesAreDroppedIsSizedAnew) {
  // Each new size comes right after text in a font used all along, so that the cache drops every size
  // it holds while that font is among the ones used last; it goes on measuring as before.
  Bitmap b(120, 60);
  Canvas& canvas = b.GetCanvas();
  const Font inUse = MakeFont("Courier New", 18);  // 10-pixel advances
  for (int height = 1; height <= 600; ++height) {
    canvas.font = MakeFont(height % 2 ? "Courier New" : "Symbol", -height);
    canvas.TextWidth("a");
    canvas.font = inUse;
    ASSERT_EQ(canvas.TextWidth("abcd"), 40) << "after size " << height;
  }
}

TEST(Fonts, RecordingCanvasLogsTextWithState) {
  RecordingCanvas rec;
  rec.font = MakeFont("Courier New", 18);
  rec.brush.style = BrushStyle::Clear;
  rec.TextOut(10, 20, "abc");
  rec.font.color = 0x0000FF;
  rec.brush.style = BrushStyle::Solid;
  rec.brush.color = 0x123456;
  rec.TextOut(-3, 4, "q\"\\\x01\xF2");
  rec.LineTo(7, 8);
  ASSERT_EQ(rec.Log().size(), 3u);
  EXPECT_EQ(rec.Log()[0], "TextOut 10 20 \"abc\" font=Courier New h=18 c=000000 brush=clear");
  EXPECT_EQ(rec.Log()[1], "TextOut -3 4 \"q\\\"\\\\\\x01\xF2\" font=Courier New h=18 c=0000FF brush=123456");
  EXPECT_EQ(rec.Log()[2], "LineTo 7 8 pen=000000 w=1 solid");
  EXPECT_EQ(rec.PenX(), 7);
  rec.Clear();
  EXPECT_TRUE(rec.Log().empty());
}

}  // namespace
}  // namespace gfx
