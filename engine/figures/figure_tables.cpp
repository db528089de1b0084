/*
 * Defines the storage of the figure state that the header declares: the per-figure values with
 * their starting values, and each table with its count, every count starting at zero.
 */
#include "engine/figures/figure_tables.h"

namespace orbalin {

int16_t FigureLeftFlag = 0;
// A single blank stands for "no caption"; the overlay draws the caption only when it differs from
// this value.
std::string FigureCaption = " ";
int32_t FigureMinX = 0, FigureMaxX = 0, FigureMinY = 0, FigureMaxY = 0;
int32_t FigureHeight = 0;
std::string BlockText;
std::string ArgText;
int32_t DiagramKind = 0;

FigurePoint PointTable[kMaxFigurePoints + 1];
uint16_t PointCount = 0;
FigureSegment SegmentTable[kMaxFigureSegments + 1];
uint16_t SegmentCount = 0;
uint16_t SegmentCountMark = 0;
FigureAngle AngleTable[kMaxFigureAngles + 1];
uint16_t AngleCount = 0;
FigureText TextTable[kMaxFigureTexts + 1];
uint16_t TextCount = 0;
uint16_t RectCount = 0;

FigureSegment PolylineTable[kMaxPolylines + 1];
uint16_t PolylineCount = 0;
double VertexList[2 * kMaxPolylineVertices] = {};
int32_t FigureOriginX = 0, FigureOriginY = 0;
std::string VertexName;

}  // namespace orbalin
