#pragma once
// The six built-in diagrams of "M:" lines. Each writes its width and height into Width and Height,
// then draws itself with its caption, centred on the drawing width with its top at PenY. The caller
// moves PenY.
#include <cstdint>

#include "engine/state/engine_state.h"

namespace orbalin {

void DrawAngleDiagram(Engine& engine, int32_t& width, int32_t& height);        // 1
void DrawTetrahedronDiagram(Engine& engine, int32_t& width, int32_t& height);  // 2
void DrawPyramidDiagram(Engine& engine, int32_t& width, int32_t& height);      // 3
void DrawCircleDiagram(Engine& engine, int32_t& width, int32_t& height);       // 4
void DrawChordDiagram(Engine& engine, int32_t& width, int32_t& height);        // 5
void DrawSineDiagram(Engine& engine, int32_t& width, int32_t& height);         // 6

// The column right of the caption of diagram Kind as it is drawn; 0 for a kind outside 1 to 6.
int64_t DiagramCaptionRight(Engine& engine, int32_t kind);

// Draws diagram Kind (1 to 6); any other kind draws nothing, leaves Width and Height and gives false.
bool DrawBuiltinDiagram(Engine& engine, int32_t kind, int32_t& width, int32_t& height);

}  // namespace orbalin
