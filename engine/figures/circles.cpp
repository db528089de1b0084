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

constexpr int kTurnedEllipseSteps = 157;
constexpr double kTurnedEllipseStepsPerRadian = 25;
// How far from the strip's origin a circle may reach: its box is drawn with 32-bit coordinates.
constexpr double kMaxCircleReach = 2147483647.0;

// The strip position of the figure frame's origin, and the brush every primitive draws with.
struct Frame {
  double x = 0, y = 0;
};

Frame PrepareFrame(int32_t originX, int32_t originY) {
  gfx::Canvas& canvas = Painting.Canvas();
  canvas.brush.color = Painting.BackColor;
  canvas.brush.style = gfx::BrushStyle::Clear;
  return {static_cast<double>(FigureFrameX(originX)), static_cast<double>(FigureFrameY(originY))};
}

// The ellipse about (Cx, Cy) with half axes Rx and Ry, its box corners rounded.
void EllipseAbout(double cx, double cy, double rx, double ry) {
  Painting.Canvas().Ellipse(Round(cx - rx), Round(cy - ry), Round(cx + rx), Round(cy + ry));
}

}  // namespace

void DrawCircle3P(int32_t originX, int32_t originY, double ax, double ay, double bx, double by, double cx, double cy) {
  const Frame f = PrepareFrame(originX, originY);
  const double x1 = f.x + ax, y1 = f.y + ay, x2 = f.x + bx, y2 = f.y + by, x3 = f.x + cx, y3 = f.y + cy;
  const double d = (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1);
  Require(d != 0, reason::kCircleThroughPointsOnALine);
  const double s2 = (x2 - x1) * (x2 + x1) + (y2 - y1) * (y2 + y1);
  const double s3 = (x3 - x1) * (x3 + x1) + (y3 - y1) * (y3 + y1);
  const double mx = (s2 * (y3 - y1) - s3 * (y2 - y1)) / (2 * d);
  const double my = (s3 * (x2 - x1) - s2 * (x3 - x1)) / (2 * d);
  const double rho = std::hypot(x1 - mx, y1 - my);
  Require(std::max(std::fabs(mx), std::fabs(my)) + rho < kMaxCircleReach,
          reason::kCircleTooLarge);
  EllipseAbout(mx, my, rho, rho);
}

void DrawArcCR2P(int32_t originX, int32_t originY, double cx, double cy, double r, double ax, double ay, double bx,
                 double by) {
  const Frame f = PrepareFrame(originX, originY);
  const double rho = r * Figures.FigureScale;
  const double mx = f.x + cx, my = f.y + cy;
  Painting.Canvas().Arc(Trunc(mx - rho), Trunc(my - rho), Trunc(mx + rho), Trunc(my + rho), Trunc(f.x + ax),
                        Trunc(f.y + ay), Trunc(f.x + bx), Trunc(f.y + by));
}

void DrawCircleCP(int32_t originX, int32_t originY, double cx, double cy, double ax, double ay) {
  const Frame f = PrepareFrame(originX, originY);
  const double mx = f.x + cx, my = f.y + cy;
  const double rho = Round(std::hypot(f.x + ax - mx, f.y + ay - my));
  EllipseAbout(mx, my, rho, rho);
}

void DrawCircleCR(int32_t originX, int32_t originY, double cx, double cy, double r) {
  const Frame f = PrepareFrame(originX, originY);
  const double rho = r * Figures.FigureScale;
  EllipseAbout(f.x + cx, f.y + cy, rho, rho);
}

void DrawEllipseCAB(int32_t originX, int32_t originY, double cx, double cy, double a, double b) {
  const Frame f = PrepareFrame(originX, originY);
  EllipseAbout(f.x + cx, f.y + cy, a * Figures.FigureScale, b * Figures.FigureScale);
}

void DrawEllipseCAE(int32_t originX, int32_t originY, double cx, double cy, double a, double e) {
  const Frame f = PrepareFrame(originX, originY);
  const double alpha = a * Figures.FigureScale;
  EllipseAbout(f.x + cx, f.y + cy, alpha, alpha * e);
}

void DrawEllipseCABPhi(int32_t originX, int32_t originY, double cx, double cy, double a, double b, double phi) {
  const Frame f = PrepareFrame(originX, originY);
  gfx::Canvas& canvas = Painting.Canvas();
  const double mx = f.x + cx, my = f.y + cy;
  const double alpha = a * Figures.FigureScale, beta = b * Figures.FigureScale;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  canvas.MoveTo(Trunc(mx + alpha * cosPhi), Trunc(my + alpha * sinPhi));
  for (int i = 1; i <= kTurnedEllipseSteps; ++i) {
    const double t = i / kTurnedEllipseStepsPerRadian;
    const double x = mx + alpha * std::cos(t) * cosPhi - beta * std::sin(t) * sinPhi;
    const double y = my + alpha * std::cos(t) * sinPhi + beta * std::sin(t) * cosPhi;
    canvas.LineTo(Trunc(x), Trunc(y));
  }
}

}  // namespace orbalin
