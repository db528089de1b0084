/*
 * Keeps the work strip big enough for what is drawn, and keeps ContentWidth and ContentHeight up
 * with the extent drawn, working on the engine's painting and document state.
 */
#include "engine/document/work_strip.h"

#include <algorithm>

#include "base/numbers.h"
#include "platform/graphics/bitmap.h"

namespace orbalin {

void EnsureStripSize(Engine& engine, int64_t width, int64_t height) {
  if (engine.Painting.OffscreenBitmap == nullptr) return;
  gfx::Bitmap& strip = *engine.Painting.OffscreenBitmap;
  if (width <= strip.Width() && height <= strip.Height()) return;
  int64_t newWidth = std::max<int64_t>(width, strip.Width());
  int64_t newHeight = std::max<int64_t>(height, strip.Height());
  // Grow the height with room to spare, so that a long document does not copy the strip per line.
  if (height > strip.Height()) {
    // Example: a 1000 x 800 strip asked for height 900 grows to 1200 rows when 1000 x 1200 is
    // within kMaxBitmapPixels, and otherwise to exactly 900.
    const int64_t roomy = std::max<int64_t>(newHeight, strip.Height() + strip.Height() / 2);
    if (newWidth * roomy <= gfx::kMaxBitmapPixels) newHeight = roomy;
  }
  gfx::RequireWithinPixelBudget(newWidth, newHeight);
  gfx::Canvas& canvas = strip.GetCanvas();
  // The brush is switched to the background only for SetSize and restored afterwards, so the
  // caller's drawing colour survives the resize.
  const gfx::Color brushColor = canvas.brush.color;
  canvas.brush.color = engine.Painting.BackColor;
  strip.SetSize(static_cast<int>(newWidth), static_cast<int>(newHeight));
  canvas.brush.color = brushColor;
}

void ReserveStripRows(Engine& engine, int64_t top, int64_t bottom, int64_t right) {
  if (engine.Painting.OffscreenBitmap != nullptr) engine.Painting.OffscreenBitmap->ReserveColumns(top, bottom, right);
}

void WidenContent(Engine& engine, int64_t right, int64_t bottom, const AbandonReason& reason) {
  engine.Document.ContentWidth = CheckedI32(std::max<int64_t>(engine.Document.ContentWidth, right), reason);
  engine.Document.ContentHeight = CheckedI32(std::max<int64_t>(engine.Document.ContentHeight, bottom), reason);
}

}  // namespace orbalin
