#pragma once
// Circles, arcs and ellipses of a geometry figure, drawn at once with the figure's placement on the
// strip. Point arguments are pixels of the figure frame (y downward); radii and half axes are figure
// units, scaled by FigureScale here; Phi is in radians. Every primitive sets the brush to BackColor,
// clear, and outlines with the canvas's current pen. The caller passes OriginX 0 and OriginY PenY.
#include <cstdint>

#include "engine/figures/figure_geometry.h"
#include "engine/state/engine_state.h"

namespace orbalin {

// The circle through A, B and C. Three points on one line have no such circle: the render is abandoned.
void DrawCircle3P(Engine& engine, int32_t originX, int32_t originY, double ax, double ay, double bx, double by,
                  double cx, double cy);
// The arc of the circle (C, R) running counter-clockwise on the screen from the direction of A to that of B.
void DrawArcCR2P(Engine& engine, int32_t originX, int32_t originY, double cx, double cy, double r, double ax, double ay,
                 double bx, double by);
// The circle with centre C through A (its radius rounded to whole pixels).
void DrawCircleCP(Engine& engine, int32_t originX, int32_t originY, double cx, double cy, double ax, double ay);
// The circle with centre C and radius R.
void DrawCircleCR(Engine& engine, int32_t originX, int32_t originY, double cx, double cy, double r);
// The ellipse with half axes A and B turned by Phi, as a polyline of 157 strokes.
void DrawEllipseCABPhi(Engine& engine, int32_t originX, int32_t originY, double cx, double cy, double a, double b,
                       double phi);
// The axis-parallel ellipse with half axes A (across) and B (up and down).
void DrawEllipseCAB(Engine& engine, int32_t originX, int32_t originY, double cx, double cy, double a, double b);
// The axis-parallel ellipse with half axes A and A x E.
void DrawEllipseCAE(Engine& engine, int32_t originX, int32_t originY, double cx, double cy, double a, double e);

// Where each primitive draws, as a rectangle of the figure frame with y upward: the arguments are as
// above but for points as read, before the figure is turned (a shape keeps its size when it is
// turned). Three points on one line give a rectangle that is not finite.
FrameRect ReachOfCircle3P(double ax, double ay, double bx, double by, double cx, double cy);
FrameRect ReachOfArcCR2P(Engine& engine, double cx, double cy, double r, double ax, double ay, double bx, double by);
FrameRect ReachOfCircleCP(double cx, double cy, double ax, double ay);
FrameRect ReachOfCircleCR(Engine& engine, double cx, double cy, double r);
FrameRect ReachOfEllipseCABPhi(Engine& engine, double cx, double cy, double a, double b, double phi);
FrameRect ReachOfEllipseCAB(Engine& engine, double cx, double cy, double a, double b);
FrameRect ReachOfEllipseCAE(Engine& engine, double cx, double cy, double a, double e);

}  // namespace orbalin
