/*
 * RasterCanvas carries out Canvas drawing calls on the bitmap it was built with, passing lines,
 * ellipses and arcs to the rasteriser and text to the font service. Ellipse and arc corners are
 * first put in order as a box. Every pixel copy (CopyRect, Draw, and the copy of a bitmap onto
 * itself) goes through CopyScaled. CopyScaled clips to the target, then either shifts whole rows
 * through CopyRows when both sizes match or samples the nearest source pixel. LineTo and TextOut
 * leave the pen where the drawing ended.
 */
#include "platform/graphics/raster_canvas.h"

#include <algorithm>
#include <vector>

#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/bmp_reader.h"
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
  // The thin line leaves out its end point, so a chain of LineTo calls paints each joint once.
  MoveTo(x, y);
}

void RasterCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  // Only a Solid brush fills; any other style draws the outline alone.
  RasterEllipse(target_, NormalizedBox(x1, y1, x2, y2), OutlinePenOf(pen), brush.style == BrushStyle::Solid,
                brush.color);
}

void RasterCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  RasterArc(target_, NormalizedBox(x1, y1, x2, y2), OutlinePenOf(pen), x3, y3, x4, y4);
}

void RasterCanvas::FillRect(const Rect& r) {
  if (brush.style == BrushStyle::Solid) target_.Fill(r.left, r.top, r.right, r.bottom, brush.color);
}

void RasterCanvas::TextOut(int x, int y, const std::string& text) {
  const auto after = [x](int width) {
    // The column after the text is computed in 64 bits and passed through CheckedI32, so a width
    // that pushes it past 32 bits is not silently wrapped.
    return orbalin::CheckedI32(static_cast<long long>(x) + width, orbalin::reason::kTextBeyond32Bits);
  };
  // The cell is filled before the text is drawn; without a fill the drawing itself gives the width.
  if (brush.style == BrushStyle::Solid)
    target_.Fill(x, y, after(Fonts().TextAdvance(font, text)),
                 static_cast<long long>(y) + Fonts().MetricsOf(font).CellHeight(), brush.color);
  // The pen ends on the same row, at the column where the drawn text stops.
  MoveTo(after(Fonts().DrawText(font, x, y, text, target_)), y);
}

int RasterCanvas::TextWidth(const std::string& text) { return Fonts().TextAdvance(font, text); }

int RasterCanvas::TextHeight(const std::string&) { return Fonts().MetricsOf(font).CellHeight(); }

void RasterCanvas::CopyRect(const Rect& dest, const Bitmap& source, const Rect& sourceRect) {
  CopyScaled(dest.left, dest.top, dest.right, dest.bottom, source, sourceRect);
}

// A source rectangle of another size is scaled to the destination, nearest pixel.
void RasterCanvas::CopyScaled(long long left, long long top, long long right, long long bottom, const Bitmap& source,
                              const Rect& sourceRect) {
  const long long destW = right - left, destH = bottom - top;
  const long long srcW = static_cast<long long>(sourceRect.right) - sourceRect.left;
  const long long srcH = static_cast<long long>(sourceRect.bottom) - sourceRect.top;
  // An empty or inverted rectangle on either side draws nothing; it is never mirrored.
  if (destW <= 0 || destH <= 0 || srcW <= 0 || srcH <= 0) return;
  const long long x0 = std::max<long long>(left, 0), x1 = std::min<long long>(right, target_.Width());
  const long long y0 = std::max<long long>(top, 0), y1 = std::min<long long>(bottom, target_.Height());
  if (x0 >= x1 || y0 >= y1) return;
  if (&source == &target_) {
    // Copying within one bitmap reads from a copy, so that overlapping rectangles come out whole.
    Bitmap snapshot(source.Width(), source.Height());
    snapshot.GetCanvas().Draw(0, 0, source);
    // The recursive call cannot come back here, because the snapshot is a different bitmap from
    // the target.
    CopyScaled(left, top, right, bottom, snapshot, sourceRect);
    return;
  }
  if (destW == srcW && destH == srcH) {
    // With equal sizes, target x reads source x + shift: a destination left of 10 and a source
    // left of 4 give a shift of -6, so column 10 reads column 4.
    CopyRows(x0, y0, x1, y1, source, sourceRect.left - left, sourceRect.top - top);
    return;
  }
  std::vector<long long> columns(static_cast<size_t>(x1 - x0));
  for (long long x = x0; x < x1; ++x)
    columns[x - x0] = sourceRect.left + static_cast<long long>(static_cast<__int128>(x - left) * srcW / destW);
  for (long long y = y0; y < y1; ++y) {
    const long long sy = sourceRect.top + static_cast<long long>(static_cast<__int128>(y - top) * srcH / destH);
    // Source rows or columns outside the source leave their target pixels unchanged.
    if (sy < 0 || sy >= source.Height()) continue;
    const Color* from = source.StoredRow(static_cast<int>(sy));
    const long long stored = source.StoredWidth(static_cast<int>(sy));
    const Color background = source.RowBackground(static_cast<int>(sy));
    Color* to = target_.RowToWrite(static_cast<int>(y), static_cast<int>(x1));
    for (long long x = x0; x < x1; ++x) {
      const long long sx = columns[x - x0];
      // Columns past the stored part of the source row read as that row's background.
      if (sx >= 0 && sx < source.Width()) to[x] = sx < stored ? from[sx] : background;
    }
  }
}

// Source pixel (x + ShiftX, y + ShiftY) onto (x, y) for x0 <= x < x1, y0 <= y < y1, where it exists: the
// stored part of each source row is copied, the rest is a fill with the row's background.
void RasterCanvas::CopyRows(long long x0, long long y0, long long x1, long long y1, const Bitmap& source,
                            long long shiftX, long long shiftY) {
  x0 = std::max(x0, -shiftX);
  // These bounds keep x + shiftX within the source's columns.
  x1 = std::min(x1, source.Width() - shiftX);
  if (x0 >= x1) return;
  for (long long y = std::max(y0, -shiftY), last = std::min(y1, source.Height() - shiftY); y < last; ++y) {
    const int sy = static_cast<int>(y + shiftY);
    // Split is the first target column past the source's stored pixels. For example, stored 5 with
    // shiftX -6 gives 11, clamped to x0..x1.
    const long long split = std::clamp(source.StoredWidth(sy) - shiftX, x0, x1);
    if (x0 < split)
      std::copy_n(source.StoredRow(sy) + (x0 + shiftX), split - x0,
                  target_.RowToWrite(static_cast<int>(y), static_cast<int>(split)) + x0);
    // The unstored rest is filled with the background rather than copied, so the target row need
    // not store it either.
    if (split < x1) target_.Fill(split, y, x1, y + 1, source.RowBackground(sy));
  }
}

void RasterCanvas::Draw(int x, int y, const Bitmap& source) {
  // The right and bottom edges are computed in long long, so a position near the int limit does
  // not overflow.
  CopyScaled(x, y, static_cast<long long>(x) + source.Width(), static_cast<long long>(y) + source.Height(), source,
             {0, 0, source.Width(), source.Height()});
}

bool RasterCanvas::DrawPicture(int x, int y, BmpFile& picture, std::string& error) {
  const bool within = x >= 0 && y >= 0 && static_cast<int64_t>(x) + picture.Width() <= target_.Width() &&
                      static_cast<int64_t>(y) + picture.Height() <= target_.Height();
  // A picture that is partly or wholly off the bitmap goes to the base Canvas drawing instead.
  return within ? picture.DrawInto(target_, x, y, error) : Canvas::DrawPicture(x, y, picture, error);
}

}  // namespace gfx
