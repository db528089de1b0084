#include "engine/document/block_renderer.h"

#include <algorithm>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/document/figure_blocks.h"
#include "engine/document/layout.h"
#include "engine/paint/painter.h"
#include "engine/state/document_state.h"
#include "engine/state/notation.h"
#include "engine/state/paint_state.h"
#include "engine/state/typeset_state.h"
#include "engine/typeset/typesetter.h"
#include "platform/graphics/bitmap.h"

namespace orbalin {

namespace {

constexpr int kRunGapPerEarlierRun = 20;  // what the shift takes off for each earlier run
constexpr gfx::Color kAfterTextColor = 255;

// A plain-text piece of a line and where it is drawn.
struct TextPiece {
  std::string text;
  int64_t x = 0;
};

void ClearRunArrays() {
  const int count = std::min<int>(Document.RunCount, kRunArrayCapacity);
  for (int k = 1; k <= count; ++k) {
    Document.RunTextWidth[k] = 0;
    Document.RunX[k] = 0;
    Document.RunTop[k] = 0;
    Document.RunStart[k] = 0;
    Document.RunEnd[k] = 0;
  }
}

// The whole box of the formula just typeset: node 1 of its row, or nothing when it had no token.
RunBox TypesetBox(int row) {
  RunBox box;
  if (Typesetting.TokenCount == 0) return box;
  const FormulaNode& node = Typesetting.FormulaNodes.At(row, 1);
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
    shift += static_cast<int64_t>(boxes[s].Width) - Document.RunTextWidth[s] - kRunGapPerEarlierRun;
  return shift;
}

// Finds the next run of the line, typesets it into the next row and puts "__" marks in place of its
// "$$" marks. Returns false when the line holds no further run. An opening mark with no closing one
// opens no run: from that mark on the line is plain text again as it was typed (Original, the line
// before its "__" pairs became "$$"), so every character of it is shown once.
bool TypesetNextRun(std::string& line, const std::string& original, gfx::Canvas& canvas, RunBox boxes[]) {
  // Both marks are two characters long, so rewriting a run's marks keeps every position of the line.
  static_assert(sizeof(notation::kFormulaMark) == 3 && sizeof(notation::kRunMark) == 3);
  const int p = Pos(notation::kFormulaMark, line);
  if (p == 0) return false;
  const int q = Pos(notation::kFormulaMark, CopyFrom(line, p + 2));
  if (q == 0) {
    line = Copy(line, 1, p - 1) + CopyFrom(original, p);
    return false;
  }
  Require(Typesetting.FormulaSlot < kFormulaRows, reason::kTooManyRunsOnATextLine);
  const int k = ++Typesetting.FormulaSlot;
  Document.RunX[k] = canvas.TextWidth(Copy(line, 1, p - 1));
  Document.RunStart[k] = CheckedU16(p, reason::kRunBeyond16Bits);
  Document.RunEnd[k] = CheckedU16(static_cast<int64_t>(p) + q + 2, reason::kRunBeyond16Bits);
  const std::string formula = Copy(line, p + 2, q - 1);
  Document.RunTextWidth[k] = canvas.TextWidth(formula);
  Document.WidthBesideRun =
      CheckedI32(Document.RunX[k] + EarlierRunsShift(k, boxes) + Document.CharUnit, reason::kDrawingBeyond32Bits);
  TypesetFormula(formula);
  Document.WidthBesideRun = 0;
  Document.RunItemCount[k] = Typesetting.ItemCount;
  boxes[k] = TypesetBox(k);
  Delete(line, p, q + 3);
  Insert(notation::kRunMark + formula + notation::kRunMark, line, p);
  return true;
}

void DrawText(gfx::Canvas& canvas, int64_t x, int64_t y, const std::string& text) {
  canvas.font.color = Painting.PlainTextColor;
  canvas.TextOut(CheckedI32(x, reason::kTextBeyond32Bits), CheckedI32(y, reason::kTextBeyond32Bits), text);
  canvas.font.color = kAfterTextColor;
}

// The line's plain-text pieces: before the first run, between runs that do not touch, after the last.
std::vector<TextPiece> CollectTextPieces(const std::string& line, const RunBox boxes[]) {
  const DocumentState& doc = Document;
  std::vector<TextPiece> pieces;
  pieces.push_back({Cut(Copy(line, 1, doc.RunStart[1] - 1), 255), 0});
  for (int k = 2; k <= doc.RunCount; ++k) {
    if (doc.RunEnd[k - 1] + 1 < doc.RunStart[k]) {
      pieces.push_back({Cut(Copy(line, doc.RunEnd[k - 1] + 1, doc.RunStart[k] - doc.RunEnd[k - 1] - 1), 255),
                        static_cast<int64_t>(doc.CharUnit) + doc.RunX[k - 1] + boxes[k - 1].Width});
    }
  }
  pieces.push_back({Copy(line, doc.RunEnd[doc.RunCount] + 1, 255),
                    static_cast<int64_t>(doc.CharUnit) + doc.RunX[doc.RunCount] + boxes[doc.RunCount].Width});
  return pieces;
}

// Every run of the line, so that an over-wide line breaks at the operators of any of its formulas.
void SaveBreakRuns() {
  Document.LineBreakRuns.clear();
  for (int k = 1; k <= Document.RunCount; ++k) {
    BreakRun run;
    run.X = Document.RunX[k];
    for (int i = 1; i <= Document.RunItemCount[k]; ++i) {
      const LayoutItem& item = Typesetting.LayoutItems.At(k, i);
      run.Items.push_back({item.Text, item.X, item.Width, item.Reduced, item.Breakable != "n",
                           item.Owner == Typesetting.OperandA});
    }
    Document.LineBreakRuns.push_back(std::move(run));
  }
}

void RecordRuns(uint16_t line, const RunBox boxes[]) {
  for (int k = 1; k <= Document.RunCount; ++k) {
    RunRecord record;
    record.Line = line;
    record.Run = static_cast<uint16_t>(k);
    record.Width = static_cast<uint16_t>(boxes[k].Width);
    record.Height = static_cast<uint16_t>(boxes[k].Height);
    record.LineTop = static_cast<uint16_t>(boxes[k].LineTop);
    record.X = Document.RunX[k];
    record.Top = Document.RunTop[k];
    record.Owner = Typesetting.OperandA;
    for (int i = 1; i <= Document.RunItemCount[k]; ++i) record.Items.push_back(Typesetting.LayoutItems.At(k, i));
    Document.RunRecords.push_back(record);
  }
}

// Places, paints and labels the runs of a line that held at least one; returns the line's descent.
int64_t DrawRunsAndPieces(uint16_t lineNumber, const std::string& line, gfx::Canvas& canvas,
                          RunBox boxes[]) {
  // A line of formulas reaches at least one line below its main line, as its text does, even where
  // its only formula is empty.
  const int64_t descent = std::max<int64_t>(PlaceRunsOnLine(boxes), Document.LineUnit);
  const int64_t lineBottom = static_cast<int64_t>(Document.MainLineTop) + descent + 2 * Document.LineUnit;
  int64_t right = 0;
  for (int k = 1; k <= Document.RunCount; ++k)
    right = std::max<int64_t>(right, static_cast<int64_t>(Document.RunX[k]) + boxes[k].Width);
  EnsureStripSize(right, lineBottom);
  Document.ContentWidth = CheckedI32(std::max<int64_t>(Document.ContentWidth, right), reason::kDrawingBeyond32Bits);

  for (int k = 1; k <= Document.RunCount; ++k) {
    Typesetting.FormulaSlot = static_cast<uint16_t>(k);
    PaintFormula(Document.RunItemCount[k], Document.RunX[k], Document.RunTop[k]);
  }
  SaveBreakRuns();
  if (Document.KeepRunRecords) RecordRuns(lineNumber, boxes);

  // The pieces are text, whatever font the last run's painting left on the canvas.
  UseTextFont(canvas);
  std::vector<TextPiece> pieces = CollectTextPieces(line, boxes);
  int64_t textRight = 0, textBottom = lineBottom;
  for (const TextPiece& piece : pieces) {
    textRight = std::max<int64_t>(textRight, piece.x + canvas.TextWidth(piece.text));
    if (!piece.text.empty())
      textBottom =
          std::max<int64_t>(textBottom, Document.MainLineTop + static_cast<int64_t>(canvas.TextHeight(piece.text)));
  }
  EnsureStripSize(textRight, textBottom);
  for (const TextPiece& piece : pieces) {
    DrawText(canvas, piece.x, Document.MainLineTop, piece.text);
  }
  WidenContent(textRight, textBottom, reason::kDrawingBeyond32Bits);
  return descent;
}

int64_t DrawPlainLine(const std::string& line, gfx::Canvas& canvas) {
  Document.MainLineTop = Document.PenY;
  const int64_t right = canvas.TextWidth(line);
  const int64_t bottom = std::max<int64_t>(static_cast<int64_t>(Document.MainLineTop) + canvas.TextHeight(line),
                                           static_cast<int64_t>(Document.MainLineTop) + 2 * Document.LineUnit);
  EnsureStripSize(right, bottom);
  DrawText(canvas, 0, Document.MainLineTop, line);
  WidenContent(right, bottom, reason::kDrawingBeyond32Bits);
  return 0;
}

}  // namespace

int64_t PlaceRunsOnLine(const RunBox boxes[]) {
  int64_t mainLine = 0, descent = 0;
  for (int k = 1; k <= Document.RunCount; ++k) {
    mainLine = std::max<int64_t>(mainLine, boxes[k].LineTop);
    descent = std::max<int64_t>(descent, static_cast<int64_t>(boxes[k].Height) - boxes[k].LineTop);
  }
  Document.MainLineTop = CheckedI32(Document.PenY + mainLine, reason::kDrawingBeyond32Bits);

  for (int k = 2; k <= Document.RunCount; ++k)
    Document.RunX[k] = CheckedI32(Document.RunX[k] + EarlierRunsShift(k, boxes), reason::kDrawingBeyond32Bits);
  for (int k = 1; k <= Document.RunCount; ++k)
    Document.RunTop[k] =
        CheckedI32(static_cast<int64_t>(Document.MainLineTop) - boxes[k].LineTop, reason::kDrawingBeyond32Bits);
  return descent;
}

void EnsureStripSize(int64_t width, int64_t height) {
  if (Painting.OffscreenBitmap == nullptr) return;
  gfx::Bitmap& strip = *Painting.OffscreenBitmap;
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
  canvas.brush.color = Painting.BackColor;
  strip.SetSize(static_cast<int>(newWidth), static_cast<int>(newHeight));
  canvas.brush.color = brushColor;
}

void WidenContent(int64_t right, int64_t bottom, const AbandonReason& reason) {
  Document.ContentWidth = CheckedI32(std::max<int64_t>(Document.ContentWidth, right), reason);
  Document.ContentHeight = CheckedI32(std::max<int64_t>(Document.ContentHeight, bottom), reason);
}

void RenderTextLine(uint16_t lineNumber) {
  Require(lineNumber >= 1 && lineNumber <= kMaxDocLines, reason::kDocumentLineOutOfRange);
  std::string& line = Document.DocLines[lineNumber];
  gfx::Canvas& canvas = Painting.Canvas();
  UseTextFont(canvas);
  ClearRunArrays();
  const std::string original = line;
  ReplaceUntilGone(line, notation::kRunMark, notation::kFormulaMark);

  RunBox boxes[kFormulaRows + 1];
  Typesetting.FormulaSlot = 0;
  while (TypesetNextRun(line, original, canvas, boxes)) {
  }
  Document.RunCount = Typesetting.FormulaSlot;

  const int64_t descent =
      Document.RunCount == 0 ? DrawPlainLine(line, canvas) : DrawRunsAndPieces(lineNumber, line, canvas, boxes);
  Document.PenY = CheckedI32(static_cast<int64_t>(Document.MainLineTop) + descent + 2 * Document.LineUnit,
                             reason::kDrawingBeyond32Bits);
  Document.ContentHeight = std::max(Document.ContentHeight, Document.PenY);
}

namespace {

// Draws the block that starts at document line L (a figure block or a text line) and leaves L on
// its last line. True for a text line that held formula runs.
bool RenderBlock(Engine& engine, int& l) {
  Document.LineAtWork = l;
  const std::string& text = Document.DocLines[l];
  if (FigureHeaderPos(text) > 0) {
    uint16_t line = static_cast<uint16_t>(l);
    const bool drawAsText = ReadFigureBlock(engine, line);
    Require(line >= l, reason::kFigureBlockMovedBack);
    l = line;
    if (!drawAsText) return false;
    Document.LineAtWork = l;
  }
  RenderTextLine(static_cast<uint16_t>(l));
  return Document.RunCount > 0;
}

// A block measures its own width in ContentWidth, from 0; the drawing keeps the wider of its width
// before the block and the block's, also when the block abandons the render.
class BlockWidth {
 public:
  BlockWidth() : widthBefore_(Document.ContentWidth) { Document.ContentWidth = 0; }
  ~BlockWidth() { Document.ContentWidth = std::max(widthBefore_, Document.ContentWidth); }
  BlockWidth(const BlockWidth&) = delete;
  BlockWidth& operator=(const BlockWidth&) = delete;

 private:
  const int32_t widthBefore_;
};

}  // namespace

void RenderDocumentBlocks(Engine& engine, uint16_t firstLine, uint16_t lastLine) {
  StartFigureWalk(engine);
  Document.RunCount = kFormulaRows;
  gfx::Canvas& canvas = Painting.Canvas();
  canvas.brush.color = Painting.BackColor;
  canvas.brush.style = gfx::BrushStyle::Solid;
  canvas.FillRect({0, 0, kWorkStripWidth, kWorkStripHeight});
  canvas.brush.style = gfx::BrushStyle::Clear;

  Document.StripBands.clear();
  const int last = std::min<int>(lastLine, Document.DocLineCount);
  for (int l = firstLine; l <= last; ++l) {
    StripBand band;
    band.Top = Document.PenY;
    const BlockWidth blockWidth;
    if (RenderBlock(engine, l)) band.Runs = Document.LineBreakRuns;
    band.Width = Document.ContentWidth;
    Document.StripBands.push_back(std::move(band));
  }
  Document.LineAtWork = 0;
}

}  // namespace orbalin
