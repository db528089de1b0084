/*
 * Places a geometry figure's frame on the strip, grows the figure's bounding box, and cuts figure
 * lines into entries. FigureFrameX and FigureFrameY read the box edges that TakeIntoFigureBox
 * widens, so a frame position reflects only the shapes taken in before it is asked for. The text
 * helpers use the 1-based positions of Pos, where 0 means absent.
 */
#include "engine/figures/figure_geometry.h"

#include <algorithm>
#include <cmath>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"

namespace orbalin {

int32_t FigureFrameX(Engine& engine, int32_t originX) {
  const int64_t boxWidth = static_cast<int64_t>(engine.Figures.FigureMaxX) - engine.Figures.FigureMinX;
  int64_t offset;
  // A fifth of the width the box leaves free; a box wider than the drawing starts at its left edge.
  if (engine.Figures.FigureLeftFlag == 0)
    offset = Trunc(std::max<long double>(static_cast<long double>(engine.Document.DocWidth) - boxWidth, 0) / 5 -
                   engine.Figures.FigureMinX);
  else
    offset = 2 * static_cast<int64_t>(engine.Document.CharUnit) - engine.Figures.FigureMinX;
  return CheckedI32(originX + offset, reason::kFigureBeyond32Bits);
}

int32_t FigureFrameY(Engine& engine, int32_t originY) {
  return CheckedI32(static_cast<int64_t>(originY) + engine.Figures.FigureMinY, reason::kFigureBeyond32Bits);
}

void TakeIntoFigureBox(Engine& engine, const FrameRect& rect) {
  constexpr double kFar = 1e9;  // a coordinate beyond this lies far outside any box that is kept
  // The negated test also rejects NaN, since every comparison with NaN is false.
  for (const double edge : {rect.left, rect.right, rect.bottom, rect.top})
    if (!(std::fabs(edge) < kFar)) return;
  // As for a point: the truncated coordinate and one pixel more, so that a shape through the points
  // keeps their box.
  const int32_t minX = std::min<int32_t>(engine.Figures.FigureMinX, static_cast<int32_t>(Trunc(rect.left)) - 1);
  const int32_t maxX = std::max<int32_t>(engine.Figures.FigureMaxX, static_cast<int32_t>(Trunc(rect.right)) + 1);
  const int32_t minY = std::min<int32_t>(engine.Figures.FigureMinY, static_cast<int32_t>(Trunc(rect.bottom)) - 1);
  const int32_t maxY = std::max<int32_t>(engine.Figures.FigureMaxY, static_cast<int32_t>(Trunc(rect.top)) + 1);
  // The widths are taken in 64 bits so that subtracting far-apart int32 edges cannot overflow; a
  // rejected rectangle leaves all four edges unchanged.
  if (static_cast<int64_t>(maxX) - minX > kWidestFigureBox || static_cast<int64_t>(maxY) - minY > kWidestFigureBox)
    return;
  engine.Figures.FigureMinX = minX;
  engine.Figures.FigureMaxX = maxX;
  engine.Figures.FigureMinY = minY;
  engine.Figures.FigureMaxY = maxY;
}

void CountFigureLineEntry(int& count) {
  // The count is raised before the test, so the call that would make it 1001 abandons.
  Require(++count <= kMaxFigureLineEntries, reason::kTooManyFigureLineEntries);
}

int FirstOfMarks(const std::string& text, const char* marks, char& which) {
  int best = 0;
  for (const char* m = marks; *m != '\0'; ++m) {
    const int p = Pos(std::string(1, *m), text);
    // Only a strictly earlier position replaces the best, so Which keeps the first mark found at
    // that position and is untouched when no mark occurs.
    if (p != 0 && (best == 0 || p < best)) {
      best = p;
      which = *m;
    }
  }
  return best;
}

std::string CutBefore(std::string& text, const std::string& separator) {
  const int p = Pos(separator, text);
  std::string before = p == 0 ? text : Copy(text, 1, p - 1);
  if (p == 0)
    text.clear();
  else
    Delete(text, 1, p);
  return before;
}

bool FindFigurePoint(Engine& engine, const std::string& name, double& x, double& y) {
  // Both bounds are checked so that a PointCount larger than the table never reads past entry
  // kMaxFigurePoints; the table is used from index 1.
  for (int i = 1; i <= engine.Figures.PointCount && i <= kMaxFigurePoints; ++i) {
    if (engine.Figures.PointTable[i].Name == name) {
      x = engine.Figures.PointTable[i].X;
      y = engine.Figures.PointTable[i].Y;
      return true;
    }
  }
  return false;
}

}  // namespace orbalin
