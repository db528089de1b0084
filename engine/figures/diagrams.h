#pragma once
// The six built-in diagrams of "M:" lines. Each writes its width and height into Width and Height,
// then draws itself with its caption, centred on the drawing width with its top at PenY. The caller
// moves PenY.
#include <cstdint>

namespace orbalin {

void DrawAngleDiagram(int32_t& width, int32_t& height);        // 1
void DrawTetrahedronDiagram(int32_t& width, int32_t& height);  // 2
void DrawPyramidDiagram(int32_t& width, int32_t& height);      // 3
void DrawCircleDiagram(int32_t& width, int32_t& height);       // 4
void DrawChordDiagram(int32_t& width, int32_t& height);        // 5
void DrawSineDiagram(int32_t& width, int32_t& height);         // 6

// The column right of the caption of diagram Kind as it is drawn; 0 for a kind outside 1 to 6.
int64_t DiagramCaptionRight(int32_t kind);

// Draws diagram Kind (1 to 6); any other kind draws nothing, leaves Width and Height and gives false.
bool DrawBuiltinDiagram(int32_t kind, int32_t& width, int32_t& height);

}  // namespace orbalin
