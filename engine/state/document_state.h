#pragma once
// The state of the document being rendered: what the render was asked for, what it has made so far,
// the text line it is drawing and how the last render ended. One instance, Document, lives for the
// life of the library; RenderDocument sets its request fields at the start of every render, and the
// postfix form of the last formula stays from one render to the next.
#include <cstdint>
#include <string>

#include "base/abandon.h"

namespace orbalin {

constexpr int kMaxDocLines = 100;
constexpr int kRunArrayCapacity = 10;  // formula runs of one text line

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
  // 1 when the editor renders (W: the editor, the fuzz checks, tests, before the render): the drawing
  // is then at least EditorMinHeight high and DocWidth wide. The viewer leaves both 0. R: layout.
  int16_t EditorMode = 0;
  int32_t EditorMinHeight = 0;

  // --- Filled by the render -----------------------------------------------------------------------
  // The extent of the drawing from the top left of the output bitmap. W: driver (20 x 20 at the
  // start), block renderer, figure and plot blocks, plot axes, layout. R: the same, and the hosts.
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
  // The document line the formula pass or the block walk is working on, 0 outside them; an abandoned
  // render names it in its reason. W: driver, block renderer. R: driver.
  int32_t LineAtWork = 0;

  // --- The formula runs of the text line being drawn, entries 1..RunCount ---------------------------
  // W and R: the block renderer.
  uint16_t RunCount = 0;
  uint16_t RunItemCount[kRunArrayCapacity + 1] = {};
  int32_t RunX[kRunArrayCapacity + 1] = {};    // left edge of run k's box on the strip
  int32_t RunTop[kRunArrayCapacity + 1] = {};  // top of run k's box on the strip
  int32_t MainLineTop = 0;                     // top of the line's main band
  // What the text line of the run being typeset takes of the drawing width besides the run's box: the
  // text and runs before it and the gap after it. A right-margin equation number ends that far inside
  // the drawing's right edge. 0 for a formula typeset alone. W: block renderer, around each run. R: the
  // typesetter's equation numbers.
  int32_t WidthBesideRun = 0;

  // --- How the last render or formula pass ended (driver) -------------------------------------------
  // 1 when the render was handed a non-empty text. R: the viewer, which then takes the drawing's height.
  int16_t DocumentNotEmpty = 0;
  // Why it was abandoned, with the document line where it is known; empty when it ran to its end.
  // LastAbandonKind means something only when there is a reason. R: the hosts, tests, fuzz checks.
  std::string LastAbandonReason;
  AbandonKind LastAbandonKind = AbandonKind::EngineLimit;

  // Back to the state of a freshly loaded library.
  void Reset();
};

extern DocumentState Document;

}  // namespace orbalin
