#pragma once
// State of the figure blocks: the per-figure values set at every figure header and the figure tables
// that a geometry figure's lines fill and the overlay painter draws and empties. Plot figures share
// the per-figure values (caption, placement flag, height).
#include <cstdint>
#include <string>

#include "base/text.h"

namespace orbalin {

// Pixels per centimetre of figures and plots, set by the driver at the start of every render.
extern double FigureScale;

// Per-figure values, set at every figure header.
extern int16_t FigureLeftFlag;   // 1: the figure stands at the left margin; 0: at a fifth of the free width
extern std::string FigureCaption;  // the caption from "Fig." on, or a single blank for none
extern int32_t FigureMinX, FigureMaxX, FigureMinY, FigureMaxY;  // box of the points, pixels
extern int32_t FigureHeight;     // height of the figure in pixels
extern std::string BlockText;    // the body text being parsed
extern std::string ArgText;      // one argument cut from it
extern int32_t DiagramKind;      // the number of an "M:" line

constexpr int kMaxFigurePoints = 50;
constexpr int kMaxFigureSegments = 100;
constexpr int kMaxFigureAngles = 50;
constexpr int kMaxFigureTexts = 50;
constexpr int kMaxPolylines = 100;
constexpr int kMaxPolylineVertices = 25;
// Entries read from one figure line, also those left out for an unknown point name: a line is cut into
// entries from its front, so a bound on their number keeps the work on a long line in proportion.
constexpr int kMaxFigureLineEntries = 1000;

// Positions are pixels of the figure's own frame, y downward.
struct FigurePoint {
  FixedString<2> Name;
  double X = 0, Y = 0;
  double LabelDX = 0, LabelDY = 0;  // top-left corner of the label relative to the point
  char Bracket = ' ';               // '[': drawn as a thick dot; '(': no mark
  char Spare = ' ';
};

struct FigureSegment {
  FixedString<4> Style;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  char StartMark = ' ';  // '<': arrow head at the first end
  char EndMark = ' ';    // '>': arrow head at the second end
};

struct FigureAngle {
  FixedString<1> Style;
  double X1 = 0, Y1 = 0;  // first arm point
  double X2 = 0, Y2 = 0;  // vertex
  double X3 = 0, Y3 = 0;  // second arm point
  char StartMark = ' ';
  char EndMark = ' ';
};

struct FigureText {
  FixedString<255> Text;
  double X = 0, Y = 0;  // top-left corner of the text
  int32_t N = 0;        // the number after "/", kept but not drawn
};

// Entries 1..capacity; entry 0 is unused.
extern FigurePoint PointTable[kMaxFigurePoints + 1];
extern uint16_t PointCount;
extern FigureSegment SegmentTable[kMaxFigureSegments + 1];
extern uint16_t SegmentCount;
extern FigureAngle AngleTable[kMaxFigureAngles + 1];
extern uint16_t AngleCount;
extern FigureText TextTable[kMaxFigureTexts + 1];
extern uint16_t TextCount;

// The polyline being read (only Style and the marks are used) and the count of polylines attempted.
extern FigureSegment PolylineTable[kMaxPolylines + 1];
extern uint16_t PolylineCount;
// Vertices of the polyline being drawn: x of vertex i at 2i, y at 2i + 1.
extern double VertexList[2 * kMaxPolylineVertices];
extern int32_t FigureOriginX, FigureOriginY;  // strip position of the figure frame's origin
extern std::string VertexName;

// Strip position of the figure frame's origin for a drawing whose caller passes OriginX, OriginY: the box
// of the points starts 2 CharUnit from the left margin (FigureLeftFlag 1) or at a fifth of the width the
// box leaves free; y0 is OriginY + FigureMinY.
int32_t FigureFrameX(int32_t originX);
int32_t FigureFrameY(int32_t originY);

// Counts one more entry of the figure line being read; abandons the render past kMaxFigureLineEntries.
void CountFigureLineEntry(int& count);

// Position of the first of the characters Marks in Text (0 when none stands there); Which gets that character.
int FirstOfMarks(const std::string& text, const char* marks, char& which);

// Cuts the text before the first Separator off Text, deleting it with the separator; without the
// separator the whole text is cut off.
std::string CutBefore(std::string& text, const std::string& separator);

// Looks Name up among points 1..PointCount (first exact match); false when no point has that name.
bool FindFigurePoint(const std::string& name, double& x, double& y);

}  // namespace orbalin
