#include "engine/figures/figure_lines.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/figures/circles.h"
#include "engine/figures/figure_geometry.h"
#include "engine/figures/overlay.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"
#include "engine/state/paint_state.h"

namespace orbalin {

namespace {

constexpr gfx::Color kVertexCircleColor = 0xFFFFFF;
constexpr int kMaxPolylineVertices = 25;

// The vertices of a polyline in pixels of the figure's frame: x of vertex i at 2i, y at 2i + 1.
using VertexList = std::array<double, 2 * kMaxPolylineVertices>;

std::string TrimBlanks(const std::string& s) {
  int first = 1, last = Length(s);
  while (first <= last && CharAt(s, first) == ' ') ++first;
  while (last >= first && CharAt(s, last) == ' ') --last;
  return Copy(s, first, last - first + 1);
}

// An argument or name: the text before Separator, without the blanks around it.
std::string CutArgument(std::string& text, const std::string& separator) {
  return TrimBlanks(CutBefore(text, separator));
}

// Reads the vertex names of Names (separated by ",", the last ending at "]") into Vertices; a name
// that matches no point is left out. Returns the number of vertices.
int ReadVertices(Engine& engine, std::string names, VertexList& vertices) {
  int n = 0, entries = 0;
  while (!names.empty()) {
    CountFigureLineEntry(entries);
    const int comma = Pos(",", names);
    const std::string name = CutArgument(names, comma != 0 ? "," : "]");
    double x, y;
    if (!FindFigurePoint(engine, name, x, y)) continue;
    Require(n < kMaxPolylineVertices, reason::kTooManyPolylineVertices);
    vertices[2 * n] = x;
    vertices[2 * n + 1] = y;
    ++n;
  }
  return n;
}

// A coordinate of the figure frame on the strip, the frame's origin being at Origin.
int32_t OnStrip(int32_t origin, double coordinate) {
  return CheckedI32(static_cast<int64_t>(origin) + Trunc(coordinate), reason::kPolylineBeyond32Bits);
}

void SetPolylinePen(gfx::Canvas& canvas, const std::string& style) {
  canvas.pen.style = gfx::PenStyle::Solid;
  if (Contains(style, "1/2"))
    canvas.pen.style = gfx::PenStyle::Dot;
  else if (Contains(style, "3"))
    canvas.pen.width = 3;
  else if (Contains(style, "2"))
    canvas.pen.width = 2;
  else
    canvas.pen.width = 1;
}

void DrawPolyline(Engine& engine, const FigureSegment& record, const VertexList& v, int n) {
  gfx::Canvas& canvas = engine.Painting.Canvas();
  const int32_t originX = FigureFrameX(engine, 0);
  const int32_t originY = FigureFrameY(engine, engine.Document.PenY);
  const auto stripX = [&](int i) { return OnStrip(originX, v[2 * i]); };
  const auto stripY = [&](int i) { return OnStrip(originY, v[2 * i + 1]); };
  if (n > 0) canvas.MoveTo(stripX(0), stripY(0));
  canvas.brush.color = engine.Painting.BackColor;
  canvas.brush.style = gfx::BrushStyle::Clear;
  SetPolylinePen(canvas, record.Style);
  const int lineWidth = canvas.pen.width;
  for (int i = 1; i < n; ++i) canvas.LineTo(stripX(i), stripY(i));
  canvas.pen.style = gfx::PenStyle::Solid;

  if (record.StartMark == '(' && record.EndMark == ')') {
    canvas.brush.color = kVertexCircleColor;
    canvas.brush.style = gfx::BrushStyle::Solid;
    canvas.pen.width = 1;
    for (int i = 0; i < n; ++i) {
      const int64_t x = stripX(i), y = stripY(i);
      const auto at = [](int64_t value) { return CheckedI32(value, reason::kPolylineBeyond32Bits); };
      canvas.Ellipse(at(x - 3), at(y - 3), at(x + 4), at(y + 4));
    }
    canvas.brush.color = engine.Painting.BackColor;
    canvas.brush.style = gfx::BrushStyle::Clear;
  }

  canvas.brush.style = gfx::BrushStyle::Solid;
  canvas.pen.width = lineWidth;  // the heads are as wide as the line, and solid
  if (record.StartMark == '<')
    for (int i = 1; i < n; ++i)
      DrawArrowHead(canvas, v[2 * (i - 1)], v[2 * (i - 1) + 1], v[2 * i], v[2 * i + 1], originX, originY);
  if (record.EndMark == '>')
    for (int i = 1; i < n; ++i)
      DrawArrowHead(canvas, v[2 * i], v[2 * i + 1], v[2 * (i - 1)], v[2 * (i - 1) + 1], originX, originY);
  canvas.pen.width = 1;
}

// A circle command: its name, the kinds of its arguments ('p' a point, 'n' a number), its drawing and
// the rectangle it draws within.
struct CircleCommand {
  const char* name;
  const char* arguments;
  std::function<void(Engine&, const std::vector<double>&)> draw;
  std::function<FrameRect(Engine&, const std::vector<double>&)> reach;
};

// Tested in this order, so that "ellipse_cabphi" is found before "ellipse_cab".
const std::vector<CircleCommand>& CircleCommands(Engine& engine) {
  using A = const std::vector<double>&;
  static const std::vector<CircleCommand> commands = {
      {"circle_3p", "ppp",
       [](Engine& engine, A v) { DrawCircle3P(engine, 0, engine.Document.PenY, v[0], v[1], v[2], v[3], v[4], v[5]); },
       [](Engine& engine, A v) { return ReachOfCircle3P(v[0], v[1], v[2], v[3], v[4], v[5]); }},
      {"arc_cr2p", "pnpp",
       [](Engine& engine, A v) {
         DrawArcCR2P(engine, 0, engine.Document.PenY, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
       },
       [](Engine& engine, A v) { return ReachOfArcCR2P(engine, v[0], v[1], v[2], v[3], v[4], v[5], v[6]); }},
      {"circle_cp", "pp",
       [](Engine& engine, A v) { DrawCircleCP(engine, 0, engine.Document.PenY, v[0], v[1], v[2], v[3]); },
       [](Engine& engine, A v) { return ReachOfCircleCP(v[0], v[1], v[2], v[3]); }},
      {"circle_cr", "pn", [](Engine& engine, A v) { DrawCircleCR(engine, 0, engine.Document.PenY, v[0], v[1], v[2]); },
       [](Engine& engine, A v) { return ReachOfCircleCR(engine, v[0], v[1], v[2]); }},
      {"ellipse_cabphi", "pnnn",
       [](Engine& engine, A v) { DrawEllipseCABPhi(engine, 0, engine.Document.PenY, v[0], v[1], v[2], v[3], v[4]); },
       [](Engine& engine, A v) { return ReachOfEllipseCABPhi(engine, v[0], v[1], v[2], v[3], v[4]); }},
      {"ellipse_cab", "pnn",
       [](Engine& engine, A v) { DrawEllipseCAB(engine, 0, engine.Document.PenY, v[0], v[1], v[2], v[3]); },
       [](Engine& engine, A v) { return ReachOfEllipseCAB(engine, v[0], v[1], v[2], v[3]); }},
      {"ellipse_cae", "pnn",
       [](Engine& engine, A v) { DrawEllipseCAE(engine, 0, engine.Document.PenY, v[0], v[1], v[2], v[3]); },
       [](Engine& engine, A v) { return ReachOfEllipseCAE(engine, v[0], v[1], v[2], v[3]); }},
  };
  return commands;
}

// Reads the arguments of a command from Text (each ending at ",", the last at ")") into Values, a point
// as its two coordinates. False when a point name matches no point: the command is then not drawn.
bool ReadCommandArguments(Engine& engine, std::string& text, const std::string& kinds, std::vector<double>& values) {
  bool found = true;
  for (size_t i = 0; i < kinds.size(); ++i) {
    const std::string argument = CutArgument(text, i + 1 < kinds.size() ? "," : ")");
    if (kinds[i] == 'p') {
      double x = 0, y = 0;
      if (!FindFigurePoint(engine, argument, x, y)) found = false;
      values.push_back(x);
      values.push_back(y);
    } else {
      double number = 0;
      ReadDecimal(argument, number);
      values.push_back(number);
    }
  }
  return found;
}

// Calls Use with every command of a "C:" line (or of what is left of a line) whose points are all
// known, in the order written, up to the first command name it does not know.
void ForEachCircleCommand(Engine& engine, std::string text,
                          const std::function<void(const CircleCommand&, const std::vector<double>&)>& use) {
  int commands = 0;
  while (true) {
    const int c = Pos("(", text);
    if (c == 0) return;
    const std::string head = Copy(text, 1, c);
    const CircleCommand* command = nullptr;
    for (const CircleCommand& candidate : CircleCommands(engine))
      if (Contains(head, candidate.name)) {
        command = &candidate;
        break;
      }
    if (command == nullptr) return;
    CountFigureLineEntry(commands);
    Delete(text, 1, c);
    std::vector<double> values;
    if (ReadCommandArguments(engine, text, command->arguments, values)) use(*command, values);
  }
}

// Cuts the polyline at the front of Text (after "PL:") off into Record and its vertex Names (the last
// ending at "]"); false when no closed polyline is left, Text then holding the rest of the line.
bool CutPolyline(std::string& text, FigureSegment& record, std::string& names) {
  char open = 0, close = 0;
  const int o = FirstOfMarks(text, "([<", open);
  if (o == 0) return false;
  const std::string style = Copy(text, 1, o - 1);
  const int e = FirstOfMarks(CopyFrom(text, o + 1), ")]>", close);
  if (e == 0) return false;  // no closing mark: this polyline is not drawn
  record.Style = style;  // cut as a segment's is
  record.StartMark = open;
  record.EndMark = close;
  Delete(text, 1, o);
  names = Copy(text, 1, e - 1) + "]";
  Delete(text, 1, e);
  return true;
}

// The text of a "PL:" line after its key.
std::string PolylineEntries(const std::string& line) {
  std::string text = line;
  Delete(text, 1, Pos("PL:", text) + 2);
  return text;
}

}  // namespace

void ReadCircleCommands(Engine& engine, std::string text) {
  ForEachCircleCommand(
      engine, std::move(text),
      [&engine](const CircleCommand& command, const std::vector<double>& values) { command.draw(engine, values); });
}

void TakeCircleCommandsIntoFigureBox(Engine& engine, std::string text) {
  ForEachCircleCommand(engine, std::move(text),
                       [&engine](const CircleCommand& command, const std::vector<double>& values) {
                         TakeIntoFigureBox(engine, command.reach(engine, values));
                       });
}

void ReadPolylineLine(Engine& engine, const std::string& line) {
  std::string text = PolylineEntries(line);
  FigureSegment record;
  std::string names;
  while (CutPolyline(text, record, names)) {
    Require(engine.Figures.PolylineCount < kMaxPolylines, reason::kTooManyPolylines);
    ++engine.Figures.PolylineCount;
    VertexList vertices{};
    const int n = ReadVertices(engine, names, vertices);
    DrawPolyline(engine, record, vertices, n);
  }
  ReadCircleCommands(engine, text);
}

void TakePolylineLineIntoFigureBox(Engine& engine, const std::string& line) {
  std::string text = PolylineEntries(line);
  FigureSegment record;
  std::string names;
  for (int polylines = 0; CutPolyline(text, record, names);) CountFigureLineEntry(polylines);
  TakeCircleCommandsIntoFigureBox(engine, text);
}

}  // namespace orbalin
