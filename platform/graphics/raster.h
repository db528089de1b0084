#pragma once
// The rasteriser behind the raster canvas. Every routine clips analytically to the bitmap before it
// touches a pixel: coordinates may lie anywhere in 32 bits, and the cost follows the visible part only.
#include <cstdint>

#include <algorithm>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

namespace gfx {

// Sets pixels of one colour inside the bitmap, as SetPixel would, fetching a row's storage only when
// a pixel moves to another row or past the columns stored so far. A pixel of the row's background
// beyond what the row stores is left unstored.
class RowWriter {
 public:
  RowWriter(Bitmap& target, Color color) : target_(target), color_(color & 0xFFFFFF) {}

  // (X, Y) must lie within the bitmap.
  void Set(int x, int y) {
    if (y != y_ || x >= stored_) Fetch(x, y);
    if (y == y_) row_[x] = color_;
  }

 private:
  // Row Y stored up to X at least; no row when X lies beyond its storage in its background colour.
  void Fetch(int x, int y) {
    y_ = -1;
    if (x >= target_.StoredWidth(y) && color_ == target_.RowBackground(y)) return;
    row_ = target_.RowToWrite(y, x + 1);
    y_ = y;
    stored_ = target_.StoredWidth(y);
  }

  Bitmap& target_;
  const Color color_;
  int y_ = -1;            // the row fetched, or none
  int stored_ = 0;        // its columns stored
  Color* row_ = nullptr;  // its pixels
};

// 1-pixel line from (x0, y0) to (x1, y1) without its end point; dotted: 3 pixels on, 3 off from the start.
void RasterThinLine(Bitmap& target, int64_t x0, int64_t y0, int64_t x1, int64_t y1, Color color, bool dotted);
// Line of a pen Width (at least 2) pixels wide with round caps, end points included.
void RasterWideLine(Bitmap& target, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width, Color color);

// An ellipse inscribed in a box of pixels (left and top included, right and bottom excluded).
struct EllipseBox {
  int64_t left, top, right, bottom;
};
EllipseBox NormalizedBox(int x1, int y1, int x2, int y2);

// The pen of an outline. A dotted 1-pixel outline runs 3 pixels on, 3 off along the curve,
// counter-clockwise from the rightmost point of an ellipse or from the start of an arc.
struct OutlinePen {
  int width;
  Color color;
  bool dotted;
};

// Outline with the pen; the inside filled with Fill when Filled.
void RasterEllipse(Bitmap& target, const EllipseBox& box, const OutlinePen& pen, bool filled, Color fill);
// The part of the outline that runs counter-clockwise on the screen from the ray through (x3, y3) to
// the ray through (x4, y4), both seen from the centre; the whole outline when the rays coincide.
void RasterArc(Bitmap& target, const EllipseBox& box, const OutlinePen& pen, int x3, int y3, int x4, int y4);

}  // namespace gfx
