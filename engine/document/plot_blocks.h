#pragma once
// The plot reader's entry from the figure reader: the "FK:" lines of a figure block.
#include <cstdint>

#include "engine/state/engine_state.h"

namespace orbalin {

// Called once at the start of every walk over the document's lines (the pending-plot flag is cleared).
void StartPlotWalk(Engine& engine);

// Called at every figure header, before the block's body is looked at (the first-"FK:" flag is cleared).
void StartPlotFigure(Engine& engine);

// Called when the first body line after header Line holds "FK:" (blanks removed). Reads the "FK:"
// lines that follow Line and their continuation lines, draws the plot, advances PenY, ContentWidth and
// ContentHeight, and leaves Line on the last line it consumed. Returns true when at least one "FK:"
// line was read (the block then ends); false leaves Line unchanged, and the figure reader goes on
// with the same body line.
bool ReadPlotLines(Engine& engine, uint16_t& line);

}  // namespace orbalin
