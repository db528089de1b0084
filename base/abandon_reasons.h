/*
 * Each constant pairs a kind with the text a user reads, and RenderAbandoned carries both when
 * Abandon or Require throws it. ReasonText fills a text's "{}" slots from the details in order, so
 * a call site passes them in the order the text names them; a slot left without a detail shows as
 * "{}". The kind alone sorts a reason into a passed limit, a lack of memory or an engine fault, so
 * moving an entry between kLimit and kFault changes how every caller classifies that failure.
 */
#pragma once
// Every reason a render can be abandoned with, by the part of the engine that gives it. A user reads
// the text (after the document line where it is known), so it says what went too far in the user's
// terms; the numbers in it are the limits the engine checks.
#include "base/abandon.h"

namespace orbalin::reason {

// These shorthands keep the entries short; the out-of-memory kind has none and is spelled in full.
constexpr AbandonKind kLimit = AbandonKind::EngineLimit;
constexpr AbandonKind kFault = AbandonKind::InternalFault;

// --- What the render's own catch gives -------------------------------------------------------------
inline constexpr AbandonReason kOutOfMemory{AbandonKind::OutOfMemory, "out of memory"};
// Counted as a fault, so a failure the catch cannot name is treated as a bug of the engine, not a
// limit of the document.
inline constexpr AbandonReason kUnknownFailure{kFault, "unknown failure"};

// --- Layout arithmetic and text (base) -------------------------------------------------------------
inline constexpr AbandonReason kLayoutValueNotFinite{
    kLimit, "a position or size works out as an infinite or undefined number"};
// Trunc and Round in base/numbers.cpp check finiteness before range, so NaN or an infinity gives
// the text above and never this one.
inline constexpr AbandonReason kLayoutValueBeyond32Bits{
    kLimit, "a position or size works out beyond 2147483647 (the 32-bit range)"};
// ReplaceUntilGone gives this once its rounds reach MaxRounds with Old still present; as a fault
// it reads as an engine bug whatever the document held.
inline constexpr AbandonReason kReplacementDoesNotEnd{kFault, "text replacement does not end"};

// --- Bitmaps, fonts and text on a canvas (platform/graphics) ---------------------------------------
// The details: the width and height asked for, the pixel budget and the budget in megapixels.
inline constexpr AbandonReason kBitmapOverPixelBudget{
    kLimit, "drawing of {} x {} pixels is larger than the limit of {} pixels ({} megapixels)"};
// A fault, not a limit: nothing the document says can be blamed for it.
inline constexpr AbandonReason kNoFont{kFault, "no font can be loaded"};
inline constexpr AbandonReason kFontTooLarge{kLimit, "font larger than 16384 pixels"};
inline constexpr AbandonReason kFontSizeOutOfRange{kLimit, "font size out of range"};
inline constexpr AbandonReason kTextTooWide{kLimit, "text wider than 2147483647 pixels"};
inline constexpr AbandonReason kTextInkOutOfRange{kLimit, "text ink"};
inline constexpr AbandonReason kTextBeyond32Bits{kLimit, "text placed beyond 2147483647 pixels"};

// --- The document and its formula pass -------------------------------------------------------------
inline constexpr AbandonReason kNegativeDrawingWidth{kLimit, "drawing width {} is below 0"};
// The count runs over the whole document, so a long document reaches it even when every formula in
// it is short.
inline constexpr AbandonReason kFormulaMarkBeyond16Bits{
    kLimit, "formula mark \"$$\" beyond character 65535 of the document"};
inline constexpr AbandonReason kNoWorkStrip{kFault, "no work strip to draw on"};
inline constexpr AbandonReason kFormulaTooLong{kLimit, "formula longer than 65535 characters"};
// Checked again after preparation because preparing can lengthen a formula: one under 65535
// characters as written may still pass the limit here.
inline constexpr AbandonReason kPreparedFormulaTooLong{
    kLimit, "formula longer than 65535 characters once prepared for parsing"};
inline constexpr AbandonReason kNoStandInForMarker{
    kLimit, "formula holds \"@\" and every character that could stand in for it"};
// This and the two entries below are guards of the formula parser that no document should reach.
inline constexpr AbandonReason kListSeparatorWithoutOpener{kFault, "list separator without an opener"};
inline constexpr AbandonReason kParseDoesNotEnd{kFault, "formula parse does not end"};
inline constexpr AbandonReason kTokenReadPastEnd{kFault, "formula token read past the end of the formula"};

// --- Document layout: lines, runs, breaking --------------------------------------------------------
inline constexpr AbandonReason kTooManyDocumentLines{kLimit, "more than 100 document lines"};
// The same limit of four as kTooManyRunsOnALine under typesetting; the texts differ only in "text
// line" against "line", which tells the user which pass gave it.
inline constexpr AbandonReason kTooManyRunsOnATextLine{kLimit, "more than four formula runs on a text line"};
inline constexpr AbandonReason kRunBeyond16Bits{kLimit, "formula run beyond position 65535"};
inline constexpr AbandonReason kDrawingBeyond32Bits{kLimit, "drawing larger than 2147483647 pixels"};
// Height and width have texts of their own so the user learns which side passed the 32-bit range;
// kDrawingBeyond32Bits above names neither.
inline constexpr AbandonReason kDrawingTooTall{kLimit, "drawing taller than 2147483647 pixels"};
inline constexpr AbandonReason kDrawingTooWide{kLimit, "drawing wider than 2147483647 pixels"};
inline constexpr AbandonReason kDrawingWidthOutOfRange{kLimit, "drawing width out of range"};
inline constexpr AbandonReason kFormulaBeyond32Bits{kLimit, "formula placed beyond 2147483647 pixels"};
inline constexpr AbandonReason kBrokenLineBeyond32Bits{
    kLimit, "broken formula line placed beyond 2147483647 pixels"};
// These three are faults: a loop or an index of the layout went where no document should lead it.
inline constexpr AbandonReason kLineBreakingDoesNotEnd{kFault, "line breaking did not end"};
inline constexpr AbandonReason kDocumentLineOutOfRange{kFault, "document line out of range"};
inline constexpr AbandonReason kFigureBlockMovedBack{kFault, "figure block moved back in the document"};

// --- Figures ---------------------------------------------------------------------------------------
inline constexpr AbandonReason kTooManyFigurePoints{kLimit, "more than 50 points in a figure"};
// Each count is per figure, so a document with several figures meets every limit once for each of
// them.
inline constexpr AbandonReason kTooManyFigureSegments{kLimit, "more than 100 segments in a figure"};
inline constexpr AbandonReason kTooManyFigureAngles{kLimit, "more than 50 angles in a figure"};
inline constexpr AbandonReason kTooManyFigureTexts{kLimit, "more than 50 texts in a figure"};
inline constexpr AbandonReason kTooManyFigureLineEntries{kLimit, "too many entries on one figure line"};
inline constexpr AbandonReason kTooManyPolylines{kLimit, "more than 100 polylines in a figure"};
// Counted per polyline: with the limit above, a figure holds at most 100 polylines of 25 vertices
// each.
inline constexpr AbandonReason kTooManyPolylineVertices{kLimit, "more than 25 vertices in a polyline"};
// The detail: what the bitmap reader says of the file.
inline constexpr AbandonReason kFigurePictureUnreadable{kLimit, "picture of a figure cannot be read: {}"};
// The details: the picture's width and the widest drawing.
inline constexpr AbandonReason kFigurePictureTooWide{
    kLimit, "picture of a figure is {} pixels wide, wider than the widest drawing of {} pixels"};
// Three points on one line define no circle; the entry below covers points nearly on one line,
// whose circle's radius grows past the 32-bit range.
inline constexpr AbandonReason kCircleThroughPointsOnALine{kLimit, "circle through three points on one line"};
inline constexpr AbandonReason kCircleTooLarge{
    kLimit, "circle through three points almost on one line is larger than 2147483647 pixels"};
inline constexpr AbandonReason kFigureBeyond32Bits{kLimit, "figure placed beyond 2147483647 pixels"};
inline constexpr AbandonReason kFigureDrawnBeyond32Bits{kLimit, "figure drawn beyond 2147483647 pixels"};
inline constexpr AbandonReason kCaptionBeyond32Bits{kLimit, "figure caption placed beyond 2147483647 pixels"};
inline constexpr AbandonReason kPolylineBeyond32Bits{kLimit, "polyline placed beyond 2147483647 pixels"};
inline constexpr AbandonReason kDiagramBeyond32Bits{kLimit, "diagram placed beyond 2147483647 pixels"};

// --- Plots -----------------------------------------------------------------------------------------
inline constexpr AbandonReason kPlotNumberOutOfRange{kLimit, "plot number outside 1 to 10"};
// Colour numbers share the range 1 to 10 with plot numbers but are checked apart, so the message
// says which one was wrong.
inline constexpr AbandonReason kPlotColourOutOfRange{kLimit, "plot colour number outside 1 to 10"};
// The 1280 counts numbers, names and signs of the formula, not its characters, so a short formula
// of many one-letter terms can still pass it.
inline constexpr AbandonReason kTooManyPlotTerms{
    kLimit, "plot formula of more than 1280 terms (numbers, names and signs)"};
inline constexpr AbandonReason kTooManyPlotRanges{kLimit, "plot with more than 10 ranges"};
inline constexpr AbandonReason kTooManyPlotSamples{kLimit, "plot needs more than 800 samples"};
inline constexpr AbandonReason kPlotTooTall{kLimit, "plot taller than 2147483647 pixels"};
inline constexpr AbandonReason kPlotBeyond32Bits{kLimit, "plot placed beyond 2147483647 pixels"};
inline constexpr AbandonReason kPlotDrawnBeyond32Bits{kLimit, "plot drawn beyond 2147483647 pixels"};
// The three faults below guard the plot's sample store and its indices, which no document should
// drive out of range.
inline constexpr AbandonReason kNoPlotSamples{kFault, "plot samples are not there"};
inline constexpr AbandonReason kPlotSlotOutOfRange{kFault, "plot slot out of range"};
inline constexpr AbandonReason kPlotSampleIndexOutOfRange{kFault, "plot sample index out of range"};

// --- Typesetting -----------------------------------------------------------------------------------
inline constexpr AbandonReason kTooManyRunsOnALine{kLimit, "more than four formula runs on a line"};
inline constexpr AbandonReason kTooManyFormulaParts{kLimit, "formula of more than 1255 parts to lay out"};
// One message covers three cases: a part wider than 65535, taller than 65535, or of negative size.
inline constexpr AbandonReason kFormulaPartTooLarge{
    kLimit, "formula part wider or taller than 65535 pixels, or of negative size"};
inline constexpr AbandonReason kFormulaPartBeyond32Bits{kLimit, "formula part placed beyond 2147483647 pixels"};
inline constexpr AbandonReason kFormulaTokenTooLong{kLimit, "formula token too long"};
// One limit for both sides: a grid of 101 rows and 2 columns passes it just as one of 2 rows and
// 101 columns does.
inline constexpr AbandonReason kGridTooLarge{kLimit, "matrix or table with more than 100 rows or columns"};
inline constexpr AbandonReason kNoTypesetTables{kFault, "typeset tables not created"};
inline constexpr AbandonReason kConstructDoesNotReduce{kFault, "a formula construct does not reduce"};

// --- Painting --------------------------------------------------------------------------------------
inline constexpr AbandonReason kFormulaDrawnOutOfRange{kLimit, "formula drawn beyond the drawable range"};
inline constexpr AbandonReason kPlaceholderTooLarge{kLimit, "placeholder sign too large"};
inline constexpr AbandonReason kBracketTooWide{kLimit, "bracket too wide"};

// --- Algebra ---------------------------------------------------------------------------------------
// A request that passes one of these limits while it is worked out is left as written, and the render
// goes on; a formula too long to hand to the algebra abandons it.
inline constexpr AbandonReason kAlgebraTextTooLong{
    kLimit, "derivative or simplification longer than 65535 characters"};
// Both entries stop rewriting that runs too long or keeps changing; under the rule above the
// request is then left as written.
inline constexpr AbandonReason kAlgebraTakesTooLong{kLimit, "derivative or simplification takes too long"};
inline constexpr AbandonReason kSimplificationDoesNotSettle{kLimit, "simplification does not settle"};
inline constexpr AbandonReason kAlgebraFormulaTooLong{
    kLimit, "formula longer than 65535 characters for a derivative or simplification"};
inline constexpr AbandonReason kDerivativeTooDeep{kLimit, "derivative nested too deeply"};
// A limit, not a fault, because the document's own formula holds the zero divisor, so 1/0 reaches
// the user in these words.
inline constexpr AbandonReason kZeroDivisor{kLimit, "fraction with a zero divisor"};
// Numerator and denominator are each held within 32 bits: 2147483648 in either passes this limit.
inline constexpr AbandonReason kFractionBeyond32Bits{
    kLimit, "fraction with a numerator or denominator beyond 2147483647"};
inline constexpr AbandonReason kSumBeyond32Bits{kLimit, "whole-number sum beyond 2147483647"};
inline constexpr AbandonReason kTooManySumTerms{kLimit, "sum with too many terms"};
// The faults below guard the reducer, the normaliser and the template reader, so reaching any of
// them points at the engine.
inline constexpr AbandonReason kFractionDoesNotReduce{kFault, "fraction does not reduce"};
inline constexpr AbandonReason kNormalisationDoesNotEnd{kFault, "normalisation does not end"};
inline constexpr AbandonReason kUnknownTemplatePart{kFault, "unknown template part"};
inline constexpr AbandonReason kUnclosedTemplatePart{kFault, "unclosed template part"};

}  // namespace orbalin::reason
