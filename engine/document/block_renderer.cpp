#include "engine/document/block_renderer.h"

#include <algorithm>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/document/figure_blocks.h"
#include "engine/document/layout.h"
#include "engine/paint/painter.h"
#include "platform/graphics/bitmap.h"

namespace orbalin {

uint16_t RunStart[kRunArrayCapacity + 1] = {};
uint16_t RunEnd[kRunArrayCapacity + 1] = {};
int32_t RunTextWidth[kRunArrayCapacity + 1] = {};
FixedString<255> TextPieces[kRunArrayCapacity + 2];
std::string RunFormula;
BreakRun LineBreakRun;
std::vector<StripBand> StripBands;
bool KeepRunRecords = false;
std::vector<RunRecord> RunRecords;

namespace {

constexpr int kStripStartWidth = 2000;
constexpr int kRunGapPerEarlierRun = 20;  // what the shift takes off for each earlier run
constexpr gfx::Color kTextColor = 0;       // plain text is black
constexpr gfx::Color kAfterTextColor = 255;
const char kFigureHeader[] = "$Fig";
const char kFigureHeaderCyrillic[] = "$\xD0\xE8\xF1";

// A plain-text piece of a line and where it is drawn.
struct TextPiece {
  int slot = 0;  // index into TextPieces
  std::string text;
  int64_t x = 0;
};

void ClearRunArrays() {
  const int count = std::min<int>(RunCount, kRunArrayCapacity);
  for (int k = 1; k <= count; ++k) {
    TextPieces[k] = "";
    RunTextWidth[k] = 0;
    RunX[k] = 0;
    RunTop[k] = 0;
    RunStart[k] = 0;
    RunEnd[k] = 0;
  }
}

// The whole box of the formula just typeset: node 1 of its row, or nothing when it had no token.
RunBox TypesetBox(int row) {
  RunBox box;
  if (TokenCount == 0) return box;
  const FormulaNode& node = FormulaNodes.At(row, 1);
  box.Width = node.Width;
  box.Height = node.Height;
  box.LineTop = node.LineTop;
  return box;
}

// How far the runs before run K move from where the line's text was measured: RunX was measured with
// the earlier runs still written as "__" + text + "__", and each stands as its box in place of that text.
int64_t EarlierRunsShift(int k, const RunBox boxes[]) {
  int64_t shift = 0;
  for (int s = 1; s < k; ++s)
    shift += static_cast<int64_t>(boxes[s].Width) - RunTextWidth[s] - kRunGapPerEarlierRun;
  return shift;
}

// Finds the next run of the line, typesets it into the next row and puts "__" marks in place of its
// "$$" marks. Returns false when the line holds no further run. An opening mark with no closing one
// opens no run: from that mark on the line is plain text again as it was typed (Original, the line
// before its "__" pairs became "$$"), so every character of it is shown once.
bool TypesetNextRun(std::string& line, const std::string& original, gfx::Canvas& canvas, RunBox boxes[]) {
  const int p = Pos("$$", line);
  if (p == 0) return false;
  const int q = Pos("$$", CopyFrom(line, p + 2));
  if (q == 0) {
    line = Copy(line, 1, p - 1) + CopyFrom(original, p);
    return false;
  }
  Require(FormulaSlot < kFormulaRows, reason::kTooManyRunsOnATextLine);
  const int k = ++FormulaSlot;
  RunX[k] = canvas.TextWidth(Copy(line, 1, p - 1));
  RunStart[k] = CheckedU16(p, reason::kRunBeyond16Bits);
  RunEnd[k] = CheckedU16(static_cast<int64_t>(p) + q + 2, reason::kRunBeyond16Bits);
  RunFormula = Copy(line, p + 2, q - 1);
  RunTextWidth[k] = canvas.TextWidth(RunFormula);
  WidthBesideRun = CheckedI32(RunX[k] + EarlierRunsShift(k, boxes) + CharUnit, reason::kDrawingBeyond32Bits);
  TypesetFormula(RunFormula);
  WidthBesideRun = 0;
  RunItemCount[k] = ItemCount;
  boxes[k] = TypesetBox(k);
  Delete(line, p, q + 3);
  Insert("__" + RunFormula + "__", line, p);
  return true;
}

void DrawText(gfx::Canvas& canvas, int64_t x, int64_t y, const std::string& text) {
  canvas.font.color = kTextColor;
  canvas.TextOut(CheckedI32(x, reason::kTextBeyond32Bits), CheckedI32(y, reason::kTextBeyond32Bits), text);
  canvas.font.color = kAfterTextColor;
}

// The line's plain-text pieces: before the first run, between runs that do not touch, after the last.
std::vector<TextPiece> CollectTextPieces(const std::string& line, const RunBox boxes[]) {
  std::vector<TextPiece> pieces;
  pieces.push_back({1, Cut(Copy(line, 1, RunStart[1] - 1), 255), 0});
  for (int k = 2; k <= RunCount; ++k) {
    if (RunEnd[k - 1] + 1 < RunStart[k]) {
      pieces.push_back({k, Cut(Copy(line, RunEnd[k - 1] + 1, RunStart[k] - RunEnd[k - 1] - 1), 255),
                        static_cast<int64_t>(CharUnit) + RunX[k - 1] + boxes[k - 1].Width});
    }
  }
  pieces.push_back({RunCount + 1, Copy(line, RunEnd[RunCount] + 1, 255),
                    static_cast<int64_t>(CharUnit) + RunX[RunCount] + boxes[RunCount].Width});
  return pieces;
}

void SaveBreakRun() {
  LineBreakRun.Present = true;
  LineBreakRun.X = RunX[1];
  LineBreakRun.Items.clear();
  for (int i = 1; i <= RunItemCount[1]; ++i) {
    const LayoutItem& item = LayoutItems.At(1, i);
    LineBreakRun.Items.push_back(
        {item.Text, item.X, item.Reduced, item.Breakable != "n", item.Owner == OperandA});
  }
}

void RecordRuns(uint16_t line, const RunBox boxes[]) {
  for (int k = 1; k <= RunCount; ++k) {
    RunRecord record;
    record.Line = line;
    record.Run = static_cast<uint16_t>(k);
    record.Width = static_cast<uint16_t>(boxes[k].Width);
    record.Height = static_cast<uint16_t>(boxes[k].Height);
    record.LineTop = static_cast<uint16_t>(boxes[k].LineTop);
    record.X = RunX[k];
    record.Top = RunTop[k];
    record.Owner = OperandA;
    for (int i = 1; i <= RunItemCount[k]; ++i) record.Items.push_back(LayoutItems.At(k, i));
    RunRecords.push_back(record);
  }
}

// Places, paints and labels the runs of a line that held at least one; returns the line's descent.
int64_t DrawRunsAndPieces(uint16_t lineNumber, const std::string& line, gfx::Canvas& canvas,
                          RunBox boxes[]) {
  // A line of formulas reaches at least one line below its main line, as its text does, even where
  // its only formula is empty.
  const int64_t descent = std::max<int64_t>(PlaceRunsOnLine(boxes), LineUnit);
  const int64_t lineBottom = static_cast<int64_t>(MainLineTop) + descent + 2 * LineUnit;
  int64_t right = 0;
  for (int k = 1; k <= RunCount; ++k) right = std::max<int64_t>(right, static_cast<int64_t>(RunX[k]) + boxes[k].Width);
  EnsureStripSize(right, lineBottom);
  ContentWidth = CheckedI32(std::max<int64_t>(ContentWidth, right), reason::kDrawingBeyond32Bits);

  for (int k = 1; k <= RunCount; ++k) {
    FormulaSlot = static_cast<uint16_t>(k);
    PaintFormula(RunItemCount[k], RunX[k], RunTop[k]);
  }
  SaveBreakRun();
  if (KeepRunRecords) RecordRuns(lineNumber, boxes);

  // The pieces are text, whatever font the last run's painting left on the canvas.
  UseTextFont(canvas);
  std::vector<TextPiece> pieces = CollectTextPieces(line, boxes);
  int64_t textRight = 0, textBottom = lineBottom;
  for (const TextPiece& piece : pieces) {
    textRight = std::max<int64_t>(textRight, piece.x + canvas.TextWidth(piece.text));
    if (!piece.text.empty())
      textBottom = std::max<int64_t>(textBottom, MainLineTop + static_cast<int64_t>(canvas.TextHeight(piece.text)));
  }
  EnsureStripSize(textRight, textBottom);
  for (const TextPiece& piece : pieces) {
    TextPieces[piece.slot] = piece.text;
    DrawText(canvas, piece.x, MainLineTop, piece.text);
  }
  ContentWidth = CheckedI32(std::max<int64_t>(ContentWidth, textRight), reason::kDrawingBeyond32Bits);
  ContentHeight = CheckedI32(std::max<int64_t>(ContentHeight, textBottom), reason::kDrawingBeyond32Bits);
  return descent;
}

int64_t DrawPlainLine(const std::string& line, gfx::Canvas& canvas) {
  MainLineTop = PenY;
  const int64_t right = canvas.TextWidth(line);
  const int64_t bottom = std::max<int64_t>(static_cast<int64_t>(MainLineTop) + canvas.TextHeight(line),
                                           static_cast<int64_t>(MainLineTop) + 2 * LineUnit);
  EnsureStripSize(right, bottom);
  DrawText(canvas, 0, MainLineTop, line);
  ContentWidth = CheckedI32(std::max<int64_t>(ContentWidth, right), reason::kDrawingBeyond32Bits);
  ContentHeight = CheckedI32(std::max<int64_t>(ContentHeight, bottom), reason::kDrawingBeyond32Bits);
  return 0;
}

}  // namespace

int64_t PlaceRunsOnLine(const RunBox boxes[]) {
  int64_t mainLine = 0, descent = 0;
  for (int k = 1; k <= RunCount; ++k) {
    mainLine = std::max<int64_t>(mainLine, boxes[k].LineTop);
    descent = std::max<int64_t>(descent, static_cast<int64_t>(boxes[k].Height) - boxes[k].LineTop);
  }
  MainLineTop = CheckedI32(PenY + mainLine, reason::kDrawingBeyond32Bits);

  for (int k = 2; k <= RunCount; ++k)
    RunX[k] = CheckedI32(RunX[k] + EarlierRunsShift(k, boxes), reason::kDrawingBeyond32Bits);
  for (int k = 1; k <= RunCount; ++k)
    RunTop[k] = CheckedI32(static_cast<int64_t>(MainLineTop) - boxes[k].LineTop, reason::kDrawingBeyond32Bits);
  return descent;
}

void EnsureStripSize(int64_t width, int64_t height) {
  if (OffscreenBitmap == nullptr) return;
  gfx::Bitmap& strip = *OffscreenBitmap;
  if (width <= strip.Width() && height <= strip.Height()) return;
  int64_t newWidth = std::max<int64_t>(width, strip.Width());
  int64_t newHeight = std::max<int64_t>(height, strip.Height());
  // Grow the height with room to spare, so that a long document does not copy the strip per line.
  if (height > strip.Height()) {
    const int64_t roomy = std::max<int64_t>(newHeight, strip.Height() + strip.Height() / 2);
    if (newWidth * roomy <= gfx::kMaxBitmapPixels) newHeight = roomy;
  }
  gfx::RequireWithinPixelBudget(newWidth, newHeight);
  gfx::Canvas& canvas = strip.GetCanvas();
  const gfx::Color brushColor = canvas.brush.color;
  canvas.brush.color = BackColor;
  strip.SetSize(static_cast<int>(newWidth), static_cast<int>(newHeight));
  canvas.brush.color = brushColor;
}

void RenderTextLine(uint16_t lineNumber) {
  Require(lineNumber >= 1 && lineNumber <= kMaxDocLines, reason::kDocumentLineOutOfRange);
  std::string& line = DocLines[lineNumber];
  gfx::Canvas& canvas = OffscreenCanvas();
  UseTextFont(canvas);
  ClearRunArrays();
  const std::string original = line;
  ReplaceUntilGone(line, "__", "$$");

  RunBox boxes[kFormulaRows + 1];
  FormulaSlot = 0;
  while (TypesetNextRun(line, original, canvas, boxes)) {
  }
  RunCount = FormulaSlot;

  const int64_t descent = RunCount == 0 ? DrawPlainLine(line, canvas)
                                        : DrawRunsAndPieces(lineNumber, line, canvas, boxes);
  PenY = CheckedI32(static_cast<int64_t>(MainLineTop) + descent + 2 * LineUnit, reason::kDrawingBeyond32Bits);
  ContentHeight = std::max(ContentHeight, PenY);
}

namespace {

// Draws the block that starts at document line L (a figure block or a text line) and leaves L on
// its last line. True for a text line that held formula runs.
bool RenderBlock(int& l) {
  LineAtWork = l;
  const std::string& text = DocLines[l];
  if (Contains(text, kFigureHeader) || Contains(text, kFigureHeaderCyrillic)) {
    uint16_t line = static_cast<uint16_t>(l);
    const bool drawAsText = ReadFigureBlock(line);
    Require(line >= l, reason::kFigureBlockMovedBack);
    l = line;
    if (!drawAsText) return false;
    LineAtWork = l;
  }
  RenderTextLine(static_cast<uint16_t>(l));
  return RunCount > 0;
}

}  // namespace

void RenderDocumentBlocks(uint16_t firstLine, uint16_t lastLine) {
  StartFigureWalk();
  RunCount = kFormulaRows;
  gfx::Canvas& canvas = OffscreenCanvas();
  canvas.brush.color = BackColor;
  canvas.brush.style = gfx::BrushStyle::Solid;
  canvas.FillRect({0, 0, kStripStartWidth, StripHeight});
  canvas.brush.style = gfx::BrushStyle::Clear;

  StripBands.clear();
  const int last = std::min<int>(lastLine, DocLineCount);
  for (int l = firstLine; l <= last; ++l) {
    StripBand band;
    band.Top = PenY;
    // The blocks only ever widen the drawing: from 0, they widen it to their own width.
    const int32_t widthBefore = ContentWidth;
    ContentWidth = 0;
    if (RenderBlock(l)) band.Run = LineBreakRun;
    band.Width = ContentWidth;
    ContentWidth = std::max(widthBefore, ContentWidth);
    StripBands.push_back(std::move(band));
  }
  LineAtWork = 0;
}

}  // namespace orbalin
