#include "engine/figures/diagrams.h"

#include <cmath>
#include <utility>
#include <vector>

#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "engine/figures/overlay.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"
#include "engine/state/paint_state.h"

namespace orbalin {

namespace {

// One step of a diagram's drawing; coordinates are offsets from the diagram's top-left corner.
enum class Op {
  BluePen,      // pen blue, 1 pixel, solid
  FontRed,
  FontText,     // the colour of plain text
  FontCourier,  // font name "Courier New"
  FontSymbol,   // font name "Symbol"
  Label,        // text at (x, y)
  Caption,      // FigureCaption at (x, y)
  Move,
  Line,         // line to (x, y)
  Arc,          // box (x, y)-(x2, y2), from the ray through (x3, y3) to the ray through (x4, y4)
  Dot,          // pen 3 pixels wide, a line of length zero at (x, y)
  ThinPen,      // pen back to 1 pixel after the dots
  SineCurve,    // one period of the sine, 50 pixels high, from (10, 100)
};

struct Step {
  Op op;
  int x = 0, y = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
  const char* text = "";
};

struct Diagram {
  int32_t width;
  int32_t height;
  std::vector<Step> steps;
};

Step L(int x, int y, const char* text) { return {Op::Label, x, y, 0, 0, 0, 0, 0, 0, text}; }
Step Cap(int x, int y) { return {Op::Caption, x, y}; }
Step M(int x, int y) { return {Op::Move, x, y}; }
Step T(int x, int y) { return {Op::Line, x, y}; }
Step D(int x, int y) { return {Op::Dot, x, y}; }
Step ArcStep(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return {Op::Arc, x1, y1, x2, y2, x3, y3, x4, y4};
}
Step S(Op op) { return {op}; }

struct Corner {
  int x, y;
};

// A tetrahedron (or, with its apex over Foot, a pyramid with its height) of base A, B, C and apex D:
// labels, caption, the six edges A-B, A-C, A-D, D-B, D-C, B-C, the height, then dots at the vertices.
Diagram SolidDiagram(bool pyramid) {
  const Corner a{10, 50}, b{40, 90}, c{190, 50}, d{pyramid ? 55 : 45, 10}, foot{55, 65};
  Diagram diagram{250, 140, {S(Op::BluePen), S(Op::FontRed), L(-2, 40, "A"), L(45, 90, "B"), L(190, 50, "C"),
                             L(d.x + 5, -5, "D")}};
  std::vector<Step>& steps = diagram.steps;
  if (pyramid) steps.push_back(L(60, 55, "Do"));
  steps.push_back(S(Op::FontText));
  steps.push_back(Cap(10, 120));
  std::vector<std::pair<Corner, Corner>> edges = {{a, b}, {a, c}, {a, d}, {d, b}, {d, c}, {b, c}};
  if (pyramid) edges.push_back({d, foot});
  for (const auto& edge : edges) {
    steps.push_back(M(edge.first.x, edge.first.y));
    steps.push_back(T(edge.second.x, edge.second.y));
  }
  for (const Corner& p : {a, b, c, d}) steps.push_back(D(p.x, p.y));
  steps.push_back(S(Op::ThinPen));
  return diagram;
}

const Diagram& AngleDiagram() {
  static const Diagram diagram{250, 140, {
      S(Op::BluePen), L(90, 95, "A"), S(Op::FontSymbol), L(91, 72, "a"),
      S(Op::FontCourier), S(Op::FontText), Cap(10, 120), S(Op::FontRed),
      M(10, 10), T(90, 90), T(190, 90), T(180, 85), M(190, 90), T(180, 95),
      M(10, 10), T(15, 20), M(10, 10), T(20, 15),
      ArcStep(70, 70, 110, 110, 110, 90, 66, 61),
      M(74, 75), T(84, 77), M(74, 75), T(84, 66),
      D(90, 90), S(Op::ThinPen)}};
  return diagram;
}

const Diagram& TetrahedronDiagram() {
  static const Diagram diagram = SolidDiagram(false);
  return diagram;
}

const Diagram& PyramidDiagram() {
  static const Diagram diagram = SolidDiagram(true);
  return diagram;
}

// The caption stands a text line's room above the bottom, as in the diagrams of 140 rows: lower, its
// line would reach past the diagram into the next block.
const Diagram& CircleDiagram() {
  static const Diagram diagram{250, 200, {
      S(Op::BluePen), L(100, 105, "0"), S(Op::FontCourier), S(Op::FontText), Cap(10, 180), S(Op::FontRed),
      ArcStep(20, 20, 180, 180, 180, 100, 180, 100),
      M(100, 100), T(210, 100), M(100, 100), T(100, 10),
      D(100, 100), S(Op::ThinPen)}};
  return diagram;
}

const Diagram& ChordDiagram() {
  static const Diagram diagram{250, 220, {
      S(Op::BluePen), L(60, 105, "A"), L(140, 105, "B"), S(Op::FontCourier), S(Op::FontText), Cap(10, 190),
      S(Op::FontRed),
      ArcStep(0, 20, 200, 180, 200, 100, 200, 100),
      M(-10, 100), T(250, 100), M(100, 100), T(100, 10),
      D(60, 100), D(140, 100), S(Op::ThinPen)}};
  return diagram;
}

const Diagram& SineDiagram() {
  static const Diagram diagram{200, 220, {
      S(Op::FontRed), L(112, 100, "0"), S(Op::FontCourier), S(Op::FontText), Cap(10, 180),
      S(Op::BluePen),
      M(0, 100), T(220, 100), M(110, 50), T(110, 150),
      S(Op::SineCurve),
      D(110, 100), S(Op::ThinPen)}};
  return diagram;
}

constexpr int kSinePoints = 200;
constexpr double kSineStep = 0.031415926535;  // a hundredth of pi, to ten decimals

class DiagramPainter {
 public:
  DiagramPainter(Engine& engine, int32_t x0, int32_t y0)
      : engine(engine), canvas_(engine.Painting.Canvas()), x0_(x0), y0_(y0) {}

  void Run(const std::vector<Step>& steps) {
    for (const Step& step : steps) Do(step);
  }

 private:
  Engine& engine;
  int X(int x) const { return CheckedI32(static_cast<int64_t>(x0_) + x, reason::kDiagramBeyond32Bits); }
  int Y(int y) const { return CheckedI32(static_cast<int64_t>(y0_) + y, reason::kDiagramBeyond32Bits); }

  void Do(const Step& s) {
    switch (s.op) {
      case Op::BluePen:
        canvas_.pen.color = kFigureBlue;
        canvas_.pen.width = 1;
        canvas_.pen.style = gfx::PenStyle::Solid;
        break;
      case Op::FontRed: canvas_.font.color = kFigureRed; break;
      case Op::FontText: canvas_.font.color = engine.Painting.PlainTextColor; break;
      case Op::FontCourier: canvas_.font.name = "Courier New"; break;
      case Op::FontSymbol: canvas_.font.name = "Symbol"; break;
      case Op::Label: canvas_.TextOut(X(s.x), Y(s.y), s.text); break;
      case Op::Caption:
        canvas_.TextOut(X(s.x), Y(s.y), engine.Figures.FigureCaption);
        break;
      case Op::Move: canvas_.MoveTo(X(s.x), Y(s.y)); break;
      case Op::Line: canvas_.LineTo(X(s.x), Y(s.y)); break;
      case Op::Arc:
        canvas_.Arc(X(s.x), Y(s.y), X(s.x2), Y(s.y2), X(s.x3), Y(s.y3), X(s.x4), Y(s.y4));
        break;
      case Op::Dot:
        canvas_.pen.width = 3;
        canvas_.MoveTo(X(s.x), Y(s.y));
        canvas_.LineTo(X(s.x), Y(s.y));
        break;
      case Op::ThinPen: canvas_.pen.width = 1; break;
      case Op::SineCurve:
        canvas_.MoveTo(X(10), Y(100));
        for (int i = 0; i <= kSinePoints; ++i) canvas_.LineTo(X(10 + i), Y(100 + Trunc(50 * std::sin(i * kSineStep))));
        break;
    }
  }

  gfx::Canvas& canvas_;
  int32_t x0_, y0_;
};

int32_t DiagramLeft(Engine& engine, const Diagram& diagram) {
  return CheckedI32((static_cast<int64_t>(engine.Document.DocWidth) - diagram.width) / 2, reason::kDiagramBeyond32Bits);
}

void DrawDiagram(Engine& engine, const Diagram& diagram, int32_t& width, int32_t& height) {
  width = diagram.width;
  height = diagram.height;
  DiagramPainter(engine, DiagramLeft(engine, diagram), engine.Document.PenY).Run(diagram.steps);
}

const Diagram* DiagramOfKind(int32_t kind) {
  using Table = const Diagram& (*)();
  static const Table kDiagrams[] = {AngleDiagram, TetrahedronDiagram, PyramidDiagram,
                                    CircleDiagram, ChordDiagram, SineDiagram};
  return kind >= 1 && kind <= 6 ? &kDiagrams[kind - 1]() : nullptr;
}

}  // namespace

void DrawAngleDiagram(Engine& engine, int32_t& width, int32_t& height) {
  DrawDiagram(engine, AngleDiagram(), width, height);
}
void DrawTetrahedronDiagram(Engine& engine, int32_t& width, int32_t& height) {
  DrawDiagram(engine, TetrahedronDiagram(), width, height);
}
void DrawPyramidDiagram(Engine& engine, int32_t& width, int32_t& height) {
  DrawDiagram(engine, PyramidDiagram(), width, height);
}
void DrawCircleDiagram(Engine& engine, int32_t& width, int32_t& height) {
  DrawDiagram(engine, CircleDiagram(), width, height);
}
void DrawChordDiagram(Engine& engine, int32_t& width, int32_t& height) {
  DrawDiagram(engine, ChordDiagram(), width, height);
}
void DrawSineDiagram(Engine& engine, int32_t& width, int32_t& height) {
  DrawDiagram(engine, SineDiagram(), width, height);
}

int64_t DiagramCaptionRight(Engine& engine, int32_t kind) {
  const Diagram* diagram = DiagramOfKind(kind);
  if (diagram == nullptr) return 0;
  for (const Step& step : diagram->steps)
    if (step.op == Op::Caption)
      return static_cast<int64_t>(DiagramLeft(engine, *diagram)) + step.x +
             engine.Painting.Canvas().TextWidth(engine.Figures.FigureCaption);
  return 0;
}

bool DrawBuiltinDiagram(Engine& engine, int32_t kind, int32_t& width, int32_t& height) {
  const Diagram* diagram = DiagramOfKind(kind);
  if (diagram == nullptr) return false;
  DrawDiagram(engine, *diagram, width, height);
  return true;
}

}  // namespace orbalin
