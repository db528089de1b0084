#pragma once
// Drawing of a sampled plot figure on the work strip, with the figure's top at PenY.
#include <cstdint>

#include "engine/state/engine_state.h"

namespace orbalin {

// The scales of a sampled plot, PlotXScale and PlotYScale: FigureScale, unless the plot would then not
// keep the drawing within the bitmap pixel budget with as many rows left below it as it takes. The axes
// the curves' values run along (y of "y=fx" slots, x of "x=fy" slots) are then shrunk, by the same
// factor, as little as lets it fit. Ticks along a shrunk axis stand 10, 100, ... units apart where
// units would lie too close.
void FitPlotScales(Engine& engine);

// The column of PlotXMin, the left end of the x axis: two character units in at the left margin,
// else a fifth of the width the plot leaves free (0 for a plot wider than the drawing).
int32_t PlotLeftEdge(Engine& engine);

// The column right of everything the frame and the caption of the plot draw (PlotLeftEdge on).
int64_t PlotRightEdge(Engine& engine);

// The frame: x and y axes with arrow heads, the letters "x", "y" and "0", the origin dot, unit ticks
// and the caption. Sets PlotLeft, and ContentWidth when the figure stands at the left margin.
void DrawPlotAxes(Engine& engine);

// The sampled curve of every slot with SlotStatus 'y', range by range, in the slot's colour and the
// range's line style ("1/2" dotted, "2" and "3" wide, anything else 1 pixel). A sample that is not
// finite is left out and the curve starts anew after it.
void DrawPlotCurves(Engine& engine);

}  // namespace orbalin
