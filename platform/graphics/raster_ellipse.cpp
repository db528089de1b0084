#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster.h"

namespace gfx {

namespace {

struct Span {
  int64_t first = 1, last = 0;  // empty when first > last
  bool Empty() const { return first > last; }
};

// The pixels whose centres lie inside an ellipse with the given centre and semi-axes (in the
// coordinates where pixel p covers [p, p + 1)).
class EllipseRegion {
 public:
  EllipseRegion(double cx, double cy, double a, double b) : cx_(cx), cy_(cy), a_(a), b_(b) {}

  Span Row(int64_t py) const {
    if (a_ <= 0 || b_ <= 0) return {};
    const double dy = py + 0.5 - cy_;
    if (std::fabs(dy) > b_) return {};
    const double half = a_ * std::sqrt((b_ - dy) * (b_ + dy)) / b_;
    return {static_cast<int64_t>(std::ceil(cx_ - half - 0.5)), static_cast<int64_t>(std::floor(cx_ + half - 0.5))};
  }

  // The pixels of the row whose four neighbours all belong to the region, from the rows above, at and
  // below it.
  static Span Interior(const Span& above, const Span& here, const Span& below) {
    if (above.Empty() || here.Empty() || below.Empty()) return {};
    return {std::max({here.first + 1, above.first, below.first}), std::min({here.last - 1, above.last, below.last})};
  }
  Span Interior(int64_t py) const { return Interior(Row(py - 1), Row(py), Row(py + 1)); }

 private:
  double cx_, cy_, a_, b_;
};

// Calls Paint(py, first, last) for the outline pixels of each visible row: those of the outer region
// that are not inside the inner one, clipped to the bitmap. Only the rows Wanted(first, last, from, to)
// gives are visited, asked with the visible rows and every visible column the outline could take.
template <typename Paint, typename Wanted>
void ForEachOutlineRun(const Bitmap& target, const EllipseBox& box, int penWidth, Paint paint, Wanted wanted) {
  const double cx = (box.left + static_cast<double>(box.right)) / 2;
  const double cy = (box.top + static_cast<double>(box.bottom)) / 2;
  const double a = (box.right - box.left) / 2.0, b = (box.bottom - box.top) / 2.0;
  const double grow = (std::max(penWidth, 1) - 1) / 2.0;
  const EllipseRegion outer(cx, cy, a + grow, b + grow), inner(cx, cy, a - grow, b - grow);
  if (a <= 0 || b <= 0) return;
  const int64_t first = std::max<int64_t>(0, static_cast<int64_t>(std::floor(cy - b - grow)) - 1);
  const int64_t last = std::min<int64_t>(target.Height() - 1, static_cast<int64_t>(std::ceil(cy + b + grow)) + 1);
  const int64_t width = target.Width();
  // A row of the outer region reaches at most its semi-axis from the centre (give or take rounding
  // far below a pixel), so two pixels more on each side hold all of them.
  const int64_t columnsFrom = std::max<int64_t>(0, static_cast<int64_t>(std::floor(cx - a - grow)) - 2);
  const int64_t columnsTo = std::min<int64_t>(width - 1, static_cast<int64_t>(std::ceil(cx + a + grow)) + 2);
  if (columnsFrom > columnsTo) return;
  auto emit = [&](int64_t py, int64_t from, int64_t to) {
    from = std::max<int64_t>(from, 0);
    to = std::min<int64_t>(to, width - 1);
    if (from <= to) paint(py, from, to);
  };
  // The inner region's rows above, at and below the row last asked for; from one row to the next
  // only the row below is computed.
  int64_t holeRow = first - 2;
  Span holeRows[3];
  auto holeOf = [&](int64_t py) {
    if (py == holeRow + 1) {
      holeRows[0] = holeRows[1];
      holeRows[1] = holeRows[2];
    } else {
      holeRows[0] = inner.Row(py - 1);
      holeRows[1] = inner.Row(py);
    }
    holeRows[2] = inner.Row(py + 1);
    holeRow = py;
    return EllipseRegion::Interior(holeRows[0], holeRows[1], holeRows[2]);
  };
  const Span rows = wanted(first, last, columnsFrom, columnsTo);
  for (int64_t py = std::max(first, rows.first), end = std::min(last, rows.last); py <= end; ++py) {
    const Span hole = holeOf(py);
    // Without growth the outer region is the inner one, whose row holeOf has just found.
    const Span ring = grow == 0 ? holeRows[1] : outer.Row(py);
    if (ring.Empty()) continue;
    if (hole.Empty()) {
      emit(py, ring.first, ring.last);
    } else {
      emit(py, ring.first, std::min(ring.last, hole.first - 1));
      emit(py, std::max(ring.first, hole.last + 1), ring.last);
    }
  }
}

template <typename Paint>
void ForEachOutlineRun(const Bitmap& target, const EllipseBox& box, int penWidth, Paint paint) {
  ForEachOutlineRun(target, box, penWidth, paint,
                    [](int64_t first, int64_t last, int64_t, int64_t) { return Span{first, last}; });
}

// Directions and their products are exact in Int: 128 bits hold them for any 32-bit coordinates, 64
// bits where every coordinate lies within kNarrowCoordinate of the origin (see RasterArc).
template <typename Int>
struct Direction {
  Int x, y;  // y upward, so that counter-clockwise on the screen is counter-clockwise here
};

template <typename Int>
Int Cross(const Direction<Int>& a, const Direction<Int>& b) { return a.x * b.y - a.y * b.x; }
template <typename Int>
Int Dot(const Direction<Int>& a, const Direction<Int>& b) { return a.x * b.x + a.y * b.y; }

// Directions from the box centre, in half pixels, to the centre of pixel (px, py).
template <typename Int>
Direction<Int> FromCentre(const EllipseBox& box, int64_t px, int64_t py) {
  return {2 * static_cast<Int>(px) + 1 - box.left - box.right, -(2 * static_cast<Int>(py) + 1 - box.top - box.bottom)};
}

// The rows of First..Last where Holds, for a Holds that is true on all of them, on none, or on a run
// from one end.
template <typename Holds>
Span RunOfRows(int64_t first, int64_t last, Holds holds) {
  if (first > last) return {};
  const bool atFirst = holds(first), atLast = holds(last);
  if (atFirst == atLast) return atFirst ? Span{first, last} : Span{};
  int64_t in = atFirst ? first : last, out = atFirst ? last : first;  // the run's end lies between
  while (in - out > 1 || out - in > 1) {
    const int64_t middle = in + (out - in) / 2;
    (holds(middle) ? in : out) = middle;
  }
  return atFirst ? Span{first, in} : Span{in, last};
}

template <typename Int>
class Sector {
 public:
  using Direction = gfx::Direction<Int>;
  Sector(Direction start, Direction end) : start_(start), end_(end) {
    if (start_.x == 0 && start_.y == 0) start_ = {1, 0};
    if (end_.x == 0 && end_.y == 0) end_ = {1, 0};
    const Int turn = Cross(start_, end_);
    whole_ = turn == 0 && Dot(start_, end_) > 0;
    turn_ = turn;
    const Direction nextPixel{2, 0};
    afterStartStep_ = Cross(start_, nextPixel);
    beforeEndStep_ = Cross(nextPixel, end_);
  }

  // The rows of First..Last whose pixels From..To may lie in the sector. The sector's tests are linear
  // along a row, so a test that fails at both ends fails all along; where every pixel must pass it (a
  // sector under a half turn, or a half turn's one test), such a row holds none. Whether a test holds
  // at either end is linear in the row too (both ends' values move by the same step from row to row),
  // so the rows where it does run from one end of First..Last: they are found by bisection.
  Span RowsThatMayHoldPixels(const EllipseBox& box, int64_t first, int64_t last, int64_t from, int64_t to) const {
    if (whole_ || turn_ < 0) return {first, last};
    const Span afterStart = RunOfRows(first, last, [&](int64_t py) {
      return Cross(start_, FromCentre<Int>(box, from, py)) >= 0 || Cross(start_, FromCentre<Int>(box, to, py)) >= 0;
    });
    if (turn_ == 0) return afterStart;
    const Span beforeEnd = RunOfRows(first, last, [&](int64_t py) {
      return Cross(FromCentre<Int>(box, from, py), end_) >= 0 || Cross(FromCentre<Int>(box, to, py), end_) >= 0;
    });
    return {std::max(afterStart.first, beforeEnd.first), std::min(afterStart.last, beforeEnd.last)};
  }

  // Calls Each(px) for the pixels From..To of row Py whose centres lie in the sector: counter-clockwise
  // from the start ray to the end ray, both included, and the centre itself (where both cross products
  // are 0). Along a row each cross product changes by the same amount from one pixel to the next.
  template <typename Each>
  void ForEachPixel(const EllipseBox& box, int64_t py, int64_t from, int64_t to, Each each) const {
    const Direction first = FromCentre<Int>(box, from, py);
    Int afterStart = Cross(start_, first), beforeEnd = Cross(first, end_);
    for (int64_t px = from; px <= to; ++px, afterStart += afterStartStep_, beforeEnd += beforeEndStep_)
      if (Contains(afterStart, beforeEnd)) each(px);
  }

 private:
  bool Contains(Int afterStart, Int beforeEnd) const {
    if (whole_) return true;
    if (turn_ > 0) return afterStart >= 0 && beforeEnd >= 0;
    if (turn_ < 0) return afterStart >= 0 || beforeEnd >= 0;  // all but what lies clockwise of both rays
    return afterStart >= 0;  // a half turn
  }

  Direction start_, end_;
  Int afterStartStep_ = 0, beforeEndStep_ = 0;  // one pixel to the right
  Int turn_ = 0;
  bool whole_ = false;
};

// Where a pixel of the outline lies along the curve, counted in steps of one pixel. Within each
// eighth of the ellipse the curve advances one pixel per step along its steeper axis, so the position
// is measured along that axis: up from the rightmost point to the point where the tangent turns 45
// degrees, then leftward to the top, and so on round the ellipse counter-clockwise.
class DotPattern {
 public:
  // From the rightmost point, or from where the ray along (StartX, StartY) meets the ellipse.
  DotPattern(const EllipseBox& box, double startX = 0, double startY = 0)
      : cx_((box.left + static_cast<double>(box.right)) / 2), cy_((box.top + static_cast<double>(box.bottom)) / 2) {
    const double a = (box.right - box.left) / 2.0, b = (box.bottom - box.top) / 2.0;
    quarter_ = std::sqrt(a * a + b * b);
    if (quarter_ > 0) {
      turnX_ = a * a / quarter_;
      turnY_ = b * b / quarter_;
    }
    if (a > 0 && b > 0 && (startX != 0 || startY != 0)) {
      const double sx = startX, sy = startY;
      const double t = 1 / std::sqrt((sx / a) * (sx / a) + (sy / b) * (sy / b));
      origin_ = Along(t * sx, t * sy);
    }
  }

  bool On(int64_t px, int64_t py) const {
    double step = Along(px + 0.5 - cx_, cy_ - (py + 0.5)) - origin_;
    if (step < 0) step += 4 * quarter_;
    return static_cast<int64_t>(std::floor(step)) / 3 % 2 == 0;
  }

 private:
  // Position of the point (dx, dy) from the centre, y upward.
  double Along(double dx, double dy) const {
    const double u = std::fabs(dx), v = std::fabs(dy);
    const double steepFirst = v <= turnY_ ? v : turnY_ + std::max(0.0, turnX_ - u);  // from a side point
    const double flatFirst = u <= turnX_ ? u : turnX_ + std::max(0.0, turnY_ - v);   // from the top or bottom
    if (dx >= 0 && dy >= 0) return steepFirst;
    if (dx < 0 && dy >= 0) return quarter_ + flatFirst;
    if (dx < 0) return 2 * quarter_ + steepFirst;
    return 3 * quarter_ + flatFirst;
  }

  double cx_, cy_;
  double quarter_ = 0, turnX_ = 0, turnY_ = 0, origin_ = 0;
};

}  // namespace

EllipseBox NormalizedBox(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void RasterEllipse(Bitmap& target, const EllipseBox& box, const OutlinePen& pen, bool filled, Color fill) {
  const int64_t width = target.Width();
  if (filled) {
    const double cx = (box.left + static_cast<double>(box.right)) / 2;
    const double cy = (box.top + static_cast<double>(box.bottom)) / 2;
    const double grow = (std::max(pen.width, 1) - 1) / 2.0;
    const EllipseRegion inner(cx, cy, (box.right - box.left) / 2.0 - grow, (box.bottom - box.top) / 2.0 - grow);
    const int64_t first = std::max<int64_t>(0, box.top), last = std::min<int64_t>(target.Height() - 1, box.bottom);
    for (int64_t py = first; py <= last; ++py) {
      const Span inside = inner.Interior(py);
      const int64_t from = std::max<int64_t>(inside.first, 0), to = std::min<int64_t>(inside.last, width - 1);
      target.Fill(from, py, to + 1, py + 1, fill);
    }
  }
  if (pen.dotted) {
    const DotPattern dots(box);
    RowWriter pixels(target, pen.color);
    ForEachOutlineRun(target, box, pen.width, [&](int64_t py, int64_t from, int64_t to) {
      for (int64_t px = from; px <= to; ++px)
        if (dots.On(px, py)) pixels.Set(static_cast<int>(px), static_cast<int>(py));
    });
    return;
  }
  ForEachOutlineRun(target, box, pen.width,
                    [&](int64_t py, int64_t from, int64_t to) { target.Fill(from, py, to + 1, py + 1, pen.color); });
}

namespace {

// Coordinates within this distance of the origin keep every direction below 2^31 half pixels and so
// every cross product of two within 64 bits (bitmap columns and rows are far smaller).
constexpr int64_t kNarrowCoordinate = int64_t{1} << 29;

bool Narrow(std::initializer_list<int64_t> coordinates) {
  for (int64_t c : coordinates)
    if (c <= -kNarrowCoordinate || c >= kNarrowCoordinate) return false;
  return true;
}

template <typename Int>
void RasterArcIn(Bitmap& target, const EllipseBox& box, const OutlinePen& pen, int x3, int y3, int x4, int y4) {
  const Direction<Int> start = FromCentre<Int>(box, x3, y3);
  const Sector<Int> sector(start, FromCentre<Int>(box, x4, y4));
  RowWriter pixels(target, pen.color);
  const auto rows = [&](int64_t first, int64_t last, int64_t from, int64_t to) {
    return sector.RowsThatMayHoldPixels(box, first, last, from, to);
  };
  if (!pen.dotted) {
    ForEachOutlineRun(
        target, box, pen.width,
        [&](int64_t py, int64_t from, int64_t to) {
          sector.ForEachPixel(box, py, from, to, [&](int64_t px) { pixels.Set(static_cast<int>(px), static_cast<int>(py)); });
        },
        rows);
    return;
  }
  const DotPattern dots(box, static_cast<double>(start.x), static_cast<double>(start.y));
  ForEachOutlineRun(
      target, box, pen.width,
      [&](int64_t py, int64_t from, int64_t to) {
        sector.ForEachPixel(box, py, from, to, [&](int64_t px) {
          if (dots.On(px, py)) pixels.Set(static_cast<int>(px), static_cast<int>(py));
        });
      },
      rows);
}

}  // namespace

void RasterArc(Bitmap& target, const EllipseBox& box, const OutlinePen& pen, int x3, int y3, int x4, int y4) {
  if (Narrow({box.left, box.top, box.right, box.bottom, x3, y3, x4, y4}))
    RasterArcIn<int64_t>(target, box, pen, x3, y3, x4, y4);
  else
    RasterArcIn<__int128>(target, box, pen, x3, y3, x4, y4);
}

}  // namespace gfx
