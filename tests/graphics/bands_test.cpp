// A bitmap stores only what is drawn on it; everything else reads as its background. The plain rule is
// a bitmap that holds every pixel: the one whose Pixels() was asked for before anything was drawn.
// Every step below is drawn on both, and after every prefix of the steps each way of reading a
// bitmap (Pixel, Pixels, CopyRect, Draw, the PNG writer) must see the same picture in both.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/png_writer.h"

namespace gfx {
namespace {

constexpr int kWidth = 150, kHeight = 140;  // three bands, the last one short; wider than a column step
constexpr Color kWhite = 0xFFFFFF, kBack = 0xE0F0FF, kInk = 0x0000C0, kOther = 0x30A050;

std::unique_ptr<Bitmap> NewBitmap(int width, int height, bool plain) {
  auto bitmap = std::make_unique<Bitmap>(width, height);
  if (plain) bitmap->Pixels();
  return bitmap;
}

// A small picture to copy from: a background with a block and a line on it.
std::unique_ptr<Bitmap> NewSource(bool plain) {
  auto source = NewBitmap(90, 80, plain);
  Canvas& c = source->GetCanvas();
  c.brush.color = kOther;
  c.FillRect({0, 0, 90, 80});
  c.brush.color = kInk;
  c.FillRect({10, 70, 40, 78});
  c.pen.color = kBack;
  c.MoveTo(0, 3);
  c.LineTo(89, 60);
  return source;
}

struct Step {
  const char* name;
  std::function<void(Bitmap&, bool plain)> draw;
};

void UseBrush(Canvas& c, Color color, BrushStyle style = BrushStyle::Solid) {
  c.brush.color = color;
  c.brush.style = style;
}

// Roughly what a render does to its bitmaps, then every kind of write and resize besides.
const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"fill all with the background", [](Bitmap& b, bool) { UseBrush(b.GetCanvas(), kBack); b.GetCanvas().FillRect({0, 0, kWidth, kHeight}); }},
      {"fill the right part of a few rows in another colour", [](Bitmap& b, bool) {
         UseBrush(b.GetCanvas(), kInk);
         b.GetCanvas().FillRect({120, 20, kWidth, 40});
       }},
      {"a line across them to the right edge", [](Bitmap& b, bool) {
         Canvas& c = b.GetCanvas();
         c.pen = Pen{kOther, 1, PenStyle::Solid};
         c.MoveTo(0, 45);
         c.LineTo(kWidth, 15);
       }},
      {"fill part with the background", [](Bitmap& b, bool) { UseBrush(b.GetCanvas(), kBack); b.GetCanvas().FillRect({5, 5, 60, 100}); }},
      {"text, clear brush", [](Bitmap& b, bool) {
         Canvas& c = b.GetCanvas();
         UseBrush(c, kBack, BrushStyle::Clear);
         c.font = Font{};
         c.font.height = 18;
         c.font.color = kInk;
         c.TextOut(3, 58, "x+y=(a+b)*c");
       }},
      {"thin lines", [](Bitmap& b, bool) {
         Canvas& c = b.GetCanvas();
         c.pen = Pen{kInk, 1, PenStyle::Solid};
         c.MoveTo(-20, 130);
         c.LineTo(170, 20);
         c.pen.style = PenStyle::Dot;
         c.LineTo(100, 139);
       }},
      {"lines and an arc in the background colour, from unstored columns leftward into stored ones", [](Bitmap& b, bool) {
         Canvas& c = b.GetCanvas();
         c.pen = Pen{kBack, 1, PenStyle::Solid};
         c.MoveTo(kWidth - 1, 133);
         c.LineTo(0, 133);
         c.MoveTo(kWidth - 1, 139);
         c.LineTo(0, 130);
         c.Arc(-20, 40, 160, 138, 150, 80, 0, 80);
       }},
      {"grow taller with the background", [](Bitmap& b, bool) { UseBrush(b.GetCanvas(), kBack); b.SetSize(kWidth, 210); }},
      {"text in a solid cell across a band edge", [](Bitmap& b, bool) {
         Canvas& c = b.GetCanvas();
         UseBrush(c, kWhite);
         c.font.height = 20;
         c.TextOut(40, 120, "\xC0\xE1\xE2 q");
       }},
      {"wide line and filled ellipse", [](Bitmap& b, bool) {
         Canvas& c = b.GetCanvas();
         c.pen = Pen{kOther, 3, PenStyle::Solid};
         c.MoveTo(140, 5);
         c.LineTo(149, 200);
         UseBrush(c, kWhite);
         c.Ellipse(60, 150, 130, 205);
       }},
      {"dotted ellipse and arc", [](Bitmap& b, bool) {
         Canvas& c = b.GetCanvas();
         c.pen = Pen{kInk, 1, PenStyle::Dot};
         UseBrush(c, kWhite, BrushStyle::Clear);
         c.Ellipse(-30, 80, 70, 190);
         c.pen.style = PenStyle::Solid;
         c.Arc(100, 10, 200, 110, 200, 60, 150, 10);
       }},
      {"pixels", [](Bitmap& b, bool) {
         b.SetPixel(0, 0, kInk);
         b.SetPixel(kWidth - 1, 209, kOther);
         b.SetPixel(70, 64, kBack);
         b.SetPixel(-1, 5, kInk);
       }},
      {"fill the right part of whole bands in another colour", [](Bitmap& b, bool) {
         UseBrush(b.GetCanvas(), kOther);
         b.GetCanvas().FillRect({100, 64, kWidth + 50, 128});
       }},
      {"grow wider and taller in another colour", [](Bitmap& b, bool) { UseBrush(b.GetCanvas(), kWhite); b.SetSize(230, 300); }},
      {"draw a source", [](Bitmap& b, bool plain) { b.GetCanvas().Draw(170, 150, *NewSource(plain)); }},
      {"scaled copy of a source", [](Bitmap& b, bool plain) {
         b.GetCanvas().CopyRect({-10, 220, 200, 260}, *NewSource(plain), {5, 60, 80, 80});
       }},
      {"overlapping copy within the bitmap", [](Bitmap& b, bool) { b.GetCanvas().CopyRect({20, 30, 220, 280}, b, {0, 0, 200, 250}); }},
      {"big glyphs from their outlines", [](Bitmap& b, bool) {
         Canvas& c = b.GetCanvas();
         UseBrush(c, kWhite, BrushStyle::Clear);
         c.font.height = -300;
         c.font.color = kOther;
         c.TextOut(-40, -60, "Wg");
       }},
      {"shrink below a band edge", [](Bitmap& b, bool) { UseBrush(b.GetCanvas(), kInk); b.SetSize(120, 100); }},
      {"grow back in the background", [](Bitmap& b, bool) { UseBrush(b.GetCanvas(), kBack); b.SetSize(200, 260); }},
      {"fill all with another colour, then draw", [](Bitmap& b, bool) {
         Canvas& c = b.GetCanvas();
         UseBrush(c, kOther);
         c.FillRect({-5, -5, 500, 500});
         c.pen = Pen{kInk, 2, PenStyle::Solid};
         c.MoveTo(10, 250);
         c.LineTo(190, 10);
       }},
      {"grow wider only in the background", [](Bitmap& b, bool) { UseBrush(b.GetCanvas(), kOther); b.SetSize(330, 260); }},
      {"empty, then sized again", [](Bitmap& b, bool) {
         b.SetSize(0, 0);
         UseBrush(b.GetCanvas(), kInk);
         b.SetSize(70, 66);
       }},
  };
  return steps;
}

// The PNG file of the bitmap's top-left region, as bytes.
std::string PngBytes(const Bitmap& bitmap, int width, int height) {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* file = open_memstream(&buffer, &size);
  std::string error;
  const bool written = file != nullptr && WritePng(bitmap, width, height, file, error);
  if (file) std::fclose(file);
  std::string bytes = written ? std::string(buffer, size) : "failed: " + error;
  std::free(buffer);
  return bytes;
}

// Draw and CopyRect of Source onto a fresh bitmap of either kind, whose background is Colour.
std::vector<Color> CopiedOnto(const Bitmap& source, bool plainTarget, Color colour, bool scaled) {
  auto target = NewBitmap(source.Width() + 30, source.Height() + 20, plainTarget);
  Canvas& c = target->GetCanvas();
  UseBrush(c, colour);
  c.FillRect({0, 0, target->Width(), target->Height()});
  if (scaled)
    c.CopyRect({3, 2, source.Width() / 2 + 3, source.Height() + 9}, source, {-4, 1, source.Width(), source.Height()});
  else
    c.Draw(11, 7, source);
  return target->Pixels();
}

// Every read of Banded against the same read of Plain. Pixels() comes last: it stores every pixel.
void ExpectSameReads(Bitmap& banded, Bitmap& plain, const std::string& after) {
  ASSERT_EQ(banded.Width(), plain.Width()) << after;
  ASSERT_EQ(banded.Height(), plain.Height()) << after;
  int differ = 0;
  for (int y = -1; y <= plain.Height(); ++y)
    for (int x = -1; x <= plain.Width(); ++x) differ += banded.Pixel(x, y) != plain.Pixel(x, y);
  EXPECT_EQ(differ, 0) << "Pixel, after " << after;
  if (plain.Width() > 0) {
    for (bool plainTarget : {false, true})
      for (Color colour : {kBack, kOther})
        for (bool scaled : {false, true})
          EXPECT_EQ(CopiedOnto(banded, plainTarget, colour, scaled), CopiedOnto(plain, true, colour, scaled))
              << (scaled ? "CopyRect" : "Draw") << " onto " << (plainTarget ? "a plain" : "a banded") << " bitmap of "
              << std::hex << colour << ", after " << after;
    for (int narrower : {0, 37})
      EXPECT_EQ(PngBytes(banded, plain.Width() - narrower % plain.Width(), plain.Height()),
                PngBytes(plain, plain.Width() - narrower % plain.Width(), plain.Height()))
          << "PNG, after " << after;
  }
  EXPECT_EQ(banded.Pixels(), plain.Pixels()) << "Pixels, after " << after;
}

TEST(Bands, EveryReadSeesWhatAPlainBitmapHolds) {
  const std::vector<Step>& steps = Steps();
  for (size_t count = 1; count <= steps.size(); ++count) {
    auto banded = NewBitmap(kWidth, kHeight, false);
    auto plain = NewBitmap(kWidth, kHeight, true);
    for (size_t k = 0; k < count; ++k) {
      steps[k].draw(*banded, false);
      steps[k].draw(*plain, true);
    }
    ExpectSameReads(*banded, *plain, steps[count - 1].name);
  }
}

// Taking rows from a bitmap puts onto the target exactly what copying them would, whatever the source
// holds after each prefix of the steps, whatever the target holds and for any run of row ranges.
TEST(Bands, TakenRowsLookAsIfCopied) {
  struct Target {
    const char* name;
    int extraWidth, extraHeight;  // over the source's size
    Color background;
    bool drawnOn;
  };
  const Target targets[] = {
      {"of the same size", 0, 0, kBack, false},
      {"wider and taller", 400, 300, kBack, false},
      {"of another background", 20, 64, kOther, false},
      {"drawn on already", 0, 70, kBack, true},
  };
  const std::vector<std::vector<std::pair<int, int>>> rowRuns = {
      {{0, 1000}}, {{0, 64}, {64, 100}, {100, 1000}}, {{10, 100}}, {{0, 64}, {128, 150}}, {{-5, 3}}};
  const auto newTarget = [](const Target& t, const Bitmap& source) {
    auto target = NewBitmap(source.Width() + t.extraWidth, source.Height() + t.extraHeight, false);
    Canvas& c = target->GetCanvas();
    UseBrush(c, t.background);
    c.FillRect({0, 0, target->Width(), target->Height()});
    if (t.drawnOn) {
      c.pen = Pen{kInk, 2, PenStyle::Solid};
      c.MoveTo(0, 0);
      c.LineTo(target->Width(), target->Height());
    }
    return target;
  };
  const std::vector<Step>& steps = Steps();
  for (size_t count = 1; count <= steps.size(); ++count) {
    for (const Target& t : targets) {
      for (const auto& runs : rowRuns) {
        auto source = NewBitmap(kWidth, kHeight, false);
        auto original = NewBitmap(kWidth, kHeight, false);
        for (size_t k = 0; k < count; ++k) {
          steps[k].draw(*source, false);
          steps[k].draw(*original, false);
        }
        if (source->Width() == 0) continue;
        auto taken = newTarget(t, *source);
        auto copied = newTarget(t, *source);
        for (const auto& [top, bottom] : runs) {
          taken->TakeRows(*source, top, bottom);
          copied->GetCanvas().CopyRect({0, top, original->Width(), bottom}, *original,
                                       {0, top, original->Width(), bottom});
        }
        ASSERT_EQ(taken->Pixels(), copied->Pixels())
            << "rows " << runs.front().first << ".. onto a target " << t.name << ", after " << steps[count - 1].name;
      }
    }
  }
}

// What a bitmap stores follows what is drawn on it: filling it with one colour, growing it in that
// colour and reading it store nothing; a drawing stores the rows it is drawn on, from the left edge to
// at least the rightmost column drawn on it, and not the whole width of a wide bitmap; the other rows
// of its band store nothing.
TEST(Bands, OnlyTheRowsDrawnOnAreStored) {
  struct Case {
    const char* name;
    std::function<void(Bitmap&)> draw;
    int top, bottom;  // the rows drawn on; an empty range for none
  };
  const std::vector<Case> cases = {
      {"fills with one colour", [](Bitmap& b) {
         UseBrush(b.GetCanvas(), kOther);
         b.GetCanvas().FillRect({0, 0, b.Width(), b.Height()});
         b.GetCanvas().FillRect({30, 70, 300, 900});
       }, 0, 0},
      {"growth in the background", [](Bitmap& b) {
         UseBrush(b.GetCanvas(), kWhite);
         b.SetSize(b.Width() + 100, b.Height() * 3);
       }, 0, 0},
      {"reads and copies out", [](Bitmap& b) {
         Bitmap target(b.Width(), b.Height());
         target.GetCanvas().Draw(0, 0, b);
         b.Pixel(1999, 300);
       }, 0, 0},
      {"a short line", [](Bitmap& b) {
         b.GetCanvas().MoveTo(10, 200);
         b.GetCanvas().LineTo(90, 203);
       }, 200, 204},
      {"a filled rectangle", [](Bitmap& b) {
         UseBrush(b.GetCanvas(), kInk);
         b.GetCanvas().FillRect({0, 130, 260, 131});
       }, 130, 131},
  };
  for (const Case& c : cases) {
    Bitmap b(2000, 400);
    c.draw(b);
    for (int y = 0; y < b.Height(); ++y) {
      int drawnRight = 0;  // one past the row's rightmost pixel that is not its background
      for (int x = 0; x < b.Width(); ++x)
        if (b.Pixel(x, y) != b.RowBackground(y)) drawnRight = x + 1;
      if (y < c.top || y >= c.bottom) {
        ASSERT_EQ(b.StoredWidth(y), 0) << c.name << ", row " << y;
      } else {
        ASSERT_GT(drawnRight, 0) << c.name << ", row " << y;
        ASSERT_GE(b.StoredWidth(y), drawnRight) << c.name << ", row " << y;
        ASSERT_LT(b.StoredWidth(y), b.Width() / 2) << c.name << ", row " << y;
      }
    }
  }
}

// Rows reserved ahead for the columns they will be written to widen in place as the writing goes right:
// their storage stays where it is (nothing is copied), the reservation itself stores nothing, and the
// bitmap reads as one drawn on without it.
TEST(Bands, RowsReservedAheadWidenInPlace) {
  struct Case {
    const char* name;
    int64_t top, bottom, right;  // the reservation
    int drawTop, drawBottom;     // the rows then drawn on, ever further right
  };
  const Case cases[] = {
      {"rows of one band", 10, 30, 700, 10, 30},
      {"rows across a band edge", 50, 90, 300, 50, 90},
      {"more than the bitmap", -40, 5000, 1 << 30, 0, 400},
  };
  constexpr int kRights[] = {10, 70, 150, 290};
  for (const Case& c : cases) {
    Bitmap reserved(800, 400), plain(800, 400);
    reserved.ReserveColumns(c.top, c.bottom, c.right);
    for (int y = 0; y < reserved.Height(); ++y) ASSERT_EQ(reserved.StoredWidth(y), 0) << c.name << ", row " << y;
    std::vector<const Color*> firstStorage;
    for (int right : kRights) {
      for (Bitmap* b : {&reserved, &plain}) {
        b->GetCanvas().pen.color = kInk;
        for (int y = c.drawTop; y < c.drawBottom; y += 7) {
          b->GetCanvas().MoveTo(right / 2, y);
          b->GetCanvas().LineTo(right, y);
        }
      }
      for (int y = c.drawTop; y < c.drawBottom; ++y) {
        if (firstStorage.size() < static_cast<size_t>(c.drawBottom - c.drawTop)) {
          firstStorage.push_back(reserved.StoredRow(y));
        } else {
          ASSERT_EQ(reserved.StoredRow(y), firstStorage[static_cast<size_t>(y - c.drawTop)])
              << c.name << ", row " << y << " drawn to " << right;
        }
      }
    }
    EXPECT_EQ(reserved.Pixels(), plain.Pixels()) << c.name;
  }
}

// A bitmap that grows taller keeps the storage of the band it ended within, and what that band holds.
TEST(Bands, GrowingTallerKeepsTheStorageOfTheLastBand) {
  constexpr int kRow = Bitmap::kBandRows + 6;  // in the second band, which the bitmap ends within
  Bitmap b(300, Bitmap::kBandRows + 20);
  b.SetPixel(200, kRow, kInk);
  const Color* storage = b.StoredRow(kRow);
  for (int height : {Bitmap::kBandRows + 21, 2 * Bitmap::kBandRows, 5 * Bitmap::kBandRows + 3}) {
    b.SetSize(300, height);
    EXPECT_EQ(b.StoredRow(kRow), storage) << height;
    EXPECT_EQ(b.Pixel(200, kRow), kInk) << height;
    EXPECT_EQ(b.Pixel(200, height - 1), kWhite) << height;
  }
}

// A band of a bitmap only a few rows high holds only those rows, even when the bitmap is as wide as
// the whole pixel budget, and keeps its pixels when the bitmap grows taller.
TEST(Bands, AShortBitmapAsWideAsTheBudgetStoresOnlyWhatIsDrawn) {
  constexpr int kBudgetWide = static_cast<int>(kMaxBitmapPixels);
  Bitmap b(kBudgetWide, 1);
  b.SetPixel(5, 0, kInk);
  b.GetCanvas().brush.color = kOther;
  b.SetSize(kBudgetWide / 3, 3);
  b.SetPixel(7, 2, kBack);
  const struct {
    int x, y;
    Color expected;
  } pixels[] = {{5, 0, kInk}, {6, 0, kWhite}, {kBudgetWide / 3 - 1, 0, kWhite}, {5, 1, kOther}, {7, 2, kBack},
                {kBudgetWide / 3 - 1, 2, kOther}};
  for (const auto& p : pixels) EXPECT_EQ(b.Pixel(p.x, p.y), p.expected) << p.x << "," << p.y;
  for (int y = 0; y < 3; ++y) EXPECT_LT(b.StoredWidth(y), b.Width() / 2) << y;
}

// A bitmap restarted after any drawing, resizing, reading or taking of rows is a new bitmap of the
// size and colour asked: it reads as one, stores nothing, has the canvas of a new one, and everything
// drawn on it afterwards comes out as on a new one, whatever storage it kept.
TEST(Bands, ARestartedBitmapIsANewOne) {
  struct Restart {
    int width, height;
    Color fill;
  };
  const Restart restarts[] = {
      {kWidth, 2 * kHeight, kBack}, {kWidth + 100, 3 * kHeight, kOther}, {60, 30, kWhite}, {0, 0, kInk}};
  // What became of the bitmap after the drawing, before its restart.
  struct Afterwards {
    enum Kind { Nothing, EveryPixelRead, RowsTaken } kind;
    const char* name;
  };
  const Afterwards afterwards[] = {{Afterwards::Nothing, ""},
                                   {Afterwards::EveryPixelRead, ", every pixel read,"},
                                   {Afterwards::RowsTaken, " on another bitmap, its rows taken,"}};
  const std::vector<Step>& steps = Steps();
  for (size_t count = 0; count <= steps.size(); ++count) {
    for (const Restart& r : restarts) {
      for (Color start : {kWhite, kBack}) {
        for (const Afterwards& then : afterwards) {
          const bool rowsTaken = then.kind == Afterwards::RowsTaken;
          const std::string after = std::string(count > 0 ? steps[count - 1].name : "nothing") + then.name +
                                    " from a start in " + std::to_string(start) + ", restarted at " +
                                    std::to_string(r.width) + "x" + std::to_string(r.height);
          Bitmap restarted, source;
          restarted.Restart(kWidth, kHeight, start);
          source.Restart(kWidth, kHeight, start);
          Bitmap& drawnOn = rowsTaken ? source : restarted;
          for (size_t k = 0; k < count; ++k) steps[k].draw(drawnOn, false);
          if (then.kind == Afterwards::EveryPixelRead) restarted.Pixels();
          if (rowsTaken) {
            restarted.SetSize(source.Width(), source.Height());
            restarted.TakeRows(source, 0, source.Height());
          }
          restarted.Restart(r.width, r.height, r.fill);

          Bitmap fresh;
          fresh.GetCanvas().brush.color = r.fill;
          fresh.SetSize(r.width, r.height);
          fresh.GetCanvas().brush = Brush{};
          ASSERT_EQ(restarted.Width(), r.width) << after;
          ASSERT_EQ(restarted.Height(), r.height) << after;
          for (int y = 0; y < r.height; ++y) {
            ASSERT_EQ(restarted.StoredWidth(y), 0) << after << ", row " << y;
            ASSERT_EQ(restarted.RowBackground(y), r.fill) << after << ", row " << y;
          }
          const Canvas& c = restarted.GetCanvas();
          const Canvas& n = fresh.GetCanvas();
          EXPECT_TRUE(c.pen.color == n.pen.color && c.pen.width == n.pen.width && c.pen.style == n.pen.style) << after;
          EXPECT_TRUE(c.brush.color == n.brush.color && c.brush.style == n.brush.style) << after;
          EXPECT_TRUE(c.font.name == n.font.name && c.font.color == n.font.color && c.font.height == n.font.height &&
                      c.font.width == n.font.width)
              << after;
          EXPECT_TRUE(c.PenX() == n.PenX() && c.PenY() == n.PenY() && c.fontCache == n.fontCache) << after;

          for (Bitmap* b : {&restarted, &source, &fresh}) {
            if (b == &source) b->Restart(r.width, r.height, r.fill);  // the storage handed to it in exchange
            for (const Step& step : steps) step.draw(*b, false);
          }
          ASSERT_EQ(restarted.Pixels(), fresh.Pixels()) << after << ", then every step";
          ASSERT_EQ(source.Pixels(), fresh.Pixels()) << after << ", then every step on the source restarted";
        }
      }
    }
  }
}

}  // namespace
}  // namespace gfx
