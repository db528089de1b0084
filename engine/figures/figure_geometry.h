#pragma once
// Helpers the figure readers and painters share: where a figure's frame stands on the strip, the
// points looked up by name, and the cutting of a figure line into entries.
#include <cstdint>
#include <string>

#include "engine/state/engine_state.h"

namespace orbalin {

// Entries read from one figure line, also those left out for an unknown point name: a line is cut into
// entries from its front, so a bound on their number keeps the work on a long line in proportion.
constexpr int kMaxFigureLineEntries = 1000;

// Strip position of the figure frame's origin for a drawing whose caller passes OriginX, OriginY: the box
// of the points starts 2 CharUnit from the left margin (FigureLeftFlag 1) or at a fifth of the width the
// box leaves free; y0 is OriginY + FigureMinY.
int32_t FigureFrameX(Engine& engine, int32_t originX);
int32_t FigureFrameY(Engine& engine, int32_t originY);

// A rectangle of the figure frame in pixels with y upward, as the points are read before they are turned.
struct FrameRect {
  double left = 0, bottom = 0, right = 0, top = 0;
};

// The box of a geometry figure grows to take in its texts and shapes up to this size in either
// direction; a shape that would make it larger is left out of the box (and cut where the drawing ends).
constexpr int32_t kWidestFigureBox = 4000;

// Widens the figure's box (FigureMinX .. FigureMaxY: each edge truncated and one pixel more, as for the
// points) to take in Rect, unless Rect is not finite or the box would grow beyond kWidestFigureBox.
void TakeIntoFigureBox(Engine& engine, const FrameRect& rect);

// Counts one more entry of the figure line being read; abandons the render past kMaxFigureLineEntries.
void CountFigureLineEntry(int& count);

// Position of the first of the characters Marks in Text (0 when none stands there); Which gets that character.
int FirstOfMarks(const std::string& text, const char* marks, char& which);

// Cuts the text before the first Separator off Text, deleting it with the separator; without the
// separator the whole text is cut off.
std::string CutBefore(std::string& text, const std::string& separator);

// Looks Name up among points 1..PointCount (first exact match); false when no point has that name.
bool FindFigurePoint(Engine& engine, const std::string& name, double& x, double& y);

}  // namespace orbalin
