#pragma once
// The walk over the document's lines: text lines with their formula runs, and the hand-over of
// figure headers to the figure reader. Draws on the work strip from the top down at PenY.
#include <cstdint>
#include <string>
#include <vector>

#include "base/abandon.h"
#include "base/text.h"
#include "engine/state/document_state.h"
#include "engine/state/typeset_records.h"

namespace orbalin {

// Further run arrays of the current text line (entries 1..10).
extern uint16_t RunStart[kRunArrayCapacity + 1];      // position of the first "$" of the opening mark
extern uint16_t RunEnd[kRunArrayCapacity + 1];        // position of the last character of the run's marks
extern int32_t RunTextWidth[kRunArrayCapacity + 1];   // measured width of the run's postfix text
extern std::string RunFormula;  // the text of the run being typeset

// One display item of the run the layout may break the drawing at.
struct BreakItem {
  FixedString<15> Text;
  int32_t X = 0;  // relative to the run's box until the layout shifts it onto the strip
  uint8_t Reduced = 0;
  bool Breakable = true;
  bool Drawn = true;  // owned by the formula's root, so part of what the painter drew
};

// The first run of the last text line that held runs, saved when that line was drawn, so that the
// layout breaks at the display list, item count and position of one and the same run.
struct BreakRun {
  bool Present = false;
  int32_t X = 0;  // the run's left edge on the strip
  std::vector<BreakItem> Items;
};
extern BreakRun LineBreakRun;

// One block of the last walk as it lies on the work strip (a text line or a figure block), so that
// the layout can break an over-wide formula line within its own band of rows. The band runs from Top
// down to the next block's Top (the last one to the end of the drawing).
struct StripBand {
  int32_t Top = 0;    // PenY when the block began
  int32_t Width = 0;  // how far right the block drew
  BreakRun Run;       // a text line with runs: its first run; otherwise not Present
};
extern std::vector<StripBand> StripBands;  // top to bottom

// A formula run as it was drawn: its box, place and display list (kept for listings when asked).
struct RunRecord {
  uint16_t Line = 0;
  uint16_t Run = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint16_t LineTop = 0;
  int32_t X = 0;
  int32_t Top = 0;
  uint16_t Owner = 0;  // the items drawn are those with this owner
  std::vector<LayoutItem> Items;
};
extern bool KeepRunRecords;  // off by default; the command-line listing turns it on
extern std::vector<RunRecord> RunRecords;

// The whole box of a typeset formula run (node 1 of its row).
struct RunBox {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t LineTop = 0;
};

// Puts runs 1..RunCount of the current line, with their Boxes, on one main text line below PenY:
// sets MainLineTop and RunTop, moves RunX past the earlier runs' boxes, and returns the line's descent
// (the most any box reaches below the main line's top).
int64_t PlaceRunsOnLine(const RunBox boxes[]);

// Grows the work strip (never shrinks it) so that it holds Width x Height pixels; the new area is
// background. Past the bitmap pixel budget the render is abandoned.
void EnsureStripSize(int64_t width, int64_t height);

// Widens ContentWidth and ContentHeight to reach Right and Bottom; past 32 bits the render is abandoned
// with Reason.
void WidenContent(int64_t right, int64_t bottom, const AbandonReason& reason);

// Draws text line Line of DocLines at PenY and advances PenY, ContentWidth and ContentHeight.
void RenderTextLine(uint16_t line);

}  // namespace orbalin
