/*
 * Draws a figure block's circles, arcs and ellipses on the engine's canvas, and computes without
 * drawing the rectangle each one reaches. The draw functions add the given point coordinates to
 * the strip position of the figure frame's origin and clear the brush first, so shapes are
 * outlined, not filled. The ReachOf functions work in frame coordinates with no origin added.
 * Radii and half axes given as lengths are multiplied by FigureScale.
 */
#include "engine/figures/circles.h"

#include <algorithm>
#include <cmath>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/figures/figure_geometry.h"
#include "engine/state/figure_state.h"
#include "engine/state/paint_state.h"

namespace orbalin {

namespace {

// 157 steps of 1/25 radian reach t = 6.28, a little short of a full turn of about 6.2832.
constexpr int kTurnedEllipseSteps = 157;
constexpr double kTurnedEllipseStepsPerRadian = 25;
// How far from the strip's origin a circle may reach: its box is drawn with 32-bit coordinates.
constexpr double kMaxCircleReach = 2147483647.0;

// The strip position of the figure frame's origin, and the brush every primitive draws with.
struct Frame {
  double x = 0, y = 0;
};

// Sets the brush that every following primitive draws with, and returns the origin's strip
// position as given by FigureFrameX and FigureFrameY.
Frame PrepareFrame(Engine& engine, int32_t originX, int32_t originY) {
  gfx::Canvas& canvas = engine.Painting.Canvas();
  canvas.brush.color = engine.Painting.BackColor;
  canvas.brush.style = gfx::BrushStyle::Clear;
  return {static_cast<double>(FigureFrameX(engine, originX)), static_cast<double>(FigureFrameY(engine, originY))};
}

// The ellipse about (Cx, Cy) with half axes Rx and Ry, its box corners rounded.
void EllipseAbout(Engine& engine, double cx, double cy, double rx, double ry) {
  engine.Painting.Canvas().Ellipse(Round(cx - rx), Round(cy - ry), Round(cx + rx), Round(cy + ry));
}

// The circle through three points: its centre M and radius Rho; false when they lie on one line.
bool CircleThrough(double x1, double y1, double x2, double y2, double x3, double y3, double& mx, double& my,
                   double& rho) {
  // d is twice the signed area of the triangle. It is exactly 0 for points on one line, two equal
  // points included, and then no centre exists. Example: (0,0), (2,0), (0,2) give d = 4, s2 = s3 =
  // 4, centre (1,1) and rho = sqrt 2.
  const double d = (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1);
  if (d == 0) return false;
  const double s2 = (x2 - x1) * (x2 + x1) + (y2 - y1) * (y2 + y1);
  const double s3 = (x3 - x1) * (x3 + x1) + (y3 - y1) * (y3 + y1);
  mx = (s2 * (y3 - y1) - s3 * (y2 - y1)) / (2 * d);
  my = (s3 * (x2 - x1) - s2 * (x3 - x1)) / (2 * d);
  rho = std::hypot(x1 - mx, y1 - my);
  return true;
}

// The radius of the circle about C through A, in whole pixels as it is drawn.
double RadiusThrough(double cx, double cy, double ax, double ay) { return Round(std::hypot(ax - cx, ay - cy)); }

// The absolute values make a negative radius or half axis give the same rectangle as its positive.
FrameRect RectAbout(double cx, double cy, double rx, double ry) {
  return {cx - std::fabs(rx), cy - std::fabs(ry), cx + std::fabs(rx), cy + std::fabs(ry)};
}

// Here y grows upward: bottom keeps the smallest y and top the largest.
void TakeInPoint(FrameRect& rect, double x, double y) {
  rect.left = std::min(rect.left, x);
  rect.right = std::max(rect.right, x);
  rect.bottom = std::min(rect.bottom, y);
  rect.top = std::max(rect.top, y);
}

}  // namespace

void DrawCircle3P(Engine& engine, int32_t originX, int32_t originY, double ax, double ay, double bx, double by,
                  double cx, double cy) {
  const Frame f = PrepareFrame(engine, originX, originY);
  double mx = 0, my = 0, rho = 0;
  // Only a d of exactly zero is refused. Nearly collinear points give a far centre, which the
  // reach check then refuses so that the rounded box corners fit in 32 bits.
  Require(CircleThrough(f.x + ax, f.y + ay, f.x + bx, f.y + by, f.x + cx, f.y + cy, mx, my, rho),
          reason::kCircleThroughPointsOnALine);
  Require(std::max(std::fabs(mx), std::fabs(my)) + rho < kMaxCircleReach,
          reason::kCircleTooLarge);
  EllipseAbout(engine, mx, my, rho, rho);
}

void DrawArcCR2P(Engine& engine, int32_t originX, int32_t originY, double cx, double cy, double r, double ax, double ay,
                 double bx, double by) {
  const Frame f = PrepareFrame(engine, originX, originY);
  // r is in centimetres. The box about the centre is truncated rather than rounded, and so are the
  // end points A and B.
  const double rho = r * engine.Figures.FigureScale;
  const double mx = f.x + cx, my = f.y + cy;
  engine.Painting.Canvas().Arc(Trunc(mx - rho), Trunc(my - rho), Trunc(mx + rho), Trunc(my + rho), Trunc(f.x + ax),
                               Trunc(f.y + ay), Trunc(f.x + bx), Trunc(f.y + by));
}

void DrawCircleCP(Engine& engine, int32_t originX, int32_t originY, double cx, double cy, double ax, double ay) {
  const Frame f = PrepareFrame(engine, originX, originY);
  // The radius is the rounded pixel distance from C to A, the same value that ReachOfCircleCP
  // uses.
  const double rho = RadiusThrough(f.x + cx, f.y + cy, f.x + ax, f.y + ay);
  EllipseAbout(engine, f.x + cx, f.y + cy, rho, rho);
}

void DrawCircleCR(Engine& engine, int32_t originX, int32_t originY, double cx, double cy, double r) {
  const Frame f = PrepareFrame(engine, originX, originY);
  const double rho = r * engine.Figures.FigureScale;
  EllipseAbout(engine, f.x + cx, f.y + cy, rho, rho);
}

void DrawEllipseCAB(Engine& engine, int32_t originX, int32_t originY, double cx, double cy, double a, double b) {
  const Frame f = PrepareFrame(engine, originX, originY);
  EllipseAbout(engine, f.x + cx, f.y + cy, a * engine.Figures.FigureScale, b * engine.Figures.FigureScale);
}

void DrawEllipseCAE(Engine& engine, int32_t originX, int32_t originY, double cx, double cy, double a, double e) {
  const Frame f = PrepareFrame(engine, originX, originY);
  const double alpha = a * engine.Figures.FigureScale;
  // The second half axis is e times the first: a = 2 and e = 0.5 at 40 pixels per centimetre give
  // 80 and 40 pixels.
  EllipseAbout(engine, f.x + cx, f.y + cy, alpha, alpha * e);
}

void DrawEllipseCABPhi(Engine& engine, int32_t originX, int32_t originY, double cx, double cy, double a, double b,
                       double phi) {
  const Frame f = PrepareFrame(engine, originX, originY);
  gfx::Canvas& canvas = engine.Painting.Canvas();
  const double mx = f.x + cx, my = f.y + cy;
  const double alpha = a * engine.Figures.FigureScale, beta = b * engine.Figures.FigureScale;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  // Traced as a polyline from t = 0, the end of the turned first half axis; each point is the
  // ellipse point at angle t, turned by phi about the centre.
  canvas.MoveTo(Trunc(mx + alpha * cosPhi), Trunc(my + alpha * sinPhi));
  for (int i = 1; i <= kTurnedEllipseSteps; ++i) {
    const double t = i / kTurnedEllipseStepsPerRadian;
    const double x = mx + alpha * std::cos(t) * cosPhi - beta * std::sin(t) * sinPhi;
    const double y = my + alpha * std::cos(t) * sinPhi + beta * std::sin(t) * cosPhi;
    canvas.LineTo(Trunc(x), Trunc(y));
  }
}

FrameRect ReachOfCircle3P(double ax, double ay, double bx, double by, double cx, double cy) {
  double mx = 0, my = 0, rho = 0;
  // Points on one line give a NaN centre with radius 0, so every side of the rectangle is NaN.
  if (!CircleThrough(ax, ay, bx, by, cx, cy, mx, my, rho)) return RectAbout(NAN, NAN, 0, 0);
  return RectAbout(mx, my, rho, rho);
}

// The arc runs counter-clockwise as seen, which with y upward is the way the angle grows: it reaches
// its two ends and every axis direction it passes. Ends without a direction, or in one direction, give
// the whole circle, as the canvas draws it.
FrameRect ReachOfArcCR2P(Engine& engine, double cx, double cy, double r, double ax, double ay, double bx, double by) {
  const double rho = std::fabs(r * engine.Figures.FigureScale);
  const bool whole = (ax == cx && ay == cy) || (bx == cx && by == cy);
  const double from = std::atan2(ay - cy, ax - cx), to = std::atan2(by - cy, bx - cx);
  if (whole || from == to) return RectAbout(cx, cy, rho, rho);
  constexpr double kTurn = 2 * 3.14159265358979323846;
  // atan2 gives angles in -pi..pi, so to - from lies in -2pi..2pi. Adding two turns makes it
  // positive before fmod, which gives a sweep in [0, 2pi).
  const double sweep = std::fmod(to - from + 2 * kTurn, kTurn);
  FrameRect rect{cx + rho * std::cos(from), cy + rho * std::sin(from), cx + rho * std::cos(from),
                 cy + rho * std::sin(from)};
  TakeInPoint(rect, cx + rho * std::cos(to), cy + rho * std::sin(to));
  for (int quarter = 0; quarter < 4; ++quarter) {
    const double direction = quarter * kTurn / 4;
    // Example: from = pi/4 and to = 3pi/4 give a sweep of pi/2. Direction pi/2 lies pi/4 past from
    // and is taken, adding the topmost point; direction 0 lies 7pi/4 past and is not.
    if (std::fmod(direction - from + 2 * kTurn, kTurn) <= sweep)
      TakeInPoint(rect, cx + rho * std::cos(direction), cy + rho * std::sin(direction));
  }
  return rect;
}

FrameRect ReachOfCircleCP(double cx, double cy, double ax, double ay) {
  const double rho = RadiusThrough(cx, cy, ax, ay);
  return RectAbout(cx, cy, rho, rho);
}

FrameRect ReachOfCircleCR(Engine& engine, double cx, double cy, double r) {
  return RectAbout(cx, cy, r * engine.Figures.FigureScale, r * engine.Figures.FigureScale);
}

FrameRect ReachOfEllipseCABPhi(Engine& engine, double cx, double cy, double a, double b, double phi) {
  const double alpha = a * engine.Figures.FigureScale, beta = b * engine.Figures.FigureScale;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  // Half widths of the box of an ellipse turned by phi: phi = 0 gives alpha and beta, and phi =
  // pi/2 gives beta and alpha. The box is that of the exact ellipse, not of the truncated
  // polyline.
  return RectAbout(cx, cy, std::hypot(alpha * cosPhi, beta * sinPhi), std::hypot(alpha * sinPhi, beta * cosPhi));
}

FrameRect ReachOfEllipseCAB(Engine& engine, double cx, double cy, double a, double b) {
  return RectAbout(cx, cy, a * engine.Figures.FigureScale, b * engine.Figures.FigureScale);
}

FrameRect ReachOfEllipseCAE(Engine& engine, double cx, double cy, double a, double e) {
  const double alpha = a * engine.Figures.FigureScale;
  return RectAbout(cx, cy, alpha, alpha * e);
}

}  // namespace orbalin
