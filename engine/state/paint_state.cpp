#include "engine/state/paint_state.h"

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/state/engine_state.h"

namespace orbalin {

gfx::Canvas& PaintState::Canvas() {
  if (CanvasOverride != nullptr) return *CanvasOverride;
  Require(OffscreenBitmap != nullptr, reason::kNoWorkStrip);
  return OffscreenBitmap->GetCanvas();
}

void PaintState::Reset() { *this = PaintState(); }

void UseTextFont(Engine& engine, gfx::Canvas& canvas) {
  canvas.font.name = "Courier New";
  canvas.font.height = Trunc(kFontHeightTenthsPerLine / 10.0L * engine.Document.LineUnit);
}

}  // namespace orbalin
