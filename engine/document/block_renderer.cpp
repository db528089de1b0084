#include "engine/document/block_renderer.h"

#include <algorithm>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/document/figure_blocks.h"
#include "engine/document/work_strip.h"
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

void ClearRunArrays(Engine& engine) {
  const int count = std::min<int>(engine.Document.RunCount, kRunArrayCapacity);
  for (int k = 1; k <= count; ++k) {
    engine.Document.RunTextWidth[k] = 0;
    engine.Document.RunX[k] = 0;
    engine.Document.RunTop[k] = 0;
    engine.Document.RunStart[k] = 0;
    engine.Document.RunEnd[k] = 0;
  }
}

// The whole box of the formula just typeset: node 1 of its row, or nothing when it had no token.
RunBox TypesetBox(Engine& engine, int row) {
  RunBox box;
  if (engine.Typesetting.TokenCount == 0) return box;
  const FormulaNode& node = engine.Typesetting.FormulaNodes.At(row, 1);
  box.Width = node.Width;
  box.Height = node.Height;
  box.LineTop = node.LineTop;
  return box;
}

// How far the runs before run K move from where the line's text was measured: RunX was measured with
// the earlier runs still written as "__" + text + "__", and each stands as its box in place of that text.
int64_t EarlierRunsShift(Engine& engine, int k, const RunBox boxes[]) {
  int64_t shift = 0;
  for (int s = 1; s < k; ++s)
    shift += static_cast<int64_t>(boxes[s].Width) - engine.Document.RunTextWidth[s] - kRunGapPerEarlierRun;
  return shift;
}

// Finds the next run of the line, typesets it into the next row and puts "__" marks in place of its
// "$$" marks. Returns false when the line holds no further run. An opening mark with no closing one
// opens no run: from that mark on the line is plain text again as it was typed (Original, the line
// before its "__" pairs became "$$"), so every character of it is shown once.
bool TypesetNextRun(Engine& engine, std::string& line, const std::string& original, gfx::Canvas& canvas,
                    RunBox boxes[]) {
  // Both marks are two characters long, so rewriting a run's marks keeps every position of the line.
  static_assert(sizeof(notation::kFormulaMark) == 3 && sizeof(notation::kRunMark) == 3);
  const int p = Pos(notation::kFormulaMark, line);
  if (p == 0) return false;
  const int q = Pos(notation::kFormulaMark, CopyFrom(line, p + 2));
  if (q == 0) {
    line = Copy(line, 1, p - 1) + CopyFrom(original, p);
    return false;
  }
  Require(engine.Typesetting.FormulaSlot < kFormulaRows, reason::kTooManyRunsOnATextLine);
  const int k = ++engine.Typesetting.FormulaSlot;
  engine.Document.RunX[k] = canvas.TextWidth(Copy(line, 1, p - 1));
  engine.Document.RunStart[k] = CheckedU16(p, reason::kRunBeyond16Bits);
  engine.Document.RunEnd[k] = CheckedU16(static_cast<int64_t>(p) + q + 2, reason::kRunBeyond16Bits);
  const std::string formula = Copy(line, p + 2, q - 1);
  engine.Document.RunTextWidth[k] = canvas.TextWidth(formula);
  engine.Document.WidthBesideRun =
      CheckedI32(engine.Document.RunX[k] + EarlierRunsShift(engine, k, boxes) + engine.Document.CharUnit,
                 reason::kDrawingBeyond32Bits);
  TypesetFormula(engine, formula);
  engine.Document.WidthBesideRun = 0;
  engine.Document.RunItemCount[k] = engine.Typesetting.ItemCount;
  boxes[k] = TypesetBox(engine, k);
  Delete(line, p, q + 3);
  Insert(notation::kRunMark + formula + notation::kRunMark, line, p);
  return true;
}

void DrawText(Engine& engine, gfx::Canvas& canvas, int64_t x, int64_t y, const std::string& text) {
  canvas.font.color = engine.Painting.PlainTextColor;
  canvas.TextOut(CheckedI32(x, reason::kTextBeyond32Bits), CheckedI32(y, reason::kTextBeyond32Bits), text);
  canvas.font.color = kAfterTextColor;
}

// The line's plain-text pieces: before the first run, between runs that do not touch, after the last.
std::vector<TextPiece> CollectTextPieces(Engine& engine, const std::string& line, const RunBox boxes[]) {
  const DocumentState& doc = engine.Document;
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

// How far right the pieces will reach, measured in the text font before the runs are painted; the
// canvas keeps its font. It tells the strip how much room the line takes: the pieces are measured
// again as they are drawn.
int64_t PiecesRightBeforePainting(Engine& engine, gfx::Canvas& canvas, const std::vector<TextPiece>& pieces) {
  const gfx::Font runFont = canvas.font;
  UseTextFont(engine, canvas);
  int64_t right = 0;
  for (const TextPiece& piece : pieces) right = std::max<int64_t>(right, piece.x + canvas.TextWidth(piece.text));
  canvas.font = runFont;
  return right;
}

// Every run of the line, so that an over-wide line breaks at the operators of any of its formulas.
// The runs of the line before are overwritten, so that their storage serves this line's.
void SaveBreakRuns(Engine& engine, const RunBox boxes[]) {
  engine.Document.LineBreakRuns.resize(engine.Document.RunCount);
  for (int k = 1; k <= engine.Document.RunCount; ++k) {
    BreakRun& run = engine.Document.LineBreakRuns[static_cast<std::size_t>(k - 1)];
    run.X = engine.Document.RunX[k];
    run.Width = boxes[k].Width;
    run.Items.clear();
    run.Items.reserve(engine.Document.RunItemCount[k]);
    for (int i = 1; i <= engine.Document.RunItemCount[k]; ++i) {
      const LayoutItem& item = engine.Typesetting.LayoutItems.At(k, i);
      run.Items.push_back({item.Text, item.X, item.Width, item.Reduced, item.Breakable,
                           item.Owner == engine.Typesetting.OperandA});
    }
  }
}

// The words of the line's plain text as the canvas's font draws them, so that an over-wide line can
// break between them.
void SaveBreakWords(Engine& engine, gfx::Canvas& canvas, const std::vector<TextPiece>& pieces) {
  std::vector<TextWord>& words = engine.Document.LineBreakWords;
  words.clear();
  for (const TextPiece& piece : pieces) {
    const std::string& text = piece.text;
    for (std::size_t begin = text.find_first_not_of(' '); begin != std::string::npos;) {
      std::size_t end = text.find(' ', begin);
      if (end == std::string::npos) end = text.size();
      const auto edge = [&](std::size_t count) {
        return CheckedI32(piece.x + canvas.TextWidth(Copy(text, 1, static_cast<int>(count))),
                          reason::kDrawingBeyond32Bits);
      };
      words.push_back({edge(begin), edge(end)});
      begin = text.find_first_not_of(' ', end);
    }
  }
}

void RecordRuns(Engine& engine, uint16_t line, const RunBox boxes[]) {
  for (int k = 1; k <= engine.Document.RunCount; ++k) {
    RunRecord record;
    record.Line = line;
    record.Run = static_cast<uint16_t>(k);
    record.Width = static_cast<uint16_t>(boxes[k].Width);
    record.Height = static_cast<uint16_t>(boxes[k].Height);
    record.LineTop = static_cast<uint16_t>(boxes[k].LineTop);
    record.X = engine.Document.RunX[k];
    record.Top = engine.Document.RunTop[k];
    record.Owner = engine.Typesetting.OperandA;
    for (int i = 1; i <= engine.Document.RunItemCount[k]; ++i)
      record.Items.push_back(engine.Typesetting.LayoutItems.At(k, i));
    engine.Document.RunRecords.push_back(record);
  }
}

// Places, paints and labels the runs of a line that held at least one; returns the line's descent.
int64_t DrawRunsAndPieces(Engine& engine, uint16_t lineNumber, const std::string& line, gfx::Canvas& canvas,
                          RunBox boxes[]) {
  // A line of formulas reaches at least one line below its main line, as its text does, even where
  // its only formula is empty.
  const int64_t descent = std::max<int64_t>(PlaceRunsOnLine(engine, boxes), engine.Document.LineUnit);
  const int64_t lineBottom = static_cast<int64_t>(engine.Document.MainLineTop) + descent + 2 * engine.Document.LineUnit;
  int64_t right = 0;
  for (int k = 1; k <= engine.Document.RunCount; ++k)
    right = std::max<int64_t>(right, static_cast<int64_t>(engine.Document.RunX[k]) + boxes[k].Width);
  EnsureStripSize(engine, right, lineBottom);
  engine.Document.ContentWidth =
      CheckedI32(std::max<int64_t>(engine.Document.ContentWidth, right), reason::kDrawingBeyond32Bits);
  const std::vector<TextPiece> pieces = CollectTextPieces(engine, line, boxes);
  ReserveStripRows(engine, engine.Document.PenY, lineBottom,
                   std::max(right, PiecesRightBeforePainting(engine, canvas, pieces)));

  for (int k = 1; k <= engine.Document.RunCount; ++k) {
    engine.Typesetting.FormulaSlot = static_cast<uint16_t>(k);
    PaintFormula(engine, engine.Document.RunItemCount[k], engine.Document.RunX[k], engine.Document.RunTop[k]);
  }
  SaveBreakRuns(engine, boxes);
  if (engine.Document.KeepRunRecords) RecordRuns(engine, lineNumber, boxes);

  // The pieces are text, whatever font the last run's painting left on the canvas.
  UseTextFont(engine, canvas);
  int64_t textRight = 0, textBottom = lineBottom;
  for (const TextPiece& piece : pieces) {
    textRight = std::max<int64_t>(textRight, piece.x + canvas.TextWidth(piece.text));
    if (!piece.text.empty())
      textBottom = std::max<int64_t>(textBottom,
                                     engine.Document.MainLineTop + static_cast<int64_t>(canvas.TextHeight(piece.text)));
  }
  EnsureStripSize(engine, textRight, textBottom);
  engine.Document.LineBreakWords.clear();
  if (std::max(right, textRight) > engine.Document.BreakWidth) SaveBreakWords(engine, canvas, pieces);
  for (const TextPiece& piece : pieces) {
    DrawText(engine, canvas, piece.x, engine.Document.MainLineTop, piece.text);
  }
  WidenContent(engine, textRight, textBottom, reason::kDrawingBeyond32Bits);
  return descent;
}

int64_t DrawPlainLine(Engine& engine, const std::string& line, gfx::Canvas& canvas) {
  engine.Document.MainLineTop = engine.Document.PenY;
  const int64_t right = canvas.TextWidth(line);
  const int64_t bottom =
      std::max<int64_t>(static_cast<int64_t>(engine.Document.MainLineTop) + canvas.TextHeight(line),
                        static_cast<int64_t>(engine.Document.MainLineTop) + 2 * engine.Document.LineUnit);
  EnsureStripSize(engine, right, bottom);
  ReserveStripRows(engine, engine.Document.MainLineTop, bottom, right);
  DrawText(engine, canvas, 0, engine.Document.MainLineTop, line);
  WidenContent(engine, right, bottom, reason::kDrawingBeyond32Bits);
  return 0;
}

}  // namespace

int64_t PlaceRunsOnLine(Engine& engine, const RunBox boxes[]) {
  int64_t mainLine = 0, descent = 0;
  for (int k = 1; k <= engine.Document.RunCount; ++k) {
    mainLine = std::max<int64_t>(mainLine, boxes[k].LineTop);
    descent = std::max<int64_t>(descent, static_cast<int64_t>(boxes[k].Height) - boxes[k].LineTop);
  }
  engine.Document.MainLineTop = CheckedI32(engine.Document.PenY + mainLine, reason::kDrawingBeyond32Bits);

  for (int k = 2; k <= engine.Document.RunCount; ++k)
    engine.Document.RunX[k] =
        CheckedI32(engine.Document.RunX[k] + EarlierRunsShift(engine, k, boxes), reason::kDrawingBeyond32Bits);
  for (int k = 1; k <= engine.Document.RunCount; ++k)
    engine.Document.RunTop[k] =
        CheckedI32(static_cast<int64_t>(engine.Document.MainLineTop) - boxes[k].LineTop, reason::kDrawingBeyond32Bits);
  return descent;
}

void RenderTextLine(Engine& engine, uint16_t lineNumber) {
  Require(lineNumber >= 1 && lineNumber <= kMaxDocLines, reason::kDocumentLineOutOfRange);
  std::string& line = engine.Document.DocLines[lineNumber];
  gfx::Canvas& canvas = engine.Painting.Canvas();
  UseTextFont(engine, canvas);
  ClearRunArrays(engine);
  const std::string original = line;
  ReplaceUntilGone(line, notation::kRunMark, notation::kFormulaMark);

  RunBox boxes[kFormulaRows + 1];
  engine.Typesetting.FormulaSlot = 0;
  while (TypesetNextRun(engine, line, original, canvas, boxes)) {
  }
  engine.Document.RunCount = engine.Typesetting.FormulaSlot;

  const int64_t descent = engine.Document.RunCount == 0 ? DrawPlainLine(engine, line, canvas)
                                                        : DrawRunsAndPieces(engine, lineNumber, line, canvas, boxes);
  engine.Document.PenY =
      CheckedI32(static_cast<int64_t>(engine.Document.MainLineTop) + descent + 2 * engine.Document.LineUnit,
                 reason::kDrawingBeyond32Bits);
  engine.Document.ContentHeight = std::max(engine.Document.ContentHeight, engine.Document.PenY);
}

namespace {

// Draws the block that starts at document line L (a figure block or a text line) and leaves L on
// its last line. True for a text line that held formula runs.
bool RenderBlock(Engine& engine, int& l) {
  engine.Document.LineAtWork = l;
  const std::string& text = engine.Document.DocLines[l];
  if (FigureHeaderPos(text) > 0) {
    uint16_t line = static_cast<uint16_t>(l);
    const bool drawAsText = ReadFigureBlock(engine, line);
    Require(line >= l, reason::kFigureBlockMovedBack);
    l = line;
    if (!drawAsText) return false;
    engine.Document.LineAtWork = l;
  }
  RenderTextLine(engine, static_cast<uint16_t>(l));
  return engine.Document.RunCount > 0;
}

// A block measures its own width in ContentWidth, from 0; the drawing keeps the wider of its width
// before the block and the block's, also when the block abandons the render.
class BlockWidth {
 public:
  explicit BlockWidth(DocumentState& document) : document_(document), widthBefore_(document.ContentWidth) {
    document_.ContentWidth = 0;
  }
  ~BlockWidth() { document_.ContentWidth = std::max(widthBefore_, document_.ContentWidth); }
  BlockWidth(const BlockWidth&) = delete;
  BlockWidth& operator=(const BlockWidth&) = delete;

 private:
  DocumentState& document_;
  const int32_t widthBefore_;
};

}  // namespace

void RenderDocumentBlocks(Engine& engine, uint16_t firstLine, uint16_t lastLine) {
  StartFigureWalk(engine);
  engine.Document.RunCount = kFormulaRows;
  gfx::Canvas& canvas = engine.Painting.Canvas();
  canvas.brush.color = engine.Painting.BackColor;
  canvas.brush.style = gfx::BrushStyle::Solid;
  canvas.FillRect({0, 0, kWorkStripWidth, kWorkStripHeight});
  canvas.brush.style = gfx::BrushStyle::Clear;

  engine.Document.StripBands.clear();
  const int last = std::min<int>(lastLine, engine.Document.DocLineCount);
  for (int l = firstLine; l <= last; ++l) {
    StripBand band;
    band.Top = engine.Document.PenY;
    const BlockWidth blockWidth(engine.Document);
    if (RenderBlock(engine, l) && engine.Document.ContentWidth > engine.Document.BreakWidth) {
      band.Runs = engine.Document.LineBreakRuns;
      band.Words = engine.Document.LineBreakWords;
    }
    band.Width = engine.Document.ContentWidth;
    engine.Document.StripBands.push_back(std::move(band));
  }
  engine.Document.LineAtWork = 0;
}

}  // namespace orbalin
