// The rasteriser against plain per-pixel geometry, on many pseudo-random shapes, small and huge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/graphics/bitmap.h"

namespace gfx {
namespace {

// Small bitmap, so many random shapes overhang or miss it and the clipping is exercised.
constexpr int kW = 40, kH = 30;
constexpr Color kWhite = 0xFFFFFF, kPen = 0x0000FF, kBrush = 0x00FF00;

// A 64-bit linear congruential generator that returns the state's top 31 bits; a fixed seed makes
// each failing round reproducible.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return state_ >> 33;
  }
  // Mostly near the bitmap, sometimes anywhere in 32 bits.
  int Coordinate() {
    // One draw in four goes through the int64 subtraction and lands mostly far outside the bitmap,
    // and one in four falls in -200..199. The other half falls in -10..49, which covers and
    // overhangs the 40 by 30 bitmap.
    switch (Next() % 4) {
      case 0: return static_cast<int>(static_cast<int64_t>(Next() % 4294967296ULL) - 2147483648LL);
      case 1: return static_cast<int>(Next() % 400) - 200;
      default: return static_cast<int>(Next() % 60) - 10;
    }
  }

 private:
  uint64_t state_;
};

// Every pixel starts white, so any pixel equal to kPen was painted by the shape under test.
void Whiten(Bitmap& b) {
  b.GetCanvas().brush.color = kWhite;
  b.GetCanvas().FillRect({0, 0, kW, kH});
  b.GetCanvas().pen.color = kPen;
}

// Squared distance from (x, y) to the segment, and the pen's reach squared.
long double SegmentDistance2(long double x, long double y, long double x0, long double y0, long double x1,
                             long double y1) {
  const long double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  // t is the projection onto the segment, clamped to 0..1 so that the endpoints count. A
  // zero-length segment uses its start point. For example, point (5,3) against (0,0)-(10,0) gives
  // t=0.5 and a distance squared of 9.
  long double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
  t = std::fmax(0, std::fmin(1, t));
  const long double ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
  return ex * ex + ey * ey;
}

TEST(Reference, WideLinesPaintExactlyThePixelsWithinHalfTheirWidth) {
  Random random(7);
  int inked = 0;
  for (int round = 0; round < 400; ++round) {
    const int width = 2 + static_cast<int>(random.Next() % 7);
    const int x0 = random.Coordinate(), y0 = random.Coordinate(), x1 = random.Coordinate(), y1 = random.Coordinate();
    Bitmap b(kW, kH);
    Whiten(b);
    b.GetCanvas().pen.width = width;
    b.GetCanvas().MoveTo(x0, y0);
    b.GetCanvas().LineTo(x1, y1);
    // Even widths are sampled at x+0.5, odd widths at the integer point. reach2 is (width/2)², so
    // width 3 gives 2.25.
    const long double shift = width % 2 == 0 ? 0.5L : 0, reach2 = width * width / 4.0L;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const long double d2 = SegmentDistance2(x + shift, y + shift, x0, y0, x1, y1);
        // A pixel whose distance matches the reach within a relative 1e-3 may go either way.
        if (std::fabs(d2 - reach2) < 1e-3L * (1 + reach2)) continue;  // on the edge: either way
        const bool painted = b.Pixel(x, y) == kPen;
        inked += painted;
        ASSERT_EQ(painted, d2 < reach2) << "width " << width << " from " << x0 << "," << y0 << " to " << x1 << ","
                                        << y1 << " at " << x << "," << y;
      }
  }
  EXPECT_GT(inked, 1000);  // the cases do reach the bitmap
}

TEST(Reference, ThinLinesPaintOnePixelPerStepOnTheirCourse) {
  Random random(11);
  for (int round = 0; round < 400; ++round) {
    const int x0 = random.Coordinate(), y0 = random.Coordinate(), x1 = random.Coordinate(), y1 = random.Coordinate();
    Bitmap b(kW, kH);
    Whiten(b);
    b.GetCanvas().MoveTo(x0, y0);
    b.GetCanvas().LineTo(x1, y1);
    const long double dx = static_cast<long double>(x1) - x0, dy = static_cast<long double>(y1) - y0;
    // Ties go to the x axis.
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (b.Pixel(x, y) != kPen) continue;
        // Within half a pixel of the true line along the minor axis, between start and end.
        const long double t = xMajor ? (x - x0) / dx : (y - y0) / dy;
        // Painted pixels lie from the start up to, but not including, the end.
        ASSERT_GE(t, 0) << x0 << "," << y0 << " " << x1 << "," << y1;
        ASSERT_LT(t, 1) << x0 << "," << y0 << " " << x1 << "," << y1;
        const long double minorError = xMajor ? y - (y0 + t * dy) : x - (x0 + t * dx);
        ASSERT_LE(std::fabs(minorError), 0.5L + 1e-9L) << x0 << "," << y0 << " " << x1 << "," << y1 << " at " << x
                                                       << "," << y;
      }
    // Exactly one pixel in every major-axis line that the line crosses inside the bitmap.
    if (xMajor && dx != 0)
      for (int x = 0; x < kW; ++x) {
        const long double t = (x - x0) / dx;
        const long double yLine = y0 + t * dy;
        // Columns beyond the segment are skipped, as are columns where the true line lies within a
        // row of the top or bottom edge. Its nearest pixel there may be clipped away.
        if (t < 0 || t >= 1 || yLine < 1 || yLine > kH - 2) continue;
        int hits = 0;
        for (int y = 0; y < kH; ++y) hits += b.Pixel(x, y) == kPen;
        ASSERT_EQ(hits, 1) << x0 << "," << y0 << " " << x1 << "," << y1 << " column " << x;
      }
  }
}

TEST(Reference, FilledEllipsesCoverTheirRegionOutlineOutside) {
  Random random(5);
  int outline = 0, inside = 0;
  for (int round = 0; round < 400; ++round) {
    const int x1 = random.Coordinate(), y1 = random.Coordinate(), x2 = random.Coordinate(), y2 = random.Coordinate();
    Bitmap b(kW, kH);
    Whiten(b);
    b.GetCanvas().brush.color = kBrush;
    b.GetCanvas().Ellipse(x1, y1, x2, y2);
    // The centre and semi-axes do not depend on which corner of the box comes first.
    const long double cx = (static_cast<long double>(x1) + x2) / 2, cy = (static_cast<long double>(y1) + y2) / 2;
    const long double a = std::fabs(static_cast<long double>(x2) - x1) / 2;
    const long double bb = std::fabs(static_cast<long double>(y2) - y1) / 2;
    auto value = [&](int x, int y) {
      // Pixel centres are tested, hence +0.5.
      const long double u = (x + 0.5L - cx) / a, v = (y + 0.5L - cy) / bb;
      return u * u + v * v;
    };
    auto near = [&](int x, int y) { return std::fabs(value(x, y) - 1) < 1e-9L; };
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // A box with zero width or height paints nothing. Checking it here also keeps value() from
        // dividing by zero.
        if (a == 0 || bb == 0) {
          ASSERT_EQ(b.Pixel(x, y), kWhite);
          continue;
        }
        // A pixel is skipped when it or any four-neighbour lies on the boundary within 1e-9.
        if (near(x, y) || near(x - 1, y) || near(x + 1, y) || near(x, y - 1) || near(x, y + 1)) continue;
        const bool in = value(x, y) <= 1;
        // An inside pixel with an outside four-neighbour is outline and must carry the pen colour;
        // other inside pixels carry the brush.
        const bool edge = in && (value(x - 1, y) > 1 || value(x + 1, y) > 1 || value(x, y - 1) > 1 || value(x, y + 1) > 1);
        const Color expected = !in ? kWhite : edge ? kPen : kBrush;
        outline += expected == kPen;
        inside += expected == kBrush;
        ASSERT_EQ(b.Pixel(x, y), expected) << "box " << x1 << "," << y1 << " " << x2 << "," << y2 << " at " << x << ","
                                           << y;
      }
  }
  EXPECT_GT(outline, 500);
  EXPECT_GT(inside, 1000);
}

}  // namespace
}  // namespace gfx
