#include "platform/graphics/raster_canvas.h"

#include <algorithm>
#include <vector>

#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/raster.h"

namespace gfx {

namespace {

// A dotted pen wider than one pixel draws solid.
OutlinePen OutlinePenOf(const Pen& pen) {
  return {pen.width, pen.color, pen.style == PenStyle::Dot && pen.width <= 1};
}

}  // namespace

void RasterCanvas::LineTo(int x, int y) {
  if (pen.width <= 1)
    RasterThinLine(target_, penX_, penY_, x, y, pen.color, pen.style == PenStyle::Dot);
  else
    RasterWideLine(target_, penX_, penY_, x, y, pen.width, pen.color);
  MoveTo(x, y);
}

void RasterCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  RasterEllipse(target_, NormalizedBox(x1, y1, x2, y2), OutlinePenOf(pen), brush.style == BrushStyle::Solid,
                brush.color);
}

void RasterCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  RasterArc(target_, NormalizedBox(x1, y1, x2, y2), OutlinePenOf(pen), x3, y3, x4, y4);
}

void RasterCanvas::FillClipped(long long left, long long top, long long right, long long bottom, Color color) {
  left = std::max(left, 0LL);
  top = std::max(top, 0LL);
  right = std::min<long long>(right, target_.Width());
  bottom = std::min<long long>(bottom, target_.Height());
  if (left >= right) return;
  std::vector<Color>& pixels = target_.Pixels();
  for (long long y = top; y < bottom; ++y) {
    auto row = pixels.begin() + y * target_.Width();
    std::fill(row + left, row + right, color & 0xFFFFFF);
  }
}

void RasterCanvas::FillRect(const Rect& r) {
  if (brush.style == BrushStyle::Solid) FillClipped(r.left, r.top, r.right, r.bottom, brush.color);
}

void RasterCanvas::TextOut(int x, int y, const std::string& text) {
  const int width = TextAdvance(font, text);
  const int nextX = orbalin::CheckedI32(static_cast<long long>(x) + width, orbalin::reason::kTextBeyond32Bits);
  if (brush.style == BrushStyle::Solid)
    FillClipped(x, y, nextX, static_cast<long long>(y) + MetricsOf(font).CellHeight(), brush.color);
  DrawText(font, x, y, text, target_);
  MoveTo(nextX, y);
}

int RasterCanvas::TextWidth(const std::string& text) { return TextAdvance(font, text); }

int RasterCanvas::TextHeight(const std::string&) { return MetricsOf(font).CellHeight(); }

void RasterCanvas::CopyRect(const Rect& dest, const Bitmap& source, const Rect& sourceRect) {
  CopyScaled(dest.left, dest.top, dest.right, dest.bottom, source, sourceRect);
}

// A source rectangle of another size is scaled to the destination, nearest pixel.
void RasterCanvas::CopyScaled(long long left, long long top, long long right, long long bottom, const Bitmap& source,
                              const Rect& sourceRect) {
  const long long destW = right - left, destH = bottom - top;
  const long long srcW = static_cast<long long>(sourceRect.right) - sourceRect.left;
  const long long srcH = static_cast<long long>(sourceRect.bottom) - sourceRect.top;
  if (destW <= 0 || destH <= 0 || srcW <= 0 || srcH <= 0) return;
  const long long x0 = std::max<long long>(left, 0), x1 = std::min<long long>(right, target_.Width());
  const long long y0 = std::max<long long>(top, 0), y1 = std::min<long long>(bottom, target_.Height());
  if (x0 >= x1 || y0 >= y1) return;
  // Copying within one bitmap reads from a snapshot, so that overlapping rectangles come out whole.
  std::vector<Color> snapshot;
  if (&source == &target_) snapshot = source.Pixels();
  const std::vector<Color>& from = &source == &target_ ? snapshot : source.Pixels();
  std::vector<Color>& to = target_.Pixels();
  std::vector<long long> columns(static_cast<size_t>(x1 - x0));
  for (long long x = x0; x < x1; ++x)
    columns[x - x0] = sourceRect.left + static_cast<long long>(static_cast<__int128>(x - left) * srcW / destW);
  for (long long y = y0; y < y1; ++y) {
    const long long sy = sourceRect.top + static_cast<long long>(static_cast<__int128>(y - top) * srcH / destH);
    if (sy < 0 || sy >= source.Height()) continue;
    for (long long x = x0; x < x1; ++x) {
      const long long sx = columns[x - x0];
      if (sx >= 0 && sx < source.Width()) to[y * target_.Width() + x] = from[sy * source.Width() + sx];
    }
  }
}

void RasterCanvas::Draw(int x, int y, const Bitmap& source) {
  CopyScaled(x, y, static_cast<long long>(x) + source.Width(), static_cast<long long>(y) + source.Height(), source,
             {0, 0, source.Width(), source.Height()});
}

}  // namespace gfx
