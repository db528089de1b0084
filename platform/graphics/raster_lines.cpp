#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster.h"

namespace gfx {

namespace {

using Wide = __int128;

Wide CeilDiv(Wide a, Wide b) {  // b > 0
  const Wide q = a / b;
  return (a % b != 0 && a > 0) ? q + 1 : q;
}

// Steps i along the major axis for which Start + Dir * i lies in [0, Size).
void ClipMajor(int64_t start, int dir, int64_t size, Wide& lo, Wide& hi) {
  if (dir > 0) {
    lo = std::max<Wide>(lo, -static_cast<Wide>(start));
    hi = std::min<Wide>(hi, static_cast<Wide>(size) - 1 - start);
  } else {
    lo = std::max<Wide>(lo, static_cast<Wide>(start) - (size - 1));
    hi = std::min<Wide>(hi, start);
  }
}

// The minor offset of step i is floor((2 i dMinor + dMajor) / (2 dMajor)); narrows [lo, hi] to the
// steps whose offset lies in [kLo, kHi].
void ClipMinor(Wide dMajor, Wide dMinor, Wide kLo, Wide kHi, Wide& lo, Wide& hi) {
  if (kHi < 0 || kLo > kHi) {
    hi = lo - 1;
    return;
  }
  if (dMinor == 0) {
    if (kLo > 0) hi = lo - 1;
    return;
  }
  if (kLo > 0) lo = std::max(lo, CeilDiv(2 * dMajor * kLo - dMajor, 2 * dMinor));
  hi = std::min(hi, CeilDiv(2 * dMajor * (kHi + 1) - dMajor, 2 * dMinor) - 1);
}

// Offsets of the minor coordinate that stay inside [0, Size) for a line starting at Start going Dir.
void MinorLimits(int64_t start, int dir, int64_t size, Wide& kLo, Wide& kHi) {
  if (dir > 0) {
    kLo = -static_cast<Wide>(start);
    kHi = static_cast<Wide>(size) - 1 - start;
  } else {
    kLo = static_cast<Wide>(start) - (size - 1);
    kHi = start;
  }
}

struct RowInterval {
  double lo = 1, hi = 0;  // empty when lo > hi
  bool Empty() const { return lo > hi; }
  void Hull(const RowInterval& other) {
    if (other.Empty()) return;
    if (Empty()) {
      *this = other;
      return;
    }
    lo = std::min(lo, other.lo);
    hi = std::max(hi, other.hi);
  }
};

// The X for which Lo <= A X + B <= Hi.
RowInterval SolveLinear(double a, double b, double lo, double hi) {
  constexpr double kAll = 1e30;
  if (a == 0) return (b >= lo && b <= hi) ? RowInterval{-kAll, kAll} : RowInterval{};
  double x0 = (lo - b) / a, x1 = (hi - b) / a;
  if (x0 > x1) std::swap(x0, x1);
  return {x0, x1};
}

// Liang-Barsky: cuts the segment to the rectangle; false when nothing of it is inside.
bool ClipSegment(double left, double top, double right, double bottom, double& x0, double& y0, double& x1,
                 double& y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double sx = x0, sy = y0;
  if (t0 > 0) x0 = sx + t0 * dx, y0 = sy + t0 * dy;
  if (t1 < 1) x1 = sx + t1 * dx, y1 = sy + t1 * dy;
  return true;
}

RowInterval DiskRow(double cx, double cy, double r, double y) {
  const double dy = y - cy;
  if (std::fabs(dy) > r) return {};
  const double half = std::sqrt((r - dy) * (r + dy));
  return {cx - half, cx + half};
}

// Pixels First..Last of row Y in Color (all within the bitmap), as RowWriter would set them one by one.
void SetRowSpan(Bitmap& target, int y, int64_t first, int64_t last, Color color) {
  color &= 0xFFFFFF;
  // Pixels of the row's background beyond what the row stores hold that colour already.
  if (color == target.RowBackground(y)) last = std::min<int64_t>(last, target.StoredWidth(y) - 1);
  if (first > last) return;
  Color* row = target.RowToWrite(y, static_cast<int>(last + 1));
  std::fill(row + first, row + last + 1, color);
}

}  // namespace

void RasterThinLine(Bitmap& target, int64_t x0, int64_t y0, int64_t x1, int64_t y1, Color color, bool dotted) {
  const int64_t adx = std::llabs(x1 - x0), ady = std::llabs(y1 - y0);
  if (adx == 0 && ady == 0) return;
  const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
  const bool xMajor = adx >= ady;
  const int64_t dMajor = xMajor ? adx : ady, dMinor = xMajor ? ady : adx;
  const int64_t majorStart = xMajor ? x0 : y0, minorStart = xMajor ? y0 : x0;
  const int majorDir = xMajor ? sx : sy, minorDir = xMajor ? sy : sx;
  const int64_t majorSize = xMajor ? target.Width() : target.Height();
  const int64_t minorSize = xMajor ? target.Height() : target.Width();
  if (majorSize <= 0 || minorSize <= 0) return;

  Wide lo = 0, hi = static_cast<Wide>(dMajor) - 1;
  ClipMajor(majorStart, majorDir, majorSize, lo, hi);
  Wide kLo, kHi;
  MinorLimits(minorStart, minorDir, minorSize, kLo, kHi);
  ClipMinor(dMajor, dMinor, kLo, kHi, lo, hi);
  if (lo > hi) return;

  // From here every value fits 64 bits: the step range lies within the bitmap.
  if (dMinor == 0 && xMajor && !dotted) {
    const int64_t first = majorStart + majorDir * static_cast<int64_t>(majorDir > 0 ? lo : hi);
    const int64_t last = majorStart + majorDir * static_cast<int64_t>(majorDir > 0 ? hi : lo);
    SetRowSpan(target, static_cast<int>(minorStart), first, last, color);
    return;
  }
  const Wide firstNum = 2 * lo * dMinor + dMajor;
  int64_t offset = static_cast<int64_t>(firstNum / (2 * static_cast<Wide>(dMajor)));
  int64_t rest = static_cast<int64_t>(firstNum % (2 * static_cast<Wide>(dMajor)));
  RowWriter pixels(target, color);
  for (int64_t i = static_cast<int64_t>(lo), last = static_cast<int64_t>(hi); i <= last; ++i) {
    if (!dotted || (i / 3) % 2 == 0) {
      const int64_t major = majorStart + majorDir * i, minor = minorStart + minorDir * offset;
      const int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
      pixels.Set(static_cast<int>(x), static_cast<int>(y));
    }
    rest += 2 * dMinor;
    if (rest >= 2 * dMajor) {
      rest -= 2 * dMajor;
      ++offset;
    }
  }
}

void RasterWideLine(Bitmap& target, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width, Color color) {
  const int64_t w = target.Width(), h = target.Height();
  if (w <= 0 || h <= 0) return;
  // Pixel (px, py) is painted when the point (px + shift, py + shift) lies within Width / 2 of the
  // path; the half-pixel shift keeps even pens as wide as they are on both sides.
  const double r = width / 2.0, shift = (width % 2 == 0) ? 0.5 : 0.0;
  // Cut the path to the bitmap grown by more than the pen's reach: what lies beyond cannot show,
  // and what remains is small enough for exact-enough double arithmetic.
  const double margin = r + 2;
  double fx0 = static_cast<double>(x0), fy0 = static_cast<double>(y0);
  double fx1 = static_cast<double>(x1), fy1 = static_cast<double>(y1);
  if (!ClipSegment(-margin, -margin, w + margin, h + margin, fx0, fy0, fx1, fy1)) return;
  const double dx = fx1 - fx0, dy = fy1 - fy0;
  const double length = std::sqrt(dx * dx + dy * dy);
  const int64_t rowFirst = std::max<int64_t>(0, static_cast<int64_t>(std::floor(std::min(fy0, fy1) - r)) - 1);
  const int64_t rowLast = std::min<int64_t>(h - 1, static_cast<int64_t>(std::ceil(std::max(fy0, fy1) + r)) + 1);
  for (int64_t py = rowFirst; py <= rowLast; ++py) {
    const double y = py + shift;
    RowInterval row = DiskRow(fx0, fy0, r, y);
    row.Hull(DiskRow(fx1, fy1, r, y));
    if (length > 0) {
      // Along the path: 0 <= (P - P0).d <= |d|^2; across it: |(P - P0) x d| <= r |d|.
      RowInterval along = SolveLinear(dx, (y - fy0) * dy - fx0 * dx, 0, length * length);
      const RowInterval across = SolveLinear(dy, -fx0 * dy - (y - fy0) * dx, -r * length, r * length);
      along.lo = std::max(along.lo, across.lo);
      along.hi = std::min(along.hi, across.hi);
      row.Hull(along);
    }
    if (row.Empty()) continue;
    const double first = std::max<double>(std::ceil(row.lo - shift), 0);
    const double last = std::min<double>(std::floor(row.hi - shift), static_cast<double>(w - 1));
    if (first > last) continue;
    target.Fill(static_cast<int64_t>(first), py, static_cast<int64_t>(last) + 1, py + 1, color);
  }
}

}  // namespace gfx
