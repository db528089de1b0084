#pragma once
// The lines of a geometry figure that are drawn the moment they are read: polylines ("PL:") and
// circle and ellipse commands ("C:"). Both name the figure's points, which must already be read.
#include <string>

#include "engine/state/engine_state.h"

namespace orbalin {

// Draws the polylines of a whole "PL:" line (blanks kept), then the circle commands left after them.
void ReadPolylineLine(Engine& engine, const std::string& line);

// Draws the circle and ellipse commands of a "C:" line (or of what is left of a line), in the order
// written, up to the first command name it does not know.
void ReadCircleCommands(Engine& engine, std::string text);

// Before a figure is turned and drawn: its box takes in the circles and ellipses of a "C:" line, or of
// what a "PL:" line holds after its polylines (a polyline runs between points, inside the box already).
void TakeCircleCommandsIntoFigureBox(Engine& engine, std::string text);
void TakePolylineLineIntoFigureBox(Engine& engine, const std::string& line);

}  // namespace orbalin
