#pragma once
// Render state shared by the engine's subsystems: set at the start of every render by RenderDocument
// and read by the typesetter, the painter, the figure painters and the layout.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/abandon.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

namespace orbalin {

extern gfx::Color BackColor;  // background of the current render (red in the low byte)
extern gfx::Color ForeColor;  // formula colour of the current render
extern int16_t DocumentNotEmpty;
extern int32_t DocWidth;
extern int32_t BreakWidth;
extern int32_t ContentWidth;
extern int32_t ContentHeight;
extern double FigureScale;    // pixels per centimetre
extern double UnitsPerPixel;  // centimetres per pixel
extern double PlotStep;
extern uint16_t LineUnit;  // line height unit in pixels (10 per render)
extern uint16_t CharUnit;  // character width unit in pixels (10 per render)
extern uint16_t StripHeight;
extern int32_t PlotPalette[11];  // entries 1..10

// Set by the editor before each render; the viewer leaves them 0.
extern int16_t EditorMode;
extern int32_t EditorMinHeight;

// The postfix form of the formula being processed; after a render the last formula of the document.
extern std::string PostfixFormula;

// The document's lines and the block walk's position, set by LayoutDocument and the block renderer.
constexpr int kMaxDocLines = 100;
extern std::string DocLines[kMaxDocLines + 1];  // entries 1..100; unused entries hold a single blank
extern uint16_t DocLineCount;
extern int32_t PenY;  // y on the work strip at which the next block is drawn

// The formula runs of the current text line (entries 1..10), written by the block renderer.
constexpr int kRunArrayCapacity = 10;
extern uint16_t RunCount;
extern uint16_t RunItemCount[kRunArrayCapacity + 1];
extern int32_t RunX[kRunArrayCapacity + 1];    // left edge of run k's box on the strip
extern int32_t RunTop[kRunArrayCapacity + 1];  // top of run k's box on the strip
extern int32_t MainLineTop;                    // top of the current text line's main band
// What the text line of the run being typeset takes of the drawing width besides the run's box: the
// text and runs before it and the gap after it. A right-margin equation number ends that far inside
// the drawing's right edge. Set by the block renderer around each run; 0 for a formula typeset alone.
extern int32_t WidthBesideRun;

// Sampled points of every plot slot: elements 0..10, points X[1..800] and Y[1..800]. RenderDocument
// creates it zero-filled after the formula pass and releases it when the render ends or fails; it is
// empty outside a render.
constexpr int kPlotSampleSlots = 10;
constexpr int kPlotSamplePoints = 800;
struct PlotSampleSet {
  std::array<double, kPlotSamplePoints + 1> X{};
  std::array<double, kPlotSamplePoints + 1> Y{};
};
extern std::vector<PlotSampleSet> PlotSamples;

// The reason of the last abandoned render, empty after a successful one, and its kind (of meaning only
// when there is a reason).
extern std::string LastAbandonReason;
extern AbandonKind LastAbandonKind;
// The document line that the formula pass or the block walk is working on, 0 outside them; an
// abandoned render names it in its reason.
extern int32_t LineAtWork;

// The work strip and the finished drawing. OutputBitmap passes to the caller after a successful
// render and is empty (null) after a failed one.
extern std::unique_ptr<gfx::Bitmap> OffscreenBitmap;
extern std::unique_ptr<gfx::Bitmap> OutputBitmap;

// The canvas every drawing and measuring routine of the engine works on: the canvas of
// OffscreenBitmap, or the canvas a test installed in its place.
gfx::Canvas& OffscreenCanvas();
// Tests put a recording canvas in place of the work strip's canvas; null restores it.
void SetOffscreenCanvasOverride(gfx::Canvas* canvas);

// Sets the text font on Canvas: "Courier New", 1.8 line units high. Plain text, figure captions and
// labels, and the words the typesetter measures use it, whatever font a formula's painting left.
void UseTextFont(gfx::Canvas& canvas);

}  // namespace orbalin
