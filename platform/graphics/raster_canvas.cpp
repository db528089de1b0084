#include "platform/graphics/raster_canvas.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/fonts.h"

namespace gfx {

void RasterCanvas::LineTo(int x, int y) {
  // Simple Bresenham; replaced by the clipped rasteriser.
  long long x0 = penX_, y0 = penY_;
  const long long dx = std::llabs(x - x0), dy = -std::llabs(y - y0);
  const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
  long long err = dx + dy;
  int guard = 0;
  while ((x0 != x || y0 != y) && guard++ < 100000) {
    target_.SetPixel(static_cast<int>(x0), static_cast<int>(y0), pen.color);
    const long long e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
  MoveTo(x, y);
}

void RasterCanvas::Ellipse(int, int, int, int) {}
void RasterCanvas::Arc(int, int, int, int, int, int, int, int) {}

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
  if (brush.style == BrushStyle::Solid) {
    const long long right = static_cast<long long>(x) + width, bottom = static_cast<long long>(y) + MetricsOf(font).CellHeight();
    FillClipped(x, y, right, bottom, brush.color);
  }
  DrawText(font, x, y, text, target_);
  MoveTo(orbalin::CheckedI32(static_cast<long long>(x) + width, "text position"), y);
}

int RasterCanvas::TextWidth(const std::string& text) { return TextAdvance(font, text); }
int RasterCanvas::TextHeight(const std::string&) { return MetricsOf(font).CellHeight(); }

void RasterCanvas::CopyRect(const Rect& dest, const Bitmap& source, const Rect& sourceRect) {
  for (int y = 0; y < dest.bottom - dest.top; ++y)
    for (int x = 0; x < dest.right - dest.left; ++x)
      if (sourceRect.left + x >= 0 && sourceRect.top + y >= 0)
        target_.SetPixel(dest.left + x, dest.top + y, source.Pixel(sourceRect.left + x, sourceRect.top + y));
}

void RasterCanvas::Draw(int x, int y, const Bitmap& source) {
  CopyRect({x, y, x + source.Width(), y + source.Height()}, source, {0, 0, source.Width(), source.Height()});
}

}  // namespace gfx
