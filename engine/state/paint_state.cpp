/*
 * Gives the canvas drawing works on, a test override before the work strip, and restores a new
 * engine's painting state.
 */
#include "engine/state/paint_state.h"

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"

namespace orbalin {

gfx::Canvas& PaintState::Canvas() {
  if (CanvasOverride != nullptr) return *CanvasOverride;
  // Without an override, the work strip must exist.
  Require(OffscreenBitmap != nullptr, reason::kNoWorkStrip);
  return OffscreenBitmap->GetCanvas();
}

void PaintState::Reset() { *this = PaintState(); }

}  // namespace orbalin
