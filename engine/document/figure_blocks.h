#pragma once
// The figure reader's entry from the block walk.
#include <cstdint>
#include <string>

#include "engine/state/engine_state.h"

namespace orbalin {

// Called once at the start of every walk over the document's lines.
void StartFigureWalk(Engine& engine);

// Position of the figure header in a document line (either spelling, the Latin one first), 0 when the
// line holds none.
int FigureHeaderPos(const std::string& line);

// Reads the figure block whose header is line Line (it holds "$Fig" or its Cyrillic form) and draws
// it. Leaves Line on the last line the block consumed. Returns true when the header is instead to be
// drawn as a text line (Line then stays on the header).
bool ReadFigureBlock(Engine& engine, uint16_t& line);

}  // namespace orbalin
