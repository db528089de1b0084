#pragma once
// The state of drawing: the colours of the render, the work strip every block is drawn on and the
// drawing handed to the caller. The engine holds one, Painting, for as long as it lives.
#include <memory>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

namespace orbalin {


// The work strip a render starts with; it grows with what is drawn on it.
constexpr int kWorkStripWidth = 2000;
constexpr int kWorkStripHeight = 400;
// The drawing a render starts with is as wide as asked and this high.
constexpr int kDrawingStartHeight = 3 * kWorkStripHeight;
// The widest drawing a render can make: one kDrawingStartHeight rows high within the pixel budget.
constexpr int32_t kWidestDrawingWidth = static_cast<int32_t>(gfx::kMaxBitmapPixels / kDrawingStartHeight);

// The formula font is 1.8 line units high; reduced items (indices, exponents, limits) are set at nine
// tenths of it. Kept in tenths so that the painter works in integers.
constexpr int kFontHeightTenthsPerLine = 18;
constexpr int kReducedTenths = 9;

// A fraction bar inks from this column of its item's box to the column of its width, so that a sign
// before the fraction stands two blank columns clear of it, as one after it does.
constexpr int kFractionBarIndent = 1;

struct PaintState {
  // The background and formula colours of the render (red in the low byte). W: driver. R: painter,
  // item codes, block renderer, layout, figure blocks, figure painters.
  gfx::Color BackColor = 0;
  gfx::Color ForeColor = 0;
  // The colour of plain text: of text lines, and of what figures draw in black on a white page, their
  // captions, a plot's axes and a diagram's labels. W: driver. R: block renderer, figure blocks, figure
  // painters (overlay, diagrams, plot axes).
  gfx::Color PlainTextColor = 0;
  // The work strip, created by the driver for a render and released when it ends or fails. Drawn on
  // by every block; the layout copies it into the drawing.
  std::unique_ptr<gfx::Bitmap> OffscreenBitmap;
  // The finished drawing: the caller's after a render that ran to its end, null after a failed one.
  std::unique_ptr<gfx::Bitmap> OutputBitmap;
  // The work strip and the drawing of the render before, kept by ReleaseRender with their storage for
  // the next render to restart, so that a render does not make and free two bitmaps. Null before the
  // first render and after an abandoned one.
  std::unique_ptr<gfx::Bitmap> KeptStrip;
  std::unique_ptr<gfx::Bitmap> KeptDrawing;
  // A canvas tests put in place of the work strip's (a recording canvas); null for the strip's own.
  gfx::Canvas* CanvasOverride = nullptr;

  // The canvas every drawing and measuring routine works on: CanvasOverride, else the work strip's.
  gfx::Canvas& Canvas();

  // Back to the state of a newly made engine: the bitmaps freed, no override.
  void Reset();
};

}  // namespace orbalin
