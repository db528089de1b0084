#pragma once
// The rasteriser behind the raster canvas. Every routine clips analytically to the bitmap before it
// touches a pixel: coordinates may lie anywhere in 32 bits, and the cost follows the visible part only.
#include <cstdint>

#include "platform/graphics/canvas.h"

namespace gfx {

class Bitmap;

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
