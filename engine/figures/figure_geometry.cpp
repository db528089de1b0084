#include "engine/figures/figure_geometry.h"

#include <algorithm>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"

namespace orbalin {

int32_t FigureFrameX(int32_t originX) {
  const int64_t boxWidth = static_cast<int64_t>(Figures.FigureMaxX) - Figures.FigureMinX;
  int64_t offset;
  // A fifth of the width the box leaves free; a box wider than the drawing starts at its left edge.
  if (Figures.FigureLeftFlag == 0)
    offset = Trunc(std::max<long double>(static_cast<long double>(Document.DocWidth) - boxWidth, 0) / 5 -
                   Figures.FigureMinX);
  else
    offset = 2 * static_cast<int64_t>(Document.CharUnit) - Figures.FigureMinX;
  return CheckedI32(originX + offset, reason::kFigureBeyond32Bits);
}

int32_t FigureFrameY(int32_t originY) {
  return CheckedI32(static_cast<int64_t>(originY) + Figures.FigureMinY, reason::kFigureBeyond32Bits);
}

void CountFigureLineEntry(int& count) {
  Require(++count <= kMaxFigureLineEntries, reason::kTooManyFigureLineEntries);
}

int FirstOfMarks(const std::string& text, const char* marks, char& which) {
  int best = 0;
  for (const char* m = marks; *m != '\0'; ++m) {
    const int p = Pos(std::string(1, *m), text);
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

bool FindFigurePoint(const std::string& name, double& x, double& y) {
  for (int i = 1; i <= Figures.PointCount && i <= kMaxFigurePoints; ++i) {
    if (Figures.PointTable[i].Name == name) {
      x = Figures.PointTable[i].X;
      y = Figures.PointTable[i].Y;
      return true;
    }
  }
  return false;
}

}  // namespace orbalin
