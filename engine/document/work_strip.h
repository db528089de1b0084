#pragma once
// The work strip every block is drawn on, and the extent of the drawing on it: the block walk and the
// figure and plot painters grow them as they draw.
#include <cstdint>

#include "base/abandon.h"
#include "engine/state/engine_state.h"

namespace orbalin {

// Grows the work strip (never shrinks it) so that it holds Width x Height pixels; the new area is
// background. Past the bitmap pixel budget the render is abandoned.
void EnsureStripSize(Engine& engine, int64_t width, int64_t height);

// Rows Top..Bottom-1 of the work strip are about to be drawn on up to column Right: the strip makes
// room for that ahead, so that it does not copy them as the drawing widens. Changes no pixel.
void ReserveStripRows(Engine& engine, int64_t top, int64_t bottom, int64_t right);

// Widens ContentWidth and ContentHeight to reach Right and Bottom; past 32 bits the render is abandoned
// with Reason.
void WidenContent(Engine& engine, int64_t right, int64_t bottom, const AbandonReason& reason);

}  // namespace orbalin
