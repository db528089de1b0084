/*
 * Draws a geometry figure from the engine's figure tables onto the painting canvas and then
 * empties them. PaintFigureOverlay works out the frame origin once, sets the starting pen, brush
 * and font, and draws points, segments, angles and texts, in that order, before the caption. Each
 * drawer empties its own table. The canvas pen is shared state: DrawPoints leaves it blue, 1 wide
 * and solid for the segments, and DrawAngles switches to green and back to blue. Every pixel
 * position passes through Place, which adds the frame offset in 64 bits and checks that the result
 * fits 32 bits.
 */
#include "engine/figures/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/figures/figure_geometry.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"
#include "engine/state/notation.h"
#include "engine/state/paint_state.h"

namespace orbalin {

namespace {

// Radius in pixels of the innermost angle arc; style "2" adds an arc 2 pixels further out, and
// style "3" adds arcs 2 and 4 pixels further out.
constexpr int kAngleRadius = 20;

int32_t Place(int32_t frame, int32_t offset) {
  return CheckedI32(static_cast<int64_t>(frame) + offset, reason::kFigureDrawnBeyond32Bits);
}

void SetPen(gfx::Canvas& canvas, gfx::Color color, int width, gfx::PenStyle style) {
  canvas.pen.color = color;
  canvas.pen.width = width;
  canvas.pen.style = style;
}

// A two-character name whose second character is neither a prime nor "_": a letter with an index.
bool HasIndexLabel(const std::string& name) {
  return name.size() == 2 && name[1] != '\'' && name[1] != '"' && name[1] != '_';
}

// The label's top-left corner is the point plus its label offset. A two-character name ending in a
// prime is drawn whole, and an indexed name is drawn as its letter and then its index. A
// one-letter name goes through GreekLetter. A name ending in "_", and any empty or longer name,
// gets no label.
void DrawPointLabel(Engine& engine, gfx::Canvas& canvas, const FigurePoint& point, int32_t x0, int32_t y0) {
  const std::string& name = point.Name;
  const int32_t lx = Place(x0, Trunc(point.X + point.LabelDX));
  const int32_t ly = Place(y0, Trunc(point.Y + point.LabelDY));
  if (name.size() == 2) {
    const char second = name[1];
    if (second == '\'' || second == '"') {
      canvas.TextOut(lx, ly, name);
    } else if (HasIndexLabel(name)) {
      // A letter with an index: the index drawn smaller, one unit right and one line lower.
      canvas.TextOut(lx, ly, Copy(name, 1, 1));
      // Example: with LineUnit 8 the index is drawn 12 high, and the font then goes back to 16,
      // the height UseFigureTextFont sets for indexed labels.
      canvas.font.height = Trunc(3.0L * engine.Document.LineUnit / 2);
      canvas.TextOut(Place(lx, engine.Document.CharUnit), Place(ly, engine.Document.LineUnit), Copy(name, 2, 1));
      canvas.font.height = 2 * engine.Document.LineUnit;
    }
  } else if (name.size() == 1) {
    std::string letter = name;
    GreekLetter(engine, letter);
    canvas.TextOut(lx, ly, letter);
    // Undoes the "Symbol" font that GreekLetter may have set, so it lasts for this one label only.
    canvas.font.name = "Courier New";
  }
}

void DrawPoints(Engine& engine, gfx::Canvas& canvas, int32_t x0, int32_t y0) {
  for (int i = 1; i <= engine.Figures.PointCount; ++i) {
    const FigurePoint& point = engine.Figures.PointTable[i];
    if (point.Bracket == '[') {
      // With a 3-pixel pen, moving to a point and drawing a line to that same point leaves a thick
      // dot.
      canvas.pen.width = 3;
      const int32_t x = Place(x0, Trunc(point.X));
      const int32_t y = Place(y0, Trunc(point.Y));
      canvas.MoveTo(x, y);
      canvas.LineTo(x, y);
    }
    DrawPointLabel(engine, canvas, point, x0, y0);
  }
  // Only the marks and label offsets are reset; names and coordinates stay, hidden behind a
  // PointCount of 0.
  for (int i = 1; i <= engine.Figures.PointCount; ++i) {
    engine.Figures.PointTable[i].Bracket = ' ';
    engine.Figures.PointTable[i].LabelDX = 0;
    engine.Figures.PointTable[i].LabelDY = 0;
  }
  engine.Figures.PointCount = 0;
  // The dots may have left the pen 3 wide, so the pen is reset for the segments.
  SetPen(canvas, kFigureBlue, 1, gfx::PenStyle::Solid);
}

// The entries of a drawn table of segments or angles: their arrow marks cleared, the table emptied.
template <typename Entry, std::size_t N>
void EmptyDrawnTable(Entry (&table)[N], uint16_t& count) {
  // Only the arrow marks are cleared; coordinates and styles stay until they are overwritten.
  for (int i = 1; i <= count; ++i) {
    table[i].StartMark = ' ';
    table[i].EndMark = ' ';
  }
  count = 0;
}

void SetSegmentPen(gfx::Canvas& canvas, const std::string& style) {
  // "1/2" also contains "2", so it has to be tested first. Each branch keeps the current pen
  // colour.
  if (Contains(style, "1/2"))
    SetPen(canvas, canvas.pen.color, 1, gfx::PenStyle::Dot);
  else if (Contains(style, "2"))
    SetPen(canvas, canvas.pen.color, 2, gfx::PenStyle::Solid);
  else if (Contains(style, "3"))
    SetPen(canvas, canvas.pen.color, 3, gfx::PenStyle::Solid);
  else
    SetPen(canvas, canvas.pen.color, 1, gfx::PenStyle::Solid);
}

void DrawSegments(Engine& engine, gfx::Canvas& canvas, int32_t x0, int32_t y0) {
  for (int i = 1; i <= engine.Figures.SegmentCount; ++i) {
    const FigureSegment& s = engine.Figures.SegmentTable[i];
    canvas.pen.width = 1;
    canvas.MoveTo(Place(x0, Trunc(s.X1)), Place(y0, Trunc(s.Y1)));
    // The pen is chosen after the move to the first end, so only the stroke itself uses the style.
    SetSegmentPen(canvas, s.Style);
    canvas.LineTo(Place(x0, Trunc(s.X2)), Place(y0, Trunc(s.Y2)));
    canvas.pen.style = gfx::PenStyle::Solid;  // the heads are as wide as the line, and solid
    // The head at the first end points away from the second end. Both ends are passed in frame
    // coordinates and are rounded inside DrawArrowHead.
    if (s.StartMark == '<') DrawArrowHead(canvas, s.X1, s.Y1, s.X2, s.Y2, x0, y0);
    if (s.EndMark == '>') DrawArrowHead(canvas, s.X2, s.Y2, s.X1, s.Y1, x0, y0);
  }
  EmptyDrawnTable(engine.Figures.SegmentTable, engine.Figures.SegmentCount);
}

// The point at distance R from the vertex V on the arm towards P.
void PointOnArm(double vx, double vy, double px, double py, double r, double& x, double& y) {
  // The length is never zero here, because DrawAngles skips any angle with an arm of zero length.
  const double length = std::hypot(px - vx, py - vy);
  x = vx + (px - vx) * (r / length);
  y = vy + (py - vy) * (r / length);
}

void DrawAngleArc(gfx::Canvas& canvas, const FigureAngle& a, int r, int32_t x0, int32_t y0) {
  double sx, sy, ex, ey;
  PointOnArm(a.X2, a.Y2, a.X1, a.Y1, r, sx, sy);
  PointOnArm(a.X2, a.Y2, a.X3, a.Y3, r, ex, ey);
  // The arc's bounding square has side 2r and is centred on the vertex. Example: vertex (100, 50)
  // with r 20 gives the square (80, 30)–(120, 70) before the frame offset is added. The arc runs
  // from the point on the first arm to the point on the second arm.
  canvas.Arc(Place(x0, Round(a.X2 - r)), Place(y0, Round(a.Y2 - r)), Place(x0, Round(a.X2 + r)),
             Place(y0, Round(a.Y2 + r)), Place(x0, Round(sx)), Place(y0, Round(sy)), Place(x0, Round(ex)),
             Place(y0, Round(ey)));
}

void DrawAngles(Engine& engine, gfx::Canvas& canvas, int32_t x0, int32_t y0) {
  SetPen(canvas, kFigureGreen, 1, gfx::PenStyle::Solid);
  for (int i = 1; i <= engine.Figures.AngleCount; ++i) {
    const FigureAngle& a = engine.Figures.AngleTable[i];
    // An arm of length zero has no direction to start or end the arc at: such an angle is not marked.
    const bool armless = (a.X1 == a.X2 && a.Y1 == a.Y2) || (a.X3 == a.X2 && a.Y3 == a.Y2);
    if (armless) continue;
    DrawAngleArc(canvas, a, kAngleRadius, x0, y0);
    if (Contains(a.Style, "2")) DrawAngleArc(canvas, a, kAngleRadius + 2, x0, y0);
    if (Contains(a.Style, "3")) {
      DrawAngleArc(canvas, a, kAngleRadius + 2, x0, y0);
      DrawAngleArc(canvas, a, kAngleRadius + 4, x0, y0);
    }
  }
  EmptyDrawnTable(engine.Figures.AngleTable, engine.Figures.AngleCount);
  canvas.pen.color = kFigureBlue;
}

void DrawTexts(Engine& engine, gfx::Canvas& canvas, int32_t x0, int32_t y0) {
  for (int i = 1; i <= engine.Figures.TextCount; ++i) {
    // A clear brush draws each text without a filled background box.
    canvas.brush.color = engine.Painting.BackColor;
    canvas.brush.style = gfx::BrushStyle::Clear;
    canvas.TextOut(Place(x0, Round(engine.Figures.TextTable[i].X)), Place(y0, Round(engine.Figures.TextTable[i].Y)),
                   engine.Figures.TextTable[i].Text);
  }
  // Each emptied text is set to a single blank.
  for (int i = 1; i <= engine.Figures.TextCount; ++i) engine.Figures.TextTable[i].Text = " ";
  engine.Figures.TextCount = 0;
}

}  // namespace

// Walks the Greek key table, skipping entries without a Cyrillic letter, and takes the first entry
// whose small or capital Cyrillic letter matches. The font is set on the engine's painting canvas.
void GreekLetter(Engine& engine, std::string& letter) {
  if (letter.size() != 1) return;
  for (const notation::GreekKey& greek : notation::kGreekLetters) {
    if (greek.Cyrillic == '\0') continue;
    const bool small = letter[0] == greek.Cyrillic;
    if (small || letter[0] == notation::CapitalCyrillic(greek.Cyrillic)) {
      engine.Painting.Canvas().font.name = "Symbol";
      letter = std::string(1, small ? greek.Latin : notation::CapitalLatin(greek.Latin));
      return;
    }
  }
}

void UseFigureTextFont(Engine& engine, gfx::Canvas& canvas) {
  canvas.font.name = "Courier New";
  // The loop is also capped at the table capacity. The font height changes only when at least one
  // point has an indexed name; otherwise it stays as it was.
  for (int i = 1; i <= engine.Figures.PointCount && i <= kMaxFigurePoints; ++i)
    if (HasIndexLabel(engine.Figures.PointTable[i].Name)) canvas.font.height = 2 * engine.Document.LineUnit;
}

int32_t GeometryCaptionX(Engine& engine, int32_t originX) {
  // Example: a frame origin at x = -15 puts the caption at x = 0.
  return std::max<int32_t>(FigureFrameX(engine, originX), 0);
}

int32_t GeometryCaptionY(Engine& engine, int32_t originY) {
  // Example: originY 100, FigureHeight 200 and LineUnit 10 give 320.
  return CheckedI32(static_cast<int64_t>(originY) + engine.Figures.FigureHeight + 2 * engine.Document.LineUnit,
                    reason::kCaptionBeyond32Bits);
}

void DrawArrowHead(gfx::Canvas& canvas, double tipX, double tipY, double otherX, double otherY,
                   int32_t frameX, int32_t frameY) {
  // U is the unit vector from the tip towards the other end, and N is U turned a quarter turn. The
  // wings lie 8 pixels along U and 4 pixels to either side along N. Example: tip (0, 0) and other
  // end (10, 0) give U (1, 0), N (0, -1), and wings at (8, -4) and (8, 4).
  const double dx = otherX - tipX, dy = otherY - tipY;
  if (dx == 0 && dy == 0) return;
  double ux, uy;
  if (dx == 0 || dy == 0) {  // along an axis the unit vector is exact
    ux = dx == 0 ? 0 : (dx > 0 ? 1 : -1);
    uy = dy == 0 ? 0 : (dy > 0 ? 1 : -1);
  } else {
    const double length = std::hypot(dx, dy);
    ux = dx / length;
    uy = dy / length;
  }
  const double nx = uy, ny = -ux;
  canvas.MoveTo(Place(frameX, Round(tipX + 8 * ux + 4 * nx)), Place(frameY, Round(tipY + 8 * uy + 4 * ny)));
  canvas.LineTo(Place(frameX, Round(tipX)), Place(frameY, Round(tipY)));
  canvas.LineTo(Place(frameX, Round(tipX + 8 * ux - 4 * nx)), Place(frameY, Round(tipY + 8 * uy - 4 * ny)));
}

void PaintFigureOverlay(Engine& engine, int32_t originX, int32_t originY) {
  gfx::Canvas& canvas = engine.Painting.Canvas();
  // The frame origin is computed once, so every part of the figure shares the same frame.
  const int32_t x0 = FigureFrameX(engine, originX);
  const int32_t y0 = FigureFrameY(engine, originY);
  SetPen(canvas, kFigureBlue, 1, gfx::PenStyle::Solid);
  canvas.brush.color = engine.Painting.BackColor;
  canvas.brush.style = gfx::BrushStyle::Clear;
  // Point labels and free texts are drawn in red; the caption later switches to the plain text
  // colour.
  canvas.font.color = kFigureRed;

  DrawPoints(engine, canvas, x0, y0);
  DrawSegments(engine, canvas, x0, y0);
  DrawAngles(engine, canvas, x0, y0);
  DrawTexts(engine, canvas, x0, y0);

  canvas.font.name = "Courier New";
  canvas.font.color = engine.Painting.PlainTextColor;
  if (engine.Figures.FigureCaption != " ")
    canvas.TextOut(GeometryCaptionX(engine, originX), GeometryCaptionY(engine, originY), engine.Figures.FigureCaption);
  // Leaves the pen in the same state the overlay started with.
  SetPen(canvas, kFigureBlue, 1, gfx::PenStyle::Solid);
}

}  // namespace orbalin
