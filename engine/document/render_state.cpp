/*
 * Defines the render state declared in render_state.h, every value zero or empty until a render
 * sets it, and the canvas access and text font that the drawing routines go through.
 */
#include "engine/document/render_state.h"

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"

namespace orbalin {

gfx::Color BackColor = 0;
gfx::Color ForeColor = 0;
int16_t DocumentNotEmpty = 0;
int32_t DocWidth = 0;
int32_t BreakWidth = 0;
int32_t ContentWidth = 0;
int32_t ContentHeight = 0;
double FigureScale = 0;
double UnitsPerPixel = 0;
double PlotStep = 0;
uint16_t LineUnit = 0;
uint16_t CharUnit = 0;
uint16_t StripHeight = 0;
int32_t PlotPalette[11] = {};
int16_t EditorMode = 0;
int32_t EditorMinHeight = 0;
std::string PostfixFormula;
std::string DocLines[kMaxDocLines + 1];
uint16_t DocLineCount = 0;
int32_t PenY = 0;
uint16_t RunCount = 0;
uint16_t RunItemCount[kRunArrayCapacity + 1] = {};
int32_t RunX[kRunArrayCapacity + 1] = {};
int32_t RunTop[kRunArrayCapacity + 1] = {};
int32_t MainLineTop = 0;
int32_t LineAtWork = 0;
int32_t WidthBesideRun = 0;
std::unique_ptr<gfx::Bitmap> OffscreenBitmap;
std::unique_ptr<gfx::Bitmap> OutputBitmap;

namespace {
// Set only by SetOffscreenCanvasOverride; while non-null it takes the work strip's place in
// OffscreenCanvas.
gfx::Canvas* canvasOverride = nullptr;
}

gfx::Canvas& OffscreenCanvas() {
  if (canvasOverride != nullptr) return *canvasOverride;
  // With neither an override nor a work strip, the render is abandoned with kNoWorkStrip before
  // any pointer is followed.
  Require(OffscreenBitmap != nullptr, reason::kNoWorkStrip);
  return OffscreenBitmap->GetCanvas();
}

void SetOffscreenCanvasOverride(gfx::Canvas* canvas) { canvasOverride = canvas; }

void UseTextFont(gfx::Canvas& canvas) {
  canvas.font.name = "Courier New";
  canvas.font.height = Trunc(1.8L * LineUnit);
}

}  // namespace orbalin
