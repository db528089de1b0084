#include "platform/graphics/raster_canvas.h"

#include <algorithm>
#include <cstdlib>

#include "platform/graphics/bitmap.h"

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

void RasterCanvas::FillRect(const Rect& r) {
  const int l = std::max(r.left, 0), t = std::max(r.top, 0);
  const int rr = std::min(r.right, target_.Width()), b = std::min(r.bottom, target_.Height());
  for (int y = t; y < b; ++y)
    for (int x = l; x < rr; ++x) target_.SetPixel(x, y, brush.color);
}

void RasterCanvas::TextOut(int x, int y, const std::string& text) { MoveTo(x + TextWidth(text), y); }
int RasterCanvas::TextWidth(const std::string& text) { return static_cast<int>(text.size()) * 10; }
int RasterCanvas::TextHeight(const std::string&) { return 18; }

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
