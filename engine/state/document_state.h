#pragma once
// The state of the document being rendered: what the render was asked for, what it has made so far
// and the text line it is drawing. The engine holds one, Document, for as long as it lives;
// PrepareRender sets its request fields at the start of every render, and the postfix form of the
// last formula stays from one render to the next.
#include <cstdint>
#include <string>
#include <vector>

#include "base/text.h"
#include "engine/state/run_record.h"
#include "engine/state/work_budget.h"

namespace orbalin {

constexpr int kMaxDocLines = 100;
constexpr int kRunArrayCapacity = 10;  // formula runs of one text line

// One display item of the run the layout may break the drawing at.
struct BreakItem {
  FixedString<15> Text;
  int32_t X = 0;  // relative to the run's box until the layout shifts it onto the strip
  int32_t Width = 0;
  bool Reduced = false;
  bool Breakable = true;
  bool Drawn = true;  // owned by the formula's root, so part of what the painter drew
};

// A formula run of a text line, saved when that line was drawn, so that the layout breaks at the
// display list, item count and position of one and the same run.
struct BreakRun {
  int32_t X = 0;      // the run's left edge on the strip
  int32_t Width = 0;  // the width of the run's box
  std::vector<BreakItem> Items;
};

// A word of a text line's plain text on the strip: columns Left..Right (Right excluded).
struct TextWord {
  int32_t Left = 0;
  int32_t Right = 0;
};

// One block of the last walk as it lies on the work strip (a text line or a figure block), so that
// the layout can break an over-wide formula line within its own band of rows. The band runs from Top
// down to the next block's Top (the last one to the end of the drawing).
struct StripBand {
  int32_t Top = 0;    // PenY when the block began
  int32_t Width = 0;  // how far right the block drew
  // A text line's formula runs and the words of its text, left to right, where the line is wider than
  // BreakWidth (the layout breaks no other); none for other blocks.
  std::vector<BreakRun> Runs;
  std::vector<TextWord> Words;
};

struct DocumentState {
  // --- Set at the start of every render (driver) ------------------------------------------------
  // The drawing width asked for. R: layout, figure and plot blocks, diagrams, plot axes, the
  // typesetter's margins (equation numbers, systems, brackets, fractions).
  int32_t DocWidth = 0;
  // The width over which an over-wide formula is broken. R: layout, fractions.
  int32_t BreakWidth = 0;
  // The line height and character width units in pixels (10 per render). Everything that lays out
  // or draws measures in them; the painter passes nine tenths of them to the items it draws reduced.
  uint16_t LineUnit = 0;
  uint16_t CharUnit = 0;
  // 1 when the render was asked to render as the editor does (the request's EditorMinHeight): the
  // drawing is then at least EditorMinHeight high and DocWidth wide. Otherwise both 0. R: layout.
  int16_t EditorMode = 0;
  int32_t EditorMinHeight = 0;
  // The request's KeepRunRecords: every formula run drawn is recorded in RunRecords. R: block renderer.
  bool KeepRunRecords = false;

  // --- Filled by the render -----------------------------------------------------------------------
  // The extent of the drawing from the top left of the output bitmap. W: driver (20 x 20 at the
  // start), block renderer, figure and plot blocks, plot axes, layout. R: the same; the render's
  // outcome carries it to the hosts.
  int32_t ContentWidth = 0;
  int32_t ContentHeight = 0;
  // The document's lines, entries 1..DocLineCount (unused entries hold a single blank once a render
  // has split a document). W: layout. R: block renderer, figure and plot blocks.
  std::string DocLines[kMaxDocLines + 1];
  uint16_t DocLineCount = 0;
  // The row of the work strip at which the next block is drawn. W: layout, block renderer, figure
  // and plot blocks. R: the same, figure lines, diagrams, plot axes.
  int32_t PenY = 0;
  // The postfix form of the formula being processed; after a render that of its last formula, which a
  // document of raw "__" runs reads in the next render. W: parser. R: driver, layout, plot blocks.
  std::string PostfixFormula;
  // The algebra work the requests of the document may still spend (a full kDocumentAlgebraWork at the
  // start of every formula pass); once it is spent, the requests that follow stay as written. W: driver
  // (at the start of the formula pass), the algebra, through the requests handed to it (the formula
  // pass and plot blocks).
  WorkBudget AlgebraWork{kDocumentAlgebraWork};
  // The document line the formula pass or the block walk is working on, 0 outside them; an abandoned
  // render names it in its reason. W: driver, block renderer. R: driver.
  int32_t LineAtWork = 0;
  // The runs drawn, in order, when KeepRunRecords is set. W: block renderer (cleared by the layout
  // at the start). R: the hosts, through the render's outcome; freed by ReleaseRender.
  std::vector<RunRecord> RunRecords;
  // The blocks of the last walk, top to bottom, and the runs and words of the last text line that held
  // runs (its words only where it was wider than BreakWidth). W: block renderer (LineBreakRuns and
  // LineBreakWords also cleared by the layout). R: layout.
  std::vector<StripBand> StripBands;
  std::vector<BreakRun> LineBreakRuns;
  std::vector<TextWord> LineBreakWords;

  // --- The formula runs of the text line being drawn, entries 1..RunCount ---------------------------
  // W and R: the block renderer.
  uint16_t RunCount = 0;
  uint16_t RunItemCount[kRunArrayCapacity + 1] = {};
  int32_t RunX[kRunArrayCapacity + 1] = {};    // left edge of run k's box on the strip
  int32_t RunTop[kRunArrayCapacity + 1] = {};  // top of run k's box on the strip
  int32_t MainLineTop = 0;                     // top of the line's main band
  uint16_t RunStart[kRunArrayCapacity + 1] = {};     // position of the first "$" of the opening mark
  uint16_t RunEnd[kRunArrayCapacity + 1] = {};       // position of the last character of the run's marks
  int32_t RunTextWidth[kRunArrayCapacity + 1] = {};  // measured width of the run's postfix text
  // What the text line of the run being typeset takes of the drawing width besides the run's box: the
  // text and runs before it and the gap after it. A right-margin equation number ends that far inside
  // the drawing's right edge. 0 for a formula typeset alone. W: block renderer, around each run. R: the
  // typesetter's equation numbers.
  int32_t WidthBesideRun = 0;

  // Back to the state of a newly made engine.
  void Reset();
};

}  // namespace orbalin
