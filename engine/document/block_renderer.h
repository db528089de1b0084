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

// Draws text line Line of DocLines at PenY and advances PenY, ContentWidth and ContentHeight.
void RenderTextLine(Engine& engine, uint16_t line);

// Renders document lines FirstLine..LastLine onto the work strip: text lines, figure and plot blocks.
void RenderDocumentBlocks(Engine& engine, uint16_t firstLine, uint16_t lastLine);

}  // namespace orbalin
