#pragma once
// The overlay of a geometry figure: point marks and labels, segments with arrow heads, angle arcs,
// free texts and the caption, drawn from the figure tables, which it then empties.
#include <cstdint>
#include <string>

#include "engine/state/engine_state.h"
#include "platform/graphics/canvas.h"

namespace orbalin {

constexpr gfx::Color kFigureBlue = 0xFF0000;
constexpr gfx::Color kFigureRed = 0x0000FF;
constexpr gfx::Color kFigureGreen = 0x008000;

// Draws the figure held in the tables with its frame placed for OriginX, OriginY (the block renderer
// passes 0 and PenY) and empties the tables.
void PaintFigureOverlay(Engine& engine, int32_t originX, int32_t originY);

// Sets the font the free texts of the figure held in the tables are drawn in, from the text font the
// figure starts with: a label with an index leaves the font two line units high.
void UseFigureTextFont(Engine& engine, gfx::Canvas& canvas);

// Where PaintFigureOverlay draws the caption (the top-left corner of its text): two line units below
// the figure's height, at the x of the frame's origin, or at the strip's left edge when the origin
// lies left of it.
int32_t GeometryCaptionX(Engine& engine, int32_t originX);
int32_t GeometryCaptionY(Engine& engine, int32_t originY);

// A one-letter Cyrillic point name becomes the Latin letter that the "Symbol" font shows as the
// corresponding Greek letter, and the canvas font becomes "Symbol"; any other text is left alone.
void GreekLetter(Engine& engine, std::string& letter);

// An arrow head 8 pixels long and 8 wide with its tip at T, pointing away from the other end O (both in
// the figure frame): the strokes wing 1 to T to wing 2, each point rounded and then moved by the frame
// origin. Nothing when T and O coincide.
void DrawArrowHead(gfx::Canvas& canvas, double tipX, double tipY, double otherX, double otherY,
                   int32_t frameX, int32_t frameY);

}  // namespace orbalin
