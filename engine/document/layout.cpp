#include "engine/document/layout.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/document/block_renderer.h"
#include "engine/state/document_state.h"
#include "engine/state/lexicon.h"
#include "engine/state/notation.h"
#include "engine/state/paint_state.h"
#include "platform/graphics/bitmap.h"

namespace orbalin {

namespace {

constexpr int64_t kDefaultIndent = 50;  // x of continuation pieces when no "=" gives a better one
// A formula at most this many characters wide is never split: it moves whole to the next piece.
constexpr int64_t kWholeFormulaChars = 8;
// What an entry of DocLines beyond the document's last line holds.
constexpr std::string_view kUnusedDocLine = " ";
constexpr gfx::Color kStripPenColor = 0xFF0000;
// A break item once a line was broken after it: no break operator, so it is not chosen again.
constexpr char kUsedBreakMark[] = "@";

// A line holds a formula when a "$$" is closed by a second one after it; a lone mark opens no run, and
// the line stays plain text as high as any other.
bool HoldsClosedRun(const std::string& line) {
  const std::size_t open = line.find(notation::kFormulaMark);
  return open != std::string::npos && line.find(notation::kFormulaMark, open + 2) != std::string::npos;
}

bool IsCandidate(const BreakItem& item) {
  return !item.Reduced && item.Breakable && item.Drawn && IsBreakCode(item.Text.str());
}

// An item drawn across an operator (the bar of a root over a sum) would be cut in two by a break at
// that operator, so such an operator is no break point.
void SkipOperatorsDrawnAcross(std::vector<BreakItem>& items) {
  std::vector<const BreakItem*> drawn;
  std::vector<BreakItem*> operators;
  for (BreakItem& item : items) {
    if (!item.Drawn) continue;
    drawn.push_back(&item);
    if (item.Breakable && IsBreakCode(item.Text.str())) operators.push_back(&item);
  }
  const auto byX = [](const BreakItem* a, const BreakItem* b) { return a->X < b->X; };
  std::sort(drawn.begin(), drawn.end(), byX);
  std::sort(operators.begin(), operators.end(), byX);
  // One sweep left to right: Reach is the furthest right edge of the items that begin left of the
  // operator.
  int64_t reach = INT64_MIN;
  std::size_t next = 0;
  for (BreakItem* op : operators) {
    for (; next < drawn.size() && drawn[next]->X < op->X; ++next)
      reach = std::max(reach, static_cast<int64_t>(drawn[next]->X) + drawn[next]->Width);
    if (reach > static_cast<int64_t>(op->X) + op->Width) op->Breakable = false;
  }
}

// A place where a formula line may be broken: the piece before it ends at column End (excluded), the
// next piece begins at column Next. Between two words or formulas nothing is shown twice; at an
// operator the piece keeps the operator's cell and the next piece shows it again.
struct BreakPoint {
  int64_t End = 0;
  int64_t Next = 0;
  BreakItem* Operator = nullptr;  // null between words and formulas
  std::size_t Order = 0;          // the operator's place in item order
};

// The places between the line's words and formulas: wherever the next of them begins at or right of
// the furthest right edge of those before it.
void AddPointsBetweenUnits(const std::vector<BreakRun>& runs, const std::vector<TextWord>& words,
                           std::vector<BreakPoint>& points) {
  std::vector<std::pair<int64_t, int64_t>> units;  // left and right edges
  units.reserve(runs.size() + words.size());
  for (const BreakRun& run : runs)
    if (run.Width > 0) units.emplace_back(run.X, static_cast<int64_t>(run.X) + run.Width);
  for (const TextWord& word : words)
    if (word.Right > word.Left) units.emplace_back(word.Left, word.Right);
  std::sort(units.begin(), units.end());
  for (std::size_t i = 1; i < units.size(); ++i) {
    const int64_t reach = units[i - 1].second;
    if (reach <= units[i].first) points.push_back({reach, units[i].first, nullptr, 0});
    units[i].second = std::max(units[i].second, reach);
  }
}

// The break points in order of End, handed out as the line is broken. Start never moves left, so one
// forward cursor passes the points that end at or left of it, and each piece looks only at the points
// that end within its room.
class BreakPoints {
 public:
  explicit BreakPoints(std::vector<BreakPoint> points) : points_(std::move(points)) {
    std::stable_sort(points_.begin(), points_.end(),
                     [](const BreakPoint& a, const BreakPoint& b) { return a.End < b.End; });
  }

  // The point to end the piece that begins at Start at, when the piece may reach to Limit: the
  // rightmost that fits between words and formulas; else the rightmost operator that fits (first in
  // item order among operators at one x); else, where nothing fits, the one that leaves the piece
  // narrowest. Null when no point lies right of Start.
  const BreakPoint* Choose(int64_t start, int64_t limit) {
    while (first_ < points_.size() && points_[first_].End <= start) ++first_;
    const BreakPoint* between = nullptr;
    const BreakPoint* atOperator = nullptr;
    const BreakPoint* narrowest = nullptr;
    for (std::size_t i = first_; i < points_.size(); ++i) {
      const BreakPoint& point = points_[i];
      if (point.Next <= start) continue;
      if (point.End > limit) {
        if (narrowest == nullptr) narrowest = &point;
        break;
      }
      if (narrowest == nullptr) narrowest = &point;
      if (point.Operator == nullptr) {
        between = &point;
      } else if (atOperator == nullptr || point.Operator->X > atOperator->Operator->X ||
                 (point.Operator->X == atOperator->Operator->X && point.Order < atOperator->Order)) {
        atOperator = &point;
      }
    }
    if (between != nullptr) return between;
    if (atOperator != nullptr) return atOperator;
    return narrowest;
  }

 private:
  std::vector<BreakPoint> points_;
  std::size_t first_ = 0;  // points before it end at or left of Start
};

void SetStripSize(Engine& engine, gfx::Bitmap& bitmap, int64_t width, int64_t height) {
  Require(width <= INT32_MAX && height <= INT32_MAX, reason::kDrawingBeyond32Bits);
  gfx::RequireWithinPixelBudget(width, height);
  gfx::Canvas& canvas = bitmap.GetCanvas();
  const gfx::Color brushColor = canvas.brush.color;
  canvas.brush.color = engine.Painting.BackColor;
  bitmap.SetSize(static_cast<int>(std::max<int64_t>(width, 0)), static_cast<int>(std::max<int64_t>(height, 0)));
  canvas.brush.color = brushColor;
}

void PrepareStrip(Engine& engine, gfx::Canvas& canvas) {
  if (engine.Painting.OffscreenBitmap != nullptr)
    SetStripSize(engine, *engine.Painting.OffscreenBitmap, kWorkStripWidth, kWorkStripHeight);
  canvas.pen.color = kStripPenColor;
  canvas.pen.width = 1;
  canvas.pen.style = gfx::PenStyle::Solid;
  for (int i = 1; i <= kMaxDocLines; ++i) {
    std::string& line = engine.Document.DocLines[i];
    if (line != kUnusedDocLine) line = kUnusedDocLine;  // most are unused already, by the render before
  }
  engine.Document.PenY = 0;
  canvas.brush.color = engine.Painting.BackColor;
  canvas.brush.style = gfx::BrushStyle::Solid;
  const int32_t right = CheckedI32(static_cast<int64_t>(engine.Document.DocWidth) - 1, reason::kDrawingWidthOutOfRange);
  canvas.FillRect({0, 0, right, engine.Document.EditorMinHeight});
  canvas.brush.style = gfx::BrushStyle::Clear;
}

// True when every piece takes whole rows of the strip to the same rows, each row once: the strip's
// rows can then be handed to the output instead of copied.
bool PiecesStayInPlace(const StripLayout& layout, int64_t stripWidth) {
  int64_t free = 0;  // the first row no piece has taken yet
  for (const StripPiece& piece : layout.Pieces) {
    if (piece.Left != 0 || piece.DestX != 0 || piece.Right != stripWidth || piece.DestY != piece.Top ||
        piece.Top < free)
      return false;
    free = std::max(free, piece.Bottom);
  }
  return true;
}

// Nothing right of the drawing's extent is shown. A block left whole beside a broken line is planned
// as the strip's full width, the broken line's unbroken width, which may be many times the drawing's:
// its piece is cut at the drawing's right edge, so that OutputBitmap grows only to what is drawn on it.
void CutAtDrawingEdge(StripLayout& layout, int64_t drawingWidth) {
  for (StripPiece& piece : layout.Pieces)
    piece.Right = std::min(piece.Right, piece.Left + std::max<int64_t>(drawingWidth - piece.DestX, 0));
}

// Copies the planned pieces into OutputBitmap, which grows to hold them and the drawing's extent.
void CopyPieces(Engine& engine, const StripLayout& layout) {
  if (engine.Painting.OffscreenBitmap == nullptr || engine.Painting.OutputBitmap == nullptr) return;
  int64_t width = engine.Document.ContentWidth, height = engine.Document.ContentHeight;
  for (const StripPiece& piece : layout.Pieces) {
    width = std::max(width, piece.DestX + piece.Right - piece.Left);
    height = std::max(height, piece.DestY + piece.Bottom - piece.Top);
  }
  // Keep the starting size where the budget allows: the caller only reads the drawing's extent.
  const int64_t roomyWidth = std::max<int64_t>(width, engine.Painting.OutputBitmap->Width());
  const int64_t roomyHeight = std::max<int64_t>(height, engine.Painting.OutputBitmap->Height());
  if (roomyWidth * roomyHeight <= gfx::kMaxBitmapPixels) {
    width = roomyWidth;
    height = roomyHeight;
  }
  SetStripSize(engine, *engine.Painting.OutputBitmap, width, height);
  const auto at = [](int64_t v) { return CheckedI32(v, reason::kBrokenLineBeyond32Bits); };
  gfx::Bitmap& strip = *engine.Painting.OffscreenBitmap;
  if (PiecesStayInPlace(layout, strip.Width())) {
    for (const StripPiece& piece : layout.Pieces)
      engine.Painting.OutputBitmap->TakeRows(strip, at(piece.Top), at(piece.Bottom));
    return;
  }
  for (const StripPiece& piece : layout.Pieces) {
    const gfx::Rect source{at(piece.Left), at(piece.Top), at(piece.Right), at(piece.Bottom)};
    const gfx::Rect dest{at(piece.DestX), at(piece.DestY), at(piece.DestX + piece.Right - piece.Left),
                         at(piece.DestY + piece.Bottom - piece.Top)};
    engine.Painting.OutputBitmap->GetCanvas().CopyRect(dest, strip, source);
  }
}

}  // namespace

void SplitDocumentLines(Engine& engine, const std::string& document) {
  int count = 0;
  for (std::size_t start = 0; start < document.size();) {
    Require(count < kMaxDocLines, reason::kTooManyDocumentLines);
    const std::size_t cr = document.find('\r', start);
    // In place: the line keeps the storage it had in the render before.
    engine.Document.DocLines[++count].assign(document, start, cr == std::string::npos ? cr : cr - start);
    if (cr == std::string::npos || cr + 1 == document.size()) break;
    start = cr + (document[cr + 1] == '\n' ? 2 : 1);
  }
  engine.Document.DocLineCount = static_cast<uint16_t>(count);
}

namespace {

// The operators of items From..To (excluded) as break points.
void AddOperatorPoints(std::vector<BreakItem>& items, std::size_t from, std::size_t to,
                       std::vector<BreakPoint>& points) {
  for (std::size_t k = from; k < to; ++k) {
    BreakItem& item = items[k];
    if (IsCandidate(item))
      points.push_back({static_cast<int64_t>(item.X) + std::max<int32_t>(item.Width, 0), item.X, &item, k});
  }
}

// A formula at most kWholeFormulaChars characters wide is never split.
bool Splittable(int64_t formulaWidth, int64_t charUnit) { return formulaWidth > kWholeFormulaChars * charUnit; }

// Cuts a strip W x H into pieces at the given break points (see PlanLinePieces); Items are the line's
// items at their strip x, which give the indent.
StripLayout PlanPieces(int64_t w, int64_t h, int64_t b, int64_t c, bool noBreak, const std::vector<BreakItem>& items,
                       std::vector<BreakPoint> breakPoints) {
  StripLayout layout;
  bool haveEquals = false;
  int64_t equalsX = 0;
  for (const BreakItem& item : items) {
    if (item.Drawn && item.Text == "=" && !item.Reduced && (!haveEquals || item.X < equalsX)) {
      haveEquals = true;
      equalsX = item.X;
    }
  }
  int64_t indent = kDefaultIndent;
  if (haveEquals && equalsX < Trunc(static_cast<long double>(b) / 3)) indent = equalsX;

  int64_t right = 0, start = 0, n = 1;
  auto place = [&](int64_t left, int64_t end, int64_t x) {
    layout.Pieces.push_back({left, end, x, (n - 1) * h, 0, h});
  };
  if (w <= b || noBreak) {
    place(0, w, 0);
    right = w;
  } else {
    const std::size_t pointCount = breakPoints.size();
    BreakPoints points(std::move(breakPoints));
    // Every round either stops or moves Start right past one more point, so there are at most
    // points + 1 rounds.
    for (n = 1;; ++n) {
      Require(n <= static_cast<int64_t>(pointCount) + 1, reason::kLineBreakingDoesNotEnd);
      if (w - start <= b - indent) {
        place(start, w, indent);
        right = std::max(right, indent + w - start);
        break;
      }
      const BreakPoint* point = points.Choose(start, n == 1 ? b : start + b - indent);
      if (point == nullptr) {
        if (n == 1) {
          place(0, w, 0);
          right = w;
        } else {
          if (n == 2 && haveEquals && w - start < b - equalsX) indent = equalsX;
          if (w - start + indent <= b) {
            place(start, w, indent);
            right = std::max(right, w - start + indent);
          } else {
            place(start, w, std::max<int64_t>(0, b - (w - start)));
            right = std::max({right, b, w - start});  // the drawing keeps the pieces above it whole
          }
        }
        break;
      }
      const int64_t pieceWidth = point->End - start;
      if (n == 1) {
        place(start, point->End, 0);
        right = point->End;
      } else if (indent + pieceWidth <= b) {
        place(start, point->End, indent);
        right = std::max(right, indent + pieceWidth);
      } else {
        indent = std::max<int64_t>(0, b - pieceWidth);
        place(start, point->End, indent);
        right = std::max(right, std::max(pieceWidth, b));
      }
      start = point->Next;
      if (point->Operator != nullptr) point->Operator->Text = kUsedBreakMark;
    }
  }
  layout.Height = n * h;
  layout.Width = n > 1 ? c + right : w;
  return layout;
}

// The items of a line's runs, run after run, at their x on the strip.
std::vector<BreakItem> ItemsOnTheStrip(const std::vector<BreakRun>& runs) {
  std::vector<BreakItem> items;
  std::size_t count = 0;
  for (const BreakRun& run : runs) count += run.Items.size();
  items.reserve(count);
  for (const BreakRun& run : runs) {
    for (BreakItem item : run.Items) {
      item.X = CheckedI32(static_cast<int64_t>(item.X) + run.X, reason::kFormulaBeyond32Bits);
      items.push_back(item);
    }
  }
  return items;
}

}  // namespace

StripLayout PlanStripPieces(int64_t width, int64_t height, int64_t breakWidth, int64_t charUnit,
                            bool noBreak, std::vector<BreakItem>& items) {
  std::vector<BreakPoint> points;
  if (width > breakWidth && !noBreak && Splittable(width, charUnit)) {
    SkipOperatorsDrawnAcross(items);
    AddOperatorPoints(items, 0, items.size(), points);
  }
  return PlanPieces(width, height, breakWidth, charUnit, noBreak, items, std::move(points));
}

StripLayout PlanLinePieces(int64_t width, int64_t height, int64_t breakWidth, int64_t charUnit, bool noBreak,
                           const std::vector<BreakRun>& runs, const std::vector<TextWord>& words) {
  std::vector<BreakItem> items;
  std::vector<BreakPoint> points;
  if (width > breakWidth && !noBreak) {
    items = ItemsOnTheStrip(runs);
    AddPointsBetweenUnits(runs, words, points);
    SkipOperatorsDrawnAcross(items);
    std::size_t from = 0;
    for (const BreakRun& run : runs) {
      if (Splittable(run.Width, charUnit)) AddOperatorPoints(items, from, from + run.Items.size(), points);
      from += run.Items.size();
    }
  }
  return PlanPieces(width, height, breakWidth, charUnit, noBreak, items, std::move(points));
}

StripLayout PlanBandPieces(int64_t width, int64_t height, int64_t breakWidth, int64_t charUnit, bool noBreak,
                           const std::vector<StripBand>& bands) {
  std::vector<BreakItem> none;
  if (width <= breakWidth || noBreak) return PlanStripPieces(width, height, breakWidth, charUnit, noBreak, none);
  StripLayout layout;
  int64_t added = 0;  // rows the continuation pieces of the bands above have added
  bool broken = false;
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const StripBand& band = bands[i];
    const int64_t bottom = std::min<int64_t>(i + 1 < bands.size() ? bands[i + 1].Top : height, height);
    const int64_t top = std::min<int64_t>(band.Top, bottom);
    if (bottom <= top) continue;
    if (band.Runs.empty() || band.Width <= breakWidth) {
      layout.Pieces.push_back({0, width, 0, top + added, top, bottom});
      layout.Width = std::max<int64_t>(layout.Width, band.Width);
      continue;
    }
    const StripLayout lines =
        PlanLinePieces(band.Width, bottom - top, breakWidth, charUnit, false, band.Runs, band.Words);
    for (StripPiece piece : lines.Pieces) {
      piece.DestY += top + added;
      piece.Top += top;
      piece.Bottom += top;
      layout.Pieces.push_back(piece);
    }
    added += lines.Height - (bottom - top);
    broken = broken || lines.Pieces.size() > 1;
    layout.Width = std::max(layout.Width, lines.Width);
  }
  layout.Height = height + added;
  if (!broken) layout.Width = width;  // nothing broken: the drawing as it is
  return layout;
}

void LayoutDocument(Engine& engine, const std::string& document) {
  gfx::Canvas& canvas = engine.Painting.Canvas();
  PrepareStrip(engine, canvas);
  engine.Document.LineBreakRuns.clear();
  engine.Document.LineBreakWords.clear();
  engine.Document.RunRecords.clear();
  SplitDocumentLines(engine, document);
  const bool lastLineHoldsFormula =
      engine.Document.DocLineCount > 0 && HoldsClosedRun(engine.Document.DocLines[engine.Document.DocLineCount]);
  UseTextFont(engine, canvas);

  engine.Document.PenY = 0;
  RenderDocumentBlocks(engine, 1, engine.Document.DocLineCount);

  if (lastLineHoldsFormula)
    engine.Document.ContentHeight =
        std::max<int32_t>(engine.Document.ContentHeight - engine.Document.LineUnit, engine.Document.LineUnit);
  if (engine.Painting.OffscreenBitmap != nullptr)
    SetStripSize(engine, *engine.Painting.OffscreenBitmap, engine.Document.ContentWidth, engine.Document.ContentHeight);

  const bool noBreak = Contains(engine.Document.PostfixFormula, "\\Nfr");
  // A document of one block (what the editor renders) is broken as one formula line, over the whole
  // strip; in a longer one each over-wide formula line is broken within its own band.
  StripLayout layout;
  if (engine.Document.StripBands.size() <= 1) {
    const StripBand none;
    const StripBand& line = engine.Document.StripBands.empty() ? none : engine.Document.StripBands.front();
    layout = PlanLinePieces(engine.Document.ContentWidth, engine.Document.ContentHeight, engine.Document.BreakWidth,
                            engine.Document.CharUnit, noBreak, line.Runs, line.Words);
  } else {
    layout = PlanBandPieces(engine.Document.ContentWidth, engine.Document.ContentHeight, engine.Document.BreakWidth,
                            engine.Document.CharUnit, noBreak, engine.Document.StripBands);
  }

  engine.Document.ContentHeight = CheckedI32(layout.Height, reason::kDrawingTooTall);
  engine.Document.ContentWidth = CheckedI32(layout.Width, reason::kDrawingTooWide);
  if (engine.Document.EditorMode == 1) {
    engine.Document.ContentHeight = std::max(engine.Document.ContentHeight, engine.Document.EditorMinHeight);
    engine.Document.ContentWidth = std::max(engine.Document.ContentWidth, engine.Document.DocWidth);
  }
  CutAtDrawingEdge(layout, engine.Document.ContentWidth);
  CopyPieces(engine, layout);
}

}  // namespace orbalin
