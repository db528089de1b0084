#pragma once
// The walk over the document's lines: text lines with their formula runs, and the hand-over of
// figure headers to the figure reader. Draws on the work strip from the top down at PenY.
#include <cstdint>
#include <string>

#include "base/abandon.h"
#include "engine/state/document_state.h"
#include "engine/state/engine_state.h"
#include "engine/state/typeset_records.h"

namespace orbalin {

// The whole box of a typeset formula run (node 1 of its row).
struct RunBox {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t LineTop = 0;
};

// Puts runs 1..RunCount of the current line, with their Boxes, on one main text line below PenY:
// sets MainLineTop and RunTop, moves RunX past the earlier runs' boxes, and returns the line's descent
// (the most any box reaches below the main line's top).
int64_t PlaceRunsOnLine(Engine& engine, const RunBox boxes[]);

// Grows the work strip (never shrinks it) so that it holds Width x Height pixels; the new area is
// background. Past the bitmap pixel budget the render is abandoned.
void EnsureStripSize(Engine& engine, int64_t width, int64_t height);

// Widens ContentWidth and ContentHeight to reach Right and Bottom; past 32 bits the render is abandoned
// with Reason.
void WidenContent(Engine& engine, int64_t right, int64_t bottom, const AbandonReason& reason);

// Draws text line Line of DocLines at PenY and advances PenY, ContentWidth and ContentHeight.
void RenderTextLine(Engine& engine, uint16_t line);

}  // namespace orbalin
