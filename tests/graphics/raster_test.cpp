#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/abandon.h"
#include "platform/graphics/bitmap.h"

namespace gfx {
namespace {

constexpr Color kWhite = 0xFFFFFF, kInk = 0x0000FF, kFill = 0x00FF00;

// A white bitmap whose canvas draws with a 1-pixel solid red pen and a clear brush.
struct Sheet {
  Bitmap bitmap;
  Sheet(int w, int h) : bitmap(w, h) {
    Canvas& c = bitmap.GetCanvas();
    c.brush.color = kWhite;
    c.FillRect({0, 0, w, h});
    c.brush.style = BrushStyle::Clear;
    c.pen.color = kInk;
  }
  Canvas& canvas() { return bitmap.GetCanvas(); }
  bool At(int x, int y, Color c = kInk) const { return bitmap.Pixel(x, y) == c; }
  int Count(Color c = kInk) const {
    int n = 0;
    for (Color p : bitmap.Pixels()) n += p == c;
    return n;
  }
  // Painted pixels as "x,y" texts, for readable failures.
  std::vector<std::string> Points(Color c = kInk) const {
    std::vector<std::string> out;
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x)
        if (At(x, y, c)) out.push_back(std::to_string(x) + "," + std::to_string(y));
    return out;
  }
};

TEST(Lines, ThinLinesLeaveOutTheirEndPoint) {
  struct Case {
    int x0, y0, x1, y1;
    std::vector<std::string> painted;
  };
  const std::vector<Case> cases = {
      {0, 0, 5, 0, {"0,0", "1,0", "2,0", "3,0", "4,0"}},
      {5, 0, 0, 0, {"1,0", "2,0", "3,0", "4,0", "5,0"}},
      {2, 1, 2, 4, {"2,1", "2,2", "2,3"}},
      {0, 0, 3, 3, {"0,0", "1,1", "2,2"}},
      {3, 0, 0, 3, {"3,0", "2,1", "1,2"}},
      {1, 1, 1, 1, {}},
  };
  for (const Case& c : cases) {
    Sheet s(8, 8);
    s.canvas().MoveTo(c.x0, c.y0);
    s.canvas().LineTo(c.x1, c.y1);
    EXPECT_EQ(s.Points(), c.painted) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    EXPECT_EQ(s.canvas().PenX(), c.x1);
    EXPECT_EQ(s.canvas().PenY(), c.y1);
  }
}

TEST(Lines, LinesAlongARowAreClippedToTheBitmap) {
  struct Case {
    int x0, x1, y;
    std::vector<std::string> painted;
  };
  const std::vector<Case> cases = {
      {-3, 4, 2, {"0,2", "1,2", "2,2", "3,2"}},
      {10, 5, 2, {"6,2", "7,2"}},  // from the right, the end point 5 left out
      {-20, 20, 7, {"0,7", "1,7", "2,7", "3,7", "4,7", "5,7", "6,7", "7,7"}},
      {-5, 5, 8, {}},
      {2, 6, -1, {}},
  };
  for (const Case& c : cases) {
    Sheet s(8, 8);
    s.canvas().MoveTo(c.x0, c.y);
    s.canvas().LineTo(c.x1, c.y);
    EXPECT_EQ(s.Points(), c.painted) << c.x0 << " -> " << c.x1 << " on row " << c.y;
  }
}

TEST(Lines, ALineInTheBackgroundColourCoversWhatWasDrawn) {
  Sheet s(8, 8);
  s.canvas().MoveTo(0, 1);
  s.canvas().LineTo(6, 1);  // ink on 0..5
  s.canvas().pen.color = kWhite;
  s.canvas().MoveTo(7, 1);
  s.canvas().LineTo(2, 1);  // white on 3..7
  EXPECT_EQ(s.Points(), (std::vector<std::string>{"0,1", "1,1", "2,1"}));
  EXPECT_EQ(s.Count(kWhite), 8 * 8 - 3);
}

TEST(Lines, ShallowLinesStepOnePixelPerColumnNearTheTrueLine) {
  for (int dy : {1, 3, 7, -5, 10}) {
    Sheet s(20, 24);
    s.canvas().MoveTo(0, 12);
    s.canvas().LineTo(10, 12 + dy);
    for (int x = 0; x < 10; ++x) {
      int hits = 0;
      for (int y = 0; y < 24; ++y)
        if (s.At(x, y)) {
          ++hits;
          // |y - (12 + dy * x / 10)| <= 1/2
          EXPECT_LE(std::abs(20 * (y - 12) - 2 * dy * x), 10) << dy << " x=" << x << " y=" << y;
        }
      EXPECT_EQ(hits, 1) << dy << " x=" << x;
    }
    EXPECT_EQ(s.Count(), 10);
  }
}

TEST(Lines, ZeroLengthLinesLeaveADotOnlyWithWidePens) {
  struct Case {
    int width;
    int expectedCount;
  };
  for (const Case& c : {Case{1, 0}, Case{2, 4}, Case{3, 9}, Case{5, 21}}) {
    Sheet s(20, 20);
    s.canvas().pen.width = c.width;
    s.canvas().MoveTo(10, 10);
    s.canvas().LineTo(10, 10);
    EXPECT_EQ(s.Count(), c.expectedCount) << c.width;
    if (c.width > 1) {
      EXPECT_TRUE(s.At(10, 10)) << c.width;
    }
  }
}

TEST(Lines, WidePensHaveRoundCapsAndKeepTheirWidth) {
  Sheet s(40, 20);
  s.canvas().pen.width = 3;
  s.canvas().MoveTo(5, 10);
  s.canvas().LineTo(30, 10);
  // Three rows from end to end, both end points included, caps rounded.
  for (int x = 5; x <= 30; ++x)
    for (int y = 9; y <= 11; ++y) EXPECT_TRUE(s.At(x, y)) << x << "," << y;
  EXPECT_TRUE(s.At(31, 9));  // within 1.5 of the end point
  EXPECT_TRUE(s.At(32, 10) == false && s.At(31, 8) == false && s.At(32, 9) == false);
  EXPECT_FALSE(s.At(20, 8));
  EXPECT_FALSE(s.At(20, 12));
  // A diagonal wide line covers every pixel within 1.5 of its path and nothing farther.
  Sheet d(30, 30);
  d.canvas().pen.width = 3;
  d.canvas().MoveTo(5, 5);
  d.canvas().LineTo(20, 20);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      const double t = std::clamp(((x - 5) + (y - 5)) / 30.0, 0.0, 1.0);
      const double ex = x - (5 + 15 * t), ey = y - (5 + 15 * t);
      EXPECT_EQ(d.At(x, y), ex * ex + ey * ey <= 2.25) << x << "," << y;
    }
}

TEST(Lines, DottedPensRepeatThreeOnThreeOffFromEachLineStart) {
  Sheet s(40, 6);
  s.canvas().pen.style = PenStyle::Dot;
  s.canvas().MoveTo(0, 1);
  s.canvas().LineTo(14, 1);
  s.canvas().LineTo(14, 5);  // a second line starts its pattern afresh
  std::string row;
  for (int x = 0; x < 16; ++x) row += s.At(x, 1) ? '#' : '.';
  EXPECT_EQ(row, "###...###...###.");
  std::string column;
  for (int y = 1; y < 6; ++y) column += s.At(14, y) ? '#' : '.';
  EXPECT_EQ(column, "###..");
  // A dotted pen wider than 1 draws solid.
  Sheet w(20, 6);
  w.canvas().pen.style = PenStyle::Dot;
  w.canvas().pen.width = 2;
  w.canvas().MoveTo(0, 3);
  w.canvas().LineTo(15, 3);
  for (int x = 0; x < 15; ++x) EXPECT_TRUE(w.At(x, 3)) << x;
}

TEST(Ellipses, SevenPixelBoxGivesASymmetricSevenPixelCircle) {
  const int x = 10, y = 12;
  Sheet s(30, 30);
  s.canvas().Ellipse(x - 3, y - 3, x + 4, y + 4);
  int left = 99, right = -1, top = 99, bottom = -1;
  for (int py = 0; py < 30; ++py)
    for (int px = 0; px < 30; ++px)
      if (s.At(px, py)) {
        left = std::min(left, px), right = std::max(right, px);
        top = std::min(top, py), bottom = std::max(bottom, py);
        // Mirror and rotation symmetry about the centre pixel.
        EXPECT_TRUE(s.At(2 * x - px, py) && s.At(px, 2 * y - py) && s.At(x + (py - y), y + (px - x)))
            << px << "," << py;
      }
  EXPECT_EQ(left, x - 3);
  EXPECT_EQ(right, x + 3);
  EXPECT_EQ(top, y - 3);
  EXPECT_EQ(bottom, y + 3);
  EXPECT_FALSE(s.At(x, y));                      // outline only with a clear brush
  EXPECT_FALSE(s.At(x - 3, y - 3));              // round, not square
  for (int py = y - 3; py <= y + 3; ++py) {      // closed: every row and column is crossed
    int row = 0, column = 0;
    for (int i = 0; i < 30; ++i) row += s.At(i, py), column += s.At(x + py - y, i);
    EXPECT_GE(row, 1);
    EXPECT_GE(column, 1);
  }
}

TEST(Ellipses, CornersInAnyOrderGiveTheSamePicture) {
  Sheet reference(40, 30);
  reference.canvas().brush.style = BrushStyle::Solid;
  reference.canvas().brush.color = kFill;
  reference.canvas().Ellipse(5, 4, 31, 21);
  EXPECT_GT(reference.Count(kFill), 100);
  EXPECT_TRUE(reference.At(18, 12, kFill));
  EXPECT_TRUE(reference.At(5, 12));
  const int corners[][4] = {{31, 21, 5, 4}, {5, 21, 31, 4}, {31, 4, 5, 21}};
  for (const auto& c : corners) {
    Sheet s(40, 30);
    s.canvas().brush.style = BrushStyle::Solid;
    s.canvas().brush.color = kFill;
    s.canvas().Ellipse(c[0], c[1], c[2], c[3]);
    EXPECT_EQ(s.bitmap.Pixels(), reference.bitmap.Pixels()) << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
  }
}

// Quarters of a circle around pixel (20, 20), in screen terms.
enum Quarter { TopRight, TopLeft, BottomLeft, BottomRight };
Quarter QuarterOf(int x, int y) {
  if (y < 20) return x >= 20 ? TopRight : TopLeft;
  return x < 20 ? BottomLeft : BottomRight;
}

TEST(Arcs, RunCounterClockwiseOnTheScreenBetweenTheRays) {
  struct Case {
    int x3, y3, x4, y4;
    Quarter only;
  };
  // Ray points: right (30, 20), top (20, 10), left (10, 20), bottom (20, 30).
  const Case cases[] = {{30, 20, 20, 10, TopRight}, {20, 10, 10, 20, TopLeft},
                        {10, 20, 20, 30, BottomLeft}, {20, 30, 30, 20, BottomRight}};
  Sheet whole(41, 41);
  whole.canvas().Ellipse(10, 10, 31, 31);
  Sheet unionOfQuarters(41, 41);
  for (const Case& c : cases) {
    Sheet s(41, 41);
    s.canvas().Arc(10, 10, 31, 31, c.x3, c.y3, c.x4, c.y4);
    unionOfQuarters.canvas().Arc(10, 10, 31, 31, c.x3, c.y3, c.x4, c.y4);
    EXPECT_GT(s.Count(), 10) << c.only;
    for (int y = 0; y < 41; ++y)
      for (int x = 0; x < 41; ++x)
        if (s.At(x, y) && x != 20 && y != 20) {
          EXPECT_EQ(QuarterOf(x, y), c.only) << x << "," << y;
          EXPECT_TRUE(whole.At(x, y)) << x << "," << y;
        }
  }
  EXPECT_EQ(unionOfQuarters.bitmap.Pixels(), whole.bitmap.Pixels());
  // From top to right counter-clockwise is three quarters: everything but the top right.
  Sheet big(41, 41);
  big.canvas().Arc(10, 10, 31, 31, 20, 10, 30, 20);
  EXPECT_TRUE(big.At(10, 20) && big.At(20, 30) && big.At(30, 20) && big.At(20, 10));
  int topRight = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 21; x < 41; ++x) topRight += big.At(x, y);
  EXPECT_EQ(topRight, 0);
}

TEST(Arcs, CoincidingRaysDrawTheWholeEllipse) {
  Sheet whole(50, 40);
  whole.canvas().Ellipse(3, 5, 44, 30);
  for (const auto& rays : {std::vector<int>{40, 17, 40, 17}, {40, 17, 1000, 17}, {-7, 2, -37, -13}}) {
    Sheet s(50, 40);
    s.canvas().Arc(3, 5, 44, 30, rays[0], rays[1], rays[2], rays[3]);
    EXPECT_EQ(s.bitmap.Pixels(), whole.bitmap.Pixels()) << rays[0] << "," << rays[1];
  }
}

// A direction from an ellipse's centre in half pixels, y upward.
struct Ray {
  long long x, y;
};
long long CrossOf(Ray a, Ray b) { return a.x * b.y - a.y * b.x; }
long long DotOf(Ray a, Ray b) { return a.x * b.x + a.y * b.y; }

// The centre of pixel (x, y) seen from the centre of the box Left, Top, Right, Bottom.
Ray FromBoxCentre(int left, int top, int right, int bottom, int x, int y) {
  return {2LL * x + 1 - left - right, -(2LL * y + 1 - top - bottom)};
}

// How far counter-clockwise from Start a direction turns: 0 none, 1 less than a half turn, 2 a half
// turn, 3 more.
int TurnClass(Ray start, Ray d) {
  const long long cross = CrossOf(start, d);
  if (cross != 0) return cross > 0 ? 1 : 3;
  return DotOf(start, d) > 0 ? 0 : 2;
}

// An arc holds the pixels of its ellipse's outline whose centres lie counter-clockwise from the start
// ray up to the end ray, both rays included, and the centre; rays in one direction take the whole
// outline.
bool InSector(Ray start, Ray end, Ray d) {
  if ((d.x == 0 && d.y == 0) || TurnClass(start, end) == 0) return true;
  const int dClass = TurnClass(start, d), endClass = TurnClass(start, end);
  if (dClass != endClass) return dClass < endClass;
  return dClass % 2 == 0 || CrossOf(d, end) >= 0;
}

TEST(Arcs, HoldTheOutlinePixelsInTheirSector) {
  std::mt19937 random(13);
  const auto in = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  constexpr int kWidth = 60, kHeight = 50;
  int arcsSeen = 0, outlinesCut = 0;  // rounds where the arc shows, and where it leaves out some of the outline
  for (int round = 0; round < 400; ++round) {
    // Small boxes inside the sheet and large ones of which the sheet sees a part, as a tall bracket's.
    const bool large = round % 4 == 0;
    const int left = large ? in(-400, 30) : in(-10, 40), top = large ? in(-300, 30) : in(-10, 35);
    const int right = left + (large ? in(30, 500) : in(1, 40)), bottom = top + (large ? in(30, 400) : in(1, 35));
    const int x3 = in(-60, 120), y3 = in(-60, 110), x4 = in(-60, 120), y4 = in(-60, 110);
    const Ray start = FromBoxCentre(left, top, right, bottom, x3, y3);
    const Ray end = FromBoxCentre(left, top, right, bottom, x4, y4);
    if ((start.x == 0 && start.y == 0) || (end.x == 0 && end.y == 0)) continue;
    const int penWidth = in(1, 3);
    Sheet arc(kWidth, kHeight), outline(kWidth, kHeight);
    arc.canvas().pen.width = outline.canvas().pen.width = penWidth;
    arc.canvas().Arc(left, top, right, bottom, x3, y3, x4, y4);
    outline.canvas().Ellipse(left, top, right, bottom);
    int expectedCount = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool expected = outline.At(x, y) && InSector(start, end, FromBoxCentre(left, top, right, bottom, x, y));
        expectedCount += expected;
        ASSERT_EQ(arc.At(x, y), expected) << "box " << left << "," << top << "," << right << "," << bottom << " rays "
                                          << x3 << "," << y3 << " " << x4 << "," << y4 << " pen " << penWidth
                                          << " pixel " << x << "," << y;
      }
    EXPECT_EQ(arc.Count(), expectedCount);
    arcsSeen += expectedCount > 0;
    outlinesCut += expectedCount > 0 && expectedCount < outline.Count();
  }
  EXPECT_GT(arcsSeen, 200);
  EXPECT_GT(outlinesCut, 150);
}

// Only the directions of the rays count: points on the same rays a billion pixels out give the same
// arc as points ten pixels out, for solid, dotted and wide pens.
TEST(Arcs, RaysThroughFarPointsDrawLikeRaysThroughNearOnes) {
  struct Case {
    int dx3, dy3, dx4, dy4;  // the rays' directions from the centre, in steps of the scale
    int penWidth;
    PenStyle style;
  };
  const Case cases[] = {{1, 0, 0, 1, 1, PenStyle::Solid},  {0, -1, 1, 1, 1, PenStyle::Solid},
                        {-1, 1, 1, 1, 2, PenStyle::Solid}, {1, -2, -2, 1, 1, PenStyle::Dot},
                        {2, 1, 2, 1, 3, PenStyle::Solid},  {-1, -1, 0, 1, 1, PenStyle::Dot}};
  constexpr int kNear = 10, kFar = 1000000000;
  for (const Case& c : cases) {
    std::vector<std::string> points[2];
    for (int scale : {kNear, kFar}) {
      // The box 10..31 has its centre at 20.5: rays from there through 20.5 + scale * (dx, dy), with
      // the half pixel left out on both sides of the centre, keep the direction (dx, dy).
      Sheet arc(41, 41);
      arc.canvas().pen.width = c.penWidth;
      arc.canvas().pen.style = c.style;
      arc.canvas().Arc(10, 10, 31, 31, 20 + scale * c.dx3, 20 - scale * c.dy3, 20 + scale * c.dx4, 20 - scale * c.dy4);
      points[scale == kFar] = arc.Points();
    }
    EXPECT_FALSE(points[0].empty());
    EXPECT_EQ(points[1], points[0]) << c.dx3 << "," << c.dy3 << " " << c.dx4 << "," << c.dy4;
  }
}

TEST(Ellipses, DottedOutlinesRunThreeOnThreeOffAlongTheCurve) {
  Sheet solid(80, 40), dotted(80, 40);
  solid.canvas().Ellipse(2, 2, 78, 38);
  dotted.canvas().pen.style = PenStyle::Dot;
  dotted.canvas().Ellipse(2, 2, 78, 38);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x)
      if (dotted.At(x, y)) {
        EXPECT_TRUE(solid.At(x, y)) << x << "," << y;
      }
  EXPECT_GT(dotted.Count() * 10, solid.Count() * 4);
  EXPECT_LT(dotted.Count() * 10, solid.Count() * 6);
  // Along the flat top the dots are three pixels long with gaps of three.
  std::string top;
  for (int x = 20; x < 60; ++x)
    if (solid.At(x, 2)) top += dotted.At(x, 2) ? '#' : '.';
  EXPECT_NE(top.find("...###...###..."), std::string::npos) << top;
  EXPECT_EQ(top.find("####"), std::string::npos) << top;
  EXPECT_EQ(top.find("...."), std::string::npos) << top;
  // A dotted arc starts with a dot at its start ray; a wide dotted pen draws solid.
  Sheet arc(41, 41);
  arc.canvas().pen.style = PenStyle::Dot;
  arc.canvas().Arc(10, 10, 31, 31, 20, 10, 10, 20);
  EXPECT_TRUE(arc.At(20, 10));
  Sheet wide(41, 41), wideSolid(41, 41);
  wide.canvas().pen.style = PenStyle::Dot;
  for (Sheet* s : {&wide, &wideSolid}) {
    s->canvas().pen.width = 2;
    s->canvas().Ellipse(5, 5, 35, 30);
  }
  EXPECT_EQ(wide.bitmap.Pixels(), wideSolid.bitmap.Pixels());
}

// Drawing a shape into a small bitmap must give exactly the crop of the same shape drawn, shifted,
// fully inside a larger bitmap: clipping changes nothing of what is visible.
TEST(Clipping, VisiblePartIsThePartOfTheWholeShape) {
  struct Case {
    const char* name;
    std::function<void(Canvas&, int d)> draw;
  };
  const std::vector<Case> cases = {
      {"thin", [](Canvas& c, int d) { c.MoveTo(-37 + d, 5 + d); c.LineTo(60 + d, 19 + d); }},
      {"steep", [](Canvas& c, int d) { c.MoveTo(30 + d, -50 + d); c.LineTo(-9 + d, 70 + d); }},
      {"dotted", [](Canvas& c, int d) { c.pen.style = PenStyle::Dot; c.MoveTo(-20 + d, -11 + d); c.LineTo(50 + d, 40 + d); }},
      {"wide", [](Canvas& c, int d) { c.pen.width = 4; c.MoveTo(-20 + d, 30 + d); c.LineTo(45 + d, -6 + d); }},
      {"ellipse", [](Canvas& c, int d) { c.Ellipse(-30 + d, -8 + d, 20 + d, 25 + d); }},
      {"filled", [](Canvas& c, int d) {
         c.brush.style = BrushStyle::Solid;
         c.brush.color = kFill;
         c.pen.width = 3;
         c.Ellipse(12 + d, -40 + d, 70 + d, 18 + d);
       }},
      {"arc", [](Canvas& c, int d) { c.Arc(-25 + d, -25 + d, 35 + d, 35 + d, 60 + d, 0 + d, 0 + d, 60 + d); }},
      {"dotted ellipse", [](Canvas& c, int d) { c.pen.style = PenStyle::Dot; c.Ellipse(-30 + d, -8 + d, 20 + d, 25 + d); }},
      {"dotted arc", [](Canvas& c, int d) {
         c.pen.style = PenStyle::Dot;
         c.Arc(-25 + d, -25 + d, 35 + d, 35 + d, 0 + d, 60 + d, 60 + d, 1 + d);
       }},
      {"copy", [](Canvas& c, int d) {
         Bitmap source(30, 30);
         source.GetCanvas().brush.color = 0x123456;
         source.GetCanvas().FillRect({0, 0, 30, 30});
         source.GetCanvas().brush.color = 0x654321;
         source.GetCanvas().FillRect({5, 5, 12, 20});
         c.Draw(-10 + d, 20 + d, source);
       }},
  };
  const int d = 100;
  for (const Case& c : cases) {
    Sheet small(40, 30), large(240, 230);
    c.draw(small.canvas(), 0);
    c.draw(large.canvas(), d);
    int differ = 0, ink = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        differ += small.bitmap.Pixel(x, y) != large.bitmap.Pixel(x + d, y + d);
        ink += small.bitmap.Pixel(x, y) != kWhite;
      }
    EXPECT_EQ(differ, 0) << c.name;
    EXPECT_GT(ink, 0) << c.name;
  }
}

TEST(Clipping, HugeCoordinatesDrawOnlyTheirVisiblePart) {
  // A line four thousand million pixels long, seen through a 100-pixel window.
  Sheet s(100, 20);
  s.canvas().MoveTo(-2000000000, 5);
  s.canvas().LineTo(2000000000, 5);
  EXPECT_EQ(s.Count(), 100);
  for (int x = 0; x < 100; ++x) EXPECT_TRUE(s.At(x, 5));
  // A slanted one stays within half a pixel of its true course.
  Sheet slant(100, 90);
  slant.canvas().MoveTo(-2000000000, -1000000000 + 30);
  slant.canvas().LineTo(2000000000, 1000000000 + 30);
  for (int x = 0; x < 100; ++x) {
    int hits = 0;
    for (int y = 0; y < 90; ++y)
      if (slant.At(x, y)) {
        ++hits;
        EXPECT_LE(std::abs(2 * (y - 30) - x), 1) << x << "," << y;
      }
    EXPECT_EQ(hits, 1) << x;
  }
  // Wide pens and dotted pens too.
  Sheet wide(50, 50);
  wide.canvas().pen.width = 3;
  wide.canvas().MoveTo(-2147483647 - 1, 20);
  wide.canvas().LineTo(2147483647, 20);
  EXPECT_EQ(wide.Count(), 150);
  // A circle of radius 10^9 whose top just touches row 10 shows as a flat line there.
  Sheet circle(100, 40);
  circle.canvas().Ellipse(50 - 1000000000, 10, 50 + 1000000000, 10 + 2000000000);
  EXPECT_EQ(circle.Count(), 100);
  for (int x = 0; x < 100; ++x) EXPECT_TRUE(circle.At(x, 10));
  circle.canvas().brush.style = BrushStyle::Solid;
  circle.canvas().brush.color = kFill;
  circle.canvas().Ellipse(50 - 1000000000, 10, 50 + 1000000000, 10 + 2000000000);
  EXPECT_EQ(circle.Count(kFill), 100 * 29);
  // A huge arc with its rays at the extremes of the integers.
  Sheet arc(60, 60);
  arc.canvas().Arc(-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647, 2147483647, 0, 0, -2147483647 - 1);
  arc.canvas().Arc(-2147483647 - 1, 30, 2147483647, 31, 5, 5, 5, 5);
  EXPECT_EQ(arc.Count(), 60);
}

TEST(FillRect, IncludesLeftAndTopExcludesRightAndBottom) {
  struct Case {
    Rect r;
    int count;
  };
  for (const Case& c : {Case{{2, 3, 5, 7}, 12}, Case{{5, 3, 2, 7}, 0}, Case{{-100, -100, 1, 1}, 1},
                        Case{{9, 9, 2147483647, 2147483647}, 1}, Case{{4, 4, 4, 9}, 0}}) {
    Sheet s(10, 10);
    s.canvas().brush.style = BrushStyle::Solid;
    s.canvas().brush.color = kFill;
    s.canvas().FillRect(c.r);
    EXPECT_EQ(s.Count(kFill), c.count) << c.r.left << " " << c.r.top << " " << c.r.right << " " << c.r.bottom;
    if (c.count == 12) {
      EXPECT_TRUE(s.At(2, 3, kFill) && s.At(4, 6, kFill));
      EXPECT_FALSE(s.At(5, 6, kFill) || s.At(4, 7, kFill));
    }
  }
  Sheet clear(10, 10);
  clear.canvas().FillRect({0, 0, 10, 10});
  EXPECT_EQ(clear.Count(kWhite), 100);
}

TEST(Bitmaps, ResizeKeepsTheTopLeftAndFillsWithTheBrush) {
  Bitmap b(3, 2);
  b.GetCanvas().brush.color = 0x111111;
  b.GetCanvas().FillRect({0, 0, 3, 2});
  b.SetPixel(2, 1, 0xFF00ABCD);
  EXPECT_EQ(b.Pixel(2, 1), 0x00ABCDu);  // colours are kept to 24 bits
  b.GetCanvas().brush.color = 0x222222;
  b.SetSize(5, 4);
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(b.Height(), 4);
  EXPECT_EQ(b.Pixel(0, 0), 0x111111u);
  EXPECT_EQ(b.Pixel(2, 1), 0x00ABCDu);
  EXPECT_EQ(b.Pixel(3, 0), 0x222222u);
  EXPECT_EQ(b.Pixel(0, 2), 0x222222u);
  b.SetSize(2, 1);
  EXPECT_EQ(b.Pixels(), std::vector<Color>({0x111111, 0x111111}));
  EXPECT_EQ(b.Pixel(5, 5), 0u);
  EXPECT_EQ(b.Pixel(-1, 0), 0u);
  for (const auto& size : {std::pair<int, int>{0, 5}, {5, -1}, {-2147483647 - 1, -1}}) {
    b.SetSize(size.first, size.second);
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
    EXPECT_TRUE(b.Pixels().empty());
  }
}

TEST(Bitmaps, PixelBudgetIsEnforcedBeforeAllocating) {
  EXPECT_THROW(Bitmap(100000, 100000), orbalin::RenderAbandoned);
  EXPECT_THROW(Bitmap(2147483647, 2147483647), orbalin::RenderAbandoned);
  Bitmap b(10, 10);
  EXPECT_THROW(b.SetSize(static_cast<int>(kMaxBitmapPixels / 1000) + 1, 1000), orbalin::RenderAbandoned);
  EXPECT_EQ(b.Width(), 10);  // a refused size leaves the bitmap as it was
}

TEST(Copies, CopyRectScalesClipsAndCopiesWithinOneBitmap) {
  Bitmap source(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) source.SetPixel(x, y, static_cast<Color>(10 * y + x + 1));
  Sheet s(10, 10);
  s.canvas().CopyRect({2, 3, 6, 5}, source, {0, 0, 4, 2});
  EXPECT_EQ(s.bitmap.Pixel(2, 3), 1u);
  EXPECT_EQ(s.bitmap.Pixel(5, 4), 14u);
  EXPECT_EQ(s.Count(kWhite), 92);
  // Twice the size: each source pixel becomes a 2 x 2 block.
  Sheet scaled(10, 10);
  scaled.canvas().CopyRect({0, 0, 8, 4}, source, {0, 0, 4, 2});
  EXPECT_EQ(scaled.bitmap.Pixel(7, 3), 14u);
  EXPECT_EQ(scaled.bitmap.Pixel(2, 1), 2u);
  // Overlapping copy within one bitmap moves the picture whole.
  Bitmap strip(6, 1);
  for (int x = 0; x < 6; ++x) strip.SetPixel(x, 0, static_cast<Color>(x + 1));
  strip.GetCanvas().CopyRect({1, 0, 6, 1}, strip, {0, 0, 5, 1});
  EXPECT_EQ(strip.Pixels(), std::vector<Color>({1, 1, 2, 3, 4, 5}));
  // Parts of the source rectangle outside the source leave the destination as it was.
  Sheet outside(6, 6);
  outside.canvas().CopyRect({0, 0, 6, 2}, source, {-2, 0, 4, 2});
  EXPECT_EQ(outside.bitmap.Pixel(0, 0), kWhite);
  EXPECT_EQ(outside.bitmap.Pixel(2, 0), 1u);
  outside.canvas().Draw(2147483647, 2147483647, source);
  outside.canvas().Draw(-2147483647 - 1, 0, source);
  EXPECT_EQ(outside.Count(kWhite), 36 - 8);
}

}  // namespace
}  // namespace gfx
