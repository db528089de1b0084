#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/state/engine_state.h"

namespace orbalin {

// Splits the processed document into lines, renders them onto the work strip and copies the drawing
// into OutputBitmap, breaking over-wide formula lines at their operators.
void LayoutDocument(Engine& engine, const std::string& document);

// Splits a document into DocLines at CR (an LF right after it is skipped); sets DocLineCount.
// A 101st line abandons the render.
void SplitDocumentLines(Engine& engine, const std::string& document);

// One piece of the strip copied into the drawing: strip columns Left..Right and rows Top..Bottom
// (Right and Bottom excluded), placed with its top-left corner at (DestX, DestY).
struct StripPiece {
  int64_t Left = 0;
  int64_t Right = 0;
  int64_t DestX = 0;
  int64_t DestY = 0;
  int64_t Top = 0;
  int64_t Bottom = 0;
};

struct StripLayout {
  std::vector<StripPiece> Pieces;
  int64_t Width = 0;   // the drawing's extent
  int64_t Height = 0;
};

// Cuts the strip of one formula line, Width x Height, into pieces no wider than BreakWidth, stacked
// one below the other: the first at x 0, the others at the indent (50, or the x of the leftmost "="
// where that lies left of a third of BreakWidth), or right-aligned to BreakWidth where they are too
// wide for it, which then becomes the indent of the pieces after them. Each piece ends at the
// rightmost place between two of the line's words and formulas (Runs, Words) that lets it fit; where
// none does, at the rightmost operator that does, inside a formula wider than a few characters (the
// piece keeps the operator's cell, and the next piece shows it again); where nothing fits, at the
// place that leaves the piece narrowest. Runs hold their items at x relative to the run; the operator
// items broken at are marked "@" in a copy. With NoBreak the strip is copied whole.
StripLayout PlanLinePieces(int64_t width, int64_t height, int64_t breakWidth, int64_t charUnit, bool noBreak,
                           const std::vector<BreakRun>& runs, const std::vector<TextWord>& words);

// The same for a strip that holds one formula as wide as the strip, whose items hold strip x
// positions; a break item's Text becomes "@".
StripLayout PlanStripPieces(int64_t width, int64_t height, int64_t breakWidth, int64_t charUnit,
                            bool noBreak, std::vector<BreakItem>& items);

// The same for a strip of several blocks (Bands, top to bottom, the last one reaching down to Height):
// only the band of a formula line wider than BreakWidth is broken, as PlanLinePieces breaks its runs
// and words, and its continuation pieces follow it, before the next band.
StripLayout PlanBandPieces(int64_t width, int64_t height, int64_t breakWidth, int64_t charUnit, bool noBreak,
                           const std::vector<StripBand>& bands);

}  // namespace orbalin
